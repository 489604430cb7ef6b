/*
 * Loads, saves, copies and reads a quarter's scoring parameters. The two Carregar methods fill a
 * caller's set through queries they leave open, while LerParametrosArmazenados copies the rows out
 * and reports only what is stored. GravarParametros and CopiarIndices both go through
 * SubstituirParametros and differ in the function they pass it, which writes the new rows and
 * returns them for the history.
 */
#include "ParametrosCentral.h"

#include <utility>

#include "ComandosParametros.h"
#include "LinhasParametros.h"
#include "TextoComando.h"
#include "data/UnidadeTrabalho.h"

namespace quodrel {

using namespace central;

ParametrosCentral::ParametrosCentral(TVumoIBDatabase& db, HistoricoCentral& historico)
    : db_(db), historico_(historico), Tr_Indices(&db), Tr_Pesos(&db), Tr_GKIV2(&db) {
    for (auto* q : {&Qry_Indices, &Qry_Pesos, &Qry_GKIV, &Qry_GKIV2, &Qry_Antes}) q->SetDatabase(&db);
    // Qry_GKIV and Qry_Antes get no transaction here, because they run only through a
    // UnidadeTrabalho.
    Qry_Indices.SetTransaction(&Tr_Indices);
    Qry_Pesos.SetTransaction(&Tr_Pesos);
    Qry_GKIV2.SetTransaction(&Tr_GKIV2);
}

void ParametrosCentral::AbrirDoTrimestre(TVumoIBQuery& q, TVumoIBTransaction& tr, std::string_view tabela,
                                         int trimestre, int ano) {
    // Restarting the transaction gives each load a new one. The query is left open on its first
    // row for the caller to read from.
    tr.SetActive(false);
    tr.SetActive(true);
    q.Close();
    Texto(q, {"SELECT * FROM " + std::string(tabela), "WHERE ", "(TRIMESTRE =:XTRIMESTRE) AND (ANO =:XANO)"});
    q.ParamByName("XTRIMESTRE").AsInteger(trimestre);
    q.ParamByName("XANO").AsInteger(ano);
    q.Open();
    q.First();
}

void ParametrosCentral::CarregarIndices(TParametrosTrimestre& p, int trimestre, int ano) {
    auto& q = Qry_Indices;
    AbrirDoTrimestre(q, Tr_Indices, kTabelaLimites, trimestre, ano);
    // The field follows the query's cursor, so this one reference gives the key of whichever row
    // the scan below stands on.
    const TCampo& campo = q.FieldByName("CAMPO");
    for (size_t k = 0; k < kChavesLimites.size(); ++k) {
        const std::string_view chave = kChavesLimites[k];
        bool achou = false;
        // Each key is searched from the first row again, so the order of the rows does not matter,
        // and of two rows with the same key the first read wins. The break leaves the cursor on
        // the matching row, which the FieldByName calls below depend on.
        for (q.First(); !q.Eof(); q.Next()) {
            if (!campo.IsNull() && campo.AsString() == chave) {
                achou = true;
                break;
            }
        }
        if (!achou) continue;
        for (const ColunaLimite& c : kColunasLimites) p.limites[k].*c.membro = q.FieldByName(c.coluna).AsFloat();
        if (const int m = IndiceModificadores(chave); m >= 0) {
            auto& modificadores = p.modificadores[static_cast<size_t>(m)];
            for (size_t i = 0; i < modificadores.size(); ++i)
                modificadores[i] = q.FieldByName(ColunaNumerada("MODIFICADOR", i)).AsFloat();
        }
    }
    q.First();
}

void ParametrosCentral::CarregarPesos(TParametrosTrimestre& p, int trimestre, int ano) {
    auto& q = Qry_Pesos;
    AbrirDoTrimestre(q, Tr_Pesos, kTabelaPesos, trimestre, ano);
    for (size_t i = 0; i < p.peso.size(); ++i) {
        // One loop fills two arrays, so salario must not be shorter than peso. Only the first row
        // is read.
        p.peso[i] = q.FieldByName(ColunaNumerada("PESO", i)).AsFloat();
        p.salario[i] = q.FieldByName(ColunaNumerada("SALARIO", i)).AsFloat();
    }
    for (size_t i = 0; i < p.variacao.size(); ++i)
        p.variacao[i] = q.FieldByName(ColunaNumerada("VARIACAO", i)).AsFloat();
}

// The quarter taken first (a second writer is refused at once), what it
// holds read as what the change replaces, the change and its history in one
// unit: all or nothing in either mode.
void ParametrosCentral::SubstituirParametros(int q, int y, std::string_view acao, const OperacaoTrimestre& operacao,
                                             const std::string& recusada,
                                             const std::function<ParametrosDoTrimestre(UnidadeTrabalho&)>& escrever) {
    UnidadeTrabalho u(db_, q, y, Vez::Livre, recusada);
    // Tomar receives the clean-up statements for both kinds of staged rows, the parameters' and
    // the history's.
    std::vector<std::string> limpeza = LimpezaParametros(q, y);
    for (auto& s : historico_.Limpeza(q, y)) limpeza.push_back(std::move(s));
    u.Tomar(operacao, historico_.QuemGrava(), historico_.Estacao, limpeza);
    // Asked once, so that the read before the write and the record after it cannot disagree about
    // whether history is kept.
    const bool historico = historico_.Ativo();
    u.Escrever([&] {
        ParametrosDoTrimestre antes;
        if (historico)
            antes = {LerParaSubstituir(u, Qry_Antes, kTabelaLimites), LerParaSubstituir(u, Qry_Antes, kTabelaPesos)};
        // The old rows must be read before this call, since escrever deletes them. It runs with or
        // without history; only its result goes unused without it.
        const ParametrosDoTrimestre depois = escrever(u);
        if (historico) historico_.Registrar(u, Diferencas(acao, q, y, antes, depois));
    });
    u.Confirmar();
}

void ParametrosCentral::GravarParametros(int q, int y, const TParametrosTrimestre& p) {
    SubstituirParametros(q, y, kAcaoParametros, kOperacaoParametros, "Os parâmetros não foram gravados.",
                         [&](UnidadeTrabalho& u) { return EscreverParametros(u, Qry_GKIV, q, y, p); });
}

// Table by table: the target's rows deleted, the source's read on a
// component of their own (a read ends its own transaction, the writes stay in
// the unit's), then inserted.
void ParametrosCentral::CopiarIndices(int deQ, int deY, int paraQ, int paraY) {
    SubstituirParametros(paraQ, paraY, kAcaoCopia, kOperacaoCopia, "Os parâmetros não foram copiados.",
                         [&](UnidadeTrabalho& u) {
                             ParametrosDoTrimestre r;
                             // Pairs each table with the member of r that receives its rows, so
                             // the same three steps serve both.
                             for (const auto& [tabela, destino] :
                                  {std::pair{kTabelaLimites, &r.limites}, std::pair{kTabelaPesos, &r.pesos}}) {
                                 ExcluirDoTrimestre(u, Qry_GKIV, tabela, paraQ, paraY);
                                 *destino = LerDoTrimestre(Qry_GKIV2, Tr_GKIV2, tabela, deQ, deY);
                                 // A source quarter without rows leaves the target empty: the
                                 // delete stands and InserirLinhas returns at once.
                                 InserirLinhas(u, Qry_GKIV, *destino, paraQ, paraY);
                             }
                             // These rows still carry the source's quarter and year. That does no
                             // harm in the history, because Diferencas skips both columns.
                             return r;
                         });
}

ParametrosArmazenados ParametrosCentral::LerParametrosArmazenados(int q, int y) {
    ParametrosArmazenados r;
    // The rows are copied into memory, so they outlast the second read below, which reuses the
    // same query and restarts its transaction.
    const LinhasDoTrimestre limites = LerDoTrimestre(Qry_GKIV2, Tr_GKIV2, kTabelaLimites, q, y);
    for (size_t k = 0; k < kChavesLimites.size(); ++k) {
        for (size_t i = 0; i < limites.linhas.size(); ++i) {
            const Valor& campo = limites.Em(i, "CAMPO");
            // A null key matches nothing. As in CarregarIndices, the first row of a key wins, and
            // a key without a row leaves its entry in r unset.
            if (campo.Nulo() || campo.ComoTexto() != kChavesLimites[k]) continue;
            LimitesArmazenados l;
            for (const ColunaLimite& c : kColunasLimites) l.limites.*c.membro = limites.Em(i, c.coluna).ComoReal();
            // Modifiers are read for every key here, while CarregarIndices takes them only for
            // keys that have a modifier index.
            for (size_t m = 0; m < l.modificadores.size(); ++m)
                l.modificadores[m] = limites.Em(i, ColunaNumerada("MODIFICADOR", m)).ComoReal();
            r.limites[k] = l;
            break;
        }
    }
    const LinhasDoTrimestre pesos = LerDoTrimestre(Qry_GKIV2, Tr_GKIV2, kTabelaPesos, q, y);
    // Weights are set only when a row exists, so a quarter without one can be told from one that
    // stores zeros.
    if (!pesos.linhas.empty()) {
        PesosArmazenados p;
        for (size_t i = 0; i < p.peso.size(); ++i) {
            p.peso[i] = pesos.Em(0, ColunaNumerada("PESO", i)).ComoReal();
            p.salario[i] = pesos.Em(0, ColunaNumerada("SALARIO", i)).ComoReal();
        }
        for (size_t i = 0; i < p.variacao.size(); ++i)
            p.variacao[i] = pesos.Em(0, ColunaNumerada("VARIACAO", i)).ComoReal();
        r.pesos = p;
    }
    return r;
}

}  // namespace quodrel
