#pragma once
// The change history's rows: what a write records, and what the viewer and
// the command line read back.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/Valor.h"

namespace quodrel {

// The actions the history knows.
inline constexpr std::string_view kAcaoMetas = "METAS";
inline constexpr std::string_view kAcaoObs = "OBS";
inline constexpr std::string_view kAcaoExpectativas = "EXPECTATIVAS";
inline constexpr std::string_view kAcaoParametros = "PARAMETROS";
inline constexpr std::string_view kAcaoCopia = "COPIA";
inline constexpr std::string_view kAcaoColeta = "COLETA";
inline constexpr std::string_view kAcaoFechamento = "FECHAMENTO";
inline constexpr std::string_view kAcaoReabertura = "REABERTURA";
inline constexpr std::string_view kAcoesHistorico[] = {kAcaoMetas,  kAcaoObs,    kAcaoExpectativas, kAcaoParametros,
                                                       kAcaoCopia,  kAcaoColeta, kAcaoFechamento,   kAcaoReabertura};

// What the viewer and the command line say of a central database without
// the history.
inline constexpr std::string_view kHistoricoDesativado =
    "O histórico de alterações não está ativado neste banco. Para ativá-lo, rode: "
    "quodrel-cli esquema atualizar --database BANCO";

// One changed value, as a write records it. A value that was or became
// null has no text.
struct MudancaHistorico {
    std::string acao;
    int trimestre = 0;
    int ano = 0;
    std::string chave;  // the branch, or the parameter's key
    std::string coluna;
    std::optional<std::string> anterior;
    std::optional<std::string> novo;
};

struct LinhaHistorico {
    int64_t id = 0;
    DataHora momento;
    std::string usuario, estacao, acao;
    std::optional<int> trimestre, ano;
    std::string chave, coluna;
    std::optional<std::string> anterior, novo;
};

// Empty or zero fields do not filter.
struct FiltroHistorico {
    int trimestre = 0;
    int ano = 0;
    std::string filial;
    std::string acao;
};

// The last changes behind an explained cell: the goal it divides by and the
// thresholds in force, each when the history has one.
struct AlteracoesCelula {
    std::optional<LinhaHistorico> meta;
    std::optional<LinhaHistorico> limites;
    std::optional<LinhaHistorico> limitesConceito;
};

// A value as the history keeps it: numbers in their shortest form that
// reads back to the same double, dates ISO, texts as they are.
std::optional<std::string> TextoHistorico(const Valor& v);

// Only the values that changed, numbers compared as numbers.
void AnotarSeMudou(std::vector<MudancaHistorico>& destino, MudancaHistorico base, const Valor& anterior,
                   const Valor& novo);

// "yyyy-mm-dd hh:mm:ss", the moment of a history row.
std::string FormatarMomento(DataHora momento);

// The name of this machine, as the history records where a change was made.
std::string NomeEstacao();

}  // namespace quodrel
