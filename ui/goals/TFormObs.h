#pragma once
// The observation dialog of one branch: its free text for the quarter.
#include <QDialog>
#include <functional>
#include <string>

class QPlainTextEdit;
class QPushButton;

namespace quodrel {

class TFormObs : public QDialog {
    Q_OBJECT
public:
    TFormObs(const std::string& filial, const std::string& obs, QWidget* pai = nullptr);

    // Run by "OK" with the text; the dialog closes with OK only when it
    // returns. An error leaves the dialog open with what was typed.
    std::function<void(const std::string&)> Gravar;

    // The text, its lines joined by CR LF as the module has always stored them.
    std::string Texto() const;
    // For a quarter that is closed: the dialog still shows what it holds,
    // but "OK" is off, its tooltip saying why.
    void SomenteLeitura(const QString& motivo);

protected:
    void showEvent(QShowEvent* e) override;

private:
    QPlainTextEdit* MObs;
    QPushButton* BtOk;
};

}  // namespace quodrel
