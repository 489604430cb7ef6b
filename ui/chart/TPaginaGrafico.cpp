/*
 * Draws one indicator's history as a line per branch and writes values and hints over it. A click
 * on the list or on a branch box reads the rows into historico_, and Desenhar then turns each
 * unbroken stretch of quarters into a series and fits the axis. Labels and hints keep no
 * positions: they are worked out from historico_ and the chart's current mapping whenever they are
 * painted or asked for. One index picks the same branch in kLinhasGrafico, linhas_ and historico_,
 * so the three must keep the same order.
 */
#include "TPaginaGrafico.h"

#include <QBarCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QGraphicsItem>
#include <QHBoxLayout>
#include <QLabel>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>
#include <cmath>
#include <limits>

#include "scoring/Catalogo.h"
#include "session/SessaoTrimestre.h"
#include "ui/FonteArial.h"
#include "ui/Cores.h"
#include "report/FormatoNumero.h"
#include "ui/PainelGradiente.h"
#include "ui/TratadorErros.h"

namespace quodrel {

namespace {

QString Q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// Built in the order of kLinhasGrafico, because Desenhar later asks historico_ for a branch by its
// index in linhas_.
std::vector<std::string> FiliaisDesenhadas() {
    std::vector<std::string> f;
    for (const LinhaGrafico& l : kLinhasGrafico) f.emplace_back(l.filial);
    return f;
}

constexpr int kLarguraLinha = 3;
constexpr double kRaioDica = 8;  // pixels around a point that show its hint

// The hint of the point under the mouse, while the mouse moves over the chart.
class TVistaGrafico : public QChartView {
public:
    TVistaGrafico(QChart* chart, const TPaginaGrafico& pagina, QWidget* pai)
        : QChartView(chart, pai), pagina_(pagina) {
        // Without tracking, Qt sends move events only while a button is held, and plain hovering
        // would show no hint.
        setMouseTracking(true);
    }

protected:
    void mouseMoveEvent(QMouseEvent* e) override {
        Protegido([&] {
            QChartView::mouseMoveEvent(e);
            // The position goes from the view through the scene into the chart's coordinates, the
            // ones in which Dica measures its distances.
            const QString dica = pagina_.Dica(chart()->mapFromScene(mapToScene(e->position().toPoint())));
            if (dica.isEmpty()) QToolTip::hideText();
            else QToolTip::showText(e->globalPosition().toPoint(), dica, this);
        });
    }

private:
    const TPaginaGrafico& pagina_;
};

}  // namespace

// The values at the points, drawn over the plot in the system's number format.
class TMarcasValores : public QGraphicsItem {
public:
    TMarcasValores(QChart* chart, const TPaginaGrafico& pagina) : QGraphicsItem(chart), pagina_(pagina) {
        setZValue(100);
    }
    QRectF boundingRect() const override { return parentItem()->boundingRect(); }
    void Atualizar() {
        prepareGeometryChange();
        // Nothing is cached in this item: paint asks the page for the labels again, so one call
        // after a change to the points, the axes or the check boxes is enough.
        update();
    }

    void paint(QPainter* p, const QStyleOptionGraphicsItem*, QWidget*) override {
        p->setFont(TPaginaGrafico::FonteRotulos());
        for (const auto& r : pagina_.Rotulos()) {
            // The stem from the point to the nearer edge of its box.
            const double borda = r.caixa.top() > r.ponto.y() ? r.caixa.top() : r.caixa.bottom();
            p->setPen(QPen(CorQt(kLinhasGrafico[r.linha].corLinha), 1));
            p->drawLine(r.ponto, QPointF(r.ponto.x(), borda));
            p->setPen(QPen(Qt::black, 1));
            p->setBrush(QColor(255, 255, 225));
            p->drawRect(r.caixa);
            p->drawText(r.caixa, Qt::AlignCenter, r.texto);
        }
    }

private:
    const TPaginaGrafico& pagina_;
};

// The -1 is the index of a list with nothing chosen, the state MontarBarra leaves CIndice in, so
// the first format is the one PreencherGrafico would pick. The page starts with empty lines, and
// no rows are read until a click or a call to PreencherGrafico.
TPaginaGrafico::TPaginaGrafico(SessaoTrimestre& sessao, QWidget* pai)
    : QWidget(pai), sessao_(sessao), historico_(FiliaisDesenhadas()), formato_(IndicadorDoGrafico(-1).formato) {
    setObjectName(QStringLiteral("TabGrafico"));
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    Panel2 = new PainelGradiente(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setFixedHeight(34);
    MontarBarra(Panel2);
    l->addWidget(Panel2);
    MontarGrafico();
    l->addWidget(Chart1, 1);
}

TPaginaGrafico::~TPaginaGrafico() = default;

void TPaginaGrafico::MontarBarra(QWidget* barra) {
    auto* l = new QHBoxLayout(barra);
    l->setContentsMargins(8, 4, 8, 4);
    l->setSpacing(10);
    auto* rotulo = new QLabel(QStringLiteral("Índice:"), barra);
    rotulo->setFont(Arial(11, true));
    rotulo->setStyleSheet(QStringLiteral("background: transparent;"));
    l->addWidget(rotulo);
    CIndice = new QComboBox(barra);
    CIndice->setObjectName(QStringLiteral("CIndice"));
    CIndice->setEditable(false);
    for (std::string_view e : kEntradasGrafico) CIndice->addItem(Q(e));
    // Adding the first item to an empty combo box selects it, so the choice is cleared after the
    // list is filled.
    CIndice->setCurrentIndex(-1);
    CIndice->setMinimumWidth(260);
    CIndice->setMaxVisibleItems(static_cast<int>(kEntradasGrafico.size()));
    l->addWidget(CIndice);
    CValores = new QCheckBox(QStringLiteral("Valores"), barra);
    CValores->setObjectName(QStringLiteral("CValores"));
    CValores->setChecked(false);
    l->addWidget(CValores);
    for (size_t i = 0; i < kLinhasGrafico.size(); ++i) {
        const LinhaGrafico& d = kLinhasGrafico[i];
        auto* c = new QCheckBox(Q(d.legenda), barra);
        c->setObjectName(Q(d.caixa));
        c->setChecked(true);
        QPalette p = c->palette();
        p.setColor(QPalette::WindowText, CorQt(d.corLegenda));
        c->setPalette(p);
        c->setFont(Arial(11, true));
        linhas_[i].caixa = c;
        l->addWidget(c);
        // clicked is not emitted by setChecked, nor is activated below by setCurrentIndex, so code
        // that sets these controls does not start a reload; only using them does.
        ConectarProtegido(c, &QCheckBox::clicked, this, [this] { CIndiceClick(); });
    }
    l->addStretch(1);
    ConectarProtegido(CIndice, &QComboBox::activated, this, [this](int) { CIndiceClick(); });
    ConectarProtegido(CValores, &QCheckBox::clicked, this, [this] { CValoresClick(); });
}

void TPaginaGrafico::MontarGrafico() {
    chart_ = new QChart;
    chart_->setBackgroundBrush(Qt::white);
    chart_->setBackgroundRoundness(0);
    chart_->setPlotAreaBackgroundVisible(false);
    chart_->setAnimationOptions(QChart::NoAnimation);
    chart_->setTitle(QString());
    chart_->setLocalizeNumbers(true);
    chart_->setLocale(QLocale());
    chart_->legend()->setVisible(true);
    chart_->legend()->setAlignment(Qt::AlignRight);
    chart_->legend()->setFont(Arial(11));
    eixoTrimestres_ = new QBarCategoryAxis;
    eixoTrimestres_->setLabelsAngle(-90);
    eixoTrimestres_->setLabelsFont(Arial(10));
    eixoTrimestres_->setGridLineVisible(false);
    eixoValores_ = new QValueAxis;
    eixoValores_->setLabelsFont(Arial(10));
    eixoValores_->setLabelFormat(QStringLiteral("%.0f"));
    // Both axes join the chart before the first strokes are made, because NovoTrecho attaches its
    // series to them and Qt accepts only an axis the chart already holds.
    chart_->addAxis(eixoTrimestres_, Qt::AlignBottom);
    chart_->addAxis(eixoValores_, Qt::AlignLeft);
    // Each line starts with one empty stroke and Desenhar keeps at least that one, so
    // trechos.front() is valid wherever LinhaVisivel, Marcas and Dica use it.
    for (size_t i = 0; i < linhas_.size(); ++i) linhas_[i].trechos.push_back(NovoTrecho(i, 0));
    AjustarEixoVertical();

    // The view takes ownership of the chart, and the chart owns its series, its axes and the child
    // item marcas_, so none of them is deleted in the destructor.
    Chart1 = new TVistaGrafico(chart_, *this, this);
    Chart1->setObjectName(QStringLiteral("Chart1"));
    Chart1->setRenderHint(QPainter::Antialiasing);
    Chart1->setBackgroundBrush(Qt::white);
    marcas_ = new TMarcasValores(chart_, *this);
    // A resize or wider axis labels move the plot area, and the boxes are placed in its pixels, so
    // they have to be laid out again.
    QObject::connect(chart_, &QChart::plotAreaChanged, this, [this] { marcas_->Atualizar(); });
}

QLineSeries* TPaginaGrafico::NovoTrecho(size_t linha, size_t n) {
    const LinhaGrafico& d = kLinhasGrafico[linha];
    auto* s = new QLineSeries;
    // n counts the line's strokes from zero: for Quelva the first is SQuelva, the second SQuelva_2
    // and the third SQuelva_3.
    s->setObjectName(n == 0 ? Q(d.serie) : Q(d.serie) + QStringLiteral("_%1").arg(n + 1));
    s->setName(Q(d.legenda));
    // The series must be in the chart before attachAxis, and it needs both axes to share the scale
    // of the other lines.
    chart_->addSeries(s);
    s->attachAxis(eixoTrimestres_);
    s->attachAxis(eixoValores_);
    // After addSeries: the chart's theme would otherwise paint it over.
    QPen caneta(CorQt(d.corLinha), kLarguraLinha);
    caneta.setCapStyle(Qt::RoundCap);
    caneta.setJoinStyle(Qt::RoundJoin);
    s->setPen(caneta);
    s->setColor(CorQt(d.corLinha));
    s->setPointsVisible(false);
    s->setMarkerSize(kLarguraLinha);
    // One entry per branch in the legend: the strokes after a gap have none.
    if (n > 0)
        for (QLegendMarker* m : chart_->legend()->markers(s)) m->setVisible(false);
    return s;
}

// Tells what is drawn, which can differ from the check box after a reload that failed before
// Desenhar. The first stroke answers for the whole line, since Desenhar gives all strokes of a
// line the same visibility. An index past the last branch throws std::out_of_range.
bool TPaginaGrafico::LinhaVisivel(size_t linha) const { return linhas_.at(linha).trechos.front()->isVisible(); }

void TPaginaGrafico::CIndiceClick() { PreencherGrafico(); }

void TPaginaGrafico::CValoresClick() {
    // Hidden lines get the flag too, so a branch switched on later shows its values at once;
    // Marcas leaves it out until then.
    for (Linha& l : linhas_) l.marcas = CValores->isChecked();
    marcas_->Atualizar();
}

void TPaginaGrafico::PreencherGrafico() {
    // A failing statement raises here, before anything drawn is touched.
    TDataSetMemoria& ds = sessao_.AbrirGraficos();
    // Cleared before the read, so that a read that stops halfway does not leave points of the
    // former indicator among the new ones.
    historico_.Limpar();
    const Indicador& indicador = IndicadorDoGrafico(CIndice->currentIndex());
    // formato_ is only a view of the indicator's text, which has to stay alive as long as the page
    // writes values with it. It changes together with the rows, so labels and hints match the
    // indicator being drawn.
    formato_ = indicador.formato;
    try {
        historico_.Ler(ds, indicador.colunaA);
    } catch (...) {
        // A row that cannot be read keeps the points read before it.
        Desenhar();
        // Passed on after drawing, so the user still learns of the error: after a click, Protegido
        // catches it and hands it to the installed handler.
        throw;
    }
    Desenhar();
}

void TPaginaGrafico::Desenhar() {
    QStringList trimestres;
    for (const std::string& t : historico_.Trimestres()) trimestres << Q(t);
    // The categories are replaced along with the points, because a point's posicao is an index
    // into Trimestres(); old categories would put the new points under the wrong quarters.
    eixoTrimestres_->clear();
    eixoTrimestres_->append(trimestres);
    for (size_t i = 0; i < linhas_.size(); ++i) {
        Linha& l = linhas_[i];
        const auto trechos = historico_.Trechos(i);
        // A line that had three strokes and now needs one gives up its last two. With no stretch
        // at all std::max still keeps the first, which carries the legend entry, and the loop
        // below empties it.
        while (l.trechos.size() > std::max<size_t>(1, trechos.size())) {
            QLineSeries* s = l.trechos.back();
            l.trechos.pop_back();
            // removeSeries gives ownership back to the caller, so the series is deleted here,
            // after its pointer has left l.trechos.
            chart_->removeSeries(s);
            delete s;
        }
        while (l.trechos.size() < trechos.size()) l.trechos.push_back(NovoTrecho(i, l.trechos.size()));
        const bool visivel = l.caixa->isChecked();
        for (size_t t = 0; t < l.trechos.size(); ++t) {
            QList<QPointF> pontos;
            if (t < trechos.size())
                for (const PontoHistorico& p : trechos[t]) pontos.append(QPointF(p.posicao, p.valor));
            QLineSeries* s = l.trechos[t];
            s->replace(pontos);
            // A quarter alone between two gaps is a dot as wide as the line.
            s->setPointsVisible(pontos.size() == 1);
            s->setVisible(visivel);
            // Making a series visible shows its legend marker again, so the markers of later
            // strokes have to be hidden after setVisible, also for strokes that NovoTrecho had
            // already treated.
            if (t > 0)
                for (QLegendMarker* m : chart_->legend()->markers(s)) m->setVisible(false);
        }
    }
    // The range is set before the labels are refreshed, since their positions come from the
    // chart's mapping, which depends on it.
    AjustarEixoVertical();
    marcas_->Atualizar();
}

// Automatic on both ends: the visible lines' lowest and highest values, rounded out.
void TPaginaGrafico::AjustarEixoVertical() {
    // The first value read replaces both infinities. If they remain, no checked line has points,
    // and the axis falls back to 0 to 1 below.
    double menor = std::numeric_limits<double>::infinity(), maior = -menor;
    for (size_t i = 0; i < linhas_.size(); ++i) {
        if (!linhas_[i].caixa || !linhas_[i].caixa->isChecked()) continue;
        for (const PontoHistorico& p : historico_.Pontos(i)) {
            menor = std::min(menor, p.valor);
            maior = std::max(maior, p.valor);
        }
    }
    if (!std::isfinite(menor)) menor = 0, maior = 1;
    // Equal ends would give an axis without height. When all values are 200 the range becomes 180
    // to 220; when all are 0 it becomes -1 to 1.
    if (menor == maior) {
        const double folga = menor == 0 ? 1 : std::fabs(menor) * 0.1;
        menor -= folga;
        maior += folga;
    }
    eixoValores_->setRange(menor, maior);
    // This can move both ends and change the number of ticks, so the step is worked out only
    // afterwards.
    eixoValores_->applyNiceNumbers();
    // The axis labels in the system's format, with as many decimals as its step needs.
    const double passo = (eixoValores_->max() - eixoValores_->min()) / std::max(1, eixoValores_->tickCount() - 1);
    // A step of 20 needs no decimals. For a step of 0.05, -log10 is about 1.3, rounded up to 2,
    // which makes the label format "%.2f".
    const int decimais = passo >= 1 ? 0 : static_cast<int>(std::ceil(-std::log10(passo)));
    eixoValores_->setLabelFormat(QStringLiteral("%.%1f").arg(decimais));
}

QString TPaginaGrafico::TextoValor(double valor) const {
    if (!formato_.empty()) return FormatarNumero(valor, formato_);
    // Writes the fewest digits that read back as the same number, so 12.5 does not become
    // 12.500000.
    return QLocale().toString(valor, 'f', QLocale::FloatingPointShortest);
}

std::vector<TPaginaGrafico::Marca> TPaginaGrafico::Marcas() const {
    std::vector<Marca> r;
    for (size_t i = 0; i < linhas_.size(); ++i) {
        if (!linhas_[i].marcas || !LinhaVisivel(i)) continue;
        // All strokes of a line hang on the same two axes, so the first one can map the points of
        // the others as well.
        for (const PontoHistorico& p : historico_.Pontos(i))
            r.push_back({chart_->mapToPosition(QPointF(p.posicao, p.valor), linhas_[i].trechos.front()),
                         TextoValor(p.valor), i});
    }
    return r;
}

QFont TPaginaGrafico::FonteRotulos() { return Arial(10); }

std::vector<TPaginaGrafico::Rotulo> TPaginaGrafico::Rotulos() const {
    constexpr double kHaste = 10;  // from the point to its box
    constexpr double kFolga = 2;   // kept between two boxes
    std::vector<Marca> marcas = Marcas();
    // Room is given out from left to right, and a box once placed is not moved. The sort is
    // stable, so of two points in the same quarter the branch that comes first in kLinhasGrafico
    // gets the first choice.
    std::stable_sort(marcas.begin(), marcas.end(), [](const Marca& a, const Marca& b) { return a.ponto.x() < b.ponto.x(); });
    const QRectF area = chart_->plotArea();
    const QFontMetricsF m(FonteRotulos());
    std::vector<Rotulo> r;
    for (const Marca& c : marcas) {
        // The text gets 3 pixels of margin at each side and 1 above and below, and the box is
        // centred on its point.
        const QSizeF t = m.size(Qt::TextSingleLine, c.texto) + QSizeF(6, 2);
        const double x = c.ponto.x() - t.width() / 2;
        // Y grows downwards. For a point at y 100 and a box 18 high, the first try runs from 72 to
        // 90, above the point, and the second from 110 to 128.
        for (const double y : {c.ponto.y() - kHaste - t.height(), c.ponto.y() + kHaste}) {
            const QRectF caixa(x, y, t.width(), t.height());
            if (!area.contains(caixa)) continue;
            // Only the new box is widened, so the full 2 pixels remain between it and a box
            // already placed, or another point.
            const QRectF comFolga = caixa.adjusted(-kFolga, -kFolga, kFolga, kFolga);
            if (std::any_of(r.begin(), r.end(), [&](const Rotulo& o) { return o.caixa.intersects(comFolga); })) continue;
            // Nor over another point, which it would hide.
            if (std::any_of(marcas.begin(), marcas.end(),
                            [&](const Marca& o) { return &o != &c && comFolga.contains(o.ponto); }))
                continue;
            r.push_back({caixa, c.ponto, c.texto, c.linha});
            break;
        }
    }
    return r;
}

QString TPaginaGrafico::Dica(QPointF noGrafico) const {
    // Serves both as the limit and as the nearest distance so far. A point more than 8 pixels away
    // is skipped, and of two points at the same distance the later one wins, because only a
    // greater distance is passed over.
    double melhor = kRaioDica;
    QString dica;
    for (size_t i = 0; i < linhas_.size(); ++i) {
        if (!LinhaVisivel(i)) continue;
        for (const PontoHistorico& p : historico_.Pontos(i)) {
            const QPointF pos = chart_->mapToPosition(QPointF(p.posicao, p.valor), linhas_[i].trechos.front());
            const double d = std::hypot(pos.x() - noGrafico.x(), pos.y() - noGrafico.y());
            if (d > melhor) continue;
            melhor = d;
            dica = Q(kLinhasGrafico[i].legenda) + QStringLiteral("\n") +
                   Q(historico_.Trimestres()[static_cast<size_t>(p.posicao)]) + QStringLiteral(": ") +
                   TextoValor(p.valor);
        }
    }
    return dica;
}

}  // namespace quodrel
