// trimestre fechar | reabrir | situacao: a quarter closed for payment (after
// which nothing of it changes), reopened with a reason, or its state: a
// closed quarter whose rows no longer make its signature is exit 3.
#include <iostream>

#include "Argumentos.h"
#include "data/NomeTrimestre.h"
#include "data/Texto.h"
#include "report/TextoFechamento.h"
#include "session/SessaoTrimestre.h"

namespace quodrel::cli {

int FecharTrimestre(const Argumentos& a) {
    const auto [q, y] = LerTrimestre(a);
    Texto(a, "database", nullptr, nullptr);
    SessaoTrimestre sessao;
    sessao.DefinirUsuario(Usuario(a));
    Conectar(sessao, a);
    // Nobody is there to be asked: what the check of the figures flagged is said with the closing.
    const size_t sinalizados = sessao.Conferir(q, y).Sinalizacoes().size();
    const FechamentoTrimestre f = sessao.FecharTrimestre(q, y);
    std::cerr << NomeTrimestre(q, y) << " fechado em " << FormatarMomento(f.momento) << " por " << f.usuario
              << " (premiação total " << PremiacaoFechada(f.premiacaoTotal).toStdString() << ", " << f.filiais
              << (f.filiais == 1 ? " filial).\n" : " filiais).\n");
    if (sinalizados > 0)
        std::cerr << "Atenção: a conferência sinalizou " << sinalizados
                  << (sinalizados == 1 ? " valor" : " valores") << " do trimestre (quodrel-cli conferir os lista).\n";
    return 0;
}

int ReabrirTrimestre(const Argumentos& a) {
    const auto [q, y] = LerTrimestre(a);
    const std::string motivo = Texto(a, "motivo", nullptr, "");
    if (Aparar(motivo).empty()) throw ErroUso("reabrir pede --motivo com o motivo da reabertura");
    Texto(a, "database", nullptr, nullptr);
    SessaoTrimestre sessao;
    sessao.DefinirUsuario(Usuario(a));
    Conectar(sessao, a);
    sessao.ReabrirTrimestre(q, y, motivo);
    std::cerr << NomeTrimestre(q, y) << " reaberto.\n";
    return 0;
}

int SituacaoTrimestre(const Argumentos& a) {
    const auto [q, y] = LerTrimestre(a);
    Texto(a, "database", nullptr, nullptr);
    SessaoTrimestre sessao;
    Conectar(sessao, a);
    const SituacaoFechamento s = sessao.ConferirFechamento(q, y);
    if (!s.Fechado()) {
        std::cout << "aberto\n";
        return std::cout.flush() ? 0 : 1;
    }
    std::cout << "fechado em " << FormatarMomento(s.fechamento->momento) << " por " << s.fechamento->usuario;
    if (!s.Confere()) {
        std::cout << "; a assinatura não confere, mudou:";
        for (size_t i = 0; i < s.diferencas.size(); ++i) std::cout << (i ? ", " : " ") << s.diferencas[i];
    }
    std::cout << "\n";
    if (!std::cout.flush()) return 1;
    return s.Confere() ? 0 : 3;
}

}  // namespace quodrel::cli
