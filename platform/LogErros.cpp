/*
 * Builds the error log's path and appends a record to it line by line. Each line goes through one
 * lambda that masks URL passwords, converts the text to Windows-1252 and adds CR LF, so a new
 * field must pass through it too.
 */
#include "LogErros.h"

#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>

#include "Plataforma.h"
#include "data/Texto.h"
#include "data/Url.h"

namespace quodrel {

std::string CaminhoLogErros() {
    std::string pasta;
    if (const char* p = std::getenv("QUODREL_PASTA_LOG"); p && *p) {
        pasta = p;
        if (pasta.back() != '/') pasta += '/';
    } else {
        pasta = plataforma::PastaDoExecutavel();
    }
    return pasta + "KIVError.log";
}

void GravarLogErro(const std::string& mensagem, const std::string& tipo, const std::string& legenda,
                   const std::string& foco, const std::string& dataHora) {
    const std::string caminho = CaminhoLogErros();
    struct stat st {};
    // Asked before fopen, which would create the file and hide that it is new.
    const bool existia = stat(caminho.c_str(), &st) == 0;
    FILE* f = std::fopen(caminho.c_str(), existia ? "ab" : "wb");
    if (!f) return;
    // A URL's password never reaches the file, whoever wrote the message.
    auto linha = [f](const std::string& s) {
        const std::string t = Utf8ParaWin1252(MascararCredenciaisUrl(s)) + "\r\n";
        return std::fwrite(t.data(), 1, t.size(), f) == t.size();
    };
    // The && chain stops at the first failed write, and control still reaches fclose.
    bool ok = existia ? linha("") && linha(std::string(62, '-')) && linha("") : linha(std::string(62, '=')) && linha("");
    ok = ok && linha("DATA/HORA............: " + dataHora);
    ok = ok && linha("Tipo de Erro.........: " + tipo);
    ok = ok && linha("Descrição............: " + mensagem);
    ok = ok && linha("Objeto com foco......: " + foco);
    ok = ok && linha("Módulo...............: " + legenda);
    ok = ok && linha("");
    std::fclose(f);
}

}  // namespace quodrel
