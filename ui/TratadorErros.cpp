/*
 * Keeps a stack of error handlers keyed by owner and passes a reported exception to the newest
 * one; with none installed the error is only logged.
 */
#include "TratadorErros.h"

#include <QDebug>
#include <stdexcept>
#include <vector>

namespace quodrel {

namespace {
std::vector<std::pair<const QObject*, TratadorExcecao>>& Pilha() {
    static std::vector<std::pair<const QObject*, TratadorExcecao>> p;
    return p;
}
}  // namespace

void InstalarTratador(const QObject* dono, TratadorExcecao tratador) {
    // Keeps one entry per owner and moves an owner that installs again to the top.
    RemoverTratador(dono);
    Pilha().emplace_back(dono, std::move(tratador));
}

void RemoverTratador(const QObject* dono) {
    auto& p = Pilha();
    std::erase_if(p, [dono](const auto& e) { return e.first == dono; });
}

void Despachar(const std::exception& e) {
    auto& p = Pilha();
    if (p.empty()) {
        qWarning("Quodrel: erro sem tratador: %s", e.what());
        return;
    }
    // The handler itself must not throw back into Qt.
    try {
        // Called through a copy, so a handler that removes or replaces itself does not destroy the
        // function still running.
        auto tratador = p.back().second;
        tratador(e);
    } catch (const std::exception& outro) {
        qWarning("Quodrel: erro ao tratar erro: %s", outro.what());
    } catch (...) {
    }
}

void DespacharDesconhecido() { Despachar(std::runtime_error("Erro desconhecido")); }

}  // namespace quodrel
