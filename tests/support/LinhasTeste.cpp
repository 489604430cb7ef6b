/*
 * Writes test rows by putting INSERT statements together as text. Most functions run theirs at
 * once through Executar; InsercaoFiguras only hands the statement back, so nothing reaches the
 * database until the caller runs it. Where the columns vary, a list of names and a list of values
 * grow side by side, and each step must add to both or the values shift to the wrong columns. Text
 * values pass through LiteralSQL, but column names go in as given, so the keys of a Colunas map
 * must be real column names. InserirTrimestreCompleto builds a whole quarter from the other
 * functions.
 */
#include "LinhasTeste.h"

#include "BancoTeste.h"
#include "data/Texto.h"
#include "data/Valor.h"
#include "scoring/RegrasConferencia.h"
#include "scoring/Catalogo.h"

namespace quodrel::teste {

namespace {
std::string Numero(double v) { return RealParaTextoCurto(v); }
}  // namespace

Colunas LinhaSoBike(double bike, double metaBike) {
    // With the default goal, a bike of 95000 gives 95000 / 100000, the index of 95 that the
    // simulation's GAMA relies on.
    return {{"TRIMESTRE_ATUAL_BIKE", bike}, {"META_VENDA_BIKE", metaBike}, {"TRIMESTRE_ATUAL_MOTO", 1},
            {"META_VENDA_MOTO", 1},         {"TRIMESTRE_ATUAL_GERAL", 100000},   {"META_VENDA", 100000},
            {"VENDA_TOTAL", 1},             {"PERDIDOS_ANTERIOR", 1},            {"VARIEDADE_ANTERIOR", 1},
            {"LINHAS", 1},                  {"LINHAS_ANTERIOR", 1}};
}

// Columns follow the map's key order. FILIAL, TRIMESTRE and ANO are already in the list, so
// colunas must not hold them, nor OBS when obs is given, or the statement names a column twice.
void InserirResultado(const std::string& banco, const std::string& filial, int trimestre, int ano,
                      const Colunas& colunas, const std::string& obs) {
    std::string nomes = "FILIAL, TRIMESTRE, ANO", valores = LiteralSQL(filial) + ", " + std::to_string(trimestre) +
                                                            ", " + std::to_string(ano);
    for (const auto& [c, v] : colunas) {
        nomes += ", " + c;
        valores += ", " + Numero(v);
    }
    // An empty obs leaves the column out of the statement instead of writing an empty text.
    if (!obs.empty()) {
        nomes += ", OBS";
        valores += ", " + LiteralSQL(obs);
    }
    Executar(banco, "INSERT INTO QUODREL (" + nomes + ") VALUES (" + valores + ")");
}

std::string InsercaoFiguras(const std::string& filial, int trimestre, int ano, double base, const Colunas& mais,
                            const std::string& atualizado) {
    std::string nomes = "FILIAL, TRIMESTRE, ANO, ATUALIZADO",
                valores = LiteralSQL(filial) + ", " + std::to_string(trimestre) + ", " + std::to_string(ano) + ", " +
                          LiteralSQL(atualizado);
    // The loop walks the rules, not mais, so a key of mais that no rule names is ignored without a
    // word. With base 10 and one ruled column at 12 in mais, that column gets 12 and the others
    // 10.
    for (const RegraFigura& f : kRegrasFiguras) {
        const auto it = mais.find(std::string(f.coluna));
        nomes += ", " + std::string(f.coluna);
        valores += ", " + Numero(it != mais.end() ? it->second : base);
    }
    return "INSERT INTO QUODREL (" + nomes + ") VALUES (" + valores + ")";
}

// The six limits are plain doubles in a row, so the compiler cannot catch two of them swapped;
// their order must stay that of the column list.
void InserirLimites(const std::string& banco, int trimestre, int ano, const std::string& campo, double azul,
                    double verde1, double verde2, double amarelo1, double amarelo2, double vermelho) {
    Executar(banco, "INSERT INTO CONFIG_QUODREL (TRIMESTRE, ANO, CAMPO, AZUL, VERDE1, VERDE2, AMARELO1, AMARELO2, "
                    "VERMELHO) VALUES (" +
                        std::to_string(trimestre) + ", " + std::to_string(ano) + ", " + LiteralSQL(campo) + ", " +
                        Numero(azul) + ", " + Numero(verde1) + ", " + Numero(verde2) + ", " + Numero(amarelo1) +
                        ", " + Numero(amarelo2) + ", " + Numero(vermelho) + ")");
}

void InserirPesos(const std::string& banco, int trimestre, int ano, const Colunas& valores) {
    std::string nomes = "TRIMESTRE, ANO", vs = std::to_string(trimestre) + ", " + std::to_string(ano);
    for (const auto& [c, v] : valores) {
        nomes += ", " + c;
        vs += ", " + Numero(v);
    }
    Executar(banco, "INSERT INTO PESOS_QUODREL (" + nomes + ") VALUES (" + vs + ")");
}

void InserirTrimestreCompleto(const std::string& banco, int q, int y, int filiais) {
    for (const char* k : {"VENDAS_BIKE", "VENDAS_MOTO", "VENDAS_GERAL", "RENTABILIDADE", "CAPITAL_GIRO"})
        InserirLimites(banco, q, y, k, 100, 90, 100, 80, 90, 80);
    // Here the limits rise from blue to red, 2 up to 10, while those above fall from 100 to 80.
    for (const char* k : {"INADIMPLENCIA", "DESPESAS", "DEV_ITENS"}) InserirLimites(banco, q, y, k, 2, 2, 5, 5, 10, 10);
    Colunas pesos = {{"VARIACAO1", 25}, {"VARIACAO2", 50}, {"VARIACAO3", 75}, {"VARIACAO4", 100}};
    // Slots count from 1 in the column names, so the loop includes kNumSlots itself.
    for (int i = 1; i <= kNumSlots; ++i) {
        pesos["PESO" + std::to_string(i)] = 5;
        pesos["SALARIO" + std::to_string(i)] = 100;
    }
    InserirPesos(banco, q, y, pesos);
    for (int i = 0; i < filiais; ++i) {
        // Runs from 1 at row 0 to 1.9 at row 36, then starts again at row 37. Bike sales of 90000
        // * f pass the goal of 100000 from row 5 on (f = 1.125, 101250). The divisor must stay a
        // real number: whole division would leave f at 1 in every row.
        const double f = 1 + (i % 37) / 40.0;
        // ENDIV_QUELVA does not start again with f: rows 0 and 37 share f = 1 but hold 140000 and
        // 143700.
        InserirResultado(
            banco, "FILIAL " + std::to_string(1000 + i), q, y,
            {{"TRIMESTRE_ATUAL_BIKE", 90000 * f}, {"META_VENDA_BIKE", 100000}, {"TRIMESTRE_ATUAL_MOTO", 50000 * f},
             {"META_VENDA_MOTO", 60000}, {"TRIMESTRE_ATUAL_GERAL", 140000 * f}, {"META_VENDA", 160000},
             {"TRIMESTRE_ATUAL_BALCAO", 9000}, {"META_VENDA_BALCAO", 10000}, {"RENTABILIDADE", 30000},
             {"INADIMPLENCIA_TRIMESTRE", 2000 * f}, {"INADIMPLENCIA_ACUMULADA", 9000}, {"VENDA_TOTAL", 900000},
             {"PERDIDOS", 300}, {"PERDIDOS_ANTERIOR", 280}, {"CAPITAL_GIRO", 70000}, {"CAPITAL_GIRO_ANTERIOR", 65000},
             {"DESPESAS", 5000}, {"VARIEDADE", 300}, {"VARIEDADE_ANTERIOR", 290}, {"LINHAS", 900},
             {"LINHAS_ANTERIOR", 850}, {"DEV_ITENS", 10}, {"DEV_PEDIDOS", 3}, {"DEV_TOTAL", 1200},
             {"ENDIV_QUELVA", 140000 + i * 100}, {"TRIMESTRE_ANTERIOR_BIKE", 85000}, {"TRIMESTRE_ANO_ANTERIOR_BIKE", 80000},
             {"TAAA_BIKE", 75000}, {"TRIMESTRE_ANTERIOR", 130000}, {"TRIMESTRE_ANO_ANTERIOR", 120000},
             {"TAAA_GERAL", 110000}, {"EXPECTATIVA_BIKE", 10}, {"EXPECTATIVA_GERAL", 8}});
    }
}

}  // namespace quodrel::teste
