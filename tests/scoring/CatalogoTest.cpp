// The lists the catalogue makes, against the lists as they were written out
// before it made them: stored rows, the command line's CSV columns, the
// dialog's edit names and the statements depend on their order.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "collection/FigurasFilial.h"
#include "schema/Colunas.h"
#include "scoring/CamposPremiacao.h"
#include "scoring/Catalogo.h"
#include "scoring/NomesCampos.h"
#include "scoring/TParametrosTrimestre.h"

namespace quodrel {
namespace {

// Copies any list of text into strings, so a catalogue list can be compared with a written-out one
// in a single check and both are printed when they differ.
template <class C>
std::vector<std::string> Textos(const C& lista) {
    return std::vector<std::string>(lista.begin(), lista.end());
}

// The order is part of the contract, because code addresses a key by its position: moving or
// inserting one shifts the limits of all that follow.
TEST(Catalogo, ChavesNaOrdemEmQueSaoGravadas) {
    EXPECT_EQ(Textos(kChavesLimites),
              (std::vector<std::string>{"VENDAS_BIKE", "VENDAS_MOTO", "VENDAS_BALCAO", "VENDAS_GERAL", "RENTABILIDADE",
                                        "INADIMPLENCIA", "INADIMPLENCIA_ACUMULADA", "PERDIDOS", "CAPITAL_GIRO",
                                        "DESPESAS", "VARIEDADE", "LINHAS", "DEV_ITENS", "DEV_PEDIDOS", "DEV_TOTAL",
                                        "FOLHA_FATURAMENTO", "FATURAMENTO_FUNC", "CONCEITO"}));
    // Only these two keys use the numbered modifiers; the counts below are pinned apart, as 14
    // exist and 5 of them are of the kept kind.
    EXPECT_EQ(Textos(kChavesComModificadores), (std::vector<std::string>{"VARIEDADE", "LINHAS"}));
    EXPECT_EQ(kNumModificadores, 14u);
    EXPECT_EQ(kNumModificadoresGuardados, 5u);
    // Positions count from 0, so the last of the 18 keys is 17 and VENDAS_GERAL, the fourth, is 3.
    EXPECT_EQ(kChaveConceito, 17);
    EXPECT_EQ(kChaveVendasGeral, 3);
}

// Pins the texts and edit-name prefixes of each limits page. The prefixes must stay distinct,
// since the edits of all pages are told apart by them: V is VARIEDADE, while VB, VM, VL and VG are
// the sales pages.
TEST(Catalogo, PaginasDoDialogoComSeusPrefixosENotas) {
    struct Pagina {
        const char *chave, *prefixo, *nota, *legenda, *vermelho;
    };
    const char* const venda = "% Trimestre Atual sobre a Meta do Trimestre.";
    const char* const crescimento = "% Crescimento sobre anterior";
    // One entry per page, in the same order as the limits keys. Texts are compared exactly,
    // accents and capitals included, so the lower-case "vermelho" of DEV_PEDIDOS is pinned as it
    // stands.
    const Pagina esperadas[] = {
        {"VENDAS_BIKE", "VB", venda, "", "Vermelho"},
        {"VENDAS_MOTO", "VM", venda, "", "Vermelho"},
        {"VENDAS_BALCAO", "VL", venda, "", "Vermelho"},
        {"VENDAS_GERAL", "VG", venda, "", "Vermelho"},
        {"RENTABILIDADE", "R", "% Rentabilidade sobre o Trimestre Atual.", "", "Vermelho"},
        {"INADIMPLENCIA", "I", "% Inadimplência sobre o Trimestre Atual.", "", "Vermelho"},
        {"INADIMPLENCIA_ACUMULADA", "A", "% Inadimplência Acumulada sobre o Trimestre Atual.", "", "Vermelho"},
        {"PERDIDOS", "P", "% Perdidos sobre tempo.", "", "Vermelho"},
        {"CAPITAL_GIRO", "CG", "% Crescimento sobre trimestre ano anterior.", "", "Vermelho"},
        {"DESPESAS", "D", "% Despesas sobre o trimestre atual.", "", "Vermelho"},
        {"VARIEDADE", "V", crescimento, "", "Vermelho"},
        {"LINHAS", "L", crescimento, "", "Vermelho"},
        {"DEV_ITENS", "DI", "% Dev. Itens sobre Linhas.", "", "Vermelho"},
        {"DEV_PEDIDOS", "DP", "% Dev. Pedidos sobre Trimestre atual.", "", "vermelho"},
        {"DEV_TOTAL", "DT", "% Dev. Total sobre Trimestre Atual.", "", "Vermelho"},
        {"FOLHA_FATURAMENTO", "FLF", "% Folha sobre Faturamento", "", "Vermelho"},
        {"FATURAMENTO_FUNC", "FUF", "% Faturamento para cada funcionário", "Funcionários/Faturamento", "Vermelho"},
        {"CONCEITO", "CN", "", "", "Vermelho"},
    };
    // The loop reads both lists by one index, so unequal lengths must end the test first.
    ASSERT_EQ(kPaginasLimites.size(), std::size(esperadas));
    for (size_t k = 0; k < kPaginasLimites.size(); ++k) {
        const PaginaLimites& p = kPaginasLimites[k];
        SCOPED_TRACE(esperadas[k].chave);
        EXPECT_EQ(p.chave, esperadas[k].chave);
        EXPECT_EQ(p.prefixo, esperadas[k].prefixo);
        EXPECT_EQ(p.nota, esperadas[k].nota);
        EXPECT_EQ(p.legenda, esperadas[k].legenda);
        EXPECT_EQ(p.vermelho, esperadas[k].vermelho);
    }
}

// Slots are the weight positions and count from 1; an indicator's numero also counts those without
// a weight. The two debt indicators, 9 and 10, have no slot, so slot 8 is indicator 8 but slot 9
// is indicator 11.
TEST(Catalogo, SlotsEEntradasDoGrafico) {
    ASSERT_EQ(kNumSlots, 17);
    const int numeros[] = {1, 2, 3, 4, 5, 6, 7, 8, 11, 12, 13, 14, 15, 16, 17, 18, 19};
    for (int s = 1; s <= kNumSlots; ++s) EXPECT_EQ(IndicadorDoSlot(s).numero, numeros[s - 1]) << s;
    // The 17 slots plus the two debt indicators.
    EXPECT_EQ(kNumIndicadores, 19u);
    // The chart does list the debts, as its ninth and tenth entries, exactly where the slot
    // numbers above jump from 8 to 11. A chart position therefore cannot be used as a slot.
    EXPECT_EQ(Textos(kEntradasGrafico),
              (std::vector<std::string>{"VENDA BIKE", "VENDA MOTO", "VENDA BALCÃO", "VENDA GERAL", "RENTABILIDADE",
                                        "INADIMPLÊNCIA TRIMESTRE", "INADIMPLÊNCIA ACUMULADA", "PERDIDOS",
                                        "ENDEVIDAMENTO QUELVA", "ENDEVIDAMENTO QUELVA ATRASADO", "CAPITAL DE GIRO",
                                        "DESPESAS", "VARIEDADE", "LINHAS", "DEVOLUÇÃO DE ITENS",
                                        "DEVOLUÇÃO DE PEDIDOS", "DEVOLUÇÃO TOTAL", "FOLHA/FATURAMENTO",
                                        "FATURAMENTO/FUNCIONÁRIO"}));
}

// The command line's ranking lists the table's columns and then the
// calculated fields, in these orders.
TEST(Catalogo, ColunasECamposCalculadosDosResultados) {
    // This is the order of the columns in the table's script, so a column added there must be
    // added here at the same place. Names are matched to the letter, including the double
    // underscore of ENDIV__VENCIDO_QUELVA.
    EXPECT_EQ(
        Textos(schema::kColunasQuodrel),
        (std::vector<std::string>{
            "FILIAL", "TRIMESTRE_ATUAL_GERAL", "TRIMESTRE_ATUAL_BIKE", "TRIMESTRE_ATUAL_MOTO", "TRIMESTRE_ATUAL_BALCAO",
            "RENTABILIDADE", "INADIMPLENCIA_TRIMESTRE", "INADIMPLENCIA_ACUMULADA", "CAPITAL_GIRO", "DESPESAS",
            "VARIEDADE", "LINHAS", "DEV_ITENS", "DEV_PEDIDOS", "DEV_TOTAL", "TRIMESTRE", "ANO", "ATUALIZADO", "OBS",
            "PERDIDOS", "TRIMESTRE_ANTERIOR", "TRIMESTRE_ANO_ANTERIOR", "MEDIA_ANO_ANTERIOR", "MEDIA_ANO_ATUAL",
            "IDX_GERAL", "VENDA_TOTAL", "META_VENDA_BIKE", "META_VENDA_MOTO", "META_VENDA_BALCAO", "META_VENDA",
            "TRIMESTRE_ANO_ANTERIOR_BIKE", "TRIMESTRE_ANO_ANTERIOR_MOTO", "TRIMESTRE_ANO_ANTERIOR_BALCAO",
            "PERDIDOS_ANTERIOR", "CAPITAL_GIRO_ANTERIOR", "TAAA_BIKE", "TAAA_MOTO", "TAAA_BALCAO", "TAAA_GERAL",
            "TRIMESTRE_ANTERIOR_BIKE", "TRIMESTRE_ANTERIOR_MOTO", "TRIMESTRE_ANTERIOR_BALCAO", "EXPECTATIVA_BIKE",
            "EXPECTATIVA_MOTO", "EXPECTATIVA_BALCAO", "EXPECTATIVA_GERAL", "VARIEDADE_ANTERIOR", "LINHAS_ANTERIOR",
            "ENDIV_QUELVA", "ENDIV__VENCIDO_QUELVA", "FOLHA_FATURAMENTO", "FATURAMENTO_FUNC"}));
    // Most names are a table column with a C in front, but the order is not the table's: CPERDIDOS
    // comes after the returns, and the debts follow the payroll figures. A consumer must go by
    // name or by this list, not by the column order.
    EXPECT_EQ(Textos(kCamposCalculados),
              (std::vector<std::string>{
                  "Posicao", "CTRIMESTRE_ATUAL_GERAL", "CTRIMESTRE_ATUAL_BIKE", "CTRIMESTRE_ATUAL_MOTO",
                  "CTRIMESTRE_ATUAL_BALCAO", "CRENTABILIDADE", "CINADIMPLENCIA_TRIMESTRE", "CINADIMPLENCIA_ACUMULADA",
                  "CCAPITAL_GIRO", "CDESPESAS", "CVARIEDADE", "CLINHAS", "CDEV_ITENS", "CDEV_PEDIDOS", "CDEV_TOTAL",
                  "CPERDIDOS", "CFOLHA_FATURAMENTO", "CFATURAMENTO_FUNC", "CENDIV_QUELVA", "CENDIV__VENCIDO_QUELVA",
                  "CONCEITO", "PREMIACAO_FINANCEIRO", "PREMIACAO_ADMINISTRADOR", "PREMIACAO_TOTAL", "CQB", "CQM", "CQV",
                  "CQG", "MEDIA_CRESCIMENTO_BIKE", "MEDIA_CRESCIMENTO_MOTO", "MEDIA_CRESCIMENTO_BALCAO",
                  "MEDIA_CRESCIMENTO_GERAL", "META_PREVISTA_BIKE", "META_PREVISTA_MOTO", "META_PREVISTA_BALCAO",
                  "META_PREVISTA_GERAL"}));
}

// The collected figures in the order of the collection's insert.
TEST(Catalogo, FigurasNaOrdemDaInsercao) {
    // Takes only the column name of each figure. Goals, expectations and the two payroll figures
    // are absent because the collection does not supply them.
    std::vector<std::string> figuras;
    for (const auto& f : kColunasFiguras) figuras.emplace_back(f.coluna);
    // Differs from the table's order as well: TRIMESTRE_ATUAL_GERAL comes fourth here but second
    // in the table. An insert that pairs values with columns by position must follow this list.
    EXPECT_EQ(figuras,
              (std::vector<std::string>{
                  "TRIMESTRE_ATUAL_BIKE", "TRIMESTRE_ATUAL_MOTO", "TRIMESTRE_ATUAL_BALCAO", "TRIMESTRE_ATUAL_GERAL",
                  "RENTABILIDADE", "INADIMPLENCIA_TRIMESTRE", "INADIMPLENCIA_ACUMULADA", "CAPITAL_GIRO", "DESPESAS",
                  "VARIEDADE", "LINHAS", "DEV_ITENS", "DEV_PEDIDOS", "DEV_TOTAL", "PERDIDOS", "TRIMESTRE_ANTERIOR",
                  "TRIMESTRE_ANO_ANTERIOR", "MEDIA_ANO_ANTERIOR", "MEDIA_ANO_ATUAL", "VENDA_TOTAL",
                  "TRIMESTRE_ANO_ANTERIOR_BIKE", "TRIMESTRE_ANO_ANTERIOR_MOTO", "TRIMESTRE_ANO_ANTERIOR_BALCAO",
                  "PERDIDOS_ANTERIOR", "CAPITAL_GIRO_ANTERIOR", "TAAA_BIKE", "TAAA_MOTO", "TAAA_BALCAO", "TAAA_GERAL",
                  "TRIMESTRE_ANTERIOR_BIKE", "TRIMESTRE_ANTERIOR_MOTO", "TRIMESTRE_ANTERIOR_BALCAO",
                  "VARIEDADE_ANTERIOR", "LINHAS_ANTERIOR", "ENDIV_QUELVA", "ENDIV__VENCIDO_QUELVA"}));
}

// Every field a grid, the explanation or the history can name has words of
// its own, and no two fields read alike.
TEST(Catalogo, CadaCampoTemNomeEDescricao) {
    // Stored columns and calculated fields go into one list, so a calculated field may not share
    // its name with the column it comes from either.
    std::vector<std::string_view> campos(schema::kColunasQuodrel.begin(), schema::kColunasQuodrel.end());
    campos.insert(campos.end(), kCamposCalculados.begin(), kCamposCalculados.end());
    // Maps each displayed name to the field that took it first.
    std::map<std::string, std::string> donoDoNome;
    for (const std::string_view c : campos) {
        const DescricaoCampo* d = DescricaoDoCampo(c);
        // Stops at a field without an entry, before the pointer is used.
        ASSERT_NE(d, nullptr) << c;
        EXPECT_FALSE(d->nome.empty()) << c;
        EXPECT_EQ(d->descricao.back(), '.') << c;
        // On a clash emplace keeps the first owner, so the message can name both fields.
        const auto [it, novo] = donoDoNome.emplace(d->nome, std::string(c));
        EXPECT_TRUE(novo) << c << " reads as " << it->second << ": " << d->nome;
    }
    // Samples of the wording: each sales line has its own suffix, and a calculated field says that
    // it holds an index or points.
    EXPECT_EQ(NomeDoCampo("META_VENDA_BIKE"), "Meta de venda — Bike");
    EXPECT_EQ(NomeDoCampo("TRIMESTRE_ATUAL_BIKE"), "Venda do trimestre — Bike");
    EXPECT_EQ(DescricaoDoCampo("TRIMESTRE_ATUAL_BALCAO")->descricao, "Vendas do trimestre de balcão (varejo).");
    EXPECT_EQ(NomeDoCampo("CPERDIDOS"), "Perdidos: índice ou pontos");
    // An unknown field is shown under its own name, while its description is null; callers of
    // DescricaoDoCampo have to check for that.
    EXPECT_EQ(NomeDoCampo("NAO_EXISTE"), "NAO_EXISTE");
    EXPECT_EQ(DescricaoDoCampo("NAO_EXISTE"), nullptr);
}

}  // namespace
}  // namespace quodrel
