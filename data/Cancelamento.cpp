/*
 * Passes a stop request from any thread to the registered attachments and linked children.
 * Cancelar sets a lasting flag and interrupts what is running, Verificar turns the flag into an
 * exception, and EscopoCancelamento sets the thread-local pointer that tells a thread which
 * cancellation it follows.
 */
#include "Cancelamento.h"

#include <ibase.h>

#include <algorithm>

#include "Erros.h"

namespace quodrel {

namespace {
thread_local TCancelamento* tAtual = nullptr;
}

void TCancelamento::Cancelar() noexcept {
    std::lock_guard<std::mutex> l(m_);
    cancelado_.store(true, std::memory_order_release);
    for (uint32_t h : anexos_) {
        ISC_STATUS_ARRAY st{};
        isc_db_handle handle = h;
        // The statement running there fails with the server's "cancelled";
        // an attachment with nothing running is not affected.
        fb_cancel_operation(st, &handle, fb_cancel_raise);
    }
    for (TCancelamento* f : filhos_) f->Cancelar();
}

void TCancelamento::Vincular(TCancelamento& filho) {
    // Under the lock, either Cancelar finds the new child in the list or this call sees the flag,
    // so no cancel is missed.
    std::lock_guard<std::mutex> l(m_);
    filhos_.push_back(&filho);
    if (Cancelado()) filho.Cancelar();
}

void TCancelamento::Desvincular(TCancelamento& filho) noexcept {
    std::lock_guard<std::mutex> l(m_);
    if (const auto it = std::find(filhos_.begin(), filhos_.end(), &filho); it != filhos_.end()) filhos_.erase(it);
}

void TCancelamento::Verificar() const {
    if (Cancelado()) throw EErroCancelado();
}

void TCancelamento::Registrar(uint32_t handle) {
    std::lock_guard<std::mutex> l(m_);
    anexos_.push_back(handle);
}

void TCancelamento::Desregistrar(uint32_t handle) noexcept {
    // Waits for a Cancelar in progress, so once this returns the handle is no longer being used
    // there.
    std::lock_guard<std::mutex> l(m_);
    if (const auto it = std::find(anexos_.begin(), anexos_.end(), handle); it != anexos_.end()) anexos_.erase(it);
}

TCancelamento* CancelamentoAtual() noexcept { return tAtual; }

// Keeps the previous pointer so that nested scopes restore the outer cancellation.
EscopoCancelamento::EscopoCancelamento(TCancelamento* c) noexcept : anterior_(tAtual) { tAtual = c; }
EscopoCancelamento::~EscopoCancelamento() { tAtual = anterior_; }

}  // namespace quodrel
