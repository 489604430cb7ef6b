// The statements whose column lists come from the catalogue and the
// parameter set's sizes read, line by line, as they always have.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "collection/FigurasFilial.h"
#include "session/central/ComandosColeta.h"
#include "session/central/LinhasParametros.h"

namespace quodrel {
namespace {

using Linhas = std::vector<std::string>;

// Compares the generated insert line by line, so a moved line break, a changed column order or a
// missing comma fails, as does the loss of the blank that ends the VENDA_TOTAL lines. A figure
// added to or reordered in the catalogue shows up here and the expected text must follow it.
TEST(ComandosCentral, InsercaoDaColetaComoSempre) {
    // The column lines and the VALUES lines mirror each other, each parameter being the column's
    // name with :x in front. The two halves must keep the same order, because SQL pairs them by
    // position.
    const Linhas esperadas = {
        "INSERT INTO QUODREL(TRIMESTRE, ANO, FILIAL, TRIMESTRE_ATUAL_BIKE,",
        "TRIMESTRE_ATUAL_MOTO, TRIMESTRE_ATUAL_BALCAO, TRIMESTRE_ATUAL_GERAL, RENTABILIDADE,",
        "INADIMPLENCIA_TRIMESTRE, INADIMPLENCIA_ACUMULADA, CAPITAL_GIRO, DESPESAS, VARIEDADE,",
        "LINHAS, DEV_ITENS, DEV_PEDIDOS, DEV_TOTAL, PERDIDOS, ATUALIZADO, TRIMESTRE_ANTERIOR,",
        "TRIMESTRE_ANO_ANTERIOR, MEDIA_ANO_ANTERIOR, MEDIA_ANO_ATUAL, VENDA_TOTAL, ",
        "TRIMESTRE_ANO_ANTERIOR_BIKE, TRIMESTRE_ANO_ANTERIOR_MOTO, TRIMESTRE_ANO_ANTERIOR_BALCAO,",
        "PERDIDOS_ANTERIOR, CAPITAL_GIRO_ANTERIOR, TAAA_BIKE, TAAA_MOTO, TAAA_BALCAO, TAAA_GERAL,",
        "TRIMESTRE_ANTERIOR_BIKE, TRIMESTRE_ANTERIOR_MOTO, TRIMESTRE_ANTERIOR_BALCAO, VARIEDADE_ANTERIOR,",
        "LINHAS_ANTERIOR, ENDIV_QUELVA, ENDIV__VENCIDO_QUELVA)",
        "VALUES(:xTRIMESTRE, :xANO, :xFILIAL, :xTRIMESTRE_ATUAL_BIKE,",
        ":xTRIMESTRE_ATUAL_MOTO, :xTRIMESTRE_ATUAL_BALCAO, :xTRIMESTRE_ATUAL_GERAL, :xRENTABILIDADE,",
        ":xINADIMPLENCIA_TRIMESTRE, :xINADIMPLENCIA_ACUMULADA, :xCAPITAL_GIRO, :xDESPESAS, :xVARIEDADE,",
        ":xLINHAS, :xDEV_ITENS, :xDEV_PEDIDOS, :xDEV_TOTAL, :xPERDIDOS, :xATUALIZADO, :xTRIMESTRE_ANTERIOR,",
        ":xTRIMESTRE_ANO_ANTERIOR, :xMEDIA_ANO_ANTERIOR, :xMEDIA_ANO_ATUAL, :xVENDA_TOTAL, ",
        ":xTRIMESTRE_ANO_ANTERIOR_BIKE, :xTRIMESTRE_ANO_ANTERIOR_MOTO, :xTRIMESTRE_ANO_ANTERIOR_BALCAO,",
        ":xPERDIDOS_ANTERIOR, :xCAPITAL_GIRO_ANTERIOR, :xTAAA_BIKE, :xTAAA_MOTO, :xTAAA_BALCAO, :xTAAA_GERAL,",
        ":xTRIMESTRE_ANTERIOR_BIKE, :xTRIMESTRE_ANTERIOR_MOTO, :xTRIMESTRE_ANTERIOR_BALCAO, :xVARIEDADE_ANTERIOR,",
        ":xLINHAS_ANTERIOR, :xENDIV_QUELVA, :xENDIV__VENCIDO_QUELVA)",
    };
    EXPECT_EQ(central::LinhasInserir(), esperadas);
    // The statement names 40 columns, so the catalogue supplies 36. The other four do not stand
    // together: ATUALIZADO comes after PERDIDOS, in the middle of the figures.
    EXPECT_EQ(central::ColunasInsercao().size(), kColunasFiguras.size() + 4) << "quarter, year, branch and date";
}

// Checks the inserts for thresholds and for weights, whose numbered columns run up to the sizes of
// the parameter set.
TEST(ComandosCentral, InsercaoDosParametrosComoSempre) {
    // Adjacent literals with no comma between them join into one element, so a pair such as the
    // one ending in :xMODIFICADOR7 is a single generated line. Adding a comma there would change
    // the number of lines expected. The row has 23 columns: quarter, year, key, six thresholds and
    // 14 modifiers.
    const Linhas limites = {
        "INSERT INTO CONFIG_QUODREL(",
        "TRIMESTRE, ANO, CAMPO, AZUL, VERDE1, VERDE2, AMARELO1, AMARELO2, VERMELHO,",
        "MODIFICADOR1, MODIFICADOR2, MODIFICADOR3, MODIFICADOR4, MODIFICADOR5, MODIFICADOR6, MODIFICADOR7,",
        "MODIFICADOR8, MODIFICADOR9, MODIFICADOR10, MODIFICADOR11, MODIFICADOR12, MODIFICADOR13, MODIFICADOR14)",
        "VALUES(:xTRIMESTRE, :xANO, :xCAMPO, :xAZUL, :xVERDE1, :xVERDE2, :xAMARELO1, :xAMARELO2, :xVERMELHO,",
        ":xMODIFICADOR1, :xMODIFICADOR2, :xMODIFICADOR3, :xMODIFICADOR4, :xMODIFICADOR5, :xMODIFICADOR6, "
        ":xMODIFICADOR7,",
        ":xMODIFICADOR8, :xMODIFICADOR9, :xMODIFICADOR10, :xMODIFICADOR11, :xMODIFICADOR12, :xMODIFICADOR13, "
        ":xMODIFICADOR14)",
    };
    EXPECT_EQ(central::LinhasInserirLimites(), limites);
    // One row holds the whole quarter, with no key column: quarter and year, 17 weights, 4
    // variations and 17 salaries, 40 columns in all. A change in the number of slots changes the
    // PESO and SALARIO lists together, in both halves.
    const Linhas pesos = {
        "INSERT INTO PESOS_QUODREL(",
        "TRIMESTRE, ANO, PESO1, PESO2, PESO3, PESO4, PESO5, PESO6, PESO7, PESO8, PESO9, PESO10, PESO11, PESO12, "
        "PESO13, PESO14, PESO15, PESO16, PESO17,",
        "VARIACAO1, VARIACAO2, VARIACAO3, VARIACAO4,",
        "SALARIO1, SALARIO2, SALARIO3, SALARIO4, SALARIO5, SALARIO6, SALARIO7, SALARIO8, SALARIO9, SALARIO10, "
        "SALARIO11, SALARIO12, SALARIO13, SALARIO14, SALARIO15, SALARIO16, SALARIO17)",
        "VALUES(:xTRIMESTRE, :xANO, :xPESO1, :xPESO2, :xPESO3, :xPESO4, :xPESO5, :xPESO6, :xPESO7, :xPESO8, "
        ":xPESO9, :xPESO10, :xPESO11, :xPESO12, :xPESO13, :xPESO14, :xPESO15, :xPESO16, :xPESO17,",
        ":xVARIACAO1, :xVARIACAO2, :xVARIACAO3, :xVARIACAO4,",
        ":xSALARIO1, :xSALARIO2, :xSALARIO3, :xSALARIO4, :xSALARIO5, :xSALARIO6, :xSALARIO7, :xSALARIO8, "
        ":xSALARIO9, :xSALARIO10, :xSALARIO11, :xSALARIO12, :xSALARIO13, :xSALARIO14, :xSALARIO15, "
        ":xSALARIO16, :xSALARIO17)",
    };
    EXPECT_EQ(central::LinhasInserirPesos(), pesos);
}

// Only VARIEDADE and LINHAS keep modifiers; every other key writes 0.
TEST(ComandosCentral, ModificadoresGravados) {
    TParametrosTrimestre p;
    // Two sets of five: the first belongs to VARIEDADE and the second to LINHAS, and the distinct
    // numbers would reveal a swap.
    p.modificadores = {{{1, 2, 3, 4, 5}, {6, 7, 8, 9, 10}}};
    // Places after the five given are zero-initialised, so comparing whole arrays also demands
    // that the columns left over be written as 0.
    std::array<double, central::kColunasModificador> variedade{1, 2, 3, 4, 5}, linhas{6, 7, 8, 9, 10}, nenhum{};
    EXPECT_EQ(central::ModificadoresGravados(p, static_cast<size_t>(IndiceChave("VARIEDADE"))), variedade);
    EXPECT_EQ(central::ModificadoresGravados(p, static_cast<size_t>(IndiceChave("LINHAS"))), linhas);
    // DESPESAS stands for the keys without modifiers: it must get zeros and not the values of
    // either set.
    EXPECT_EQ(central::ModificadoresGravados(p, static_cast<size_t>(IndiceChave("DESPESAS"))), nenhum);
}

}  // namespace
}  // namespace quodrel
