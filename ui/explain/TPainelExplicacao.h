#pragma once
// A small read-only window with the explanation of one results cell.
#include <QDialog>
#include <QImage>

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
    // The indicator's band ruler as the panel shows it above the numbers;
    // null for a cell of no indicator, or one the calculation kept no
    // thresholds for.
    QImage ImagemRegua() const;

    // The ruler's size in the panel, in pixels.
    static constexpr int kLarguraRegua = 500, kAlturaRegua = 60;

private:
    // Draws the cell's indicator's ruler into the text's document; its
    // address there, empty when there is none.
    QString DesenharReguaDoIndicador(const RastroLinha& rastro, int indicador);
    static constexpr const char* kRegua = "regua:indicador";

    QTextBrowser* TextoExplicacao_;
};

}  // namespace quodrel
