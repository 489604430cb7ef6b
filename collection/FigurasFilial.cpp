#include "FigurasFilial.h"

#include "ConsultasFilial.h"
#include "data/TVumoIBQuery.h"
#include "data/TVumoIBTransaction.h"
#include "data/Utilitarios.h"

namespace quodrel {

namespace {
Data UltimoDia(int ano, int mes) { return DataDe(ano, mes, DiasNoMes(ano, mes)); }

void Reiniciar(TVumoIBTransaction& tr) {
    if (tr.Active()) tr.Rollback();
    tr.StartTransaction();
}

// The balance sheet of the same quarter last year, or of the previous quarter
// when that one is not above zero.
double BalanceteComRecurso(const TVumoIBDatabase& db, std::string_view coluna, const ValoresPeriodo& p) {
    const double primeiro = ConsultarFloat(db, consulta::Balancete(coluna, p.y - 1, p.q));
    if (primeiro > 0) return primeiro;
    return ConsultarFloat(db, consulta::Balancete(coluna, p.py, p.pq));
}
}  // namespace

double ProjetarAnoAtual(double totalAno, int ano, Data hoje) {
    const int d = Civil(hoje).ano > ano ? (AnoBissexto(ano) ? 366 : 365) : DiaDoAno(hoje) - 1;
    if (d == 0) return 0;
    return totalAno / d * 365 / 4;
}

int32_t ContarPedidosDevolvidos(TVumoIBDatabase& db, TVumoIBQuery& q, TVumoIBTransaction& tr, int trimestre,
                                int ano) {
    Reiniciar(tr);
    q.Close();
    q.SetSQL(consulta::DevolucoesPorPedido(trimestre, ano));
    q.Open();
    int32_t contagem = 0;
    for (q.First(); !q.Eof(); q.Next()) {
        const int32_t pedido = ConsultarInteiro(db, consulta::QuantidadePedido(q.FieldByName("PEDIDO").Value()));
        if (q.FieldByName("QTD").AsInteger() >= pedido) ++contagem;
    }
    return contagem;
}

FigurasFilial LerFigurasFilial(TVumoIBDatabase& db, TVumoIBQuery& qf, TVumoIBTransaction& trf,
                               const ValoresPeriodo& p, const std::string& rentCusto, Data hoje) {
    using namespace consulta;
    auto F = [&db](const std::string& sql) { return ConsultarFloat(db, sql); };
    auto I = [&db](const std::string& sql) { return ConsultarInteiro(db, sql); };
    FigurasFilial f;
    f.trimestreAtualMoto = F(VendasLinha(p.y, p.q, Linha::Moto));
    f.trimestreAtualBike = F(VendasLinha(p.y, p.q, Linha::Bike));
    f.trimestreAtualBalcao = F(VendasBalcao(p.y, p.q));
    f.trimestreAnteriorMoto = F(VendasLinha(p.py, p.pq, Linha::Moto));
    f.trimestreAnteriorBike = F(VendasLinha(p.py, p.pq, Linha::Bike));
    f.trimestreAnteriorBalcao = F(VendasBalcao(p.py, p.pq));
    f.trimestreAnoAnterior = F(VendasTrimestreAnoAnterior(p.y - 1, p.q));
    f.mediaAnoAnterior = F(VendasAno(p.y - 1));
    f.mediaAnoAtual = ProjetarAnoAtual(F(VendasAnoAtual(p.y)), p.y, hoje);
    f.vendaTotal = F(kVendaTotal);
    f.rentabilidade = F(Rentabilidade(rentCusto, p.y, p.q));
    f.inadimplenciaTrimestre = F(InadimplenciaTrimestre(p.S, Data{p.E.serial - 2}));
    const Data a = UltimoDia(p.y - 2, p.pm1);
    const Data b = UltimoDia(p.py, p.pm2);
    const double d2au = F(InadimplenciaD2AU(a, b));
    const double dppr = F(InadimplenciaDPPR(a, b));
    f.inadimplenciaAcumulada = dppr + d2au;
    const double K = F(kEstoque), R = F(kReceber), O = F(kPedidosAbertos), C = F(kCaixaCreditos),
                 D = F(kCaixaDebitos), V = F(kAntecipados), P = F(kPagar);
    f.capitalGiro = K + R + O + (C - D) + V - P;
    f.capitalGiroAnterior = BalanceteComRecurso(db, "SALDO", p);
    f.despesas = F(Despesas(p.q, p.y));
    f.variedade = I(Variedade(p.q, p.y));
    f.variedadeAnterior = I(Variedade(p.pq, p.py));
    f.linhas = I(Linhas(p.q, p.y));
    f.linhasAnterior = I(Linhas(p.pq, p.py));

    Reiniciar(trf);
    qf.Close();
    qf.SetSQL(Devolucoes(p.q, p.y));
    qf.Open();
    f.devItens = qf.FieldByName("QTD_ITENS").AsInteger();
    f.devTotal = qf.FieldByName("TOTAL_DEVOLUCOES").AsFloat();
    f.devPedidos = ContarPedidosDevolvidos(db, qf, trf, p.q, p.y);

    f.perdidos = F(kPerdidos);
    f.perdidosAnterior = BalanceteComRecurso(db, "TOTAL_PERDIDOS", p);
    f.trimestreAnoAnteriorBike = F(VendasLinha(p.y - 1, p.q, Linha::Bike));
    f.trimestreAnoAnteriorMoto = F(VendasLinha(p.y - 1, p.q, Linha::Moto));
    f.trimestreAnoAnteriorBalcao = F(VendasBalcao(p.y - 1, p.q));
    f.taaaMoto = F(VendasLinha(p.ty, p.tq, Linha::Moto));
    f.taaaBike = F(VendasLinha(p.ty, p.tq, Linha::Bike));
    f.taaaBalcao = F(VendasBalcao(p.ty, p.tq));
    f.endividamento = F(kEndividamento);
    f.endividamentoVencido = F(kEndividamentoVencido);

    f.trimestreAtualGeral = f.trimestreAtualBike + f.trimestreAtualMoto;
    f.trimestreAnterior = f.trimestreAnteriorBike + f.trimestreAnteriorMoto;
    f.taaaGeral = f.taaaBike + f.taaaMoto;
    return f;
}

}  // namespace quodrel
