/*
 * Shows a cell's explanation as HTML in a read-only text view. The constructor does all the work:
 * the ruler, if the cell has one, is drawn into an image stored in the text's document, and the
 * HTML refers to it by the address kRegua. Texto and ImagemRegua read back from that document.
 */
#include "TPainelExplicacao.h"

#include <QDialogButtonBox>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "TextoExplicacao.h"
#include "report/Regua.h"
#include "ui/FonteArial.h"

namespace quodrel {

TPainelExplicacao::TPainelExplicacao(const RastroLinha& rastro, const QString& filial, int indicador, QWidget* pai,
                                     const AlteracoesCelula& alteracoes)
    : QDialog(pai) {
    setObjectName(QStringLiteral("PainelExplicacao"));
    setWindowTitle(QStringLiteral("Explicação da célula"));
    // Qt deletes the dialog when it closes, so it must be created with new and not used
    // afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(560, indicador >= 0 ? 520 : 620);
    auto* l = new QVBoxLayout(this);
    TextoExplicacao_ = new QTextBrowser(this);
    TextoExplicacao_->setObjectName(QStringLiteral("TextoExplicacao"));
    TextoExplicacao_->setReadOnly(true);
    TextoExplicacao_->setOpenLinks(false);
    // The arguments are evaluated first, so the ruler is already in the document when the HTML
    // that names it is set. The text view must therefore exist before this call.
    TextoExplicacao_->setHtml(
        TextoExplicacao(rastro, filial, indicador, QLocale(), alteracoes, DesenharReguaDoIndicador(rastro, indicador)));
    l->addWidget(TextoExplicacao_);
    auto* botoes = new QDialogButtonBox(QDialogButtonBox::Close, this);
    botoes->button(QDialogButtonBox::Close)->setText(QStringLiteral("Fechar"));
    // A Close button has the reject role, so its click arrives as rejected.
    connect(botoes, &QDialogButtonBox::rejected, this, &QDialog::reject);
    l->addWidget(botoes);
}

QString TPainelExplicacao::Texto() const { return TextoExplicacao_->toPlainText(); }

QImage TPainelExplicacao::ImagemRegua() const {
    return TextoExplicacao_->document()->resource(QTextDocument::ImageResource, QUrl(QString::fromLatin1(kRegua))).value<QImage>();
}

QString TPainelExplicacao::DesenharReguaDoIndicador(const RastroLinha& rastro, int indicador) {
    if (indicador < 0 || static_cast<size_t>(indicador) >= kNumIndicadores) return {};
    const auto regua = ReguaDoIndicador(kIndicadores[static_cast<size_t>(indicador)],
                                        rastro.indicadores[static_cast<size_t>(indicador)]);
    if (!regua) return {};
    const qreal escala = devicePixelRatioF();
    // At a screen ratio of 1.5 the image has 750 by 90 real pixels, while the painter still works
    // in units of 500 by 60, so the ruler stays sharp at the same size.
    QImage imagem(QSize(kLarguraRegua, kAlturaRegua) * escala, QImage::Format_ARGB32_Premultiplied);
    imagem.setDevicePixelRatio(escala);
    imagem.fill(Qt::white);
    {
        // The block ends the painting before the finished image is handed to the document.
        QPainter p(&imagem);
        p.setRenderHint(QPainter::Antialiasing);
        p.setFont(Arial(11));
        DesenharReguaComValores(p, QRectF(4, 2, kLarguraRegua - 8, kAlturaRegua - 4), *regua, QLocale());
    }
    const QString endereco = QString::fromLatin1(kRegua);
    TextoExplicacao_->document()->addResource(QTextDocument::ImageResource, QUrl(endereco), imagem);
    return endereco;
}

}  // namespace quodrel
