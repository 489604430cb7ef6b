/*
 * Reads a results dataset on demand and turns its cells into text, colours, tooltips and check
 * flags, keeping no copy of the rows. DefinirCampos must come first: it fills the per-column
 * vectors, which Coluna and Cores index without a range test. A cell is then reached by two
 * translations, the column to a field index cached by ResolverCampos and the shown row to its
 * load-order row by LinhaFisica. Bands and rule colours come from a scoring result the caller
 * passes in, flags from the check set with DefinirConferencia.
 */
#include "LeitorGrade.h"

#include <QDate>
#include <QPalette>
#include <algorithm>
#include <charconv>
#include <cmath>

#include "ConferenciaGrade.h"
#include "Cores.h"
#include "TextoConferencia.h"
#include "Legenda.h"
#include "data/TDataSetMemoria.h"
#include "scoring/IndiceIndicador.h"
#include "scoring/NomesCampos.h"

namespace quodrel {

namespace {

// Matches either of a column's two field names, so the same catalogue entry is found in both modes
// of CamposGrade1. The pointer goes into kColunasGrade itself and nobody has to free it.
const ColunaGrade* ColunaDoCampo(std::string_view campo) {
    for (const ColunaGrade& k : kColunasGrade)
        if (k.campoNormal == campo || k.campoCalculado == campo) return &k;
    return nullptr;
}

// Payroll and sales per employee keep the grid's own colour.
bool ColunaDaJanela(const ColunaGrade& c) {
    // Tested before the lookup because indicador is used as an index into kIndicadores only for
    // indicator columns.
    if (c.papel != PapelColuna::Indicador) return false;
    const std::string_view a = kIndicadores[static_cast<size_t>(c.indicador)].colunaA;
    return a == "FOLHA_FATURAMENTO" || a == "FATURAMENTO_FUNC";
}

// ValorDe returns a reference, so its "no value" answer needs an object that outlives the call.
const Valor kSemValor;

}  // namespace

std::vector<std::string> CamposGrade1(int modo) {
    std::vector<std::string> c;
    for (const ColunaGrade& g : kColunasGrade) c.emplace_back(modo == 0 ? g.campoNormal : g.campoCalculado);
    return c;
}

CoresGrade CoresDaPaleta(const QPalette& paleta) {
    return {CorWindows(paleta.color(QPalette::Base)), CorWindows(paleta.color(QPalette::Highlight)),
            CorWindows(paleta.color(QPalette::HighlightedText))};
}

// Only a reference to the dataset is kept, so the dataset must outlive the reader.
LeitorGrade::LeitorGrade(const TDataSetMemoria& ds) : ds_(ds) { LerLocal(); }

void LeitorGrade::LerLocal() {
    local_ = QLocale();
    // Built from local_ rather than from a second QLocale(), so numbers written through either
    // member follow the same locale.
    locais_ = LocaisNumero(local_);
}

// Replaces the columns as a whole. colunas_, coresColunas_ and obs_ get one entry for each field,
// in the same order, so one column number indexes them all; a new per-column vector must be
// cleared and filled here too.
void LeitorGrade::DefinirCampos(std::vector<std::string> campos, size_t colunasGrade1) {
    campos_ = std::move(campos);
    colunas_.clear();
    coresColunas_.clear();
    obs_.clear();
    for (size_t i = 0; i < campos_.size(); ++i) {
        const ColunaGrade* g = ColunaDoCampo(campos_[i]);
        // Past the first colunasGrade1 columns the entry is nullptr even for a field the catalogue
        // knows. That switches off scoring colours, bands and flags there, while g still supplies
        // the fixed colours below.
        colunas_.push_back(i < colunasGrade1 ? g : nullptr);
        // Whichever grid shows it, a field keeps its column's colours.
        CorColuna cor;
        if (g) {
            switch (g->papel) {
                case PapelColuna::Loja:
                    cor.fundo = kCorColunaLoja;
                    cor.fonte = kCorTextoLoja;
                    break;
                case PapelColuna::Conceito: cor.fundo = kCorColunaConceito; break;
                case PapelColuna::Premio: cor.fundo = kCorColunaPremio; break;
                default: cor.daJanela = ColunaDaJanela(*g); break;
            }
        }
        coresColunas_.push_back(cor);
        obs_.push_back(g && g->papel == PapelColuna::Obs);
    }
    // The new fields have no indices yet; without this, CampoDaColuna would go on using those of
    // the previous fields while the structure number stays the same.
    resolvido_ = false;
}

int LeitorGrade::Linhas() const { return ds_.Active() ? ds_.RecordCount() : 0; }

// Const because it only fills the mutable cache, at the first read that needs it. Field indices
// are stored instead of TCampo pointers, with -1 for an absent field so that positions still match
// the columns. OBS and FILIAL are looked up even when no column shows them, since TemObservacao
// and the flags need them.
void LeitorGrade::ResolverCampos() const {
    indiceCampo_.clear();
    for (const auto& c : campos_) {
        const TCampo* campo = ds_.FindField(c);
        indiceCampo_.push_back(campo ? campo->Index() : -1);
    }
    const TCampo* obs = ds_.FindField("OBS");
    indiceObs_ = obs ? obs->Index() : -1;
    const TCampo* filial = ds_.FindField("FILIAL");
    indiceFilial_ = filial ? filial->Index() : -1;
    // Remembered with the indices: readers compare it with the dataset's current number and
    // resolve again when they differ.
    estrutura_ = ds_.Estrutura();
    resolvido_ = true;
}

const TCampo* LeitorGrade::CampoDaColuna(int coluna) const {
    if (!resolvido_ || estrutura_ != ds_.Estrutura()) ResolverCampos();
    if (coluna < 0 || static_cast<size_t>(coluna) >= indiceCampo_.size()) return nullptr;
    const int i = indiceCampo_[static_cast<size_t>(coluna)];
    // A closed dataset keeps its structure number but has no fields.
    if (i < 0 || static_cast<size_t>(i) >= ds_.FieldCount()) return nullptr;
    return &ds_.Fields(static_cast<size_t>(i));
}

// Falls back in steps, so a title can be shown even without a live field: the field's own label,
// then the label in the dataset's definitions (its name if the label is empty), then the field
// name as given.
QString LeitorGrade::Legenda(int coluna) const {
    const std::string& nome = campos_[static_cast<size_t>(coluna)];
    if (const TCampo* c = ds_.FindField(nome)) return QString::fromStdString(c->DisplayLabel());
    for (const auto& d : ds_.Definicoes())
        if (d.nome == nome) return QString::fromStdString(d.rotulo.empty() ? d.nome : d.rotulo);
    return QString::fromStdString(nome);
}

// Looks the description up by field name, so it works without rows. The colour rule is added only
// where Coluna gives a catalogue entry, which leaves it out for the other grid's columns.
QString LeitorGrade::DicaDoTitulo(int coluna) const {
    const DescricaoCampo* d = DescricaoDoCampo(campos_[static_cast<size_t>(coluna)]);
    if (!d) return {};
    QString t = QString::fromStdString(d->nome) + QLatin1Char('\n') + QString::fromStdString(d->descricao);
    if (const ColunaGrade* g = Coluna(coluna)) {
        if (g->papel == PapelColuna::Indicador)
            t += QLatin1Char('\n') + QString::fromStdString(RegraDaCor(kIndicadores[static_cast<size_t>(g->indicador)]));
        else if (g->papel == PapelColuna::Conceito)
            t += QLatin1Char('\n') + QString::fromStdString(RegraDaCor(kConceito));
    }
    return t;
}

std::string LeitorGrade::Formato(int coluna) const {
    const TCampo* c = ds_.FindField(campos_[static_cast<size_t>(coluna)]);
    return c ? c->DisplayFormat() : std::string();
}

int LeitorGrade::Largura(int coluna) const {
    const ColunaGrade* c = Coluna(coluna);
    return c ? c->largura : 0;
}

int LeitorGrade::Alinhamento(int coluna) const {
    // Decided by name before the type is looked at, otherwise a numeric position would be aligned
    // right. Where the field is absent, the column falls through to the left.
    if (campos_[static_cast<size_t>(coluna)] == "Posicao") return int(Qt::AlignCenter);
    const TCampo* c = CampoDaColuna(coluna);
    if (c && (c->DataType() == TipoCampo::Real || c->DataType() == TipoCampo::Inteiro))
        return int(Qt::AlignRight | Qt::AlignVCenter);
    return int(Qt::AlignLeft | Qt::AlignVCenter);
}

int LeitorGrade::LinhaFisica(int linha) const {
    // Shown rows count from 0 and the dataset's positions from 1, hence the + 1: linha 0 asks for
    // position 1, and with 20 records linha 19 is the last accepted.
    return linha >= 0 && linha < ds_.RecordCount() ? ds_.LinhaFisica(linha + 1) : -1;
}

// Both lookups must succeed before the cell is read; either one failing gives the shared null, so
// callers can test Nulo() without checking the position first.
const Valor& LeitorGrade::ValorDe(int linha, int coluna) const {
    const TCampo* campo = CampoDaColuna(coluna);
    const int fisica = LinhaFisica(linha);
    return campo && fisica >= 0 ? ds_.Celula(fisica, campo->Index()) : kSemValor;
}

QString LeitorGrade::Texto(int linha, int coluna) const {
    QString t;
    EscreverTexto(linha, coluna, t);
    return t;
}

namespace {
// Digits of an integer as QString::number writes them.
void EscreverInteiro(int64_t n, QString& destino) {
    // The longest int64_t, -9223372036854775808, takes 20 characters, so to_chars cannot run out
    // of room. It writes no terminator, which is why the loop stops at r.ptr.
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, n);
    // Sets the length to zero but keeps the storage for the next cell; assigning a new string
    // would give it up.
    destino.resize(0);
    for (const char* c = buf; c != r.ptr; ++c) destino.append(QChar(static_cast<char16_t>(*c)));
}
// UTF-8 as QString::fromUtf8 reads it, ASCII without allocating.
void EscreverUtf8(std::string_view s, QString& destino) {
    // The cast matters where char is signed: a byte such as 0xC3 would be negative there, pass as
    // below 0x80 and be copied as a wrong character.
    if (!std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        destino = QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
        return;
    }
    destino.resize(0);
    for (const char c : s) destino.append(QChar(static_cast<char16_t>(c)));
}
}  // namespace

// Clears destino first, so each early return leaves an empty text and not the previous cell's. A
// field's own display format takes precedence for reals and integers; without one, the type
// decides the form.
void LeitorGrade::EscreverTexto(int linha, int coluna, QString& destino) const {
    destino.resize(0);
    const TCampo* campo = CampoDaColuna(coluna);
    if (!campo || linha < 0 || linha >= ds_.RecordCount()) return;
    const Valor& v = ds_.Celula(ds_.LinhaFisica(linha + 1), campo->Index());
    if (v.Nulo()) return;
    switch (campo->DataType()) {
        case TipoCampo::Real: {
            const double x = v.ComoReal();
            if (!campo->DisplayFormat().empty()) return EscreverNumero(x, campo->DisplayFormat(), locais_, destino);
            // Fifteen significant digits are every digit of a whole number below 10^15.
            if (std::trunc(x) == x && std::fabs(x) < 1e15 && local_.numberOptions() == locais_.agrupado.numberOptions())
                return EscreverNumero(x, "#,##0", locais_, destino);
            // Reached by fractions, by magnitudes from 10^15 up, by NaN and infinities, and when
            // the number options of the two locales differ. Here 2.5 keeps its single decimal,
            // without padding.
            destino = local_.toString(x, 'g', 15);
            return;
        }
        case TipoCampo::Inteiro:
            // The formatter takes a double, which holds integers exactly up to 2^53; without a
            // format the integer is written directly and keeps every digit.
            if (!campo->DisplayFormat().empty())
                return EscreverNumero(static_cast<double>(v.ComoInteiro()), campo->DisplayFormat(), locais_, destino);
            return EscreverInteiro(v.ComoInteiro(), destino);
        case TipoCampo::Data: {
            const auto c = Civil(v.ComoData());
            destino = local_.toString(QDate(c.ano, c.mes, c.dia), QLocale::ShortFormat);
            return;
        }
        case TipoCampo::Memo:
            return;  // the cell's colour tells whether there is an observation
        default:
            // Stored text is read in place, sparing the temporary std::string that other kinds of
            // value go through.
            if (v.Texto()) return EscreverUtf8(v.TextoBruto(), destino);
            destino = QString::fromStdString(v.ComoTexto());
            return;
    }
}

// Combines up to two explanations: the flags of the check, then a blank line and the band's story.
// The observation text is reached only when neither exists, and only in a column marked in obs_.
std::optional<QString> LeitorGrade::Dica(int linha, int coluna, const ResultadoLinha* resultado,
                                         const TParametrosTrimestre* p) const {
    // What decided the cell's colour, where the text shown does not say it.
    std::optional<QString> faixa;
    if (const ColunaGrade* g = Coluna(coluna); g && resultado && p) {
        // An indicator qualifies only while its calculated field is shown; the same column showing
        // campoNormal gets no band text.
        const bool calculado = g->papel == PapelColuna::Indicador && campos_[static_cast<size_t>(coluna)] == g->campoCalculado;
        if (calculado || g->papel == PapelColuna::Conceito) faixa = DicaDaFaixa(linha, *g, *resultado, *p);
    }
    // A flag of the figures' check comes first.
    if (auto d = DicaConferencia(linha, coluna)) return faixa ? *d + QStringLiteral("\n\n") + *faixa : *d;
    if (faixa) return faixa;
    if (!obs_[static_cast<size_t>(coluna)]) return std::nullopt;
    // Coluna does not touch the index cache, so this may be the first use of indiceObs_ since the
    // fields or the structure changed.
    if (!resolvido_ || estrutura_ != ds_.Estrutura()) ResolverCampos();
    const int fisica = LinhaFisica(linha);
    if (indiceObs_ < 0 || static_cast<size_t>(indiceObs_) >= ds_.FieldCount() || fisica < 0) return std::nullopt;
    return QString::fromStdString(ds_.Celula(fisica, indiceObs_).ComoTexto());
}

// Takes a load-order row, not a shown one. An empty name gives 0 without a lookup, so a blank
// colunaB can be passed on as it stands.
double LeitorGrade::Figura(int fisica, std::string_view campo) const {
    const TCampo* c = campo.empty() ? nullptr : ds_.FindField(std::string(campo));
    return c ? ds_.Celula(fisica, c->Index()).ComoReal() : 0.0;
}

// Rebuilds the reasoning behind a colour: whether the row's calculation got this far, the deciding
// value, its band and the limits it was compared with. It recomputes the value from the row's
// figures but takes the band from the scoring result, so the band named is the one painted.
std::optional<QString> LeitorGrade::DicaDaFaixa(int linha, const ColunaGrade& g, const ResultadoLinha& r,
                                                const TParametrosTrimestre& p) const {
    const int fisica = LinhaFisica(linha);
    if (fisica < 0) return std::nullopt;
    auto numero = [this](double v) { return local_.toString(v, 'f', QLocale::FloatingPointShortest); };
    const bool conceito = g.papel == PapelColuna::Conceito;
    // The concept's entry follows the indicators in kIndicadores, so index kNumIndicadores reaches
    // it.
    const size_t i = conceito ? kNumIndicadores : static_cast<size_t>(g.indicador);
    const Indicador& ind = kIndicadores[i];
    // coloridos counts the indicators done before the row stopped. With coloridos at 3, index 5 is
    // reported as cut off by an earlier one, while index 3 goes on to the calculation below, which
    // tells whether it was the one that stopped.
    if (r.coloridos < i || (conceito && r.coloridos < kNumIndicadores))
        return QStringLiteral("Sem cor: o cálculo da linha parou num indicador anterior (uma divisão por zero).");
    // The index as the grid reads it for its colour, by the one formula.
    double x = 0;
    // The concept is read as stored; an indicator is computed again because its cell may show a
    // rounded value. Leitura::Grade has to stay, or the value could differ from the one that chose
    // the colour.
    if (conceito) x = Figura(fisica, "CONCEITO");
    else if (CalcularIndice(ind.formula, Figura(fisica, ind.colunaA), Figura(fisica, ind.colunaB), Leitura::Grade, x) !=
             ResultadoIndice::Calculado)
        return QStringLiteral("Sem cor: o índice não pôde ser calculado (divisão por zero); a linha para aqui.");
    const int faixa = FaixaDaCelula(r, g);
    QString t = (conceito ? QStringLiteral("Conceito: ")
                          : ind.formula == Formula::Endividamento || ind.formula == Formula::Penalidade
                                ? QStringLiteral("Valor que decide a cor: ")
                                : QStringLiteral("Índice que decide a cor: ")) +
                numero(x);
    t += QStringLiteral("\nFaixa: ") +
         (faixa == SemFaixa ? QStringLiteral("nenhuma (o valor fica fora de todas as faixas)") : NomeDaFaixa(faixa));
    // The limits' source depends on the formula: constants for Endividamento, a rule in words for
    // Penalidade, and the quarter's parameters under the indicator's key for the rest.
    switch (ind.formula) {
        case Formula::Endividamento:
            t += QStringLiteral("\nLimites fixos (menor é melhor): ") +
                 DescreverFaixas(kLimitesEndividamento, Direcao::Decrescente, local_);
            break;
        case Formula::Penalidade: t += QLatin1Char('\n') + QString::fromStdString(RegraDaCor(ind)); break;
        default:
            t += (conceito ? QStringLiteral("\nLimites do conceito: ")
                           : ind.direcao == Direcao::Crescente ? QStringLiteral("\nLimites do trimestre (maior é melhor): ")
                                                               : QStringLiteral("\nLimites do trimestre (menor é melhor): ")) +
                 DescreverFaixas(p.Limites(IndiceChave(ind.chave)), ind.direcao, local_);
    }
    return t;
}

// Only a null counts as no observation; a stored empty text still makes this true. The field index
// is checked against FieldCount because a closed dataset has no fields behind it.
bool LeitorGrade::TemObservacao(int linha) const {
    if (!resolvido_ || estrutura_ != ds_.Estrutura()) ResolverCampos();
    if (indiceObs_ < 0 || static_cast<size_t>(indiceObs_) >= ds_.FieldCount() || linha < 0 || linha >= ds_.RecordCount())
        return false;
    return !ds_.Celula(ds_.LinhaFisica(linha + 1), indiceObs_).Nulo();
}

// Starts from the column's fixed colours and lets CorCelula apply the scoring rules over them.
// Index 0 of each pair is the plain cell and index 1 the selected one. Without a result, or for a
// row outside the dataset, the starting colours stand.
CoresCelula LeitorGrade::Cores(int linha, int coluna, const ResultadoLinha* resultado, const CoresGrade& grade) const {
    const CorColuna& c = coresColunas_[static_cast<size_t>(coluna)];
    uint32_t fundo[2] = {c.daJanela ? grade.janela : c.fundo, grade.selecao};
    uint32_t fonte[2] = {c.fonte, grade.textoSelecao};
    const ColunaGrade* g = Coluna(coluna);
    if (g && resultado && linha >= 0 && linha < ds_.RecordCount()) {
        // Columns other than Obs count as null without reading the dataset; the observation is
        // looked up only where it can change the colour.
        const bool obsNula = g->papel != PapelColuna::Obs || !TemObservacao(linha);
        for (int s = 0; s < 2; ++s) CorCelula(*resultado, *g, obsNula, s == 1, fundo[s], fonte[s]);
    }
    return {fundo[0], fonte[0], fundo[1], fonte[1]};
}

int LeitorGrade::Faixa(int coluna, const ResultadoLinha* resultado) const {
    const ColunaGrade* g = Coluna(coluna);
    return g && resultado ? FaixaDaCelula(*resultado, *g) : SemFaixa;
}

// Tests the column range itself, before Coluna, which does not. A missing or empty check returns
// at once, so unflagged grids pay nothing for the row lookup.
std::vector<const Sinalizacao*> LeitorGrade::SinalizacoesDe(int linha, int coluna) const {
    const ColunaGrade* g = coluna >= 0 && coluna < Colunas() ? Coluna(coluna) : nullptr;
    if (!conferencia_ || conferencia_->Vazia() || !g) return {};
    if (!resolvido_ || estrutura_ != ds_.Estrutura()) ResolverCampos();
    const int fisica = LinhaFisica(linha);
    if (indiceFilial_ < 0 || static_cast<size_t>(indiceFilial_) >= ds_.FieldCount() || fisica < 0) return {};
    // Flags are found by the branch's text and not by row number, so they follow the branch when
    // the order of the rows changes.
    return SinalizacoesDaCelula(*conferencia_, ds_.Celula(fisica, indiceFilial_).TextoBruto(), *g);
}

bool LeitorGrade::Sinalizada(int linha, int coluna) const { return !SinalizacoesDe(linha, coluna).empty(); }

std::optional<QString> LeitorGrade::DicaConferencia(int linha, int coluna) const {
    const auto sinalizacoes = SinalizacoesDe(linha, coluna);
    if (sinalizacoes.empty()) return std::nullopt;
    // Cannot be null here: SinalizacoesDe returns flags only for a column with a catalogue entry.
    const ColunaGrade& g = *Coluna(coluna);
    // A "parado" flag names the cell's own figure and its stored value.
    std::string_view figura;
    std::optional<double> valor;
    if (g.papel == PapelColuna::Indicador) {
        figura = kIndicadores[static_cast<size_t>(g.indicador)].colunaA;
        // Reads the indicator's first figure even when the cell shows the calculated value. A null
        // leaves valor empty, which keeps "no figure" apart from a stored 0.
        if (const TCampo* c = ds_.FindField(figura); c && LinhaFisica(linha) >= 0)
            if (const Valor& v = ds_.Celula(LinhaFisica(linha), c->Index()); !v.Nulo()) valor = v.ComoReal();
    }
    QStringList linhas;
    for (const Sinalizacao* s : sinalizacoes) linhas << TextoSinalizacao(*s, locais_, local_, figura, valor);
    return linhas.join(QLatin1Char('\n'));
}

}  // namespace quodrel
