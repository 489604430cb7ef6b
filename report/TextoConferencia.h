#pragma once
// The check of the collected figures in the manager's words: the window's
// line, a flag's sentence for the tooltips and the list, and its numbers in
// the locale's separators.
#include <QLocale>
#include <QString>
#include <optional>
#include <string_view>

#include "FormatoNumero.h"
#include "scoring/ConferenciaFiguras.h"

namespace quodrel {

// "Conferência: 3 valores fora do padrão em 2 filiais." — "valores
// sinalizados" when several rules found them; "1 filial parada" for a
// branch database that did not move. Empty when nothing was found.
QString MensagemConferencia(const ConferenciaTrimestre& c);

// What a flag is about: the figure's name; for "parado", the branch's
// position on the day of collection (its sentence names the figures).
QString NomeSinalizado(const Sinalizacao& s);

// A number of the figure as the grid writes it: a count without decimals,
// anything else with two.
QString NumeroConferencia(double v, const Sinalizacao& s, const LocaisNumero& locais);

// What the rule found, with its numbers: "fora do padrão dos últimos 8
// trimestres (mediana 253.486,14; esperado entre 101.000,00 e 405.000,00)".
QString DetalheSinalizacao(const Sinalizacao& s, const LocaisNumero& locais, const QLocale& local);

// The whole sentence: "Perdidos de BRUNELA: 486.899,05 — " and the detail.
// A "parado" flag is about several figures: on a cell, name that cell's
// figure (coluna) and its value.
QString TextoSinalizacao(const Sinalizacao& s, const LocaisNumero& locais, const QLocale& local,
                         std::string_view coluna = {}, std::optional<double> valor = {});

}  // namespace quodrel
