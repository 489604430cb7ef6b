#include "SinaisDeParada.h"

#include <pthread.h>

#include <cstdlib>

namespace quodrel::cli {

SinaisDeParada::SinaisDeParada(TCancelamento& c) : cancelamento_(c) {
    sigemptyset(&sinais_);
    sigaddset(&sinais_, SIGINT);
    sigaddset(&sinais_, SIGTERM);
    // The thread's own wake-up at the end, so that the program exits as soon
    // as it is done instead of at the thread's next look.
    sigaddset(&sinais_, SIGUSR1);
    pthread_sigmask(SIG_BLOCK, &sinais_, &anterior_);
    vigia_ = std::thread([this] {
        while (!fim_.load()) {
            int s = 0;
            if (sigwait(&sinais_, &s) != 0 || (s != SIGINT && s != SIGTERM)) continue;
            if (recebido_.load() != 0) std::_Exit(128 + s);
            recebido_.store(s);
            cancelamento_.Cancelar();
        }
    });
}

SinaisDeParada::~SinaisDeParada() {
    fim_.store(true);
    pthread_kill(vigia_.native_handle(), SIGUSR1);
    vigia_.join();
    pthread_sigmask(SIG_SETMASK, &anterior_, nullptr);
}

}  // namespace quodrel::cli
