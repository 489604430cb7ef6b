#include "ComandosFilial.h"

#include "ConsultasFilial.h"
#include "data/Erros.h"

namespace quodrel {

std::vector<ComandoFilial> ComandosFilial(const ValoresPeriodo& p, std::string_view rentCusto) {
    using namespace consulta;
    const Data a = DataDe(p.y - 2, p.pm1, DiasNoMes(p.y - 2, p.pm1));
    const Data b = DataDe(p.py, p.pm2, DiasNoMes(p.py, p.pm2));
    auto um = [](std::string sql, Lido l) { return ComandoFilial{std::move(sql), {l}, true}; };
    return {
        um(VendasLinha(p.y, p.q, Linha::Moto), Lido::AtualMoto),
        um(VendasLinha(p.y, p.q, Linha::Bike), Lido::AtualBike),
        um(VendasBalcao(p.y, p.q), Lido::AtualBalcao),
        um(VendasLinha(p.py, p.pq, Linha::Moto), Lido::AnteriorMoto),
        um(VendasLinha(p.py, p.pq, Linha::Bike), Lido::AnteriorBike),
        um(VendasBalcao(p.py, p.pq), Lido::AnteriorBalcao),
        um(VendasTrimestreAnoAnterior(p.y - 1, p.q), Lido::TrimestreAnoAnterior),
        um(VendasAno(p.y - 1), Lido::AnoAnterior),
        um(VendasAnoAtual(p.y), Lido::AnoAtual),
        um(kVendaTotal, Lido::VendaTotal),
        um(Rentabilidade(rentCusto, p.y, p.q), Lido::Rentabilidade),
        um(InadimplenciaTrimestre(p.S, Data{p.E.serial - 2}), Lido::InadimplenciaTrimestre),
        um(InadimplenciaD2AU(a, b), Lido::InadimplenciaD2AU),
        um(InadimplenciaDPPR(a, b), Lido::InadimplenciaDPPR),
        um(kEstoque, Lido::Estoque),
        um(kReceber, Lido::Receber),
        um(kPedidosAbertos, Lido::PedidosAbertos),
        um(kCaixaCreditos, Lido::CaixaCreditos),
        um(kCaixaDebitos, Lido::CaixaDebitos),
        um(kAntecipados, Lido::Antecipados),
        um(kPagar, Lido::Pagar),
        // A balance sheet row is no aggregate: its first row, as a one-value query reads it.
        {Balancete("SALDO", p.y - 1, p.q), {Lido::SaldoAnoAnterior}, false},
        {Balancete("SALDO", p.py, p.pq), {Lido::SaldoTrimestreAnterior}, false},
        um(Despesas(p.q, p.y), Lido::Despesas),
        um(Variedade(p.q, p.y), Lido::Variedade),
        um(Variedade(p.pq, p.py), Lido::VariedadeAnterior),
        um(Linhas(p.q, p.y), Lido::Linhas),
        um(Linhas(p.pq, p.py), Lido::LinhasAnterior),
        {Devolucoes(p.q, p.y), {Lido::DevItens, Lido::DevTotal}, true},
        um(PedidosDevolvidosPorInteiro(p.q, p.y), Lido::DevPedidos),
        um(kPerdidos, Lido::Perdidos),
        {Balancete("TOTAL_PERDIDOS", p.y - 1, p.q), {Lido::PerdidosAnoAnterior}, false},
        {Balancete("TOTAL_PERDIDOS", p.py, p.pq), {Lido::PerdidosTrimestreAnterior}, false},
        um(VendasLinha(p.y - 1, p.q, Linha::Bike), Lido::AnoAnteriorBike),
        um(VendasLinha(p.y - 1, p.q, Linha::Moto), Lido::AnoAnteriorMoto),
        um(VendasBalcao(p.y - 1, p.q), Lido::AnoAnteriorBalcao),
        um(VendasLinha(p.ty, p.tq, Linha::Moto), Lido::TaaaMoto),
        um(VendasLinha(p.ty, p.tq, Linha::Bike), Lido::TaaaBike),
        um(VendasBalcao(p.ty, p.tq), Lido::TaaaBalcao),
        um(kEndividamento, Lido::Endividamento),
        um(kEndividamentoVencido, Lido::EndividamentoVencido),
    };
}

size_t ColunasDosComandos(const std::vector<ComandoFilial>& comandos) {
    size_t n = 0;
    for (const auto& c : comandos) n += c.colunas.size();
    return n;
}

std::string ComandoUnico(const std::vector<ComandoFilial>& comandos) {
    std::string colunas, origens;
    size_t n = 0, derivadas = 0;
    auto coluna = [&](const std::string& expressao) {
        if (n++) colunas += ",\n";
        colunas += expressao + " AS V" + std::to_string(n);
    };
    for (const auto& c : comandos) {
        if (c.colunas.size() == 1) {
            // Every name inside a subquery is the statement's own: the outer
            // row (RDB$DATABASE, or the derived tables' C1, C2...) names
            // nothing the statements use.
            coluna(c.linhaUnica ? "(" + c.sql + ")" : "(SELECT FIRST 1 T.V FROM (" + c.sql + ") T (V))");
            continue;
        }
        // Several columns: a derived table of the one row of an aggregate.
        if (!c.linhaUnica) throw EErroColeta("Um comando de várias colunas precisa ser um agregado");
        const std::string nome = "D" + std::to_string(++derivadas);
        std::string nomes;
        for (size_t i = 1; i <= c.colunas.size(); ++i) nomes += (i > 1 ? ", C" : "C") + std::to_string(i);
        origens += (origens.empty() ? "" : ",\n") + ("(" + c.sql + ") " + nome + " (" + nomes + ")");
        for (size_t i = 1; i <= c.colunas.size(); ++i) coluna(nome + ".C" + std::to_string(i));
    }
    return "SELECT " + colunas + "\nFROM " + (origens.empty() ? std::string("RDB$DATABASE") : origens);
}

void DistribuirLinha(const std::vector<ComandoFilial>& comandos, const std::vector<Valor>& linha, ValoresLidos& v) {
    if (linha.size() != ColunasDosComandos(comandos))
        throw EErroColeta("A filial respondeu " + std::to_string(linha.size()) + " valores em vez de " +
                          std::to_string(ColunasDosComandos(comandos)));
    size_t i = 0;
    for (const auto& c : comandos)
        for (const Lido l : c.colunas) v[static_cast<size_t>(l)] = linha[i++];
}

}  // namespace quodrel
