#pragma once
// SIGINT and SIGTERM, blocked in every thread of the process and taken by
// one thread of their own, which cancels the run: the first one stops it
// cleanly, a second one ends the process at once (the server then rolls back
// what was not committed).
#include <pthread.h>

#include <atomic>
#include <csignal>
#include <thread>

#include "data/Cancelamento.h"

namespace quodrel::cli {

class SinaisDeParada {
public:
    explicit SinaisDeParada(TCancelamento& c);
    SinaisDeParada(const SinaisDeParada&) = delete;
    SinaisDeParada& operator=(const SinaisDeParada&) = delete;
    ~SinaisDeParada();
    // The signal that cancelled the run; 0 for none.
    int Recebido() const { return recebido_.load(); }

private:
    TCancelamento& cancelamento_;
    sigset_t sinais_{}, anterior_{};
    std::atomic<bool> fim_{false};
    std::atomic<int> recebido_{0};
    std::thread vigia_;
};

}  // namespace quodrel::cli
