#pragma once
// The one place where errors raised inside the module's event handling are
// caught. Qt does not catch exceptions in event handlers, so every signal
// connection and event override of the module's windows runs through
// Protegido, which hands any error to the handler the main window installed
// (TratarExcecao) instead of letting it cross Qt's event loop.
#include <QObject>
#include <exception>
#include <functional>
#include <type_traits>
#include <utility>

namespace quodrel {

using TratadorExcecao = std::function<void(const std::exception&)>;

// The newest main window's handler replaces the one before; removing it
// (when that window goes) falls back to the one before it, if any.
void InstalarTratador(const QObject* dono, TratadorExcecao tratador);
void RemoverTratador(const QObject* dono);
void Despachar(const std::exception& e);
void DespacharDesconhecido();

template <typename F>
void Protegido(F&& f) noexcept {
    try {
        std::forward<F>(f)();
    } catch (const std::exception& e) {
        Despachar(e);
    } catch (...) {
        DespacharDesconhecido();
    }
}

// connect() whose slot runs under Protegido.
template <typename Emissor, typename Sinal, typename F>
QMetaObject::Connection ConectarProtegido(Emissor* emissor, Sinal sinal, QObject* contexto, F f) {
    return QObject::connect(emissor, sinal, contexto, [f = std::move(f)](auto&&... args) mutable {
        Protegido([&] {
            // A slot may take the signal's arguments or none of them.
            if constexpr (std::is_invocable_v<F&, decltype(args)...>) f(std::forward<decltype(args)>(args)...);
            else f();
        });
    });
}

}  // namespace quodrel
