#pragma once
// What the results grid's colours mean for the quarter on screen, as the
// "Legenda" button beside the summary panel opens it: one line per colour, a
// sample of it, its name and what it says, in report/Legenda's words.
#include <QFrame>
#include <vector>

#include "report/Legenda.h"

namespace quodrel {

class PainelLegenda : public QFrame {
    Q_OBJECT
public:
    explicit PainelLegenda(QWidget* pai);
    // The lines shown, replaced.
    void Preencher(const std::vector<ItemLegenda>& itens);
    // Shown above the widget (the bottom bar's button), inside its screen.
    void AbrirSobre(QWidget* botao);
};

}  // namespace quodrel
