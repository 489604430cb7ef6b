#pragma once
#include <string>

namespace quodrel {

// Where the error log lives: "KIVError.log" in the running program's folder
// (QUODREL_PASTA_LOG names another folder, for tests that run side by side).
std::string CaminhoLogErros();

// Appends one record to the error log, in Windows-1252 with CR LF line ends,
// the password of any URL in it masked.
// dataHora is the local date and time as the user's settings write it. Any
// input or output failure ends the writing silently.
void GravarLogErro(const std::string& mensagem, const std::string& tipo, const std::string& legenda,
                   const std::string& foco, const std::string& dataHora);

}  // namespace quodrel
