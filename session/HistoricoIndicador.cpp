/*
 * Gathers rows into one list of points per drawn branch over a shared axis of quarters, then cuts
 * each list where quarters are missing. Ler passes each row to Acrescentar, which gets the axis
 * position from Posicao, and Trechos works on the points stored. Positions are given by first
 * appearance, so rows must arrive in chronological order.
 */
#include "HistoricoIndicador.h"

namespace quodrel {

HistoricoIndicador::HistoricoIndicador(std::vector<std::string> filiais)
    : filiais_(std::move(filiais)), pontos_(filiais_.size()) {}

void HistoricoIndicador::Limpar() {
    for (auto& p : pontos_) p.clear();
    trimestres_.clear();
    posicoes_.clear();
}

int HistoricoIndicador::Posicao(int trimestre, int ano) {
    // The size before the label is added is the index it will have, so map and labels stay in
    // step.
    const auto [it, nova] = posicoes_.try_emplace({ano, trimestre}, static_cast<int>(trimestres_.size()));
    if (nova) trimestres_.push_back(std::to_string(trimestre) + "/" + std::to_string(ano));
    return it->second;
}

void HistoricoIndicador::Acrescentar(std::string_view filial, int trimestre, int ano, double valor) {
    const int posicao = Posicao(trimestre, ano);
    for (size_t i = 0; i < filiais_.size(); ++i)
        if (filiais_[i] == filial) pontos_[i].push_back({posicao, valor});
}

void HistoricoIndicador::Ler(TDataSetMemoria& ds, std::string_view coluna) {
    for (ds.First(); !ds.Eof(); ds.Next()) {
        const TCampo& v = ds.FieldByName(coluna);
        Acrescentar(ds.FieldByName("FILIAL").AsString(), ds.FieldByName("TRIMESTRE").AsInteger(),
                    ds.FieldByName("ANO").AsInteger(), v.IsNull() ? 0.0 : v.AsFloat());
    }
}

std::vector<std::vector<PontoHistorico>> HistoricoIndicador::Trechos(size_t linha) const {
    std::vector<std::vector<PontoHistorico>> r;
    for (const PontoHistorico& p : pontos_.at(linha)) {
        // Positions 0, 1 and 3 give two runs, {0, 1} and {3}.
        if (r.empty() || p.posicao != r.back().back().posicao + 1) r.emplace_back();
        r.back().push_back(p);
    }
    return r;
}

}  // namespace quodrel
