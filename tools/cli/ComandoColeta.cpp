// collect: the quarterly collection over every branch database, stopped by
// SIGINT or SIGTERM with the quarter as it was (exit 130 or 143), unless its
// rows were already written.
#include <iostream>
#include <set>

#include "Argumentos.h"
#include "SinaisDeParada.h"
#include "data/Erros.h"
#include "session/SessaoTrimestre.h"

namespace quodrel::cli {

int Coletar(const Argumentos& a) {
    const auto [q, y] = LerTrimestre(a);
    const int paralelo = a.opcoes.count("paralelo") ? Inteiro(a, "paralelo", 1, 64) : 0;
    Texto(a, "database", nullptr, nullptr);
    TCancelamento cancelamento;
    SinaisDeParada sinais(cancelamento);
    SessaoTrimestre sessao;
    sessao.DefinirUsuario(Usuario(a));
    Conectar(sessao, a);
    OpcoesColeta o;
    o.paralelo = paralelo;
    o.cancelamento = &cancelamento;
    std::set<std::string> iniciadas;
    o.progresso = [&iniciadas](const ProgressoColeta& p) {
        for (const auto& nome : p.emLeitura)
            if (iniciadas.insert(nome).second)
                std::cerr << "Filial " << iniciadas.size() << "/" << p.total << ": " << nome << "\n";
    };
    try {
        sessao.Coletar(q, y, o);
    } catch (const EErroCancelado&) {
        std::cerr << "quodrel-cli: Coleta cancelada. Nenhum dado foi alterado.\n";
        return 128 + (sinais.Recebido() ? sinais.Recebido() : SIGINT);
    }
    std::cerr << "Trimestre " << q << "/" << y << " atualizado.\n";
    return 0;
}

}  // namespace quodrel::cli
