// The tables a fresh central database gets from central.sql, read back from
// the server's own catalogue, against what the code takes from the script
// while compiling and what the catalogue and the collection need of them.
#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>
#include <vector>

#include "collection/FigurasFilial.h"
#include "data/Texto.h"
#include "schema/Colunas.h"
#include "scoring/CamposPremiacao.h"
#include "scoring/TParametrosTrimestre.h"
#include "tests/support/BancoTeste.h"

namespace quodrel {
namespace {

struct ColunaCriada {
    std::string nome, tipo;
};

// A table's columns in the order of their position, with the server's type
// of each: INTEGER, DOUBLE, VARCHAR, DATE, BLOB.
std::vector<ColunaCriada> ColunasCriadas(const std::string& banco, const std::string& tabela) {
    teste::ConexaoTeste c(banco);
    c.c.q.SetSQL(
        "SELECT F.RDB$FIELD_NAME, T.RDB$FIELD_TYPE FROM RDB$RELATION_FIELDS F "
        "JOIN RDB$FIELDS T ON T.RDB$FIELD_NAME = F.RDB$FIELD_SOURCE "
        "WHERE F.RDB$RELATION_NAME = '" + tabela + "' ORDER BY F.RDB$FIELD_POSITION");
    c.c.q.Open();
    std::vector<ColunaCriada> r;
    for (c.c.q.First(); !c.c.q.Eof(); c.c.q.Next()) {
        const int tipo = c.c.q.Fields(1).AsInteger();
        r.push_back({Aparar(c.c.q.Fields(0).AsString()), tipo == 8    ? "INTEGER"
                                                         : tipo == 27 ? "DOUBLE"
                                                         : tipo == 37 ? "VARCHAR"
                                                         : tipo == 12 ? "DATE"
                                                         : tipo == 261 ? "BLOB"
                                                                       : std::to_string(tipo)});
    }
    return r;
}

std::vector<std::string> Nomes(const std::vector<ColunaCriada>& colunas) {
    std::vector<std::string> r;
    for (const auto& c : colunas) r.push_back(c.nome);
    return r;
}

std::vector<std::string> Numeradas(const std::string& prefixo, size_t n) {
    std::vector<std::string> r;
    for (size_t i = 1; i <= n; ++i) r.push_back(prefixo + std::to_string(i));
    return r;
}

TEST(Tabelas, AQuodrelCriadaTemAsColunasQueOCodigoLeuDoScript) {
    const auto criadas = ColunasCriadas(teste::NovoBancoCentral(), "QUODREL");
    ASSERT_EQ(criadas.size(), schema::kTabelaQuodrel.size());
    for (size_t i = 0; i < criadas.size(); ++i) {
        SCOPED_TRACE(criadas[i].nome);
        EXPECT_EQ(criadas[i].nome, schema::kColunasQuodrel[i]);
        EXPECT_EQ(criadas[i].tipo, schema::kTabelaQuodrel[i].tipo);
    }
}

TEST(Tabelas, PesosEModificadoresNumeradosComoOCatalogoOsConta) {
    const auto banco = teste::NovoBancoCentral();
    std::vector<std::string> pesos = {"TRIMESTRE", "ANO", "CAMPO"};
    for (const auto& v : {Numeradas("PESO", static_cast<size_t>(kNumSlots)), Numeradas("VARIACAO", 4),
                          Numeradas("SALARIO", static_cast<size_t>(kNumSlots))})
        pesos.insert(pesos.end(), v.begin(), v.end());
    EXPECT_EQ(Nomes(ColunasCriadas(banco, "PESOS_QUODREL")), pesos);

    std::vector<std::string> limites = {"TRIMESTRE", "ANO", "CAMPO"};
    for (const ColunaLimite& c : kColunasLimites) limites.emplace_back(c.coluna);
    for (const auto& m : Numeradas("MODIFICADOR", kNumModificadores)) limites.push_back(m);
    EXPECT_EQ(Nomes(ColunasCriadas(banco, "CONFIG_QUODREL")), limites);
}

// A column that nothing writes or reads would be dead weight in every
// collection: each one is a collected figure, a figure an indicator reads
// that the module does not collect, a goal or expectation the users type,
// or what addresses and dates the row.
TEST(Tabelas, CadaColunaDaQuodrelTemQuemAEscreva) {
    std::set<std::string> conhecidas = {"FILIAL", "TRIMESTRE", "ANO", "ATUALIZADO", "OBS", "IDX_GERAL"};
    for (const auto& f : kColunasFiguras) EXPECT_TRUE(conhecidas.emplace(f.coluna).second) << f.coluna;
    for (const LinhaProduto& l : kLinhasProduto)
        for (const auto c : {l.meta, l.expectativa}) EXPECT_TRUE(conhecidas.emplace(c).second) << c;
    std::set<std::string> naoColetadas;
    for (const Indicador& i : kIndicadores)
        for (const auto c : {i.colunaA, i.colunaB})
            if (!c.empty() && !conhecidas.count(std::string(c))) naoColetadas.emplace(c);
    EXPECT_EQ(naoColetadas, (std::set<std::string>{"FOLHA_FATURAMENTO", "FATURAMENTO_FUNC"}))
        << "the figures the payroll system writes, and no other";
    conhecidas.insert(naoColetadas.begin(), naoColetadas.end());
    EXPECT_EQ(conhecidas, std::set<std::string>(schema::kColunasQuodrel.begin(), schema::kColunasQuodrel.end()));
}

// The script's reading on a script made to trip it: comments, a quoted
// default, a constraint, several columns to a line and a table of a like name.
constexpr std::string_view kScriptDeProva = R"(
    -- CREATE TABLE T (FALSA INTEGER);
    CREATE TABLE T2 (X INTEGER);
    /* CREATE TABLE T (OUTRA INTEGER) */
    create table t (
        A  VARCHAR(10) DEFAULT 'x, (y' NOT NULL,  -- a comment, with a comma
        B  NUMERIC(15, 2), C DOUBLE PRECISION,
        CONSTRAINT UK_T UNIQUE (A, B),
        D  DATE
    );
    CREATE TABLE T3 (Z INTEGER);)";
constexpr bool LeituraDeProva() {
    std::array<schema::ColunaTabela, 5> vistas{};
    size_t n = 0;
    bool cabe = true;
    schema::detalhe::ParaCadaColuna(kScriptDeProva, "T", [&](schema::ColunaTabela c) {
        if (n < vistas.size()) vistas[n++] = c;
        else cabe = false;
    });
    return cabe && n == 4 && vistas[0].nome == "A" && vistas[0].tipo == "VARCHAR" && vistas[1].nome == "B" &&
           vistas[1].tipo == "NUMERIC" && vistas[2].nome == "C" && vistas[2].tipo == "DOUBLE" && vistas[3].nome == "D" &&
           vistas[3].tipo == "DATE";
}
TEST(Tabelas, OScriptLidoSemComentariosNemRestricoes) { EXPECT_TRUE(LeituraDeProva()); }

}  // namespace
}  // namespace quodrel
