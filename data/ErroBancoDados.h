#pragma once
#include <cstdint>
#include <stdexcept>
#include <string>

namespace quodrel {

// Every error of the database client: the server's own message text (the
// status lines as the client renders them, joined by CR LF), its SQLCODE and
// GDS code, and what the module was doing when it happened.
class EErroBancoDados : public std::runtime_error {
public:
    EErroBancoDados(std::string mensagem, int32_t sqlcode, int64_t gdscode, std::string contexto = {})
        : std::runtime_error(std::move(mensagem)),
          sqlcode_(sqlcode),
          gdscode_(gdscode),
          contexto_(std::move(contexto)) {}

    int32_t SqlCode() const noexcept { return sqlcode_; }
    int64_t GdsCode() const noexcept { return gdscode_; }
    const std::string& Contexto() const noexcept { return contexto_; }

private:
    int32_t sqlcode_;
    int64_t gdscode_;
    std::string contexto_;
};

// A misuse of the data components that the platform would report (unknown
// parameter or field, a dataset that is not open, ...).
class EErroDataSet : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Name of an error's kind as the error log shows it under "Tipo de Erro".
std::string NomeTipoErro(const std::exception& e);

}  // namespace quodrel
