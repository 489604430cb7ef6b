#include "ArquivoTemporario.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <random>

#include "data/Erros.h"

namespace quodrel {

namespace {

// What stands at a path that a file must not replace; empty for a regular file.
const char* NaoEhArquivo(mode_t modo) {
    if (S_ISREG(modo)) return "";
    if (S_ISDIR(modo)) return "é uma pasta";
    // Renaming onto a link would replace the link itself, and writing where it
    // leads would change a file the user never named (in a shared folder, one
    // another user chose): the user names the real file instead.
    if (S_ISLNK(modo)) return "é um link simbólico; indique o arquivo para onde ele aponta";
    if (S_ISCHR(modo) || S_ISBLK(modo)) return "é um dispositivo, não um arquivo";
    if (S_ISFIFO(modo)) return "é um pipe (FIFO), não um arquivo";
    if (S_ISSOCK(modo)) return "é um socket, não um arquivo";
    return "não é um arquivo comum";
}

std::string Pasta(const std::filesystem::path& destino) {
    return destino.has_parent_path() ? destino.parent_path().string() : std::string(".");
}

// A name no one has reason to pick: hidden, after the target, with random letters.
std::string NomeTemporario(const std::filesystem::path& destino) {
    static constexpr char kLetras[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    thread_local std::mt19937_64 gerador{std::random_device{}()};
    std::uniform_int_distribution<size_t> letra(0, sizeof kLetras - 2);
    // Within a folder entry's 255 bytes, however long the target's name.
    std::string nome = "." + destino.filename().string().substr(0, 200) + ".";
    for (int i = 0; i < 10; ++i) nome += kLetras[letra(gerador)];
    return (std::filesystem::path(Pasta(destino)) / nome).string();
}

}  // namespace

ArquivoTemporario::ArquivoTemporario(std::string destino) : destino_(std::move(destino)) {
    const std::filesystem::path d(destino_);
    if (d.filename().empty()) Falhar(EISDIR);
    struct stat alvo {};
    const bool existe = lstat(destino_.c_str(), &alvo) == 0;
    if (!existe && errno != ENOENT) Falhar(errno);
    if (existe && *NaoEhArquivo(alvo.st_mode)) Falhar(NaoEhArquivo(alvo.st_mode));
    // Created exclusively: a file already there under the name, whoever's it
    // is, is never opened, taken over or removed; another name is drawn.
    for (int tentativa = 0; fd_ < 0; ++tentativa) {
        temporario_ = NomeTemporario(d);
        // 0666 under the umask: the permissions any new file of the user gets.
        fd_ = open(temporario_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd_ < 0 && (errno != EEXIST || tentativa == 100)) {
            const int erro = errno;
            temporario_.clear();
            Falhar(erro);
        }
    }
    struct stat criado {};
    if (fstat(fd_, &criado) != 0 || (existe && fchmod(fd_, alvo.st_mode & 0777) != 0)) {
        // No destructor runs for an object that was never made.
        const int erro = errno;
        close(fd_);
        unlink(temporario_.c_str());
        Falhar(erro);
    }
    dispositivo_ = criado.st_dev;
    inode_ = criado.st_ino;
}

ArquivoTemporario::~ArquivoTemporario() {
    if (fd_ >= 0) close(fd_);
    if (!concluido_ && !temporario_.empty() && AindaNosso()) unlink(temporario_.c_str());
}

bool ArquivoTemporario::AindaNosso() const {
    struct stat s {};
    return lstat(temporario_.c_str(), &s) == 0 && s.st_dev == dispositivo_ && s.st_ino == inode_;
}

void ArquivoTemporario::Falhar(int erro) const { Falhar(std::strerror(erro)); }

void ArquivoTemporario::Falhar(const std::string& motivo) const {
    throw EErroArquivo("Não foi possível gravar o arquivo \"" + destino_ + "\": " + motivo);
}

void ArquivoTemporario::Escrever(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = write(fd_, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) Falhar(n < 0 ? errno : EIO);
        bytes.remove_prefix(static_cast<size_t>(n));
        escritos_ += static_cast<uint64_t>(n);
    }
}

void ArquivoTemporario::Gravar(const std::function<void(const std::string& caminho)>& escritor) {
    porNome_ = true;
    try {
        escritor(temporario_);
    } catch (const EErroArquivo& e) {
        // The user asked for the target: the temporary's name means nothing to them.
        std::string m = e.what();
        for (size_t i = m.find(temporario_); i != std::string::npos; i = m.find(temporario_, i + destino_.size()))
            m.replace(i, temporario_.size(), destino_);
        throw EErroArquivo(m);
    }
}

void ArquivoTemporario::Concluir() {
    // A full disk or a failing device may only show at the sync or the close.
    if (fsync(fd_) != 0) Falhar(errno);
    struct stat s {};
    if (fstat(fd_, &s) != 0) Falhar(errno);
    const int fd = fd_;
    fd_ = -1;
    if (close(fd) != 0) Falhar(errno);
    // A writer that opened the file by name must have written into this one,
    // and something; bytes handed in must all be there.
    if (porNome_ ? !AindaNosso() || s.st_size == 0 : static_cast<uint64_t>(s.st_size) != escritos_)
        Falhar("o arquivo escrito não está completo");
    // The target again, as late as can be: it may have been made a link or a device meanwhile.
    struct stat alvo {};
    if (lstat(destino_.c_str(), &alvo) == 0) {
        if (*NaoEhArquivo(alvo.st_mode)) Falhar(NaoEhArquivo(alvo.st_mode));
    } else if (errno != ENOENT) {
        Falhar(errno);
    }
    if (std::rename(temporario_.c_str(), destino_.c_str()) != 0) Falhar(errno);
    concluido_ = true;
    // The new name is on the disk only once the folder is.
    const int pasta = open(Pasta(destino_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (pasta < 0) Falhar(errno);
    const int sincronizada = fsync(pasta) == 0 || errno == EINVAL ? 0 : errno;
    close(pasta);
    if (sincronizada != 0) Falhar(sincronizada);
}

void GravarArquivo(const std::string& destino, std::string_view bytes) {
    ArquivoTemporario arquivo(destino);
    arquivo.Escrever(bytes);
    arquivo.Concluir();
}

}  // namespace quodrel
