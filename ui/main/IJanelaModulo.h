#pragma once
// What the module's entry points ask of its main window.
#include <QString>
#include <functional>

class QWidget;

namespace quodrel {

class SessaoTrimestre;

class IJanelaModulo {
public:
    virtual ~IJanelaModulo() = default;
    virtual QWidget* Widget() = 0;
    virtual SessaoTrimestre& Sessao() = 0;
    virtual void SetCaption(const QString& legenda) = 0;
    // The quarter of today selected and opened.
    virtual void AbrirTrimestreAtual() = 0;
    // The first page, the grid's titles styled, the window filling its parent and active.
    virtual void Exibir() = 0;
    // Fills the parent's client area again (the host moved or resized it).
    virtual void MostrarMaximizado() = 0;
    // Run by FormClose after the connection is closed.
    virtual void AoFechar(std::function<void()> f) = 0;
};

}  // namespace quodrel
