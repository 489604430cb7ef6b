#include "ParametrosCentral.h"

#include <optional>
#include <utility>

#include "ComandosParametros.h"
#include "LinhasParametros.h"
#include "TextoComando.h"
#include "data/UnidadeTrabalho.h"

namespace quodrel {

using namespace central;

ParametrosCentral::ParametrosCentral(TVumoIBDatabase& db, HistoricoCentral& historico)
    : db_(db), historico_(historico), Tr_Indices(&db), Tr_Pesos(&db), Tr_GKIV2(&db) {
    for (auto* q : {&Qry_Indices, &Qry_Pesos, &Qry_GKIV, &Qry_GKIV2}) q->SetDatabase(&db);
    Qry_Indices.SetTransaction(&Tr_Indices);
    Qry_Pesos.SetTransaction(&Tr_Pesos);
    Qry_GKIV2.SetTransaction(&Tr_GKIV2);
}

void ParametrosCentral::AbrirDoTrimestre(TVumoIBQuery& q, TVumoIBTransaction& tr, std::string_view tabela,
                                         int trimestre, int ano) {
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
    const TCampo& campo = q.FieldByName("CAMPO");
    for (size_t k = 0; k < kChavesLimites.size(); ++k) {
        const std::string_view chave = kChavesLimites[k];
        bool achou = false;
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
        p.peso[i] = q.FieldByName(ColunaNumerada("PESO", i)).AsFloat();
        p.salario[i] = q.FieldByName(ColunaNumerada("SALARIO", i)).AsFloat();
    }
    for (size_t i = 0; i < p.variacao.size(); ++i)
        p.variacao[i] = q.FieldByName(ColunaNumerada("VARIACAO", i)).AsFloat();
}

// Ordinary mode: one transaction for the rows and their history.
// Web-server mode: every statement commits by itself, so the quarter's rows
// are read before anything changes and, when a statement fails, each table
// whose rows changed has them deleted and those read inserted again before
// the error goes on (if that fails too, the error says so); the history
// travels right after the change.
void ParametrosCentral::SubstituirParametros(int q, int y, std::string_view acao,
                                             const std::function<ParametrosDoTrimestre(UnidadeTrabalho&)>& escrever) {
    UnidadeTrabalho u(db_, q, y);
    const bool historico = historico_.Ativo();
    std::optional<ParametrosDoTrimestre> antes;
    const auto lerAntes = [&] {
        if (!antes) antes = LerParametrosDoTrimestre(Qry_GKIV2, Tr_GKIV2, q, y);
    };
    if (historico) lerAntes();
    ParametrosDoTrimestre depois;
    u.Escrever([&] { depois = escrever(u); },
               {.guardar = lerAntes,
                .repor =
                    [&] {
                        for (const LinhasDoTrimestre* l : {&antes->limites, &antes->pesos}) {
                            if (MesmasLinhas(LerDoTrimestre(Qry_GKIV2, Tr_GKIV2, l->tabela, q, y), *l)) continue;
                            ExcluirDoTrimestre(u, Qry_GKIV, l->tabela, q, y);
                            InserirLinhas(u, Qry_GKIV, *l, q, y);
                        }
                    },
                .seNaoRepor =
                    [&](const std::string& falha) {
                        return "\r\rOs parâmetros que o trimestre " + std::to_string(q) + "/" + std::to_string(y) +
                               " tinha não puderam ser repostos (" + falha +
                               "): confira o trimestre e grave-o de novo.";
                    }});
    if (historico)
        u.Registrar([&] { historico_.Registrar(u, Diferencas(acao, q, y, *antes, depois)); },
                    "Os parâmetros foram gravados");
    u.Confirmar();
}

void ParametrosCentral::GravarParametros(int q, int y, const TParametrosTrimestre& p) {
    SubstituirParametros(q, y, kAcaoParametros, [&](UnidadeTrabalho& u) {
        return EscreverParametros(u, Qry_GKIV, q, y, p);
    });
}

// Table by table: the target's rows deleted, the source's read on a
// component of their own (a read ends its own transaction, the writes stay in
// the unit's), then inserted.
void ParametrosCentral::CopiarIndices(int deQ, int deY, int paraQ, int paraY) {
    SubstituirParametros(paraQ, paraY, kAcaoCopia, [&](UnidadeTrabalho& u) {
        ParametrosDoTrimestre r;
        for (const auto& [tabela, destino] :
             {std::pair{kTabelaLimites, &r.limites}, std::pair{kTabelaPesos, &r.pesos}}) {
            ExcluirDoTrimestre(u, Qry_GKIV, tabela, paraQ, paraY);
            *destino = LerDoTrimestre(Qry_GKIV2, Tr_GKIV2, tabela, deQ, deY);
            InserirLinhas(u, Qry_GKIV, *destino, paraQ, paraY);
        }
        return r;
    });
}

ParametrosArmazenados ParametrosCentral::LerParametrosArmazenados(int q, int y) {
    ParametrosArmazenados r;
    const LinhasDoTrimestre limites = LerDoTrimestre(Qry_GKIV2, Tr_GKIV2, kTabelaLimites, q, y);
    for (size_t k = 0; k < kChavesLimites.size(); ++k) {
        for (size_t i = 0; i < limites.linhas.size(); ++i) {
            const Valor& campo = limites.Em(i, "CAMPO");
            if (campo.Nulo() || campo.ComoTexto() != kChavesLimites[k]) continue;
            LimitesArmazenados l;
            for (const ColunaLimite& c : kColunasLimites) l.limites.*c.membro = limites.Em(i, c.coluna).ComoReal();
            for (size_t m = 0; m < l.modificadores.size(); ++m)
                l.modificadores[m] = limites.Em(i, ColunaNumerada("MODIFICADOR", m)).ComoReal();
            r.limites[k] = l;
            break;
        }
    }
    const LinhasDoTrimestre pesos = LerDoTrimestre(Qry_GKIV2, Tr_GKIV2, kTabelaPesos, q, y);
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
