#pragma once
// A file written under a temporary name in its own folder and given its name
// only once complete, so that a failed write never leaves a half file.
#include <string>

namespace quodrel {

class ArquivoTemporario {
public:
    // Creates the temporary file; EErroArquivo when the folder cannot take it.
    explicit ArquivoTemporario(std::string destino);
    ArquivoTemporario(const ArquivoTemporario&) = delete;
    ArquivoTemporario& operator=(const ArquivoTemporario&) = delete;
    // Removes the temporary file unless it was concluded.
    ~ArquivoTemporario();

    const std::string& Caminho() const { return temporario_; }
    const std::string& Destino() const { return destino_; }
    // Gives the complete file its name, replacing one that was there.
    void Concluir();

private:
    std::string destino_;
    std::string temporario_;
    bool concluido_ = false;
};

}  // namespace quodrel
