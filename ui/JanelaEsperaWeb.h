#pragma once
#include <memory>

#include "data/JanelaEspera.h"

class QWidget;

namespace quodrel {

// "Conectando ao WebServer": a yellow borderless window at the bottom left
// of the screen, on top of all others, that never takes the focus.
class JanelaEsperaWeb : public IJanelaEspera {
public:
    JanelaEsperaWeb();
    ~JanelaEsperaWeb() override;
    QWidget* Janela() const { return janela_.get(); }

private:
    std::unique_ptr<QWidget> janela_;
};

}  // namespace quodrel
