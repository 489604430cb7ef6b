#pragma once
// A small read-only window with the explanation of one results cell.
#include <QDialog>

#include "scoring/RastroCalculo.h"
#include "session/Historico.h"

class QTextBrowser;

namespace quodrel {

class TPainelExplicacao : public QDialog {
    Q_OBJECT
public:
    TPainelExplicacao(const RastroLinha& rastro, const QString& filial, int indicador, QWidget* pai = nullptr,
                      const AlteracoesCelula& alteracoes = {});
    QString Texto() const;

private:
    QTextBrowser* TextoExplicacao_;
};

}  // namespace quodrel
