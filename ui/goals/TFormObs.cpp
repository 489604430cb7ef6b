/*
 * Shows a branch's text in a small fixed-size window and hands it to Gravar on OK. Line ends are
 * converted on the way in and back again on the way out, so a text stored with CR LF that is not
 * edited returns with the same line ends.
 */
#include "TFormObs.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "CentralizarNaTela.h"
#include "ui/TratadorErros.h"

namespace quodrel {

TFormObs::TFormObs(const std::string& filial, const std::string& obs, QWidget* pai) : QDialog(pai) {
    setObjectName(QStringLiteral("FormObs"));
    setWindowTitle(QStringLiteral("Observações"));
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(324, 205);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(4, 4, 4, 4);
    MObs = new QPlainTextEdit(this);
    MObs->setObjectName(QStringLiteral("MObs"));
    // Stored lines end in CR LF; the edit's lines end in LF.
    QString texto = QString::fromStdString(obs);
    texto.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    MObs->setPlainText(texto);
    l->addWidget(MObs, 1);
    BtOk = new QPushButton(QStringLiteral("OK"), this);
    BtOk->setObjectName(QStringLiteral("BtOk"));
    l->addWidget(BtOk, 0, Qt::AlignRight);
    ConectarProtegido(BtOk, &QPushButton::clicked, this, [this] {
        if (Gravar) Gravar(Texto());
        // Reached only when Gravar has returned or none was set; an exception from it leaves the
        // window open.
        accept();
    });
    setWindowTitle(QString::fromStdString(filial));
}

void TFormObs::SomenteLeitura(const QString& motivo) {
    // Read-only instead of disabled, so a long text can still be scrolled, selected and copied.
    MObs->setReadOnly(true);
    BtOk->setEnabled(false);
    BtOk->setToolTip(motivo);
}

std::string TFormObs::Texto() const {
    QString t = MObs->toPlainText();
    // toPlainText separates lines with LF alone, so no CR is doubled here.
    t.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    return t.toStdString();
}

void TFormObs::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (!e->spontaneous()) {
        CentralizarNaTela(this);
        MObs->setFocus(Qt::OtherFocusReason);
    }
}

}  // namespace quodrel
