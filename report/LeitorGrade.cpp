#include "LeitorGrade.h"

#include <QDate>
#include <QPalette>

#include "ConferenciaGrade.h"
#include "Cores.h"
#include "TextoConferencia.h"
#include "data/TDataSetMemoria.h"

namespace quodrel {

namespace {

const ColunaGrade* ColunaDoCampo(std::string_view campo) {
    for (const ColunaGrade& k : kColunasGrade)
        if (k.campoNormal == campo || k.campoCalculado == campo) return &k;
    return nullptr;
}

// Payroll and sales per employee keep the grid's own colour.
bool ColunaDaJanela(const ColunaGrade& c) {
    if (c.papel != PapelColuna::Indicador) return false;
    const std::string_view a = kIndicadores[static_cast<size_t>(c.indicador)].colunaA;
    return a == "FOLHA_FATURAMENTO" || a == "FATURAMENTO_FUNC";
}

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

LeitorGrade::LeitorGrade(const TDataSetMemoria& ds) : ds_(ds) { LerLocal(); }

void LeitorGrade::LerLocal() {
    local_ = QLocale();
    locais_ = LocaisNumero(local_);
}

void LeitorGrade::DefinirCampos(std::vector<std::string> campos, size_t colunasGrade1) {
    campos_ = std::move(campos);
    colunas_.clear();
    coresColunas_.clear();
    obs_.clear();
    for (size_t i = 0; i < campos_.size(); ++i) {
        const ColunaGrade* g = ColunaDoCampo(campos_[i]);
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
    resolvido_ = false;
}

int LeitorGrade::Linhas() const { return ds_.Active() ? ds_.RecordCount() : 0; }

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

QString LeitorGrade::Legenda(int coluna) const {
    const std::string& nome = campos_[static_cast<size_t>(coluna)];
    if (const TCampo* c = ds_.FindField(nome)) return QString::fromStdString(c->DisplayLabel());
    for (const auto& d : ds_.Definicoes())
        if (d.nome == nome) return QString::fromStdString(d.rotulo.empty() ? d.nome : d.rotulo);
    return QString::fromStdString(nome);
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
    if (campos_[static_cast<size_t>(coluna)] == "Posicao") return int(Qt::AlignCenter);
    const TCampo* c = CampoDaColuna(coluna);
    if (c && (c->DataType() == TipoCampo::Real || c->DataType() == TipoCampo::Inteiro))
        return int(Qt::AlignRight | Qt::AlignVCenter);
    return int(Qt::AlignLeft | Qt::AlignVCenter);
}

int LeitorGrade::LinhaFisica(int linha) const {
    return linha >= 0 && linha < ds_.RecordCount() ? ds_.LinhaFisica(linha + 1) : -1;
}

const Valor& LeitorGrade::ValorDe(int linha, int coluna) const {
    const TCampo* campo = CampoDaColuna(coluna);
    const int fisica = LinhaFisica(linha);
    return campo && fisica >= 0 ? ds_.Celula(fisica, campo->Index()) : kSemValor;
}

QString LeitorGrade::Texto(int linha, int coluna) const {
    const TCampo* campo = CampoDaColuna(coluna);
    if (!campo || linha < 0 || linha >= ds_.RecordCount()) return {};
    const Valor& v = ds_.Celula(ds_.LinhaFisica(linha + 1), campo->Index());
    if (v.Nulo()) return {};
    switch (campo->DataType()) {
        case TipoCampo::Real:
            if (!campo->DisplayFormat().empty()) return FormatarNumero(v.ComoReal(), campo->DisplayFormat(), locais_);
            return local_.toString(v.ComoReal(), 'g', 15);
        case TipoCampo::Inteiro:
            if (!campo->DisplayFormat().empty())
                return FormatarNumero(static_cast<double>(v.ComoInteiro()), campo->DisplayFormat(), locais_);
            return QString::number(v.ComoInteiro());
        case TipoCampo::Data: {
            const auto c = Civil(v.ComoData());
            return local_.toString(QDate(c.ano, c.mes, c.dia), QLocale::ShortFormat);
        }
        case TipoCampo::Memo:
            return {};  // the cell's colour tells whether there is an observation
        default:
            return QString::fromStdString(v.ComoTexto());
    }
}

std::optional<QString> LeitorGrade::Dica(int linha, int coluna) const {
    if (auto d = DicaConferencia(linha, coluna)) return d;
    if (!obs_[static_cast<size_t>(coluna)]) return std::nullopt;
    if (!resolvido_ || estrutura_ != ds_.Estrutura()) ResolverCampos();
    const int fisica = LinhaFisica(linha);
    if (indiceObs_ < 0 || static_cast<size_t>(indiceObs_) >= ds_.FieldCount() || fisica < 0) return std::nullopt;
    return QString::fromStdString(ds_.Celula(fisica, indiceObs_).ComoTexto());
}

bool LeitorGrade::TemObservacao(int linha) const {
    if (!resolvido_ || estrutura_ != ds_.Estrutura()) ResolverCampos();
    if (indiceObs_ < 0 || static_cast<size_t>(indiceObs_) >= ds_.FieldCount() || linha < 0 || linha >= ds_.RecordCount())
        return false;
    return !ds_.Celula(ds_.LinhaFisica(linha + 1), indiceObs_).Nulo();
}

CoresCelula LeitorGrade::Cores(int linha, int coluna, const ResultadoLinha* resultado, const CoresGrade& grade) const {
    const CorColuna& c = coresColunas_[static_cast<size_t>(coluna)];
    uint32_t fundo[2] = {c.daJanela ? grade.janela : c.fundo, grade.selecao};
    uint32_t fonte[2] = {c.fonte, grade.textoSelecao};
    const ColunaGrade* g = Coluna(coluna);
    if (g && resultado && linha >= 0 && linha < ds_.RecordCount()) {
        const bool obsNula = g->papel != PapelColuna::Obs || !TemObservacao(linha);
        for (int s = 0; s < 2; ++s) CorCelula(*resultado, *g, obsNula, s == 1, fundo[s], fonte[s]);
    }
    return {fundo[0], fonte[0], fundo[1], fonte[1]};
}

int LeitorGrade::Faixa(int coluna, const ResultadoLinha* resultado) const {
    const ColunaGrade* g = Coluna(coluna);
    return g && resultado ? FaixaDaCelula(*resultado, *g) : SemFaixa;
}

std::vector<const Sinalizacao*> LeitorGrade::SinalizacoesDe(int linha, int coluna) const {
    const ColunaGrade* g = coluna >= 0 && coluna < Colunas() ? Coluna(coluna) : nullptr;
    if (!conferencia_ || conferencia_->Vazia() || !g) return {};
    if (!resolvido_ || estrutura_ != ds_.Estrutura()) ResolverCampos();
    const int fisica = LinhaFisica(linha);
    if (indiceFilial_ < 0 || static_cast<size_t>(indiceFilial_) >= ds_.FieldCount() || fisica < 0) return {};
    return SinalizacoesDaCelula(*conferencia_, ds_.Celula(fisica, indiceFilial_).TextoBruto(), *g);
}

bool LeitorGrade::Sinalizada(int linha, int coluna) const { return !SinalizacoesDe(linha, coluna).empty(); }

std::optional<QString> LeitorGrade::DicaConferencia(int linha, int coluna) const {
    const auto sinalizacoes = SinalizacoesDe(linha, coluna);
    if (sinalizacoes.empty()) return std::nullopt;
    const ColunaGrade& g = *Coluna(coluna);
    // A "parado" flag names the cell's own figure and its stored value.
    std::string_view figura;
    std::optional<double> valor;
    if (g.papel == PapelColuna::Indicador) {
        figura = kIndicadores[static_cast<size_t>(g.indicador)].colunaA;
        if (const TCampo* c = ds_.FindField(figura); c && LinhaFisica(linha) >= 0)
            if (const Valor& v = ds_.Celula(LinhaFisica(linha), c->Index()); !v.Nulo()) valor = v.ComoReal();
    }
    QStringList linhas;
    for (const Sinalizacao* s : sinalizacoes) linhas << TextoSinalizacao(*s, locais_, local_, figura, valor);
    return linhas.join(QLatin1Char('\n'));
}

}  // namespace quodrel
