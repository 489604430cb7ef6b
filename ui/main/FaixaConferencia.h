#pragma once
// The line under the results grid that tells what the check of the
// collected figures found, with a button for the list; out of sight while
// nothing is flagged.
#include <QWidget>

class QLabel;
class QPushButton;

namespace quodrel {

class FaixaConferencia : public QWidget {
    Q_OBJECT
public:
    explicit FaixaConferencia(QWidget* pai = nullptr);
    // Empty: nothing to say, and the line hides.
    void Mostrar(const QString& mensagem);
    QString Mensagem() const;

signals:
    void Ver();

private:
    QLabel* LConferencia;
    QPushButton* BtVerConferencia;
};

}  // namespace quodrel
