// explicar: every step of one branch's calculation as JSON, reading only.
#include <iostream>

#include "Argumentos.h"
#include "session/SessaoTrimestre.h"
#include "tools/RastroJson.h"

namespace quodrel::cli {

// Options are read and checked first, then the session connects, opens the results and looks the
// branch up by name.
int Explicar(const Argumentos& a) {
    const auto [q, y] = LerTrimestre(a);
    const std::string filial = Texto(a, "filial", nullptr, nullptr);
    std::optional<Expectativas> dadas;
    if (const auto it = a.opcoes.find("expectativas"); it != a.opcoes.end()) dadas = LerExpectativas(it->second);
    Texto(a, "database", nullptr, nullptr);

    SessaoTrimestre sessao;
    Conectar(sessao, a);
    // Set before the results are opened; without the option the session keeps its own
    // expectations.
    if (dadas) sessao.DefinirExpectativas(*dadas);
    // Reading only: an explanation ranks nothing and stores nothing.
    sessao.AbrirResultados(q, y);
    const int linha = sessao.LinhaDaFilial(filial);
    // A negative row means the branch was not found, which is a request error and not a usage
    // error.
    if (linha < 0)
        throw ErroPedido("a filial \"" + filial + "\" não tem resultados no " + std::to_string(q) + "º trimestre de " +
                         std::to_string(y));
    const RastroLinha r = sessao.Explicar(linha);
    // The replace handler substitutes invalid UTF-8, where the default one would throw.
    std::cout << RastroComoJson(r, filial, q, y).dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
    std::cout.flush();
    return std::cout ? 0 : 1;
}

}  // namespace quodrel::cli
