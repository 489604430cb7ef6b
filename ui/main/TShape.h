#pragma once
#include <QFrame>
#include <cstdint>

class QLabel;

namespace quodrel {

// A rectangle filled with a Windows colour value, with a right-aligned value
// label drawn over it.
class TShape : public QFrame {
    Q_OBJECT
public:
    TShape(const QString& nome, const QString& nomeValor, QWidget* pai);
    uint32_t Cor() const { return cor_; }
    void SetCor(uint32_t cor);
    QLabel* Valor() const { return valor_; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    uint32_t cor_ = 16777215;  // white until a band test first matches
    QLabel* valor_;
};

}  // namespace quodrel
