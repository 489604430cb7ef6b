/*
 * Reads the figures of many branches with a small pool of threads and returns them in the order of
 * the list received. LerFiliais starts the readers, which claim branch indexes from an atomic
 * counter and store each result in that branch's own slot. Meanwhile the calling thread waits on a
 * condition variable, reports progress and runs the caller's callbacks. A failure cancels a token
 * shared by the readers, and the error to raise is chosen only after they are all joined.
 */
#include "ColetarTrimestre.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <ctime>
#include <exception>
#include <mutex>
#include <optional>
#include <set>
#include <thread>

#include "data/Erros.h"

namespace quodrel {

Data HojeLocal() {
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    return DataDe(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

void RelancarComFilial(const FilialCadastro& f) {
    RelancarComPrefixo("Filial " + f.nome + " (" + f.db + "): ", TipoErro::Coleta);
}

// With no request, 20 branches on 16 cores give min(20, 16, 8) = 8; a request of 50 for 3 branches
// gives 3. The early return matters because clamp needs its lower bound not to exceed the upper
// one.
int FiliaisAoMesmoTempo(int pedido, int filiais) {
    if (filiais <= 0) return 0;
    int n = pedido;
    if (n <= 0) {
        const int nucleos = static_cast<int>(std::thread::hardware_concurrency());
        n = std::min({filiais, nucleos > 0 ? nucleos : 1, 8});
    }
    return std::clamp(n, 1, filiais);
}

TLeitorFilial::TLeitorFilial() { Qry_GFiliais.SetDatabase(&DBFiliais); }

// The previous branch's connection is closed before the settings change. The new one stays open on
// return, until the next call or the end of the reader closes it.
FigurasFilial TLeitorFilial::Ler(const TVumoIBDatabase& central, const FilialCadastro& f,
                                 const ValoresPeriodo& periodo, Data hoje) {
    DBFiliais.SetConnected(false);
    DBFiliais.CaminhoIni = central.CaminhoIni;
    DBFiliais.DatabaseName = f.db;
    DBFiliais.Params.Assign(central.Params);
    DBFiliais.SetConnected(true);
    return LerFigurasFilial(DBFiliais, Qry_GFiliais, periodo, f.rentCusto, hoje);
}

namespace {

// What the readers share with the thread that runs the run.
struct Andamento {
    // Guards every other field of this struct.
    std::mutex m;
    std::condition_variable mudou;
    // Set under the lock with each change, so a notification sent while the main thread is not
    // waiting is still noticed.
    bool novidade = false;
    int ativos = 0;
    int concluidas = 0;
    std::set<size_t> emLeitura;
    struct Falha {
        size_t filial;
        std::exception_ptr erro;
        bool depoisDaParada;  // raised once the readers were already being stopped
    };
    std::vector<Falha> falhas;
};

}  // namespace

std::vector<FilialColetada> TColeta::LerFiliais(const TVumoIBDatabase& central,
                                                const std::vector<FilialCadastro>& filiais, int q, int y,
                                                const OpcoesColeta& opcoes) {
    const ValoresPeriodo periodo = CalcularPeriodo(q, y);
    // Taken once, so a run that crosses midnight uses one date for every branch.
    const Data hoje = opcoes.hoje ? opcoes.hoje() : HojeLocal();
    const size_t total = filiais.size();
    const int leitores = FiliaisAoMesmoTempo(opcoes.paralelo, static_cast<int>(total));
    if (opcoes.cancelamento) opcoes.cancelamento->Verificar();

    // Each index is claimed by a single reader, so the slots need no lock; they are read back only
    // after the joins.
    std::vector<std::optional<FigurasFilial>> figuras(total);
    std::atomic<size_t> proxima{0};
    // Stops every reader: a cancel of the caller's, or a failure of one reader.
    TCancelamento parada;
    // Declared after parada and so destroyed before it, which keeps the caller's token from
    // holding a link to a dead object.
    struct Vinculo {
        TCancelamento* pai;
        TCancelamento& filho;
        ~Vinculo() {
            if (pai) pai->Desvincular(filho);
        }
    } vinculo{opcoes.cancelamento, parada};
    if (opcoes.cancelamento) opcoes.cancelamento->Vincular(parada);
    Andamento a;

    auto ler = [&] {
        EscopoCancelamento escopo(&parada);
        TLeitorFilial leitor;
        for (;;) {
            const size_t i = proxima.fetch_add(1);
            if (i >= total || parada.Cancelado()) break;
            {
                std::lock_guard<std::mutex> l(a.m);
                a.emLeitura.insert(i);
                a.novidade = true;
            }
            a.mudou.notify_all();
            std::exception_ptr erro;
            try {
                try {
                    figuras[i] = leitor.Ler(central, filiais[i], periodo, hoje);
                } catch (...) {
                    RelancarComFilial(filiais[i]);
                }
            } catch (...) {
                erro = std::current_exception();
            }
            {
                std::lock_guard<std::mutex> l(a.m);
                a.emLeitura.erase(i);
                ++a.concluidas;
                // The flag is read before this reader cancels parada below. In the opposite order,
                // the failure that caused the stop would look like a consequence of it.
                if (erro) a.falhas.push_back({i, erro, parada.Cancelado()});
                a.novidade = true;
            }
            if (erro) parada.Cancelar();
            a.mudou.notify_all();
        }
        // An exception leaving a thread function would terminate the process.
        try {
            leitor.DBFiliais.SetConnected(false);
        } catch (...) {
        }
        {
            std::lock_guard<std::mutex> l(a.m);
            --a.ativos;
            a.novidade = true;
        }
        a.mudou.notify_all();
    };

    // However this thread leaves (its callbacks may raise), the readers are
    // stopped and waited for.
    struct Leitores {
        TCancelamento& parada;
        std::vector<std::thread> threads;
        ~Leitores() {
            parada.Cancelar();
            for (auto& t : threads)
                if (t.joinable()) t.join();
        }
    } grupo{parada, {}};
    grupo.threads.reserve(static_cast<size_t>(leitores));
    for (int n = 0; n < leitores; ++n) {
        {
            // Counted before the thread starts, so the loop below cannot see zero while a started
            // reader has yet to run.
            std::lock_guard<std::mutex> l(a.m);
            ++a.ativos;
        }
        try {
            grupo.threads.emplace_back(ler);
        } catch (...) {
            // If the system refuses another thread, the run goes on with those already started and
            // fails only when there are none.
            std::lock_guard<std::mutex> l(a.m);
            --a.ativos;
            if (grupo.threads.empty()) throw;
            break;
        }
    }

    // The count of -1 matches no real state, so the first turn always reports, even for an empty
    // list.
    ProgressoColeta mostrado{-1, 0, {}, false, false};
    for (;;) {
        ProgressoColeta agora;
        bool acabou;
        {
            std::unique_lock<std::mutex> l(a.m);
            // The 20 ms limit keeps processarMensagens running while a slow branch changes
            // nothing.
            a.mudou.wait_for(l, std::chrono::milliseconds(20), [&] { return a.novidade; });
            a.novidade = false;
            agora.concluidas = a.concluidas;
            agora.total = static_cast<int>(total);
            for (const size_t i : a.emLeitura) agora.emLeitura.push_back(filiais[i].nome);
            acabou = a.ativos == 0;
        }
        // Called outside the lock, so a slow callback does not hold up the readers.
        if (opcoes.progresso && !(agora == mostrado)) {
            opcoes.progresso(agora);
            mostrado = agora;
        }
        if (acabou) break;
        if (opcoes.processarMensagens) opcoes.processarMensagens();
    }
    for (auto& t : grupo.threads) t.join();

    // The failure that caused the stop, of the earliest branch when several
    // failed on their own; the readers' errors from being stopped count only
    // when nothing else failed and nobody cancelled.
    std::sort(a.falhas.begin(), a.falhas.end(), [](const auto& x, const auto& z) { return x.filial < z.filial; });
    // If branch 5 fails first and branch 2 is then interrupted, the sorted list is 2 (after the
    // stop), 5 (before it), and the error of 5 is raised.
    for (const auto& f : a.falhas)
        if (!f.depoisDaParada) std::rethrow_exception(f.erro);
    if (opcoes.cancelamento && opcoes.cancelamento->Cancelado()) throw EErroCancelado();
    if (!a.falhas.empty()) std::rethrow_exception(a.falhas.front().erro);

    std::vector<FilialColetada> lidas;
    lidas.reserve(total);
    for (size_t i = 0; i < total; ++i) {
        if (!figuras[i]) throw EErroColeta("Filial " + filiais[i].nome + " não foi lida");
        lidas.push_back({filiais[i], *figuras[i]});
    }
    return lidas;
}

}  // namespace quodrel
