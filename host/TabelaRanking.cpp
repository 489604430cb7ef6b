/*
 * Takes a copy of the ranking in its three views, with the summary and its colours, so that it can
 * be written out without the window's grid. MontarQuadro puts the session through each view in
 * turn and LerTabela copies the rows as they then stand. The session itself is changed along the
 * way, and is put back in its first view at the end.
 */
#include "TabelaRanking.h"

#include <QPalette>

#include "data/TDataSetMemoria.h"
#include "session/SessaoTrimestre.h"
#include "ui/Cores.h"
#include "ui/FormatoNumero.h"
#include "ui/main/DelegadoGrade1.h"
#include "ui/main/ModeloPremiacao.h"
#include "ui/main/TFormPrincipal.h"

namespace quodrel {

namespace {

TabelaRanking LerTabela(SessaoTrimestre& sessao, ModoVisualizacao modo) {
    TabelaRanking t;
    t.modo = modo;
    // The grid's own model and painter: the same captions, texts and colours.
    ModeloPremiacao modelo(sessao.Resultados());
    // Normal has a field set of its own; Indices and Pontos share the other.
    modelo.DefinirCampos(CamposGrade1(modo == ModoVisualizacao::Normal ? 0 : 1));
    DelegadoGrade1 delegado(modelo, sessao);
    QPalette paleta;
    // A fixed white base keeps the desktop's theme out of the copied colours.
    paleta.setColor(QPalette::Base, Qt::white);
    const TDataSetMemoria& ds = sessao.Resultados();
    for (int c = 0; c < modelo.columnCount(); ++c) {
        const std::string& campo = modelo.Campos()[static_cast<size_t>(c)];
        // May be null for a column without a field in the data set; its format and values then
        // stay empty while the caption and text still come from the model.
        const TCampo* f = ds.FindField(campo);
        t.colunas.push_back({campo, modelo.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString(),
                             f ? f->DisplayFormat() : std::string(), kColunasGrade[static_cast<size_t>(c)].largura});
    }
    for (int r = 0; r < modelo.rowCount(); ++r) {
        std::vector<CelulaRanking> linha;
        // The model counts rows from 0 and LinhaFisica is asked from 1; the result finds the raw
        // value behind the row shown.
        const int fisica = ds.LinhaFisica(r + 1);
        for (int c = 0; c < modelo.columnCount(); ++c) {
            const QModelIndex i = modelo.index(r, c);
            QColor fundo, fonte;
            delegado.Cores(i, false, paleta, fundo, fonte);
            const TCampo* f = ds.FindField(modelo.Campos()[static_cast<size_t>(c)]);
            linha.push_back({modelo.Texto(r, c), f ? ds.Celula(fisica, f->Index()) : Valor(), CorWindows(fundo),
                             CorWindows(fonte), modelo.data(i, Qt::TextAlignmentRole).toInt()});
        }
        t.linhas.push_back(std::move(linha));
    }
    return t;
}

}  // namespace

QString QuadroRanking::Titulo() const {
    return QStringLiteral("Ranking das filiais — %1º Trimestre de %2 — %3")
        .arg(trimestre)
        .arg(ano)
        .arg(QString::fromUtf8(LegendaDoModo(modo).data(), static_cast<int>(LegendaDoModo(modo).size())));
}

std::array<std::pair<QString, QString>, 4> QuadroRanking::Resumo() const {
    auto legenda = [](size_t i) {
        return QString::fromUtf8(kLegendasResumo[i].data(), static_cast<int>(kLegendasResumo[i].size()));
    };
    return {{{legenda(0), FormatarNumero(resumo.meta, kFormatoMoeda)},
             {legenda(1), FormatarNumero(resumo.trimestre, kFormatoMoeda)},
             {legenda(2), FormatarNumero(resumo.ConceitoMedio(), kFormatoPercentual)},
             {legenda(3), FormatarNumero(resumo.premiacao, kFormatoMoeda)}}};
}

QuadroRanking MontarQuadro(SessaoTrimestre& sessao, const CoresResumo* cores) {
    QuadroRanking q;
    q.trimestre = sessao.Trimestre();
    q.ano = sessao.Ano();
    q.modo = sessao.Modo();
    q.resumo = sessao.Resumo();
    q.cores = cores ? *cores : ColorirResumo({}, q.resumo, sessao.Parametros());
    // Restores the view in a destructor so that it also happens when a recalculation or a reading
    // below throws.
    struct VoltarAoModo {
        SessaoTrimestre& s;
        ModoVisualizacao m;
        ~VoltarAoModo() {
            // When the loop ends in the view it started from, the rows are already right and need
            // no further calculation.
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
        // The rows belong to one view at a time, so a change of view needs a recalculation before
        // reading. Starting in Normal costs three, the restoring one included; starting in Indices
        // costs four.
        if (sessao.Modo() != m) {
            sessao.DefinirModo(m);
            sessao.Recalcular();
        }
        // Placed by the view's own value, so the order of the loop does not decide where a table
        // lands.
        q.tabelas[static_cast<size_t>(m)] = LerTabela(sessao, m);
    }
    return q;
}

}  // namespace quodrel
