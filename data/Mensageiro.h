#pragma once
// The one way every part of the module speaks to the user: a notice, an error,
// or a yes/no question. The window installs dialogs; tests install a recorder.
#include <deque>
#include <string>
#include <vector>

namespace quodrel {

class IMensageiro {
public:
    virtual ~IMensageiro() = default;
    // Information with OK.
    virtual void Informacao(const std::string& texto) = 0;
    // Error with OK.
    virtual void Erro(const std::string& texto) = 0;
    // Confirmation with Yes and No; true for Yes.
    virtual bool Confirmacao(const std::string& texto) = 0;
};

// The current one; never null (a console one until something is installed).
IMensageiro& Mensageiro();
// Installs m (nullptr restores the console one) and returns the previous one.
IMensageiro* DefinirMensageiro(IMensageiro* m);

// Keeps every message and answers questions from a queue (then the default).
class MensageiroGravador : public IMensageiro {
public:
    enum class Tipo { Informacao, Erro, Confirmacao };
    struct Registro {
        Tipo tipo;
        std::string texto;
    };

    MensageiroGravador();
    ~MensageiroGravador() override;

    void Informacao(const std::string& texto) override { registros.push_back({Tipo::Informacao, texto}); }
    void Erro(const std::string& texto) override { registros.push_back({Tipo::Erro, texto}); }
    bool Confirmacao(const std::string& texto) override;

    std::vector<Registro> registros;
    std::deque<bool> respostas;
    bool respostaPadrao = false;

private:
    IMensageiro* anterior_;
};

}  // namespace quodrel
