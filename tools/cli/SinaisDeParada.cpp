#include "SinaisDeParada.h"

#include <time.h>

#include <cstdlib>

namespace quodrel::cli {

SinaisDeParada::SinaisDeParada(TCancelamento& c) : cancelamento_(c) {
    sigemptyset(&sinais_);
    sigaddset(&sinais_, SIGINT);
    sigaddset(&sinais_, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &sinais_, &anterior_);
    vigia_ = std::thread([this] {
        const timespec espera{0, 100'000'000};
        while (!fim_.load()) {
            const int s = sigtimedwait(&sinais_, nullptr, &espera);
            if (s != SIGINT && s != SIGTERM) continue;
            if (recebido_.load() != 0) std::_Exit(128 + s);
            recebido_.store(s);
            cancelamento_.Cancelar();
        }
    });
}

SinaisDeParada::~SinaisDeParada() {
    fim_.store(true);
    vigia_.join();
    pthread_sigmask(SIG_SETMASK, &anterior_, nullptr);
}

}  // namespace quodrel::cli
