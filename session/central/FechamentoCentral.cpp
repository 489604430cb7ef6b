/*
 * Keeps the row that marks a quarter as closed and gathers the rows its signature covers. Plain
 * reads use Qry_Leitura in this object's own transaction, while the insert, the delete and the
 * reads they rely on go through the caller's UnidadeTrabalho. Gravar and Excluir neither ask Ativo
 * nor confirm the unit, so both steps fall to the caller.
 */
#include "FechamentoCentral.h"

#include "TextoComando.h"
#include "data/FechamentoTrimestre.h"
#include "data/Texto.h"

namespace quodrel {

using central::Reiniciar;
using central::Texto;

namespace {
const char* const kOnde = "WHERE (TRIMESTRE =:xTRIMESTRE) AND (ANO =:xANO)";

FechamentoTrimestre DaLinha(const TVumoIBQuery& q) {
    // The values are positional and follow the field order of FechamentoTrimestre. A field moved
    // there must move here too: trimestre and ano are both int, so a swap would still compile.
    return {static_cast<int>(q.FieldByName("TRIMESTRE").AsInteger()),
            static_cast<int>(q.FieldByName("ANO").AsInteger()),
            q.FieldByName("MOMENTO").AsDateTime(),
            q.FieldByName("USUARIO").AsString(),
            q.FieldByName("ESTACAO").AsString(),
            q.FieldByName("PREMIACAO_TOTAL").AsFloat(),
            static_cast<int>(q.FieldByName("FILIAIS").AsInteger()),
            Aparar(q.FieldByName("ASSINATURA").AsString()),
            q.FieldByName("PARTES").AsString()};
}
}  // namespace

FechamentoCentral::FechamentoCentral(TVumoIBDatabase& db) : db_(db), Tr_Leitura(&db) {
    Qry_Fechamento.SetDatabase(&db);
    Qry_Leitura.SetDatabase(&db);
    Qry_Leitura.SetTransaction(&Tr_Leitura);
    Qry_Unidade.SetDatabase(&db);
}

bool FechamentoCentral::Ativo() {
    db_.SetConnected(true);
    // The remembered answer serves only while the database name is the same and db_.TemFechamento
    // still tests true. Otherwise the table is looked up again, and the object's copy and the
    // database's flag are both rewritten.
    if (ativo_ && ativoDe_ == db_.DatabaseName && db_.TemFechamento) return *ativo_;
    ativo_ = central::TabelaExiste(Qry_Leitura, Tr_Leitura, std::string(kTabelaFechamento));
    ativoDe_ = db_.DatabaseName;
    db_.TemFechamento = *ativo_;
    return *ativo_;
}

std::optional<FechamentoTrimestre> FechamentoCentral::Ler(int trimestre, int ano) {
    // Asked before the statement is built, because Ativo uses Qry_Leitura itself and would replace
    // its text.
    if (!Ativo()) return std::nullopt;
    Reiniciar(Tr_Leitura);
    Qry_Leitura.Close();
    Texto(Qry_Leitura, {"SELECT * FROM QUODREL_FECHAMENTO", kOnde});
    central::DefinirTrimestreEAno(Qry_Leitura, trimestre, ano);
    Qry_Leitura.Open();
    std::optional<FechamentoTrimestre> r;
    if (!Qry_Leitura.Eof()) r = DaLinha(Qry_Leitura);
    Qry_Leitura.Close();
    return r;
}

LinhasAssinadas FechamentoCentral::LerLinhas(int trimestre, int ano) {
    return {central::LerDoTrimestre(Qry_Leitura, Tr_Leitura, "QUODREL", trimestre, ano),
            central::LerDoTrimestre(Qry_Leitura, Tr_Leitura, central::kTabelaLimites, trimestre, ano),
            central::LerDoTrimestre(Qry_Leitura, Tr_Leitura, central::kTabelaPesos, trimestre, ano)};
}

LinhasAssinadas FechamentoCentral::LerLinhas(UnidadeTrabalho& u) {
    LinhasAssinadas r;
    // One query serves the three reads in turn, so each result goes into r before the next read
    // reuses Qry_Unidade.
    r.resultados = central::LerParaSubstituir(u, Qry_Unidade, "QUODREL");
    r.limites = central::LerParaSubstituir(u, Qry_Unidade, central::kTabelaLimites);
    r.pesos = central::LerParaSubstituir(u, Qry_Unidade, central::kTabelaPesos);
    return r;
}

void FechamentoCentral::Gravar(UnidadeTrabalho& u, const FechamentoTrimestre& f) {
    Qry_Fechamento.Close();
    // f.momento is not used here: the row takes CURRENT_TIMESTAMP, so a caller that needs the
    // stored moment has to read the row back.
    Texto(Qry_Fechamento, {"INSERT INTO QUODREL_FECHAMENTO",
                           "(TRIMESTRE, ANO, MOMENTO, USUARIO, ESTACAO, PREMIACAO_TOTAL, FILIAIS, ASSINATURA, PARTES)",
                           "VALUES (:xTRIMESTRE, :xANO, CURRENT_TIMESTAMP, :xUSUARIO, :xESTACAO, :xPREMIACAO, "
                           ":xFILIAIS, :xASSINATURA, :xPARTES)"});
    central::DefinirTrimestreEAno(Qry_Fechamento, f.trimestre, f.ano);
    Qry_Fechamento.ParamByName("xUSUARIO").AsString(f.usuario);
    Qry_Fechamento.ParamByName("xESTACAO").AsString(f.estacao);
    Qry_Fechamento.ParamByName("xPREMIACAO").AsFloat(f.premiacaoTotal);
    Qry_Fechamento.ParamByName("xFILIAIS").AsInteger(f.filiais);
    Qry_Fechamento.ParamByName("xASSINATURA").AsString(f.assinatura);
    Qry_Fechamento.ParamByName("xPARTES").AsString(f.partes);
    u.Executar(Qry_Fechamento);
}

std::optional<FechamentoTrimestre> FechamentoCentral::Excluir(UnidadeTrabalho& u) {
    u.Ler(Qry_Unidade, kTabelaFechamento, "*", "(TRIMESTRE =:xTRIMESTRE) AND (ANO =:xANO)",
          [&](TVumoIBQuery& q) { central::DefinirTrimestreEAno(q, u.Trimestre(), u.Ano()); });
    std::optional<FechamentoTrimestre> r;
    if (!Qry_Unidade.Eof()) r = DaLinha(Qry_Unidade);
    Qry_Unidade.Close();
    // No row means the quarter is open: nothing is deleted, and the empty result says so.
    // Otherwise r was filled before the Close and still describes the closing once its row is
    // gone.
    if (!r) return r;
    Qry_Fechamento.Close();
    Texto(Qry_Fechamento, {"DELETE FROM QUODREL_FECHAMENTO", kOnde});
    central::DefinirTrimestreEAno(Qry_Fechamento, u.Trimestre(), u.Ano());
    u.Executar(Qry_Fechamento);
    return r;
}

}  // namespace quodrel
