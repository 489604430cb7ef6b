/*
 * Holds one open quarter in memory (parameters, result rows, expectations, closing state) and runs
 * the operations on it. AbrirTrimestre loads everything through AbrirResultados, sums the rows,
 * settles the expectations and ranks. Calculated fields reach the calculator through OnCalcFields,
 * which reads the session's current parameters, mode and expectations. Collecting, closing and
 * reopening each take the quarter with a UnidadeTrabalho before they write. Ranking, explaining
 * and simulating use the loaded rows, so they need a quarter opened first.
 */
#include "SessaoTrimestre.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "AssinaturaFechamento.h"
#include "LimitesConferenciaIni.h"
#include "collection/Periodo.h"
#include "data/Erros.h"
#include "data/LeitorIni.h"
#include "data/NomeTrimestre.h"
#include "data/Texto.h"
#include "data/UnidadeTrabalho.h"
#include "scoring/Catalogo.h"
#include "schema/AtualizacaoEsquema.h"
#include "scoring/CamposPremiacao.h"

namespace quodrel {

namespace {
// The growth boxes hold four decimals, rounded half to even.
double QuatroDecimais(double v) { return std::nearbyint(v * 10000) / 10000; }

// These fields are ranked through IDX_GERAL, which Classificar fills from them; another column
// only sorts the rows.
bool EhCampoDePremio(std::string_view campo) {
    return campo == "CONCEITO" || campo == "PREMIACAO_FINANCEIRO" || campo == "PREMIACAO_ADMINISTRADOR" ||
           campo == "PREMIACAO_TOTAL";
}

// Each row's standing by the trace of its calculation.
std::vector<ColocacaoFilial> Colocar(TDataSetMemoria& ds, CalculadoraPremiacao& calculadora, const EntradasCalculo& e) {
    std::vector<ColocacaoFilial> r;
    std::vector<std::optional<double>> conceitos;
    const int filial = ds.FieldByName("FILIAL").Index();
    for (int i = 0; i < ds.RecordCount(); ++i) {
        const RastroLinha t = calculadora.Explicar(ds, i, e);
        r.push_back({ds.Celula(i, filial).ComoTexto(), 0, t.conceito, t.total, t.conceito && t.cores.premioDevido});
        conceitos.push_back(t.conceito);
    }
    // Positions depend on every row's score, so they are filled in a second pass once all the
    // traces are done.
    const std::vector<int> posicoes = PosicoesPorConceito(conceitos);
    for (size_t i = 0; i < r.size(); ++i) r[i].posicao = posicoes[i];
    return r;
}

// Display updates come back on however the ranking ends.
struct ControlesDesligados {
    explicit ControlesDesligados(TDataSetMemoria& d) : ds(d) { ds.DisableControls(); }
    ~ControlesDesligados() { ds.EnableControls(); }
    TDataSetMemoria& ds;
};
}  // namespace

// An empty clock falls back to the local date. The helpers share the one AIBKIV, so they all
// follow its connection and its read-only setting.
SessaoTrimestre::SessaoTrimestre(Relogio hoje)
    : hoje_(hoje ? std::move(hoje) : Relogio(HojeLocal)), historico_(AIBKIV), resultados_(AIBKIV),
      parametrosCentral_(AIBKIV, historico_), lancamentos_(AIBKIV, historico_), coletaCentral_(AIBKIV, historico_),
      grafico_(AIBKIV), conferenciaCentral_(AIBKIV), fechamento_(AIBKIV) {
    auto& ds = resultados_.Dados();
    DefinirCamposPremiacao(ds);
    // The callback holds this object and the address of parametros_, so later loads take effect
    // without setting it again; the session must stay where it was built while the dataset can
    // still calculate.
    ds.OnCalcFields = [this](TDataSetMemoria& d) {
        calculadora_.Qry_PremiacaoCalcFields(d, EntradasCalculo{&parametros_, modo_, expectativas_});
    };
}

void SessaoTrimestre::DefinirBanco(const std::string& nome, const std::string& usuario, const std::string& senha) {
    AIBKIV.DatabaseName = nome;
    // Cleared first, or a second call would leave the earlier user and password beside the new
    // ones.
    AIBKIV.Params.Clear();
    AIBKIV.Params.Add("user_name=" + usuario);
    AIBKIV.Params.Add("password=" + senha);
}

void SessaoTrimestre::DefinirIni(const std::string& caminho) { AIBKIV.CaminhoIni = caminho; }

std::string SessaoTrimestre::NomeEmpresa() const {
    return LeitorIni(AIBKIV.CaminhoIni).LerTexto("Quodrel", "NomeEmpresa", "");
}

void SessaoTrimestre::Conectar() { AIBKIV.SetConnected(true); }

void SessaoTrimestre::Conectar(const std::string& nome, const std::string& usuario, const std::string& senha) {
    // The old connection is closed before its name and credentials are replaced.
    Desconectar();
    DefinirBanco(nome, usuario, senha);
    Conectar();
}

void SessaoTrimestre::Desconectar() { AIBKIV.SetConnected(false); }

namespace {
// A quarter's stored expectations, from the first row the statement returns
// (by branch name), whatever order an earlier ranking left active; a NULL
// reads as 0.
Expectativas ExpectativasGravadas(const TDataSetMemoria& ds) {
    // Needs at least one row, which both callers check first. A stored 0.12346 is taken as 0.1235.
    Expectativas e{};
    for (size_t i = 0; i < e.size(); ++i)
        e[i] = QuatroDecimais(ds.Celula(0, ds.FieldByName(kLinhasProduto[i].expectativa).Index()).ComoReal());
    return e;
}
}  // namespace

void SessaoTrimestre::AbrirResultados(int q, int y) {
    trimestre_ = q;
    ano_ = y;
    // Flags belong to the rows they were found on.
    conferencia_ = {};
    emVigor_.reset();
    // Emptied before the check, so that a check that fails does not leave the previous quarter's
    // closing in place.
    situacaoFechamento_ = {};
    situacaoFechamento_ = ConferirFechamento(q, y);
    // Parameters are loaded before the rows because the calculated fields of those rows read them.
    // The set is not reset here, so what the loading does not overwrite carries over from the
    // quarter opened before.
    parametrosCentral_.CarregarIndices(parametros_, q, y);
    parametrosCentral_.CarregarPesos(parametros_, q, y);
    resultados_.CarregarTrimestre(q, y);
    // An empty quarter may be one whose last collection was cut short. The tests run left to
    // right, so the recovery, which writes, is reached only when the session may write and the
    // quarter is not closed; the rows are read again only if some were moved.
    if (resultados_.Dados().RecordCount() == 0 && !AIBKIV.SomenteLeitura && !situacaoFechamento_.Fechado() &&
        coletaCentral_.ConcluirTrocaInterrompida(q, y))
        resultados_.CarregarTrimestre(q, y);
}

SessaoTrimestre::Abertura SessaoTrimestre::AbrirTrimestre(int q, int y, std::optional<Expectativas> dadas) {
    // Given expectations are set before the load, so the rows are calculated with them from the
    // start.
    if (dadas) expectativas_ = *dadas;
    AbrirResultados(q, y);
    auto& ds = resultados_.Dados();
    ds.Last();
    ds.First();
    Abertura a;
    a.resumo = resumo_ = SomarResumo(ds, parametros_);
    ds.First();
    a.vazio = ds.RecordCount() == 0;
    // Given expectations win over the stored ones. An empty quarter without given ones keeps those
    // already in the session.
    if (!dadas && !a.vazio) {
        expectativas_ = ExpectativasGravadas(ds);
    }
    // The rows were just read: their IDX_GERAL is what is stored.
    Classificar("CONCEITO", true);
    const TCampo& atualizado = ds.FieldByName("ATUALIZADO");
    // A missing date counts as out of date, and so does one 30 days old: rows of 1 March are
    // flagged from 31 March, not on the 30th. The empty test comes first, as without rows there is
    // no date to read.
    a.desatualizado = !a.vazio && (atualizado.IsNull() || hoje_().serial - atualizado.AsDate().serial >= 30);
    ds.First();
    return a;
}

void SessaoTrimestre::Classificar(std::string_view campo) { Classificar(campo, false); }

// For a prize field, copies its value into IDX_GERAL of each row, in the database where needed and
// in memory, and then sorts by that column. With recemLidos the rows in memory stand for what is
// stored, which spares a query.
void SessaoTrimestre::Classificar(std::string_view campo, bool recemLidos) {
    auto& ds = resultados_.Dados();
    // POSICAO is itself a result of the ranking, so asking to sort by it leaves the order as it
    // is.
    if (Maiusculas(campo) == "POSICAO") return;
    if (!EhCampoDePremio(campo)) {
        ds.OrdenarPorColuna(campo, ixDescending, *Avisos);
        return;
    }
    {
        // The inner block ends before the final sort, so display updates are on again when the
        // rows are reordered.
        ControlesDesligados desligados(ds);
        const TCampo& valor = ds.FieldByName(campo);
        const TCampo& filial = ds.FieldByName("FILIAL");
        // A row whose stored value is already right is not written again: a
        // ranking repeated on unchanged rows commits nothing.
        std::map<std::string, std::optional<double>> gravados;
        if (recemLidos) {
            const TCampo& idx = ds.FieldByName("IDX_GERAL");
            for (ds.First(); !ds.Eof(); ds.Next())
                gravados[filial.AsString()] = idx.IsNull() ? std::nullopt : std::optional<double>(idx.AsFloat());
        } else {
            // Other users may have ranked since the rows were read.
            gravados = resultados_.LerIdxGeral(trimestre_, ano_);
        }
        for (ds.First(); !ds.Eof(); ds.Next()) {
            const double v = valor.AsFloat();
            // A branch absent from the map is written too. The comparison is left to
            // IdxGeralGravado because what is stored may be a rounded form of v, and a plain
            // equality would then write the row at each ranking.
            const auto g = gravados.find(filial.AsString());
            // A closed quarter's rows stay as they were closed: ranked on screen only.
            if (!situacaoFechamento_.Fechado() && (g == gravados.end() || !resultados_.IdxGeralGravado(g->second, v)))
                resultados_.GravarIdxGeral(trimestre_, ano_, filial.AsString(), v);
            // Set even when nothing was sent to the database, since the sort below goes by this
            // column.
            ds.AtribuirArmazenado("IDX_GERAL", Valor(v));
        }
    }
    ds.OrdenarPorColuna("IDX_GERAL", ixDescending, *Avisos);
}

AlteracoesCelula SessaoTrimestre::AlteracoesDaCelula(const std::string& filial, int indicador) {
    AlteracoesCelula r;
    if (!historico_.Ativo()) return r;
    std::vector<std::string_view> limites;
    for (const ColunaLimite& c : kColunasLimites) limites.push_back(c.coluna);
    // A threshold changes either by being typed or by a copy from another quarter, so both actions
    // are searched.
    const std::vector<std::string_view> acoesLimites = {kAcaoParametros, kAcaoCopia};
    // Asked before the indicator is checked, so a cell that belongs to no indicator, such as -1,
    // still gets the last change of the score's own thresholds.
    r.limitesConceito = historico_.UltimaAlteracao(trimestre_, ano_, std::string(kChavesLimites[static_cast<size_t>(kChaveConceito)]),
                                               acoesLimites, limites);
    if (indicador < 0 || static_cast<size_t>(indicador) >= kNumIndicadores) return r;
    const Indicador& ind = kIndicadores[static_cast<size_t>(indicador)];
    if (!ind.chave.empty()) r.limites = historico_.UltimaAlteracao(trimestre_, ano_, std::string(ind.chave), acoesLimites, limites);
    // Only an indicator whose colunaB is one of the goal columns depends on a goal; for the others
    // meta stays empty.
    for (const LinhaProduto& l : kLinhasProduto)
        if (ind.colunaB == l.meta) r.meta = historico_.UltimaAlteracao(trimestre_, ano_, filial, {kAcaoMetas}, {l.meta});
    return r;
}

RastroLinha SessaoTrimestre::Explicar(int linhaFisica) {
    return calculadora_.Explicar(resultados_.Dados(), linhaFisica, EntradasCalculo{&parametros_, modo_, expectativas_});
}

// Gives the row index that Explicar takes, or -1 when the dataset is closed or the branch is not
// in it. The name must match exactly.
int SessaoTrimestre::LinhaDaFilial(std::string_view filial) const {
    const auto& ds = resultados_.Dados();
    const TCampo* f = ds.Active() ? ds.FindField("FILIAL") : nullptr;
    if (!f) return -1;
    for (int i = 0; i < ds.RecordCount(); ++i)
        if (ds.Celula(i, f->Index()).ComoTexto() == filial) return i;
    return -1;
}

std::vector<ColocacaoFilial> SessaoTrimestre::Colocacoes() {
    auto& ds = resultados_.Dados();
    if (!ds.Active()) return {};
    return Colocar(ds, calculadora_, EntradasCalculo{&parametros_, modo_, expectativas_});
}

std::vector<ColocacaoFilial> SessaoTrimestre::ColocacoesDoTrimestre(int q, int y) {
    // Parameters, rows and calculator are all local, so the quarter on screen is not disturbed,
    // and the zeroed set carries nothing over from it. The expectations are still the session's,
    // and the mode is the normal one.
    TParametrosTrimestre p{};
    parametrosCentral_.CarregarIndices(p, q, y);
    parametrosCentral_.CarregarPesos(p, q, y);
    ResultadosCentral outro(AIBKIV);
    DefinirCamposPremiacao(outro.Dados());
    outro.CarregarTrimestre(q, y);
    CalculadoraPremiacao calculadora;
    return Colocar(outro.Dados(), calculadora, EntradasCalculo{&p, ModoVisualizacao::Normal, expectativas_});
}

void SessaoTrimestre::Recalcular() { resultados_.Dados().Recalcular(); }

void SessaoTrimestre::Coletar(int q, int y, const OpcoesColeta& opcoes) {
    OpcoesColeta o = opcoes;
    if (!o.hoje) o.hoje = hoje_;
    // The run's own option comes first, then the session's setting, then the ini; the first
    // positive number wins.
    if (o.paralelo <= 0) o.paralelo = ColetaParalela;
    // The host's ini may set it for the window's runs, read at each run as
    // the web-server settings are at each connect.
    if (o.paralelo <= 0) o.paralelo = LeitorIni(AIBKIV.CaminhoIni).LerInteiro("Quodrel", "ColetaParalela", 0);
    // Taken once, so a run that passes midnight stamps its rows with a single date.
    const Data hoje = o.hoje();
    TCancelamento* const cancelamento = o.cancelamento;
    if (cancelamento) cancelamento->Verificar();
    const auto inicio = std::chrono::steady_clock::now();
    // The quarter is this run's before anything is read: a second writer is
    // refused at once, not after the branches were read.
    UnidadeTrabalho u(AIBKIV, q, y);
    coletaCentral_.Tomar(u);
    // Reading: nothing of the central database changes yet; a long reading
    // keeps the quarter.
    const auto cadastro = coletaCentral_.LerCadastroFiliais();
    const auto mensagens = o.processarMensagens;
    // The caller's callback is wrapped so that each call during the reading also renews the hold
    // on the quarter. The wrapper refers to u, which outlives the reading.
    o.processarMensagens = [&u, mensagens] {
        if (mensagens) mensagens();
        u.Renovar();
    };
    const auto lidas = coleta_.LerFiliais(AIBKIV, cadastro, q, y, o);
    // Measured before the writing starts, so the recorded duration covers taking the quarter and
    // reading the branches, not the save.
    const std::chrono::duration<double> duracao = std::chrono::steady_clock::now() - inicio;
    const int total = static_cast<int>(cadastro.size());
    if (o.progresso) o.progresso({total, total, {}, true, false});
    // Writing: a cancel is still honoured, and rolled back, up to the point
    // where the new rows are in; after it the run ends as a complete run.
    coletaCentral_.GravarColeta(u, lidas, hoje, duracao.count(), [&] {
        if (mensagens) mensagens();
        if (cancelamento) cancelamento->Verificar();
    });
    if (o.progresso) o.progresso({0, total, {}, false, true});
}

std::vector<std::string> SessaoTrimestre::AtualizarEsquema() {
    Conectar();
    return schema::AtualizarBancoCentral(AIBKIV);
}

// ---- closing a quarter --------------------------------------------------------------

SituacaoFechamento SessaoTrimestre::ConferirFechamento(int q, int y) {
    SituacaoFechamento s;
    s.fechamento = fechamento_.Ler(q, y);
    // A quarter that was never closed ends here, without the cost of reading and signing its rows.
    if (!s.fechamento) return s;
    const LinhasAssinadas l = fechamento_.LerLinhas(q, y);
    const AssinaturaTrimestre agora = AssinarTrimestre(l.resultados, l.limites, l.pesos);
    if (agora.assinatura == s.fechamento->assinatura) return s;
    // The whole signature only tells that something changed; the parts tell where.
    s.diferencas = DiferencasAssinatura(s.fechamento->partes, agora.partes);
    // Parts that all match but a signature that does not: the row of the
    // closing itself, or something no part names.
    if (s.diferencas.empty()) s.diferencas.push_back("a assinatura gravada no fechamento");
    return s;
}

ResumoTrimestre SessaoTrimestre::ResumoParaFechar(int q, int y) {
    TParametrosTrimestre p{};
    parametrosCentral_.CarregarIndices(p, q, y);
    parametrosCentral_.CarregarPesos(p, q, y);
    ResultadosCentral outro(AIBKIV);
    auto& ds = outro.Dados();
    DefinirCamposPremiacao(ds);
    CalculadoraPremiacao calculadora;
    Expectativas e{};
    // Both p and e are captured by reference: the load calculates with zero expectations, and the
    // recalculation after e is filled gives the figures that are summed.
    ds.OnCalcFields = [&](TDataSetMemoria& d) {
        calculadora.Qry_PremiacaoCalcFields(d, EntradasCalculo{&p, ModoVisualizacao::Normal, e});
    };
    outro.CarregarTrimestre(q, y);
    // With the quarter's own expectations, as its opening takes them.
    if (ds.RecordCount() > 0) {
        e = ExpectativasGravadas(ds);
        ds.Recalcular();
    }
    return SomarResumo(ds, p);
}

FechamentoTrimestre SessaoTrimestre::FecharTrimestre(int q, int y) {
    if (!fechamento_.Ativo())
        throw EErroFechado("Este banco não guarda fechamentos de trimestre. Para ativá-los, rode: "
                           "quodrel-cli esquema atualizar --database BANCO");
    UnidadeTrabalho u(AIBKIV, q, y);
    u.Tomar(kOperacaoFechamento, historico_.QuemGrava(), historico_.Estacao, historico_.Limpeza(q, y));
    // Reading, summing, signing and storing happen in one write, after the quarter is taken, so
    // the signature covers the rows held at that moment. An exception skips Confirmar, and neither
    // the closing nor its history row is confirmed.
    u.Escrever([&] {
        const LinhasAssinadas l = fechamento_.LerLinhas(u);
        if (l.resultados.linhas.empty()) throw EErroFechado("Trimestre sem dados não pode ser fechado.");
        const ResumoTrimestre r = ResumoParaFechar(q, y);
        const AssinaturaTrimestre a = AssinarTrimestre(l.resultados, l.limites, l.pesos);
        // The third field is left empty here, which is why the row is read back after Confirmar
        // and that copy is returned.
        const FechamentoTrimestre f{q, y, {}, historico_.QuemGrava(), historico_.Estacao, r.premiacao, r.linhas,
                                    a.assinatura, a.partes};
        fechamento_.Gravar(u, f);
        // The prize total is rounded to cents for the text: 1234.567 is recorded as 1234.57.
        historico_.Registrar(u, {{std::string(kAcaoFechamento), q, y, "", "TRIMESTRE", std::nullopt,
                                  "premiação " + RealParaTextoCurto(std::round(r.premiacao * 100) / 100) + "; " + std::to_string(r.linhas) +
                                      (r.linhas == 1 ? " filial" : " filiais") + "; assinatura " + a.assinatura}});
    });
    u.Confirmar();
    const auto f = fechamento_.Ler(q, y);
    if (!f) throw EErroFechado("O fechamento do " + NomeTrimestre(q, y) + " não foi encontrado depois de gravado.");
    // Only the quarter on screen has its state held here. The list of differences starts empty, as
    // the rows were signed just now.
    if (q == trimestre_ && y == ano_) situacaoFechamento_ = {f, {}};
    return *f;
}

void SessaoTrimestre::ReabrirTrimestre(int q, int y, const std::string& motivo) {
    // A reason made only of blanks is refused before the database is touched.
    if (Aparar(motivo).empty()) throw EErroEntrada("Informe o motivo da reabertura do " + NomeTrimestre(q, y) + ".");
    const std::string naoFechado = "O " + NomeTrimestre(q, y) + " não está fechado.";
    if (!fechamento_.Ativo()) throw EErroFechado(naoFechado);
    UnidadeTrabalho u(AIBKIV, q, y);
    // Set before Tomar, so that the permission is already in place when the closed quarter is
    // taken.
    u.PermitirFechado();
    u.Tomar(kOperacaoReabertura, historico_.QuemGrava(), historico_.Estacao, historico_.Limpeza(q, y));
    u.Escrever([&] {
        // The removed closing is returned, and its moment and user become the old value in the
        // history. None means the quarter is not closed, perhaps because someone else reopened it
        // first, and the exception leaves nothing confirmed.
        const auto antes = fechamento_.Excluir(u);
        if (!antes) throw EErroFechado(naoFechado);
        historico_.Registrar(u, {{std::string(kAcaoReabertura), q, y, "", "TRIMESTRE",
                                  "fechado em " + FormatarMomento(antes->momento) + " por " + antes->usuario,
                                  Aparar(motivo)}});
    });
    u.Confirmar();
    if (q == trimestre_ && y == ano_) situacaoFechamento_ = {};
}

ConferenciaTrimestre SessaoTrimestre::Conferir(int q, int y) {
    const LimitesConferencia limites = LerLimitesConferencia(AIBKIV.CaminhoIni);
    // The same limits choose which quarters are read and then judge them, so a single reading of
    // the ini serves both steps.
    return ConferirFiguras(conferenciaCentral_.LerLinhas(TrimestresDaConferencia(q, y, limites)), q, y, limites);
}

const ConferenciaTrimestre& SessaoTrimestre::ConferirTrimestreAberto() {
    // With no quarter opened yet, trimestre_ is 0 and the result is an empty check. The reference
    // returned is to the session's own copy, which the next check or opening replaces.
    conferencia_ = trimestre_ ? Conferir(trimestre_, ano_) : ConferenciaTrimestre();
    return conferencia_;
}

TDataSetMemoria& SessaoTrimestre::AbrirGraficos() {
    // In 2024 the chart starts at 2019: five earlier years and the current one.
    return grafico_.AbrirDesde(Civil(Hoje()).ano - 5);
}

// ---- Parameter maintenance ----------------------------------------------------------

void SessaoTrimestre::GravarParametros(int q, int y, const TParametrosTrimestre& p) {
    // Only the stored rows change; parametros_ keeps the loaded values until the quarter is opened
    // again.
    parametrosCentral_.GravarParametros(q, y, p);
}

void SessaoTrimestre::CopiarIndices(int q, int y, Sentido para) {
    const TrimestreAno destino = TrimestreVizinho(q, y, para);
    parametrosCentral_.CopiarIndices(q, y, destino.trimestre, destino.ano);
}

ParametrosArmazenados SessaoTrimestre::LerParametrosArmazenados(int q, int y) {
    return parametrosCentral_.LerParametrosArmazenados(q, y);
}

// ---- Simulation ----------------------------------------------------------------------

Simulacao SessaoTrimestre::Simular(const TParametrosTrimestre& p) {
    // Scores the loaded rows twice, under the parameters in force and under p, without changing
    // either the rows or parametros_. A closed dataset gives a result with the quarter and no
    // scores.
    auto& ds = resultados_.Dados();
    Simulacao s;
    s.trimestre = trimestre_;
    s.ano = ano_;
    if (!ds.Active()) return s;
    const int n = ds.RecordCount();
    // The scores in force come from the grid's calculator, as the grid has them.
    if (!emVigor_ || estruturaEmVigor_ != ds.Estrutura() || emVigor_->hoje.size() != static_cast<size_t>(n)) {
        // Built once and reused by later simulations while the row count and the structure stay
        // the same; opening a quarter drops it. Being shared, it stays alive in a Simulacao that
        // still holds it after the session has let go.
        auto v = std::make_shared<PontuacaoEmVigor>();
        const int filial = ds.FieldByName("FILIAL").Index();
        const int conceito = ds.FieldByName("CONCEITO").Index(), total = ds.FieldByName("PREMIACAO_TOTAL").Index();
        auto valor = [&ds](int linha, int campo) {
            // A null stays without a value, so a branch with no score is not mistaken for one that
            // scored 0.
            const Valor& c = ds.Celula(linha, campo);
            return c.Nulo() ? std::nullopt : std::optional<double>(c.ComoReal());
        };
        const EntradasCalculo e{&parametros_, modo_, expectativas_};
        v->filiais.reserve(static_cast<size_t>(n));
        v->hoje.reserve(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) {
            v->filiais.push_back(ds.Celula(i, filial).ComoTexto());
            // What the grid's own run kept of the row, or that run again for a
            // row it has not calculated under this load.
            const PontosLinha* pontos = calculadora_.Pontos(i);
            const ResultadoLinha* cores = calculadora_.Resultado(i);
            v->hoje.push_back(pontos && cores ? PontuacaoDaGrade(*pontos, *cores, valor(i, conceito), valor(i, total))
                                              : PontuacaoDoRastro(calculadora_.Explicar(ds, i, e)));
        }
        // Numbered only after the last row is in, since a place depends on all the scores.
        NumerarPorConceito(v->hoje);
        emVigor_ = std::move(v);
        estruturaEmVigor_ = ds.Estrutura();
    }
    s.emVigor = emVigor_;
    s.simulado.reserve(static_cast<size_t>(n));
    const EntradasCalculo e{&p, modo_, expectativas_};
    // A separate calculator is used because calculadora_ keeps the points of each row for the
    // grid, and the next building of the scores in force reads them.
    for (int i = 0; i < n; ++i) s.simulado.push_back(PontuacaoDoRastro(calculadoraSimulacao_.Explicar(ds, i, e)));
    NumerarPorConceito(s.simulado);
    return s;
}

TParametrosTrimestre SessaoTrimestre::ParametrosParaSimular(int q, int y) {
    // Read-only for these reads alone, whatever the session is.
    struct SoLeitura {
        TVumoIBDatabase& db;
        bool antes;
        explicit SoLeitura(TVumoIBDatabase& d) : db(d), antes(d.SomenteLeitura) { db.SomenteLeitura = true; }
        // The earlier setting returns even when a read below throws, so a session that could write
        // can do so again.
        ~SoLeitura() { db.SomenteLeitura = antes; }
    } soLeitura(AIBKIV);
    const ParametrosArmazenados gravados = parametrosCentral_.LerParametrosArmazenados(q, y);
    // A weights row or a single threshold is enough; the quarter is refused only when it has
    // neither. Without this test, an empty quarter would be simulated with values partly taken
    // from the open one.
    const bool algum = gravados.pesos || std::any_of(gravados.limites.begin(), gravados.limites.end(),
                                                     [](const auto& l) { return l.has_value(); });
    if (!algum)
        throw EErroEntrada("O " + std::to_string(q) + "º trimestre de " + std::to_string(y) +
                           " não tem parâmetros gravados.");
    // Loaded as an opening loads them, over the set in force.
    TParametrosTrimestre p = parametros_;
    // p is a copy, so the session's own set stays as it is while this quarter's rows are laid over
    // it.
    parametrosCentral_.CarregarIndices(p, q, y);
    parametrosCentral_.CarregarPesos(p, q, y);
    return p;
}

// ---- what the manager types for the quarter on screen ----

FichaMetas SessaoTrimestre::LerFichaMetas(int recNo) {
    auto& ds = resultados_.Dados();
    // Record numbers start at 1, so 0 is refused along with anything past the last row.
    if (!ds.Active() || recNo < 1 || recNo > ds.RecordCount())
        throw EErroDataSet("Não há a linha " + std::to_string(recNo) + " nos resultados do trimestre.");
    // Moves the dataset to this row and leaves it there; the field reads below depend on it.
    ds.SetRecNo(recNo);
    auto v = [&ds](std::string_view campo) { return ds.FieldByName(campo).AsFloat(); };
    FichaMetas f;
    f.filial = ds.FieldByName("FILIAL").AsString();
    f.trimestreAnoAnterior = v("TRIMESTRE_ANO_ANTERIOR");
    f.trimestreAnterior = v("TRIMESTRE_ANTERIOR");
    f.trimestreAtual = v("TRIMESTRE_ATUAL_GERAL");
    f.mediaAnoAnterior = v("MEDIA_ANO_ANTERIOR");
    f.mediaAnoAtual = v("MEDIA_ANO_ATUAL");
    f.vendaTotal = v("VENDA_TOTAL");
    for (size_t i = 0; i < kLinhasProduto.size(); ++i) {
        f.bases[i] = v(kLinhasProduto[i].anoAnterior);
        f.metas[i] = v(kLinhasProduto[i].meta);
    }
    const ValoresPeriodo p = CalcularPeriodo(trimestre_, ano_);
    // Goals of other quarters are not among the loaded rows, so they are asked of the database.
    // With 1/2024 open, this one comes from 1/2023; the previous quarter lies in another year too,
    // which is why its year is taken from p.
    f.metasAnoAnterior = lancamentos_.MetasDoTrimestre(trimestre_, ano_ - 1, f.filial);
    f.metasTrimestreAnterior = lancamentos_.MetasDoTrimestre(p.pq, p.py, f.filial);
    return f;
}

void SessaoTrimestre::GravarMetas(const std::string& filial, const ValoresLinhas& metas) {
    // Goes to the open quarter's stored row; the copy in the dataset is not touched here.
    lancamentos_.GravarMetas(trimestre_, ano_, filial, metas);
}

void SessaoTrimestre::GravarObs(const std::string& filial, const std::string& obs) {
    lancamentos_.GravarObs(trimestre_, ano_, filial, obs);
}

void SessaoTrimestre::GravarExpectativas(const Expectativas& e) {
    lancamentos_.GravarExpectativas(trimestre_, ano_, e);
    // Taken into the session only after the write succeeds: if it throws, the calculations go on
    // with the former expectations.
    expectativas_ = e;
}

}  // namespace quodrel
