#pragma once
// Every statement the module runs on the central database, over its
// components. Each write runs in a guard that rolls back unless committed.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Historico.h"
#include "collection/ColetarTrimestre.h"
#include "data/TVumoIBDatabase.h"
#include "data/TVumoIBQuery.h"
#include "data/TVumoIBTransaction.h"
#include "ParametrosArmazenados.h"
#include "FichaMetas.h"
#include "scoring/CalculoPremiacao.h"
#include <functional>
#include <map>
#include "scoring/TParametrosTrimestre.h"

namespace quodrel {

struct ParametrosDoTrimestre;  // both parameter tables of a quarter, row by row

class TBancoCentral {
public:
    explicit TBancoCentral(TVumoIBDatabase& AIBKIV);

    TVumoIBDatabase& AIBKIV;
    TVumoIBQuery Qry_Premiacao;
    TVumoIBTransaction Tr_Premiacao;
    TVumoIBQuery Qry_Indices;
    TVumoIBTransaction Tr_Indices;
    TVumoIBQuery Qry_Pesos;
    TVumoIBTransaction Tr_Pesos;
    TVumoIBQuery Qry_GKIV;
    TVumoIBTransaction Tr_GKIV;
    TVumoIBQuery Qry_Filiais;
    TVumoIBTransaction Tr_Filiais;
    TVumoIBQuery Qry_Historico;  // runs in Tr_GKIV, beside the change it records

    // Who and where, as the change history records them.
    std::string Usuario;
    std::string Estacao = NomeEstacao();
    TVumoIBQuery Qry_Graficos;
    TVumoIBTransaction Tr_Graficos;

    // Thresholds of the quarter into p: a key without a row keeps what p had.
    void CarregarIndices(TParametrosTrimestre& p, int trimestre, int ano);
    // Weights, band percentages and salaries: without a row every one reads 0.
    void CarregarPesos(TParametrosTrimestre& p, int trimestre, int ano);

    // The quarter's rows into Qry_Premiacao, ordered by branch.
    void AbrirResultados(int trimestre, int ano);

    // Every result row from anoInicial on into Qry_Graficos, by year, quarter
    // and branch, for the history chart.
    void AbrirGraficos(int anoInicial);

    // The ranking's value of a branch, in a short transaction of its own.
    void GravarIdxGeral(int trimestre, int ano, const std::string& filial, double valor);
    // Every branch's stored IDX_GERAL of the quarter (empty when null).
    std::map<std::string, std::optional<double>> LerIdxGeral(int trimestre, int ano);
    // Whether a stored IDX_GERAL is what writing valor would store (the web
    // server receives four decimals).
    bool IdxGeralGravado(std::optional<double> gravado, double valor) const;

    // FILIAIS_PF as the collection visits it.
    std::vector<FilialCadastro> LerCadastroFiliais();

    // The collection's writing: the quarter's rows replaced by the ones read,
    // keeping the goals, observations and expectations typed for it.
    // One COLETA row of history goes with it (branches and the run's duration).
    // antesDeCadaComando runs before each statement until the point where
    // the new rows are in; what it raises leaves the quarter as it was.
    void GravarColeta(int trimestre, int ano, const std::vector<FilialColetada>& filiais, Data hoje,
                      double segundos = 0, const std::function<void()>& antesDeCadaComando = {});

    // A web-mode run that a crash cut between its swap's two statements
    // left the new rows marked complete and none live: finish it.
    // True when rows were moved.
    bool ConcluirTrocaInterrompida(int trimestre, int ano);

    // Whether this central database keeps the change history (checked once
    // per database).
    bool HistoricoAtivo();
    // The changes into the history, inside Tr_GKIV, which the caller commits
    // with the change itself. Nothing when the history is not enabled.
    void RegistrarHistorico(const std::vector<MudancaHistorico>& mudancas);
    // Newest first.
    std::vector<LinhaHistorico> LerHistorico(const FiltroHistorico& filtro);
    // The newest row of the quarter for a key (a branch or a threshold key)
    // whose action and column are among the ones given; none without the history.
    std::optional<LinhaHistorico> UltimaAlteracao(int trimestre, int ano, const std::string& chave,
                                                  const std::vector<std::string_view>& acoes,
                                                  const std::vector<std::string_view>& colunas);
    // ---- Parameter maintenance ------------------------------------------------------
    TVumoIBQuery Qry_GKIV2;
    TVumoIBTransaction Tr_GKIV2;

    // The quarter's thresholds (eighteen rows) and weights (one row) replaced
    // by p's. All or nothing: in the ordinary mode one transaction; in the
    // web-server mode the quarter's rows are read first and put back when a
    // later statement fails.
    void GravarParametros(int trimestre, int ano, const TParametrosTrimestre& p);
    // The stored rows of one quarter copied onto another, every column as it
    // is but the quarter and year. All or nothing, as GravarParametros.
    void CopiarIndices(int deTrimestre, int deAno, int paraTrimestre, int paraAno);
    // What the quarter has stored, without the carry-over of the loaded set.
    ParametrosArmazenados LerParametrosArmazenados(int trimestre, int ano);

    // ---- what the manager types for a quarter: goals, observations, expectations ----
    // A branch's four goals in a quarter, one statement each, 0 where the
    // quarter has no row for it.
    ValoresLinhas MetasDoTrimestre(int trimestre, int ano, const std::string& filial);
    // The four goals of one branch's row, all written every time.
    void GravarMetas(int trimestre, int ano, const std::string& filial, const ValoresLinhas& metas);
    // The observation of one branch's row; an empty one is stored as none
    // (NULL). In the web-server mode a text longer than a statement's literal
    // can carry is refused before anything is sent.
    void GravarObs(int trimestre, int ano, const std::string& filial, const std::string& obs);
    // The four growth expectations, the same in every row of the quarter.
    void GravarExpectativas(int trimestre, int ano, const Expectativas& e);

private:
    // ---- the typed values' writes and their history ----
    // Before a write: the stored values of these columns in the quarter's rows
    // (one branch's, or every branch's when filial is empty), by branch;
    // nothing when the history is not kept.
    std::map<std::string, std::vector<Valor>> ValoresParaHistorico(int trimestre, int ano, const std::string& filial,
                                                                   const std::vector<std::string_view>& colunas);
    // The write, then what changed into the history, committed together; in
    // the web-server mode the record follows the change, and a record refused
    // then is reported after what was written ("As metas foram gravadas").
    void GravarComHistorico(const std::function<void()>& escrever, const std::vector<MudancaHistorico>& historico,
                            const std::string& gravado);

    void AbrirDoTrimestre(TVumoIBQuery& q, TVumoIBTransaction& tr, std::string_view tabela, int trimestre, int ano);
    void SalvarMetas(int trimestre, int ano);
    void Excluir(int trimestre, int ano);
    void Inserir(int trimestre, int ano, const FilialColetada& f, Data hoje);
    void Restaurar(int trimestre, int ano);
    void Mover(int deTrimestre, int deAno, int paraTrimestre, int paraAno);
    int Contar(int trimestre, int ano);
    void SubstituirParametros(int trimestre, int ano, std::string_view acao,
                              const std::function<ParametrosDoTrimestre()>& escrever);
    void GravarColetaPeloServidorWeb(int trimestre, int ano, const std::vector<FilialColetada>& filiais, Data hoje,
                                     const std::function<void()>& antesDeCadaComando);
    std::optional<bool> historicoAtivo_;
    std::string historicoDe_;
};

}  // namespace quodrel
