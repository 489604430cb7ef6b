/*
 * Generates a demo database from a few sizes and reads its branch list back, so a test can open
 * each branch by the DB text returned.
 */
#include "DemoPequena.h"

#include "tests/support/BancoTeste.h"
#include "tools/DadosDemo.h"

namespace quodrel::teste {

std::string NovaDemo(int pedidosPorAno, int anos, int trimestresColetados) {
    demo::OpcoesDemo o;
    o.pasta = NovoCaminho("demo");
    // Fixed, not the clock's date, so that the demo's quarters do not move with the day of the
    // run.
    o.hoje = DataDe(2024, 6, 15);
    o.pedidosPorAno = pedidosPorAno;
    o.anos = anos;
    o.trimestresColetados = trimestresColetados;
    return demo::GerarDadosDemo(o);
}

std::vector<FilialCadastro> FiliaisDe(const std::string& central) {
    TVumoIBDatabase db;
    Configurar(db, central);
    std::vector<FilialCadastro> r;
    for (const auto& [nome, f] : LinhasPorFilial(db, "SELECT NOME AS FILIAL, DB, RENT_CUSTO FROM FILIAIS_PF"))
        r.push_back({nome, f.at("DB").ComoTexto(), f.at("RENT_CUSTO").ComoTexto()});
    return r;
}

}  // namespace quodrel::teste
