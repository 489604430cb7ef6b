#include "FigurasFilial.h"

#include <type_traits>
#include <variant>

#include "ConsultasFilial.h"
#include "data/TVumoIBQuery.h"
#include "data/TVumoIBTransaction.h"
#include "data/Utilitarios.h"

namespace quodrel {

namespace {
void Reiniciar(TVumoIBTransaction& tr) {
    if (tr.Active()) tr.Rollback();
    tr.StartTransaction();
}
}  // namespace

double LeituraFilial::Real(const std::string& sql) const { return ConsultarFloat(DBFiliais, sql); }
double LeituraFilial::Inteiro(const std::string& sql) const { return ConsultarInteiro(DBFiliais, sql); }
TVumoIBQuery& LeituraFilial::Abrir(const std::string& sql) const {
    Reiniciar(Tr_GFiliais);
    Qry_GFiliais.Close();
    Qry_GFiliais.SetSQL(sql);
    Qry_GFiliais.Open();
    return Qry_GFiliais;
}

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
    FigurasFilial f;
    LeituraFilial leitura{db, qf, trf, p, rentCusto, hoje, f};
    for (const consulta::LeituraFigura& l : consulta::LeiturasFiguras()) {
        const double v = l.ler(leitura);
        std::visit(
            [&](auto membro) {
                if constexpr (std::is_same_v<decltype(membro), double FigurasFilial::*>) f.*membro = v;
                else f.*membro = static_cast<int32_t>(v);  // a count, read as an integer
            },
            FiguraDaColuna(l.coluna)->membro);
    }
    return f;
}

}  // namespace quodrel
