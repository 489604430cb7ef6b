#pragma once
// A file written whole beside its target, put on the disk, checked, and only
// then given the target's name: a write that fails or is interrupted leaves
// the old file as it was and no temporary behind, and whatever stands at the
// target without being a regular file (a folder, a device, a pipe, a symbolic
// link) is refused and left alone. Every file the module writes on a user's
// request goes through here.
//
// A writer that opens the file by name (libxlsxwriter) runs inside Gravar; one
// that reports no write error of its own (QPdfWriter on a file) draws into
// memory instead and hands the bytes to Escrever.
#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace quodrel {

class ArquivoTemporario {
public:
    // Refuses a target that exists and is not a regular file, then creates the
    // temporary in the target's folder under a new name (never one that is
    // there already). EErroArquivo, naming the target, when either fails.
    explicit ArquivoTemporario(std::string destino);
    ArquivoTemporario(const ArquivoTemporario&) = delete;
    ArquivoTemporario& operator=(const ArquivoTemporario&) = delete;
    // Closes and removes the temporary unless it was concluded.
    ~ArquivoTemporario();

    const std::string& Destino() const { return destino_; }
    // Appends the bytes to the temporary.
    void Escrever(std::string_view bytes);
    // Runs a writer that opens the file by the name it is given (the
    // temporary's); its EErroArquivo comes out naming the target.
    void Gravar(const std::function<void(const std::string& caminho)>& escritor);
    // Puts the temporary on the disk, checks it (what was written, that the
    // writer left it where it was, that the target is still no folder, device
    // or link), gives it the target's name and syncs the folder. The new file
    // keeps the permissions of the one it replaces.
    void Concluir();

private:
    [[noreturn]] void Falhar(int erro) const;
    [[noreturn]] void Falhar(const std::string& motivo) const;
    // Whether the temporary's name still leads to the file it was created as.
    bool AindaNosso() const;

    std::string destino_;
    std::string temporario_;
    int fd_ = -1;
    dev_t dispositivo_ = 0;
    ino_t inode_ = 0;
    uint64_t escritos_ = 0;
    bool porNome_ = false;
    bool concluido_ = false;
};

// A whole file of bytes, written as ArquivoTemporario writes it.
void GravarArquivo(const std::string& destino, std::string_view bytes);

}  // namespace quodrel
