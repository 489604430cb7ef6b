#pragma once
// The one way the module speaks to the user: a notice, an error, or a yes/no
// question. Whoever builds a window hands it the messenger to use: dialogs in
// the host, the console in the command-line tool, a recorder in tests.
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

// Writes to the standard error. Without a window there is nobody to answer:
// questions are declined, so nothing long or destructive starts unattended.
class MensageiroConsole : public IMensageiro {
public:
    void Informacao(const std::string& texto) override;
    void Erro(const std::string& texto) override;
    bool Confirmacao(const std::string& texto) override;
};
// One for the whole process, for the components that no window gave a messenger.
IMensageiro& MensageiroPadrao();

// Keeps every message and answers questions from a queue (then the default).
class MensageiroGravador : public IMensageiro {
public:
    enum class Tipo { Informacao, Erro, Confirmacao };
    struct Registro {
        Tipo tipo;
        std::string texto;
    };

    void Informacao(const std::string& texto) override { registros.push_back({Tipo::Informacao, texto}); }
    void Erro(const std::string& texto) override { registros.push_back({Tipo::Erro, texto}); }
    bool Confirmacao(const std::string& texto) override;

    std::vector<Registro> registros;
    std::deque<bool> respostas;
    bool respostaPadrao = false;
};

}  // namespace quodrel
