#pragma once
// The text of every statement that the collection sends to a branch
// database (ComandosFilial says which figure each one answers).
#include <string>
#include <string_view>

#include "data/Valor.h"

namespace quodrel::consulta {

enum class Linha { Moto, Bike };

std::string VendasLinha(int ano, int trimestre, Linha linha);
std::string VendasBalcao(int ano, int trimestre);
std::string VendasTrimestreAnoAnterior(int ano, int trimestre);  // all lines, year given
std::string VendasAno(int ano);                                  // MEDIA_ANO_ANTERIOR
std::string VendasAnoAtual(int ano);                             // the year total T
extern const char* const kVendaTotal;
// rentCusto: FILIAIS_PF.RENT_CUSTO as stored ("SIM" exactly selects the cost table).
std::string Rentabilidade(std::string_view rentCusto, int ano, int trimestre);
std::string InadimplenciaTrimestre(Data inicio, Data fim);
std::string InadimplenciaD2AU(Data a, Data b);
std::string InadimplenciaDPPR(Data a, Data b);
extern const char* const kEstoque;
extern const char* const kReceber;
extern const char* const kPedidosAbertos;
extern const char* const kCaixaCreditos;
extern const char* const kCaixaDebitos;
extern const char* const kAntecipados;
extern const char* const kPagar;
// "SELECT SALDO FROM BALANCETE WHERE (ANO = " or the TOTAL_PERDIDOS one.
std::string Balancete(std::string_view coluna, int ano, int trimestreDoMes);
std::string Despesas(int trimestre, int ano);
std::string Variedade(int trimestre, int ano);
std::string Linhas(int trimestre, int ano);
// The two returns statements, line by line.
std::string Devolucoes(int trimestre, int ano);
std::string DevolucoesPorPedido(int trimestre, int ano);
// An order number: plain digits when it is a number, else a quoted literal.
std::string QuantidadePedido(const Valor& pedido);
// How many orders of the quarter came back in full: the per-order grouping
// of DevolucoesPorPedido with each order's ordered quantity (QuantidadePedido's
// statement, for the order of the row), compared as whole numbers rounded the
// way the platform reads a real as an integer (halves to even, a null as 0).
std::string PedidosDevolvidosPorInteiro(int trimestre, int ano);
extern const char* const kPerdidos;
extern const char* const kEndividamento;
extern const char* const kEndividamentoVencido;

}  // namespace quodrel::consulta
