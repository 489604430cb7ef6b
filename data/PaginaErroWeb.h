#pragma once
// The error page of the host's web server application: a small HTML page
// titled "KIV.Net" whose message, in Windows-1252, stands between fixed marks.
#include <string>
#include <string_view>

namespace quodrel {

// The reply is the error page (its title, in any letter case).
bool EhPaginaErroWeb(std::string_view resposta);

// The page's message in UTF-8: the text between the first start mark and the
// first end mark after it, trimmed, the code page decoded and the HTML
// entities read; empty when the marks are missing.
std::string MensagemPaginaErroWeb(std::string_view resposta);

}  // namespace quodrel
