#include "DelegadoGrade1.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>
#include <cmath>

#include "ModeloPremiacao.h"
#include "report/ConferenciaGrade.h"
#include "report/Cores.h"
#include "session/SessaoTrimestre.h"

namespace quodrel {

namespace {

// A single line of text as the painter's own text drawing lays it out: its
// height without leading, its width, and its advance with trailing spaces.
struct Medida {
    qreal altura = 0, largura = 0, avanco = 0;
};

Medida Medir(const QString& texto, const QFont& fonte) {
    const LinhaDisposta d = DisporLinha(texto, fonte);
    return {d.ascendente + d.descendente, d.largura, d.avanco};
}

// Where that drawing puts the line aligned in a rectangle, so that the kept
// text lands on the very same pixels: the corner to draw it from, relative to
// the rectangle, and the bounds it takes.
struct Lugar {
    QPointF canto;
    QRectF limites;
};

Lugar Posicionar(const Medida& m, const QRectF& area, int alinhamento) {
    qreal y = 0, x = 0, xLimites = 0;
    if (alinhamento & Qt::AlignBottom) y = area.height() - m.altura;
    else if (alinhamento & Qt::AlignVCenter) y = (area.height() - m.altura) / 2;
    if (alinhamento & Qt::AlignRight) {
        xLimites = area.width() - m.largura;
        x = area.width() - m.avanco;
    } else if (alinhamento & Qt::AlignHCenter) {
        xLimites = (area.width() - m.largura) / 2;
        x = (area.width() - m.avanco) / 2;
    }
    return {QPointF(x, y), QRectF(area.x() + xLimites, area.y() + y, m.largura, m.altura)};
}

}  // namespace

DelegadoGrade1::DelegadoGrade1(ModeloPremiacao& modelo, const SessaoTrimestre& sessao, QObject* pai)
    : QStyledItemDelegate(pai), modelo_(modelo), sessao_(sessao) {
    connect(&modelo_, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& a, const QModelIndex& b) { Esquecer(a.row(), b.row(), a.column(), b.column()); });
    auto tudo = [this] { EsquecerTudo(); };
    connect(&modelo_, &QAbstractItemModel::modelReset, this, tudo);
    connect(&modelo_, &QAbstractItemModel::layoutChanged, this, tudo);
    connect(&modelo_, &QAbstractItemModel::rowsInserted, this, tudo);
    connect(&modelo_, &QAbstractItemModel::rowsRemoved, this, tudo);
    connect(&modelo_, &QAbstractItemModel::rowsMoved, this, tudo);
    connect(&modelo_, &QAbstractItemModel::columnsInserted, this, tudo);
    connect(&modelo_, &QAbstractItemModel::columnsRemoved, this, tudo);
    connect(&modelo_, &QAbstractItemModel::columnsMoved, this, tudo);
}

void DelegadoGrade1::Cores(const QModelIndex& indice, bool selecionada, const QPalette& paleta, QColor& fundo,
                           QColor& texto) const {
    QColor fundos[2], textos[2];
    CoresDaCelula(indice, paleta, fundos, textos);
    fundo = fundos[selecionada ? 1 : 0];
    texto = textos[selecionada ? 1 : 0];
}

void DelegadoGrade1::CoresDaCelula(const QModelIndex& indice, const QPalette& paleta, QColor fundo[2],
                                   QColor texto[2]) const {
    const LeitorGrade& leitor = modelo_.Leitor();
    const int linha = indice.row(), coluna = indice.column();
    const CoresCelula c =
        leitor.Cores(linha, coluna, sessao_.Resultado(leitor.LinhaFisica(linha)), CoresDaPaleta(paleta));
    fundo[0] = CorQt(c.fundo);
    fundo[1] = CorQt(c.fundoSelecionada);
    texto[0] = CorQt(c.fonte);
    texto[1] = CorQt(c.fonteSelecionada);
}

bool DelegadoGrade1::Cortado(const QStyleOptionViewItem& opcao, const QModelIndex& indice) const {
    if (!indice.isValid()) return false;
    const QString texto = modelo_.Texto(indice.row(), indice.column());
    const int largura = opcao.rect.width() - 2 * kMargem;
    return !texto.isEmpty() && opcao.fontMetrics.elidedText(texto, Qt::ElideRight, largura) != texto;
}

bool DelegadoGrade1::Marcada(const QModelIndex& indice) const {
    return indice.isValid() && modelo_.Leitor().Sinalizada(indice.row(), indice.column());
}

void DelegadoGrade1::Esquecer(int primeiraLinha, int ultimaLinha, int primeiraColuna, int ultimaColuna) {
    if (primeiraLinha < 0 || primeiraColuna < 0) return EsquecerTudo();
    for (int r = primeiraLinha; r <= ultimaLinha && r < linhas_; ++r)
        for (int k = primeiraColuna; k <= ultimaColuna && k < colunas_; ++k)
            celulas_[static_cast<size_t>(r) * static_cast<size_t>(colunas_) + static_cast<size_t>(k)].pronta = false;
}

void DelegadoGrade1::EsquecerTudo() {
    celulas_.clear();
    textosLentos_.clear();
    linhas_ = colunas_ = 0;
    avulsa_.lento = -1;
}

const QPen& DelegadoGrade1::Caneta(const QColor& cor) const {
    for (const QPen& c : canetas_)
        if (c.color() == cor) return c;
    canetas_.emplace_back(cor);
    return canetas_.back();
}

void DelegadoGrade1::Preencher(Celula& c, QPainter* p, const QStyleOptionViewItem& opcao,
                               const QModelIndex& indice) const {
    QColor texto[2];
    CoresDaCelula(indice, opcao.palette, c.fundo, texto);
    for (int s = 0; s < 2; ++s) c.caneta[s] = Caneta(texto[s]);
    const QRect area = opcao.rect.adjusted(kMargem, 0, -kMargem, 0);
    const QRectF areaRelativa(area.topLeft() - opcao.rect.topLeft(), area.size());
    c.tamanho = opcao.rect.size();
    c.pronta = true;
    c.marca = Marcada(indice);
    c.recortar = false;
    c.direta = false;
    c.posicao = {};
    modelo_.Leitor().EscreverTexto(indice.row(), indice.column(), texto_);
    c.temTexto = !texto_.isEmpty();
    if (!c.temTexto) return;
    const int alinhamento = modelo_.Alinhamento(indice.column());
    // Placed from the font's advances where they add up, and the text fits
    // (a single character that does not is clipped, as plain painting does).
    glifos_.DefinirFonte(p->font());
    if (glifos_.Codificar(texto_, c.codigos)) {
        const qreal avanco = glifos_.Avanco(c.codigos);
        if (c.codigos.n <= 1 || avanco <= area.width()) {
            const Lugar l = Posicionar({glifos_.Altura(), glifos_.Largura(c.codigos), avanco}, areaRelativa, alinhamento);
            c.posicao = areaRelativa.topLeft() + l.canto;
            c.base = c.posicao + QPointF(0, glifos_.Ascendente());
            c.recortar = !areaRelativa.contains(l.limites);
            c.direta = true;
            return;
        }
    }
    // Laid out once; only a text wider than the cell is handed to the font
    // metrics to be cut, as plain painting would, and laid out again.
    QString cortado = texto_;
    Medida m = Medir(cortado, p->font());
    if (cortado.size() > 1 && m.avanco > area.width()) {
        cortado = opcao.fontMetrics.elidedText(cortado, Qt::ElideRight, area.width());
        m = cortado.isEmpty() ? Medida{} : Medir(cortado, p->font());
    }
    c.temTexto = !cortado.isEmpty();
    if (!c.temTexto) return;
    if (c.lento < 0) {
        c.lento = static_cast<int>(textosLentos_.size());
        textosLentos_.emplace_back();
    }
    QStaticText& t = textosLentos_[static_cast<size_t>(c.lento)];
    t.setText(cortado);
    t.setTextFormat(Qt::PlainText);
    // Shaped with the painter's own font, which is what drawing compares it with.
    t.prepare(QTransform(), p->font());
    const Lugar l = Posicionar(m, areaRelativa, alinhamento);
    c.posicao = areaRelativa.topLeft() + l.canto;
    c.recortar = !areaRelativa.contains(l.limites);
}

const DelegadoGrade1::Celula& DelegadoGrade1::Preparar(QPainter* p, const QStyleOptionViewItem& opcao,
                                                       const QModelIndex& indice) const {
    // The same font object at every cell unless the grid's font changed. The
    // palette's group changes with the window's activation and the grid's
    // enabling, without a new palette.
    if (!medido_ || opcao.font != fonte_ || opcao.palette.cacheKey() != paleta_ ||
        opcao.palette.currentColorGroup() != grupo_) {
        const_cast<DelegadoGrade1*>(this)->EsquecerTudo();
        fonte_ = opcao.font;
        paleta_ = opcao.palette.cacheKey();
        grupo_ = opcao.palette.currentColorGroup();
        medido_ = true;
    }
    if (celulas_.empty()) {
        linhas_ = modelo_.rowCount();
        colunas_ = modelo_.columnCount();
        celulas_.resize(static_cast<size_t>(linhas_) * static_cast<size_t>(colunas_));
    }
    const int r = indice.row(), k = indice.column();
    Celula& c = r < linhas_ && k < colunas_
                    ? celulas_[static_cast<size_t>(r) * static_cast<size_t>(colunas_) + static_cast<size_t>(k)]
                    : avulsa_;
    if (&c == &avulsa_ || !c.pronta || c.tamanho != opcao.rect.size()) Preencher(c, p, opcao, indice);
    return c;
}

void DelegadoGrade1::paint(QPainter* p, const QStyleOptionViewItem& opcao, const QModelIndex& indice) const {
    if (p->font() != opcao.font) p->setFont(opcao.font);
    const Celula& c = Preparar(p, opcao, indice);
    const int s = (opcao.state & QStyle::State_Selected) ? 1 : 0;
    p->fillRect(opcao.rect, c.fundo[s]);
    if (c.marca) DesenharMarcaConferencia(*p, opcao.rect);
    if (!c.temTexto) return;
    p->setPen(c.caneta[s]);
    const QPointF canto(opcao.rect.topLeft());
    auto desenhar = [&] {
        if (c.direta) glifos_.Desenhar(p, canto + c.base, c.codigos);
        else p->drawStaticText(canto + c.posicao, textosLentos_[static_cast<size_t>(c.lento)]);
    };
    if (!c.recortar) return desenhar();
    // Only a column too narrow even for the ellipsis gets here.
    p->save();
    p->setClipRect(QRectF(opcao.rect.adjusted(kMargem, 0, -kMargem, 0)), Qt::IntersectClip);
    desenhar();
    p->restore();
}

QSize DelegadoGrade1::sizeHint(const QStyleOptionViewItem& opcao, const QModelIndex& indice) const {
    const QSize base = QStyledItemDelegate::sizeHint(opcao, indice);
    if (!indice.isValid()) return base;
    const QString texto = modelo_.Texto(indice.row(), indice.column());
    const int largura = texto.isEmpty() ? 0 : static_cast<int>(std::ceil(QFontMetricsF(opcao.font).horizontalAdvance(texto)));
    return QSize(largura + 2 * kMargem, base.height());
}

bool DelegadoGrade1::helpEvent(QHelpEvent* evento, QAbstractItemView* vista, const QStyleOptionViewItem& opcao,
                               const QModelIndex& indice) {
    // A cell's own tooltip (a flag, the digits behind its band) carries its
    // value in full; otherwise a cut text shows whole.
    if (evento && vista && evento->type() == QEvent::ToolTip && Cortado(opcao, indice) &&
        !indice.data(Qt::ToolTipRole).isValid()) {
        QToolTip::showText(evento->globalPos(), modelo_.Texto(indice.row(), indice.column()), vista->viewport(),
                           opcao.rect);
        return true;
    }
    return QStyledItemDelegate::helpEvent(evento, vista, opcao, indice);
}

}  // namespace quodrel
