#pragma once
// The quarter on screen and everything a window or the command line does
// with it: open, recalculate, rank, collect, and what the manager types. It
// owns the central connection and the central database by subject (results,
// parameters, what is typed, history, collection, chart), the quarter's
// parameters, the growth expectations, the view mode and each row's scoring.
// Callers get operations and datasets to read, never a component.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "FichaMetas.h"
#include "Historico.h"
#include "ParametrosArmazenados.h"
#include "Simulacao.h"
#include "central/ColetaCentral.h"
#include "central/ConferenciaCentral.h"
#include "central/FechamentoCentral.h"
#include "central/GraficoCentral.h"
#include "central/HistoricoCentral.h"
#include "central/LancamentosCentral.h"
#include "central/ParametrosCentral.h"
#include "central/ResultadosCentral.h"
#include "collection/ColetarTrimestre.h"
#include "data/Mensageiro.h"
#include "data/TVumoIBDatabase.h"
#include "scoring/CalculoPremiacao.h"
#include "scoring/Colocacao.h"
#include "scoring/ConferenciaFiguras.h"
#include "scoring/ResumoTrimestre.h"
#include "scoring/TParametrosTrimestre.h"
#include "scoring/TrimestreVizinho.h"

namespace quodrel {

class SessaoTrimestre {
public:
    explicit SessaoTrimestre(Relogio hoje = HojeLocal);
    SessaoTrimestre(const SessaoTrimestre&) = delete;
    SessaoTrimestre& operator=(const SessaoTrimestre&) = delete;

    // ---- the central database ----
    // Its name (server and file), user and password, as the host hands them
    // over; they take effect at the next connect.
    void DefinirBanco(const std::string& nome, const std::string& usuario, const std::string& senha);
    // Where the host's ini (web-server mode, proxy) is read at every connect.
    void DefinirIni(const std::string& caminho);
    // Connects, which chooses the database mode; the first statement connects too.
    void Conectar();
    // Whatever it was connected to before, then these.
    void Conectar(const std::string& nome, const std::string& usuario, const std::string& senha);
    void Desconectar();
    // Whether the statements go through the host's web server (as chosen by the last connect).
    bool ModoServidorWeb() const { return AIBKIV.ModoServidorWeb(); }
    // Reads through the web server asked as compressed replies (the host's
    // settings never ask; a test may).
    void PedirRespostasCompactadas(bool sim) { AIBKIV.VumoMultiTierProps().Compressed = sim; }
    // Transactions of the central connection still open: none once any
    // operation of the session has ended, whatever its outcome.
    int TransacoesAbertas() const { return AIBKIV.TransacoesAtivas(); }

    // Who is told what the session cannot do (a column that cannot be sorted on).
    IMensageiro* Avisos = &MensageiroPadrao();
    // Branches a collection reads at once when its options do not say; 0:
    // the host ini's [Quodrel] ColetaParalela, or else one per branch, up to
    // the cores and 8.
    int ColetaParalela = 0;
    // The firm's name as the host's ini gives it ([Quodrel] NomeEmpresa), for
    // the headers of what leaves the screen; empty when the ini has none.
    // Read at each call, as the web-server settings are at each connect.
    std::string NomeEmpresa() const;

    Data Hoje() const { return hoje_(); }
    int Trimestre() const { return trimestre_; }
    int Ano() const { return ano_; }
    const TParametrosTrimestre& Parametros() const { return parametros_; }
    const Expectativas& ExpectativasAtuais() const { return expectativas_; }
    ModoVisualizacao Modo() const { return modo_; }
    // The summary of the quarter last opened with AbrirTrimestre.
    const ResumoTrimestre& Resumo() const { return resumo_; }

    // The results, one row per branch; the calculated fields follow the
    // parameters, the mode and the expectations.
    TDataSetMemoria& Resultados() { return resultados_.Dados(); }
    const TDataSetMemoria& Resultados() const { return resultados_.Dados(); }
    // What the scoring found for a row in load order (for the colours).
    const ResultadoLinha* Resultado(int linhaFisica) const { return calculadora_.Resultado(linhaFisica); }

    // Every step of the calculation of a row (in load order), by the same
    // calculation with the parameters, mode and expectations in force.
    RastroLinha Explicar(int linhaFisica);
    // The row of a branch in load order; -1 when the quarter has none.
    int LinhaDaFilial(std::string_view filial) const;
    // Every branch's standing in the quarter loaded, in load order, from the
    // calculation Explicar runs (the position as the opening ranks them).
    std::vector<ColocacaoFilial> Colocacoes();
    // Every branch's standing in another quarter, scored as a first opening
    // of it would (with its stored parameters alone, nothing carried over
    // from the quarter loaded); reading only, the quarter loaded unchanged.
    std::vector<ColocacaoFilial> ColocacoesDoTrimestre(int trimestre, int ano);

    // Takes effect at the next calculation (an opening, a ranking or Recalcular).
    void DefinirModo(ModoVisualizacao m) { modo_ = m; }
    void DefinirExpectativas(const Expectativas& e) { expectativas_ = e; }

    struct Abertura {
        ResumoTrimestre resumo;
        bool desatualizado = false;  // collected 30 or more days ago
        bool vazio = false;          // never collected: no rows at all
    };
    // Parameters and rows of the quarter, each row scored as it loads.
    void AbrirResultados(int trimestre, int ano);
    // AbrirResultados, then the quarter's summary, the expectations of its
    // first branch (four decimals) unless given, ranked by concept. A quarter
    // without rows keeps the expectations it had.
    Abertura AbrirTrimestre(int trimestre, int ano, std::optional<Expectativas> dadas = std::nullopt);
    // The title-click ranking: nothing for Posicao; the award and concept
    // fields store each row's value as IDX_GERAL (one transaction per row) and
    // sort by it; any other field sorts descending.
    void Classificar(std::string_view campo);
    // Every row scored again in place.
    void Recalcular();

    // The collection of the quarter: the quarter taken (a second writer is
    // refused at once, EErroOcupado), every branch read (side by side), then
    // the quarter's rows written anew. A failure anywhere, or a cancel before
    // the new rows are in (EErroCancelado), leaves the quarter as it was.
    void Coletar(int trimestre, int ano, const OpcoesColeta& opcoes);

    // A central database made by an earlier version brought up to date (what
    // esquema atualizar does), through the connection in either mode: what
    // was added, one line per part; nothing when it was up to date.
    std::vector<std::string> AtualizarEsquema();

    // ---- closing a quarter for payment ----
    // Whether the central database keeps closings (esquema atualizar adds them).
    bool FechamentoAtivo() { return fechamento_.Ativo(); }
    // The quarter's closing; none while it is open.
    std::optional<FechamentoTrimestre> LerFechamento(int trimestre, int ano) { return fechamento_.Ler(trimestre, ano); }
    // The quarter's state, a closed one's rows checked against its signature.
    SituacaoFechamento ConferirFechamento(int trimestre, int ano);
    // The state of the quarter whose rows are loaded, as checked when it was loaded.
    const SituacaoFechamento& SituacaoFechamentoAberto() const { return situacaoFechamento_; }
    // What a closing of the quarter would record: its award total and
    // branches, scored as a first opening of it would be.
    ResumoTrimestre ResumoParaFechar(int trimestre, int ano);
    // Closes the quarter: taken as any writer takes it, its rows read and
    // signed, the closing and its history written together. Refused
    // (EErroFechado) for a quarter without rows or closed already.
    FechamentoTrimestre FecharTrimestre(int trimestre, int ano);
    // Reopens it, the reason recorded with the history; refused (EErroFechado)
    // for a quarter that is not closed, EErroEntrada without a reason.
    void ReabrirTrimestre(int trimestre, int ano, const std::string& motivo);

    // ---- the check of the collected figures ----
    // Every branch's collected figures of a quarter against the same branch's
    // own in the quarters before, all read in one statement, with the numbers
    // of the host ini's [Quodrel] (read at each call). The flags of one
    // branch are DaFilial's: what a branch's statement mentions and what the
    // closing of a quarter asks about.
    ConferenciaTrimestre Conferir(int trimestre, int ano);
    // The quarter whose rows are loaded, checked and kept for its grid and
    // list, until the next load (which empties what was kept).
    const ConferenciaTrimestre& ConferirTrimestreAberto();
    const ConferenciaTrimestre& Conferencia() const { return conferencia_; }
    // The statement of the last check, line by line.
    const std::vector<std::string>& ComandoConferencia() const { return conferenciaCentral_.Comando(); }

    // The user the host or the command line names, as the change history and
    // the quarters this session takes record it; none named: the connection's.
    void DefinirUsuario(std::string usuario) { historico_.Usuario = std::move(usuario); }
    std::string Usuario() const { return historico_.QuemGrava(); }
    // Whether the central database keeps the change history, and its rows (newest first).
    bool HistoricoAtivo() { return historico_.Ativo(); }
    std::vector<LinhaHistorico> LerHistorico(const FiltroHistorico& f) { return historico_.Ler(f); }
    // When the goal and the thresholds behind a cell of the opened quarter
    // were last changed, and by whom. indicador: position in kIndicadores, or
    // -1 for the concept alone.
    AlteracoesCelula AlteracoesDaCelula(const std::string& filial, int indicador);
    // The result rows of the last six years (this year and the five before,
    // by the session's clock), by year, quarter and branch.
    TDataSetMemoria& AbrirGraficos();
    // The statement of the last AbrirGraficos, line by line.
    const std::vector<std::string>& ComandoGraficos() const { return grafico_.Comando(); }
    // ---- Parameter maintenance ------------------------------------------------------
    // The quarter's stored thresholds and weights replaced by p's, all or
    // nothing. The loaded set does not change: open the quarter to reload it.
    void GravarParametros(int trimestre, int ano, const TParametrosTrimestre& p);
    // The stored parameters of one quarter copied onto its neighbour, all or nothing.
    void CopiarIndices(int trimestre, int ano, Sentido para);
    ParametrosArmazenados LerParametrosArmazenados(int trimestre, int ano);

    // ---- Simulation: another rulebook tried on the quarter's figures ----
    // The rows of the quarter on screen, as loaded, scored under p by the
    // grid's own calculation (a calculator of its own, reading the rows and
    // writing nothing) beside the scores in force, and both ranked as the
    // grid ranks. Reads nothing from the database and stores nothing: no
    // row, no IDX_GERAL, no history.
    Simulacao Simular(const TParametrosTrimestre& p);
    // What opening the quarter on screen would score with had a stored
    // quarter's parameters been copied onto it: that quarter's rows over the
    // set in force (a key it has no row for keeps its threshold). Read in
    // read-only transactions (only SELECTs in the web-server mode);
    // EErroEntrada when that quarter has no parameters stored.
    TParametrosTrimestre ParametrosParaSimular(int trimestre, int ano);
    // From now on the session only reads: every transaction read-only, no
    // statement but a SELECT sent, and an opening does not finish a
    // collection's interrupted swap (which writes). A write raises EErroDataSet.
    void DefinirSomenteLeitura(bool sim) { AIBKIV.SomenteLeitura = sim; }

    // ---- what the manager types for the quarter on screen ----
    // Each writes the quarter whose rows are loaded (not what a control shows
    // meanwhile) and changes nothing on failure; the caller reloads after a
    // goal or an observation.
    // The row at that 1-based position of the current order made current, and
    // what the goals dialog shows of it (eight statements for the earlier goals).
    FichaMetas LerFichaMetas(int recNo);
    // A branch's four goals, and its observation (empty: none).
    void GravarMetas(const std::string& filial, const ValoresLinhas& metas);
    void GravarObs(const std::string& filial, const std::string& obs);
    // The expectations stored in every row of the quarter; no reload: the
    // rows were calculated with them already.
    void GravarExpectativas(const Expectativas& e);

private:
    // recemLidos: the rows' IDX_GERAL was read just now and is what is stored.
    void Classificar(std::string_view campo, bool recemLidos);

    Relogio hoje_;
    TParametrosTrimestre parametros_;
    Expectativas expectativas_{};
    ModoVisualizacao modo_ = ModoVisualizacao::Normal;
    int trimestre_ = 0, ano_ = 0;
    ResumoTrimestre resumo_;
    // The central database, and by subject what the session does on it.
    TVumoIBDatabase AIBKIV;
    HistoricoCentral historico_;
    ResultadosCentral resultados_;
    ParametrosCentral parametrosCentral_;
    LancamentosCentral lancamentos_;
    ColetaCentral coletaCentral_;
    GraficoCentral grafico_;
    ConferenciaCentral conferenciaCentral_;
    FechamentoCentral fechamento_;
    SituacaoFechamento situacaoFechamento_;
    ConferenciaTrimestre conferencia_;
    CalculadoraPremiacao calculadora_;
    // The simulations' own calculator, and the scores in force it is set
    // beside, kept while the same rows stay loaded.
    CalculadoraPremiacao calculadoraSimulacao_;
    std::shared_ptr<const PontuacaoEmVigor> emVigor_;
    unsigned estruturaEmVigor_ = ~0u;
    TColeta coleta_;
};

}  // namespace quodrel
