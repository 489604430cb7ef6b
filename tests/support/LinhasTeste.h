#pragma once
// Rows of the module's tables written straight into a test database.
#include <map>
#include <string>

namespace quodrel::teste {

using Colunas = std::map<std::string, double>;

// A results row that scores through Vendas Bike alone: every divisor of the
// other indicators is there, with nothing to score; TRIMESTRE_ATUAL_GERAL
// and META_VENDA 100000.
Colunas LinhaSoBike(double bike, double metaBike = 100000);

// A quarter of n branches ("FILIAL 1000"…) that score through every
// indicator, their figures varying from row to row; thresholds on eight keys,
// every slot weighted 5 on a salary of 100, the bands paying 25 to 100 %: the
// benchmarks' quarter.
void InserirTrimestreCompleto(const std::string& banco, int trimestre, int ano, int filiais);

// A QUODREL row: FILIAL, quarter, year, then the given columns (and OBS when not empty).
void InserirResultado(const std::string& banco, const std::string& filial, int trimestre, int ano,
                      const Colunas& colunas, const std::string& obs = "");
// A QUODREL row with every collected figure at base (those given instead)
// and ATUALIZADO as given (yyyy-mm-dd): the rows the check of the figures
// compares. The statement, for ExecutarTodos.
std::string InsercaoFiguras(const std::string& filial, int trimestre, int ano, double base, const Colunas& mais = {},
                            const std::string& atualizado = "2024-01-01");
// A CONFIG_QUODREL row: AZUL, VERDE1, VERDE2, AMARELO1, AMARELO2, VERMELHO.
void InserirLimites(const std::string& banco, int trimestre, int ano, const std::string& campo, double azul,
                    double verde1, double verde2, double amarelo1, double amarelo2, double vermelho);
// A PESOS_QUODREL row from "PESO1"… "VARIACAO1"… "SALARIO1"… values.
void InserirPesos(const std::string& banco, int trimestre, int ano, const Colunas& valores);

}  // namespace quodrel::teste
