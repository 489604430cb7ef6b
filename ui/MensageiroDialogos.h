#pragma once
#include <QPointer>
#include <QWidget>

#include "data/Mensageiro.h"

namespace quodrel {

// Modal message dialogs over the main window: information and error with OK,
// confirmation with Yes and No.
class MensageiroDialogos : public IMensageiro {
public:
    explicit MensageiroDialogos(QWidget* pai) : pai_(pai) {}
    void Informacao(const std::string& texto) override;
    void Erro(const std::string& texto) override;
    bool Confirmacao(const std::string& texto) override;

private:
    QPointer<QWidget> pai_;
};

}  // namespace quodrel
