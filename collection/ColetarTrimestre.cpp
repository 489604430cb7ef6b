#include "ColetarTrimestre.h"

#include <ctime>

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

TColeta::TColeta() : Tr_GFiliais(&DBFiliais) {
    Qry_GFiliais.SetDatabase(&DBFiliais);
    Qry_GFiliais.SetTransaction(&Tr_GFiliais);
}

std::vector<FilialColetada> TColeta::LerFiliais(const TVumoIBDatabase& central,
                                                const std::vector<FilialCadastro>& filiais, int q, int y,
                                                const OpcoesColeta& opcoes) {
    const ValoresPeriodo periodo = CalcularPeriodo(q, y);
    const Data hoje = opcoes.hoje ? opcoes.hoje() : HojeLocal();
    DBFiliais.CaminhoIni = central.CaminhoIni;
    std::vector<FilialColetada> lidas;
    lidas.reserve(filiais.size());
    const int total = static_cast<int>(filiais.size());
    for (int i = 0; i < total; ++i) {
        const FilialCadastro& f = filiais[static_cast<size_t>(i)];
        if (opcoes.progresso) opcoes.progresso(i + 1, total, f.nome);
        try {
            DBFiliais.SetConnected(false);
            DBFiliais.DatabaseName = f.db;
            DBFiliais.Params.Assign(central.Params);
            DBFiliais.SetConnected(true);
            lidas.push_back({f, LerFigurasFilial(DBFiliais, Qry_GFiliais, Tr_GFiliais, periodo, f.rentCusto, hoje)});
        } catch (...) {
            RelancarComFilial(f);
        }
        if (opcoes.processarMensagens) opcoes.processarMensagens();
    }
    return lidas;
}

}  // namespace quodrel
