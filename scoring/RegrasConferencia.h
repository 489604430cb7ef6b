#pragma once
// How every collected figure is checked before anyone is paid on it: one row
// per figure (in the order of the collection's figures), and the numbers of
// the rules, each of which the host's ini may set under [Quodrel].
#include <array>
#include <cstdint>
#include <string_view>
#include <variant>

namespace quodrel {

// What may be said of a figure of a branch.
enum class RegraConferencia : uint8_t {
    Zerado,        // zero or empty where the branch's last quarters had values
    ForaDoPadrao,  // outside the range its last quarters' median and spread allow
    Impossivel,    // negative where it cannot be, or a count with a fraction
    Parado         // the branch database did not move since the quarter before was collected
};

// The rule's word, as the messages, the list and the command line write it.
constexpr std::string_view PalavraRegra(RegraConferencia r) {
    switch (r) {
        case RegraConferencia::Zerado: return "zerado";
        case RegraConferencia::ForaDoPadrao: return "fora do padrão";
        case RegraConferencia::Impossivel: return "impossível";
        case RegraConferencia::Parado: return "parado";
    }
    return "";
}

struct RegraFigura {
    std::string_view coluna;
    bool negativo;  // may be below zero (a margin, a working capital)
    bool contagem;  // a count: whole numbers only
    bool zerado;    // a zero is suspicious where the history had values
    bool padrao;    // compared with the median of its history
    // Describes the branch database at the moment of collection rather than
    // the quarter's movement: all of these unchanged from one collection to
    // a later one mean that the database did not move.
    bool estado;
};

// Returns of whole orders are a handful a quarter (0, 1, 2): a median of
// such small counts flags ordinary quarters. The overdue debt with the head
// branch is zero in a good quarter and the scoring already penalises any.
inline constexpr auto kRegrasFiguras = std::to_array<RegraFigura>({
    // coluna                         neg    cont   zer    padr   estado
    {"TRIMESTRE_ATUAL_BIKE",          false, false, true,  true,  false},
    {"TRIMESTRE_ATUAL_MOTO",          false, false, true,  true,  false},
    {"TRIMESTRE_ATUAL_BALCAO",        false, false, true,  true,  false},
    {"TRIMESTRE_ATUAL_GERAL",         false, false, true,  true,  false},
    {"RENTABILIDADE",                 true,  false, true,  true,  false},
    {"INADIMPLENCIA_TRIMESTRE",       false, false, true,  true,  false},
    {"INADIMPLENCIA_ACUMULADA",       false, false, true,  true,  false},
    {"CAPITAL_GIRO",                  true,  false, true,  true,  true},
    {"DESPESAS",                      false, false, true,  true,  false},
    {"VARIEDADE",                     false, true,  true,  true,  false},
    {"LINHAS",                        false, true,  true,  true,  false},
    {"DEV_ITENS",                     false, true,  true,  true,  false},
    {"DEV_PEDIDOS",                   false, true,  false, false, false},
    {"DEV_TOTAL",                     false, false, true,  true,  false},
    {"PERDIDOS",                      false, false, true,  true,  true},
    {"TRIMESTRE_ANTERIOR",            false, false, true,  true,  false},
    {"TRIMESTRE_ANO_ANTERIOR",        false, false, true,  true,  false},
    {"MEDIA_ANO_ANTERIOR",            false, false, true,  true,  false},
    {"MEDIA_ANO_ATUAL",               false, false, true,  true,  false},
    {"VENDA_TOTAL",                   false, false, true,  true,  false},
    {"TRIMESTRE_ANO_ANTERIOR_BIKE",   false, false, true,  true,  false},
    {"TRIMESTRE_ANO_ANTERIOR_MOTO",   false, false, true,  true,  false},
    {"TRIMESTRE_ANO_ANTERIOR_BALCAO", false, false, true,  true,  false},
    {"PERDIDOS_ANTERIOR",             false, false, true,  true,  false},
    {"CAPITAL_GIRO_ANTERIOR",         true,  false, true,  true,  false},
    {"TAAA_BIKE",                     false, false, true,  true,  false},
    {"TAAA_MOTO",                     false, false, true,  true,  false},
    {"TAAA_BALCAO",                   false, false, true,  true,  false},
    {"TAAA_GERAL",                    false, false, true,  true,  false},
    {"TRIMESTRE_ANTERIOR_BIKE",       false, false, true,  true,  false},
    {"TRIMESTRE_ANTERIOR_MOTO",       false, false, true,  true,  false},
    {"TRIMESTRE_ANTERIOR_BALCAO",     false, false, true,  true,  false},
    {"VARIEDADE_ANTERIOR",            false, true,  true,  true,  false},
    {"LINHAS_ANTERIOR",               false, true,  true,  true,  false},
    {"ENDIV_QUELVA",                  false, false, true,  true,  true},
    {"ENDIV__VENCIDO_QUELVA",         false, false, false, false, true},
});
inline constexpr size_t kNumFigurasConferidas = kRegrasFiguras.size();

// The figure's row; -1 for a column that is no collected figure.
constexpr int IndiceFiguraConferida(std::string_view coluna) {
    for (size_t i = 0; i < kRegrasFiguras.size(); ++i)
        if (kRegrasFiguras[i].coluna == coluna) return static_cast<int>(i);
    return -1;
}

// Makes the median absolute deviation comparable with a standard deviation
// (for normally spread figures): a property of the statistic, not a setting.
inline constexpr double kEscalaDesvioMediano = 1.4826;

// The numbers of the rules.
struct LimitesConferencia {
    int trimestres = 8;          // the branch's quarters before, that a figure is compared with
    int minimoZerado = 6;        // of those, how many with a value make a zero suspicious
    int minimoPadrao = 4;        // quarters of history at least before the median says anything
    double desvios = 4;          // the expected range: the median ± this many scaled deviations…
    double fracaoMediana = 0.5;  // …and at least this part of the median's size
};

// The ini's [Quodrel] key of each number, and the values it accepts (any
// other leaves the default).
struct ChaveLimiteConferencia {
    std::string_view chave;
    std::variant<int LimitesConferencia::*, double LimitesConferencia::*> membro;
    double minimo, maximo;
};
inline constexpr auto kChavesConferencia = std::to_array<ChaveLimiteConferencia>({
    {"ConferenciaTrimestres", &LimitesConferencia::trimestres, 1, 40},
    {"ConferenciaMinimoZerado", &LimitesConferencia::minimoZerado, 1, 40},
    {"ConferenciaMinimoPadrao", &LimitesConferencia::minimoPadrao, 1, 40},
    {"ConferenciaDesvios", &LimitesConferencia::desvios, 0, 1000},
    {"ConferenciaFracaoMediana", &LimitesConferencia::fracaoMediana, 0, 1000},
});

}  // namespace quodrel
