/*
 * Turns database values into the history's text and picks which changes earn a row. A writer hands
 * AnotarSeMudou the old and new value of a column; a real difference is appended to its list with
 * both texts made by TextoHistorico. The moment and the machine name of a row are put into text
 * here as well.
 */
#include "Historico.h"

#include <unistd.h>

#include <climits>
#include <cstdio>

namespace quodrel {

std::optional<std::string> TextoHistorico(const Valor& v) {
    if (v.Nulo()) return std::nullopt;
    if (v.Real()) return RealParaTextoCurto(v.ComoReal());
    if (v.Inteiro()) return std::to_string(v.ComoInteiro());
    if (v.EhData()) return FormatarDataISO(v.ComoData());
    return v.ComoTexto();
}

void AnotarSeMudou(std::vector<MudancaHistorico>& destino, MudancaHistorico base, const Valor& anterior,
                   const Valor& novo) {
    // An integer 5 and a real 5.0 are the same number, so a column read back in another numeric
    // type records no change.
    const bool numeros = (anterior.Real() || anterior.Inteiro()) && (novo.Real() || novo.Inteiro());
    const bool igual = anterior.Nulo() || novo.Nulo() ? anterior.Nulo() == novo.Nulo()
                       : numeros                     ? anterior.ComoReal() == novo.ComoReal()
                                                     : TextoHistorico(anterior) == TextoHistorico(novo);
    if (igual) return;
    base.anterior = TextoHistorico(anterior);
    base.novo = TextoHistorico(novo);
    destino.push_back(std::move(base));
}

std::string FormatarMomento(DataHora momento) {
    // The time counts ten-thousandths of a second: 36610000 gives 3661 seconds, written "
    // 01:01:01", the fraction dropped.
    const int segundos = HoraDeDataHora(momento).decimilesimos / 10000;
    char b[16];
    std::snprintf(b, sizeof b, " %02d:%02d:%02d", segundos / 3600, segundos / 60 % 60, segundos % 60);
    return FormatarDataISO(DataDeDataHora(momento)) + b;
}

std::string NomeEstacao() {
    char nome[HOST_NAME_MAX + 1] = {};
    // One byte is held back so that a cut name still ends in the array's zero.
    if (gethostname(nome, sizeof nome - 1) != 0) return {};
    return nome;
}

}  // namespace quodrel
