#pragma once
// The check of a quarter's collected figures, each branch's against its own
// figures of the quarters before (kRegrasFiguras), over rows read elsewhere.
#include <array>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "RegrasConferencia.h"
#include "TrimestreVizinho.h"
#include "data/Valor.h"

namespace quodrel {

// A branch's stored row of one quarter: what the check reads of it.
struct LinhaConferencia {
    std::string filial;
    int trimestre = 0, ano = 0;
    std::optional<Data> atualizado;
    std::array<std::optional<double>, kNumFigurasConferidas> valores{};  // in kRegrasFiguras' order; empty: NULL
};

// One thing the check found.
struct Sinalizacao {
    std::string filial;
    int figura = -1;  // in kRegrasFiguras; -1 for "parado", which is said of the branch
    RegraConferencia regra = RegraConferencia::Zerado;
    std::optional<double> valor;                   // as stored; empty when NULL, and for "parado"
    std::optional<double> mediana, minimo, maximo;  // "fora do padrão": the median and the expected range
    // "zerado": the quarters of the history that had a value; "fora do padrão":
    // the quarters the median was taken over.
    int historico = 0;
    int trimestres = 0;        // how many quarters back the history reaches
    bool negativo = false;     // "impossível": below zero (otherwise a count with a fraction)
    // "parado": the quarter before, and when it and this one were collected.
    TrimestreAno anterior;
    std::optional<Data> coletaAnterior, coleta;

    // The stored column's name; empty for "parado".
    std::string_view Coluna() const;
};

// Every flag of a quarter, by branch name, then in kRegrasFiguras' order,
// "parado" last; a value has one flag at most (the first of impossível,
// zerado, fora do padrão that holds).
class ConferenciaTrimestre {
public:
    ConferenciaTrimestre() = default;
    ConferenciaTrimestre(int trimestre, int ano, const LimitesConferencia& limites, std::vector<Sinalizacao> sinalizacoes);

    int Trimestre() const { return trimestre_; }
    int Ano() const { return ano_; }
    const LimitesConferencia& Limites() const { return limites_; }
    const std::vector<Sinalizacao>& Sinalizacoes() const { return sinalizacoes_; }
    bool Vazia() const { return sinalizacoes_.empty(); }
    // The branches with a flag.
    size_t Filiais() const { return porFilial_.size(); }

    // The flags of one branch (the statement of a branch, the closing of a quarter).
    std::vector<Sinalizacao> DaFilial(std::string_view filial) const;
    // A branch's flags on one column; "parado" is on each figure it compares.
    std::vector<const Sinalizacao*> DaColuna(std::string_view filial, std::string_view coluna) const;

private:
    int trimestre_ = 0, ano_ = 0;
    LimitesConferencia limites_;
    std::vector<Sinalizacao> sinalizacoes_;
    std::map<std::string, std::vector<size_t>, std::less<>> porFilial_;
};

// The quarter and the limites.trimestres before it, the quarter first: what
// the check reads.
std::vector<TrimestreAno> TrimestresDaConferencia(int trimestre, int ano, const LimitesConferencia& limites);

// The check of every branch that has a row in the quarter; the rows may come
// in any order, and rows of other quarters than TrimestresDaConferencia's are
// not looked at.
ConferenciaTrimestre ConferirFiguras(const std::vector<LinhaConferencia>& linhas, int trimestre, int ano,
                                     const LimitesConferencia& limites = {});

// The median of some values (the mean of the two middle ones for an even
// count), which it reorders; 0 for none.
double Mediana(std::span<double> valores);

}  // namespace quodrel
