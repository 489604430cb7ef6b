#pragma once
// One indicator's history as the chart draws it: every quarter the rows
// cover, in their order, on one shared axis, and for each drawn branch the
// points it has. A branch without a row for a quarter has no point there, so
// its line shows a gap instead of sliding its later points onto other
// quarters.
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/TDataSetMemoria.h"

namespace quodrel {

struct PontoHistorico {
    int posicao;   // on the shared axis
    double valor;
    friend bool operator==(const PontoHistorico&, const PontoHistorico&) = default;
};

class HistoricoIndicador {
public:
    // The FILIAL values drawn, one line each, matched exactly (case included).
    explicit HistoricoIndicador(std::vector<std::string> filiais);

    // No quarters and no points; the branches stay.
    void Limpar();

    // One row, in the statement's order. A row of a branch that is not drawn
    // still puts its quarter on the axis.
    void Acrescentar(std::string_view filial, int trimestre, int ano, double valor);

    // Every row of the dataset from its first, the value read from coluna
    // (NULL reads 0). A row that cannot be read ends the reading with its
    // error, keeping what the rows before it added.
    void Ler(TDataSetMemoria& ds, std::string_view coluna);

    // Labels of the axis positions, "q/yyyy".
    const std::vector<std::string>& Trimestres() const { return trimestres_; }
    size_t Linhas() const { return filiais_.size(); }
    const std::string& Filial(size_t linha) const { return filiais_.at(linha); }
    const std::vector<PontoHistorico>& Pontos(size_t linha) const { return pontos_.at(linha); }

    // The runs of consecutive axis positions of a line: each is drawn as one
    // stroke, the gaps between them are quarters without a row.
    std::vector<std::vector<PontoHistorico>> Trechos(size_t linha) const;

private:
    int Posicao(int trimestre, int ano);

    std::vector<std::string> filiais_;
    std::vector<std::vector<PontoHistorico>> pontos_;
    std::vector<std::string> trimestres_;
    std::map<std::pair<int, int>, int> posicoes_;  // (year, quarter) -> axis position
};

}  // namespace quodrel
