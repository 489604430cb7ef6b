#include "Mensageiro.h"

#include <cstdio>

namespace quodrel {

namespace {
// Without a window there is nobody to answer: questions are declined, so
// nothing long or destructive starts unattended.
class MensageiroConsole : public IMensageiro {
public:
    void Informacao(const std::string& texto) override { std::fprintf(stderr, "%s\n", texto.c_str()); }
    void Erro(const std::string& texto) override { std::fprintf(stderr, "%s\n", texto.c_str()); }
    bool Confirmacao(const std::string& texto) override {
        std::fprintf(stderr, "%s (não)\n", texto.c_str());
        return false;
    }
};

MensageiroConsole gConsole;
IMensageiro* gAtual = &gConsole;
}  // namespace

IMensageiro& Mensageiro() { return *gAtual; }

IMensageiro* DefinirMensageiro(IMensageiro* m) {
    IMensageiro* anterior = gAtual == &gConsole ? nullptr : gAtual;
    gAtual = m ? m : &gConsole;
    return anterior;
}

MensageiroGravador::MensageiroGravador() : anterior_(DefinirMensageiro(this)) {}

MensageiroGravador::~MensageiroGravador() { DefinirMensageiro(anterior_); }

bool MensageiroGravador::Confirmacao(const std::string& texto) {
    registros.push_back({Tipo::Confirmacao, texto});
    if (respostas.empty()) return respostaPadrao;
    const bool r = respostas.front();
    respostas.pop_front();
    return r;
}

}  // namespace quodrel
