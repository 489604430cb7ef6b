#pragma once
// The one formula of every indicator's index, for the scoring and for the
// grid's colours. The grid reads two indicators differently, as it always
// has: the balcão without a goal is coloured as 100, and the expenses are
// divided by the unrounded sales.
#include <cmath>
#include <string>

#include "Catalogo.h"

namespace quodrel {

enum class Leitura : uint8_t { Pontuacao, Grade };

enum class ResultadoIndice : uint8_t {
    Calculado,
    SemIndice,  // the balcão without a goal: scored without an index
    Falha       // a zero divisor or a result that is no number: the row ends here
};

// Whether the grid's reading of the formula can differ from the scoring's.
constexpr bool LeituraDifereNaGrade(Formula f) {
    return f == Formula::VendaBalcao || f == Formula::DespesasArredondado;
}

[[gnu::always_inline]] inline ResultadoIndice CalcularIndice(Formula f, double a, double b, Leitura l, double& x) {
    auto dividir = [&x](double dividendo, double divisor) {
        if (divisor == 0) return false;
        x = dividendo / divisor;
        return std::isfinite(x);
    };
    auto vezes100 = [&x] {
        x *= 100;
        return std::isfinite(x);
    };
    bool ok = true;
    x = 0;
    switch (f) {
        case Formula::VendaSobreMeta: ok = dividir(a * 100, b); break;
        case Formula::RazaoVezes100: ok = dividir(a, b) && vezes100(); break;
        case Formula::Variacao: ok = dividir(a - b, b) && vezes100(); break;
        case Formula::VendaBalcao:
            if (b > 0) ok = dividir(a * 100, b);
            else if (l == Leitura::Pontuacao) return ResultadoIndice::SemIndice;
            else x = 100;
            break;
        case Formula::CapitalGiro:
            if (a > 0) ok = dividir(a - b, b) && vezes100();
            break;
        case Formula::DespesasArredondado:
            ok = dividir(a, l == Leitura::Pontuacao ? std::nearbyint(b) : b) && vezes100();
            break;
        case Formula::Endividamento:
        case Formula::Penalidade:
            x = a;
            ok = std::isfinite(x);
            break;
        case Formula::Conceito: break;
    }
    return ok ? ResultadoIndice::Calculado : ResultadoIndice::Falha;
}

// The names a formula's text gives its two figures: the stored columns'
// (for the explanation and the command line) or the manager's words (for
// the statements).
struct NomesFiguras {
    std::string A, B;
};
inline NomesFiguras NomesDasColunas(const Indicador& ind) { return {std::string(ind.colunaA), std::string(ind.colunaB)}; }

// The formula above in those names, as the scoring took it for these figures
// (the balcão without a goal and the working capital that is not positive are
// scored without dividing).
inline std::string TextoFormula(const Indicador& ind, double a, double b, const NomesFiguras& n) {
    const std::string &A = n.A, &B = n.B;
    switch (ind.formula) {
        case Formula::VendaSobreMeta: return A + " × 100 / " + B;
        case Formula::RazaoVezes100: return A + " / " + B + " × 100";
        case Formula::Variacao: return "(" + A + " − " + B + ") / " + B + " × 100";
        case Formula::VendaBalcao:
            return b > 0 ? A + " × 100 / " + B : B + " ≤ 0: pontos da faixa azul, sem índice e sem valor";
        case Formula::CapitalGiro:
            return a > 0 ? "(" + A + " − " + B + ") / " + B + " × 100" : A + " ≤ 0: índice 0, sem divisão";
        case Formula::DespesasArredondado: return A + " / arredondar(" + B + ") × 100";
        case Formula::Endividamento: return A + " como armazenado; faixas fixas";
        case Formula::Penalidade: return A + " como armazenado; acima de 0: −5 pontos e −1000";
        case Formula::Conceito: return "soma dos pontos dos indicadores";
    }
    return {};
}
inline std::string TextoFormula(const Indicador& ind, double a, double b) {
    return TextoFormula(ind, a, b, NomesDasColunas(ind));
}

// What made the formula fail for these figures: the divisor that is zero,
// or a result that is no number.
inline std::string DescreverFalha(const Indicador& ind, double a, double b, const NomesFiguras& n) {
    const bool divisorZero = ind.formula == Formula::DespesasArredondado ? std::nearbyint(b) == 0 : b == 0;
    if (divisorZero && !ind.colunaB.empty()) {
        const std::string divisor = ind.formula == Formula::DespesasArredondado ? "arredondar(" + n.B + ")" : n.B;
        return "divisão por zero em " + TextoFormula(ind, a, b, n) + ": " + divisor + " = 0";
    }
    return "resultado que não é número em " + TextoFormula(ind, a, b, n);
}
inline std::string DescreverFalha(const Indicador& ind, double a, double b) {
    return DescreverFalha(ind, a, b, NomesDasColunas(ind));
}

}  // namespace quodrel
