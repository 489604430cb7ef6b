/*
 * Reads a session's calculated rows as cells with text, value, colours and tooltip, one row at a
 * time through VisaoRanking or whole as a TabelaRanking. The VisaoRanking constructor settles the
 * columns once, and LerLinha then fills a caller's vector from the reader. LerQuadro gathers what
 * surrounds the rows without reading them. PercorrerVisoes changes the session while it runs: it
 * sets a mode, recalculates and only then builds a view, because a view shows the rows as they
 * stand at that moment.
 */
#include "TabelaRanking.h"

#include <QLocale>

#include "data/NomeTrimestre.h"
#include "session/SessaoTrimestre.h"

namespace quodrel {

namespace {

QString TextoDe(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

TabelaRanking LerInteira(const VisaoRanking& v) {
    TabelaRanking t;
    t.modo = v.Modo();
    t.colunas = v.Colunas();
    t.linhas.resize(static_cast<size_t>(v.Linhas()));
    for (int r = 0; r < v.Linhas(); ++r) v.LerLinha(r, t.linhas[static_cast<size_t>(r)]);
    return t;
}

}  // namespace

VisaoRanking::VisaoRanking(const SessaoTrimestre& sessao, const CoresGrade& grade)
    : sessao_(sessao), grade_(grade), modo_(sessao.Modo()), leitor_(sessao.Resultados()) {
    // Normal takes field list 0; Índices and Pontos share list 1. The fields are set before the
    // loop below, which asks the reader for the columns they make.
    const std::vector<std::string> campos = CamposGrade1(modo_ == ModoVisualizacao::Normal ? 0 : 1);
    leitor_.DefinirCampos(campos, campos.size());
    for (int c = 0; c < leitor_.Colunas(); ++c) {
        colunas_.push_back(
            {leitor_.Campos()[static_cast<size_t>(c)], leitor_.Legenda(c), leitor_.Formato(c), leitor_.Largura(c),
             leitor_.Coluna(c)});
        alinhamentos_.push_back(leitor_.Alinhamento(c));
    }
}

void VisaoRanking::LerLinha(int r, std::vector<CelulaRanking>& linha, bool textos) const {
    // The session is asked by the physical row, while the reader's own calls below take r, the
    // place in the grid's order. Mixing the two would give a row another branch's colours.
    const ResultadoLinha* resultado = sessao_.Resultado(leitor_.LinhaFisica(r));
    linha.resize(colunas_.size());
    for (int c = 0; c < leitor_.Colunas(); ++c) {
        CelulaRanking& celula = linha[static_cast<size_t>(c)];
        // The vector may still hold the previous row, so text and tooltip are emptied where this
        // row has none.
        if (textos) celula.texto = leitor_.Texto(r, c);
        else celula.texto.clear();
        celula.valor = leitor_.ValorDe(r, c);
        celula.cores = leitor_.Cores(r, c, resultado, grade_);
        celula.faixa = leitor_.Faixa(c, resultado);
        if (auto dica = leitor_.Dica(r, c)) celula.dica = std::move(*dica);
        else celula.dica.clear();
        celula.alinhamento = alinhamentos_[static_cast<size_t>(c)];
    }
}

std::array<FiguraResumo, 4> PainelResumo(const ResumoTrimestre& r, const CoresResumo& c) {
    // These arrays and kLegendasResumo are read by one shared index: moving a figure means moving
    // it in all four.
    const double valores[4] = {r.meta, r.trimestre, r.ConceitoMedio(), r.premiacao};
    const std::string_view formatos[4] = {kFormatoMoeda, kFormatoMoeda, kFormatoPercentual, kFormatoMoeda};
    // Meta and Trim. Atual by the sales against the goals, Conceito and Premiação by the concept.
    const uint32_t cores[4] = {c.vendas, c.vendas, c.conceito, c.conceito};
    std::array<FiguraResumo, 4> p;
    for (size_t i = 0; i < p.size(); ++i)
        p[i] = {TextoDe(kLegendasResumo[i]), FormatarNumero(valores[i], formatos[i]), valores[i], formatos[i], cores[i]};
    return p;
}

QString QuadroRanking::Titulo(ModoVisualizacao m) const {
    return QStringLiteral("Ranking das filiais — %1 — %2")
        .arg(QString::fromStdString(NomeTrimestre(trimestre, ano)), TextoDe(LegendaDoModo(m)));
}

QString QuadroRanking::Emissao() const {
    const QLocale local;
    // The month by its name: a board reads "25 dez. 2026" alike in any order of day and month.
    QString t = QStringLiteral("Emitido em %1, %2")
                    .arg(local.toString(emitido.date(), QStringLiteral("d MMM yyyy")),
                         local.toString(emitido.time(), QStringLiteral("HH:mm")));
    if (!usuario.isEmpty()) t += QStringLiteral(", por ") + usuario;
    return t;
}

QuadroRanking LerQuadro(const SessaoTrimestre& sessao, const CoresResumo* cores) {
    QuadroRanking q;
    q.trimestre = sessao.Trimestre();
    q.ano = sessao.Ano();
    q.modo = sessao.Modo();
    q.resumo = sessao.Resumo();
    q.cores = cores ? *cores : ColorirResumo({}, q.resumo, sessao.Parametros());
    q.empresa = QString::fromStdString(sessao.NomeEmpresa());
    q.usuario = QString::fromStdString(sessao.Usuario());
    q.emitido = QDateTime::currentDateTime();
    q.legenda = Legenda(sessao.Parametros());
    return q;
}

void PercorrerVisoes(SessaoTrimestre& sessao, const std::function<void(const VisaoRanking&)>& ler) {
    // Puts the starting mode back on leaving the function, also when ler or a recalculation
    // throws. Starting from Normal, the loop ends in Pontos and the rows are calculated once more;
    // starting from Pontos, it already ends there and the destructor returns at once.
    struct VoltarAoModo {
        SessaoTrimestre& s;
        ModoVisualizacao m;
        ~VoltarAoModo() {
            if (s.Modo() == m) return;
            s.DefinirModo(m);
            try {
                s.Recalcular();
            } catch (...) {
                // A destructor does not throw; the rows were calculated in this view before.
            }
        }
    } voltar{sessao, sessao.Modo()};
    for (const auto m : {ModoVisualizacao::Normal, ModoVisualizacao::Indices, ModoVisualizacao::Pontos}) {
        if (sessao.Modo() != m) {
            sessao.DefinirModo(m);
            sessao.Recalcular();
        }
        // The view is a temporary that ends with this call, so ler must copy whatever it wants to
        // keep, as LerInteira does.
        ler(VisaoRanking(sessao));
    }
}

TabelaRanking LerTabela(const SessaoTrimestre& sessao, const CoresGrade& grade) {
    return LerInteira(VisaoRanking(sessao, grade));
}

std::array<TabelaRanking, 3> LerTresVisoes(SessaoTrimestre& sessao) {
    std::array<TabelaRanking, 3> t;
    // The mode's numeric value is the index, so the three modes must number 0 to 2.
    PercorrerVisoes(sessao, [&](const VisaoRanking& v) { t[static_cast<size_t>(v.Modo())] = LerInteira(v); });
    return t;
}

}  // namespace quodrel
