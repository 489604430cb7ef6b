#include "ArquivoTemporario.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include "data/Erros.h"

namespace quodrel {

namespace {
[[noreturn]] void Falhar(const std::string& destino, int erro) {
    throw EErroArquivo("Não foi possível gravar o arquivo \"" + destino + "\": " + std::strerror(erro));
}
}  // namespace

ArquivoTemporario::ArquivoTemporario(std::string destino) : destino_(std::move(destino)) {
    const std::filesystem::path d(destino_);
    if (d.filename().empty()) Falhar(destino_, EISDIR);
    const std::filesystem::path pasta = d.has_parent_path() ? d.parent_path() : std::filesystem::path(".");
    std::string modelo = (pasta / ("." + d.filename().string() + ".XXXXXX")).string();
    std::vector<char> nome(modelo.begin(), modelo.end());
    nome.push_back('\0');
    const int fd = mkstemp(nome.data());
    if (fd < 0) Falhar(destino_, errno);
    // The finished file gets the permissions any new file of the user would.
    const mode_t mascara = umask(0);
    umask(mascara);
    fchmod(fd, 0666 & ~mascara);
    close(fd);
    temporario_ = nome.data();
}

ArquivoTemporario::~ArquivoTemporario() {
    if (!concluido_ && !temporario_.empty()) std::remove(temporario_.c_str());
}

void ArquivoTemporario::Concluir() {
    if (std::rename(temporario_.c_str(), destino_.c_str()) != 0) Falhar(destino_, errno);
    concluido_ = true;
}

}  // namespace quodrel
