#include "TPainelExplicacao.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "TextoExplicacao.h"

namespace quodrel {

TPainelExplicacao::TPainelExplicacao(const RastroLinha& rastro, const QString& filial, int indicador, QWidget* pai,
                                     const AlteracoesCelula& alteracoes)
    : QDialog(pai) {
    setObjectName(QStringLiteral("PainelExplicacao"));
    setWindowTitle(QStringLiteral("Explicação da célula"));
    setAttribute(Qt::WA_DeleteOnClose);
    resize(560, indicador >= 0 ? 520 : 620);
    auto* l = new QVBoxLayout(this);
    TextoExplicacao_ = new QTextBrowser(this);
    TextoExplicacao_->setObjectName(QStringLiteral("TextoExplicacao"));
    TextoExplicacao_->setReadOnly(true);
    TextoExplicacao_->setOpenLinks(false);
    TextoExplicacao_->setHtml(TextoExplicacao(rastro, filial, indicador, QLocale(), alteracoes));
    l->addWidget(TextoExplicacao_);
    auto* botoes = new QDialogButtonBox(QDialogButtonBox::Close, this);
    botoes->button(QDialogButtonBox::Close)->setText(QStringLiteral("Fechar"));
    connect(botoes, &QDialogButtonBox::rejected, this, &QDialog::reject);
    l->addWidget(botoes);
}

QString TPainelExplicacao::Texto() const { return TextoExplicacao_->toPlainText(); }

}  // namespace quodrel
