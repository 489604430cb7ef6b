// historico: the change history, newest first, as CSV.
#include <iostream>

#include "Argumentos.h"
#include "session/SessaoTrimestre.h"
#include "tools/Csv.h"

namespace quodrel::cli {

int Historico(const Argumentos& a) {
    FiltroHistorico f;
    const bool comTrimestre = a.opcoes.count("quarter"), comAno = a.opcoes.count("year");
    if (comTrimestre != comAno) throw ErroUso("--quarter e --year vão juntos");
    if (comTrimestre) {
        const TrimestreAno t = LerTrimestre(a);
        f.trimestre = t.trimestre;
        f.ano = t.ano;
    }
    if (const auto it = a.opcoes.find("filial"); it != a.opcoes.end()) f.filial = it->second;
    if (const auto it = a.opcoes.find("acao"); it != a.opcoes.end()) {
        bool conhecida = false;
        for (const auto acao : kAcoesHistorico) conhecida = conhecida || acao == it->second;
        if (!conhecida) throw ErroUso("--acao deve ser METAS, OBS, EXPECTATIVAS, PARAMETROS, COPIA ou COLETA");
        f.acao = it->second;
    }
    Texto(a, "database", nullptr, nullptr);
    SessaoTrimestre sessao;
    Conectar(sessao, a);
    if (!sessao.HistoricoAtivo()) {
        std::cerr << "quodrel-cli: " << kHistoricoDesativado << "\n";
        return 1;
    }
    std::cout << "ID,MOMENTO,USUARIO,ESTACAO,ACAO,TRIMESTRE,ANO,CHAVE,COLUNA,VALOR_ANTERIOR,VALOR_NOVO\r\n";
    auto opcional = [](const auto& v) { return v ? CelulaCsv(Valor(*v)) : std::string(); };
    for (const LinhaHistorico& l : sessao.LerHistorico(f))
        std::cout << l.id << "," << FormatarMomento(l.momento) << "," << CampoCsv(l.usuario) << ","
                  << CampoCsv(l.estacao) << "," << CampoCsv(l.acao) << "," << opcional(l.trimestre) << ","
                  << opcional(l.ano) << "," << CampoCsv(l.chave) << "," << CampoCsv(l.coluna) << ","
                  << opcional(l.anterior) << "," << opcional(l.novo) << "\r\n";
    std::cout.flush();
    return std::cout ? 0 : 1;
}

}  // namespace quodrel::cli
