#pragma once
// A request to stop work that runs on other threads. Once set it stays set:
// every statement or transfer that a thread under it would start is refused,
// and the statements running on its attachments are interrupted by the server.
#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

namespace quodrel {

class TCancelamento {
public:
    TCancelamento() = default;
    TCancelamento(const TCancelamento&) = delete;
    TCancelamento& operator=(const TCancelamento&) = delete;

    // Safe from any thread, any number of times.
    void Cancelar() noexcept;
    bool Cancelado() const noexcept { return cancelado_.load(std::memory_order_acquire); }
    // Raises EErroCancelado once cancelled.
    void Verificar() const;

    // The attachments whose running statement a cancel interrupts (by handle
    // value: the owner detaches only after it removed its handle).
    void Registrar(uint32_t handle);
    void Desregistrar(uint32_t handle) noexcept;

    // A cancel of this one cancels filho as well (at once, if it already
    // happened) until Desvincular.
    void Vincular(TCancelamento& filho);
    void Desvincular(TCancelamento& filho) noexcept;

private:
    std::atomic<bool> cancelado_{false};
    std::mutex m_;
    std::vector<uint32_t> anexos_;
    std::vector<TCancelamento*> filhos_;
};

// The cancellation that the calling thread's work follows; null for none.
TCancelamento* CancelamentoAtual() noexcept;

// Puts a thread's work under a cancellation for the scope's life.
class EscopoCancelamento {
public:
    explicit EscopoCancelamento(TCancelamento* c) noexcept;
    ~EscopoCancelamento();
    EscopoCancelamento(const EscopoCancelamento&) = delete;
    EscopoCancelamento& operator=(const EscopoCancelamento&) = delete;

private:
    TCancelamento* anterior_;
};

}  // namespace quodrel
