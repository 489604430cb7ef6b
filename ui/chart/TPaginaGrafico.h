#pragma once
// The "Gráfico" page: one indicator's history over the last six years, one
// line per branch, on one axis of the quarters the rows cover. The user
// picks the indicator, switches each branch's line on or off and shows or
// hides the values at the points.
#include <QWidget>
#include <array>
#include <string_view>
#include <vector>

#include "LinhasGrafico.h"
#include "session/HistoricoIndicador.h"

class QBarCategoryAxis;
class QChart;
class QChartView;
class QCheckBox;
class QComboBox;
class QLineSeries;
class QValueAxis;

namespace quodrel {

class SessaoTrimestre;
class TMarcasValores;

class TPaginaGrafico : public QWidget {
    Q_OBJECT
public:
    explicit TPaginaGrafico(SessaoTrimestre& sessao, QWidget* pai = nullptr);
    ~TPaginaGrafico() override;

    // The list's and the branch boxes' click: the chart reloaded.
    void CIndiceClick();
    // The values at the points of all five lines shown or hidden; nothing reloaded.
    void CValoresClick();
    // Reads the rows again and redraws all five lines. A statement that
    // fails leaves the lines as they were.
    void PreencherGrafico();

    const HistoricoIndicador& Historico() const { return historico_; }
    QChart* Chart() const { return chart_; }
    // The strokes of a line (the first carries the line's name and legend
    // entry; a gap in the quarters starts another).
    const std::vector<QLineSeries*>& Trechos(size_t linha) const { return linhas_.at(linha).trechos; }
    bool LinhaVisivel(size_t linha) const;
    bool MarcasVisiveis(size_t linha) const { return linhas_.at(linha).marcas; }

    // A value shown at a point: where (chart coordinates), its text and line.
    struct Marca {
        QPointF ponto;
        QString texto;
        size_t linha;
    };
    // The values shown at the points: those of the visible lines whose
    // values are on. Each is written where it has room (Rotulos), every one
    // on hover (Dica).
    std::vector<Marca> Marcas() const;
    // A value written on the chart: its box (chart coordinates), its point,
    // text and line.
    struct Rotulo {
        QRectF caixa;
        QPointF ponto;
        QString texto;
        size_t linha;
    };
    // The values written now: from left to right, each above its point, or
    // below it, where its box lies inside the plot, clear of the boxes
    // written before it and of every other point shown; the others are left
    // out.
    std::vector<Rotulo> Rotulos() const;
    // The font the values are written in.
    static QFont FonteRotulos();
    // The hint for a position on the chart: branch, quarter and value of the
    // nearest visible point within a few pixels; empty when there is none.
    QString Dica(QPointF noGrafico) const;
    // A point's value as the page writes it (the chosen indicator's format).
    QString TextoValor(double valor) const;

private:
    struct Linha {
        std::vector<QLineSeries*> trechos;
        QCheckBox* caixa = nullptr;
        bool marcas = false;
    };
    void MontarBarra(QWidget* barra);
    void MontarGrafico();
    void Desenhar();
    QLineSeries* NovoTrecho(size_t linha, size_t n);
    void AjustarEixoVertical();

    SessaoTrimestre& sessao_;
    HistoricoIndicador historico_;
    std::string_view formato_;
    std::array<Linha, kLinhasGrafico.size()> linhas_;

    QWidget* Panel2;
    QComboBox* CIndice;
    QCheckBox* CValores;
    QChartView* Chart1;
    QChart* chart_;
    QBarCategoryAxis* eixoTrimestres_;
    QValueAxis* eixoValores_;
    TMarcasValores* marcas_;
};

}  // namespace quodrel
