/*
 * Builds the SQL text of a branch's figures and pairs each text with the names its columns fill;
 * nothing is executed here. Texts that depend on a period or an order are functions, and the fixed
 * ones are constants. ComandosFilial passes the periods it receives to the builders and returns
 * one list, from which ComandoUnico makes a single SELECT and DistribuirLinha later puts the
 * values back by name. Both must therefore get the same list in the same order. A SUM over no rows
 * answers NULL, not zero, so whoever reads these values has to expect it.
 */
#include "ConsultasFilial.h"

#include "ComandosFilial.h"

#include <array>

#include "Periodo.h"
#include "data/TVumoIBQuery.h"
#include "data/Texto.h"
#include "data/Utilitarios.h"

namespace quodrel::consulta {

namespace {
std::string N(int v) { return std::to_string(v); }
// Stops inside an open parenthesis: the caller appends the year and closes it.
const char* const kVendasPrefixo =
    "SELECT SUM(PEDIDOS_PRODUTOS.QUANTIDADE * PEDIDOS_PRODUTOS.VALOR_UNITARIO) AS TOTAL FROM PEDIDOS_MESTRE, "
    "PEDIDOS_PRODUTOS, VENDEDORES WHERE (EXTRACT(YEAR FROM PEDIDOS_MESTRE.DATA) = ";
// Turns a month into its quarter by integer division: August gives (8-1)/3+1 = 3. One parenthesis
// stays open, to be closed after the quarter number.
const char* const kTrimestrePedido = "(((EXTRACT(MONTH FROM PEDIDOS_MESTRE.DATA)-1)/3+1) = ";
}  // namespace

// Both lines share every condition except the last. A product whose FILO is NULL satisfies neither
// comparison and enters neither sum.
std::string VendasLinha(int ano, int trimestre, Linha linha) {
    return std::string(
               "SELECT SUM(PEDIDOS_PRODUTOS.QUANTIDADE * PEDIDOS_PRODUTOS.VALOR_UNITARIO) AS TOTAL FROM "
               "PEDIDOS_MESTRE, PEDIDOS_PRODUTOS, PRODUTOS, VENDEDORES WHERE (EXTRACT(YEAR FROM PEDIDOS_MESTRE.DATA) = ") +
           N(ano) + ") AND " + kTrimestrePedido + N(trimestre) + ") AND " +
           "(PRODUTOS.CODIGO = PEDIDOS_PRODUTOS.CODIGO) AND " +
           "(PEDIDOS_MESTRE.PEDIDO = PEDIDOS_PRODUTOS.COD_PEDIDO) AND " + "(VENDEDORES.FILIAL = 'NÃO') AND " +
           "(VENDEDORES.CODIGO = PEDIDOS_MESTRE.COD_VENDEDOR) AND " +
           (linha == Linha::Moto ? "(PRODUTOS.FILO = 'M')" : "(PRODUTOS.FILO <> 'M')");
}

// Counter sales come from CUSTO, dated by REFERENCIA, and not from the order tables used by the
// other sales statements.
std::string VendasBalcao(int ano, int trimestre) {
    return "SELECT SUM(QUANT * VALOR_BRUTO) AS TOTAL FROM CUSTO WHERE (EXTRACT(YEAR FROM REFERENCIA) = " + N(ano) +
           ") AND " + "(((EXTRACT(MONTH FROM REFERENCIA)-1)/3+1) = " + N(trimestre) + ") AND " + "(VAREJO = 'SIM')";
}

// The year is used as given; ComandosFilial has already subtracted one.
std::string VendasTrimestreAnoAnterior(int ano, int trimestre) {
    return kVendasPrefixo + N(ano) + ") AND " + "(PEDIDOS_MESTRE.PEDIDO = PEDIDOS_PRODUTOS.COD_PEDIDO) AND " +
           "(VENDEDORES.FILIAL = 'NÃO') AND " + "(VENDEDORES.CODIGO = PEDIDOS_MESTRE.COD_VENDEDOR) AND " +
           kTrimestrePedido + N(trimestre) + ")";
}

std::string VendasAno(int ano) {
    return kVendasPrefixo + N(ano) + ") AND " + "(VENDEDORES.FILIAL = 'NÃO') AND " +
           "(VENDEDORES.CODIGO = PEDIDOS_MESTRE.COD_VENDEDOR) AND " +
           "(PEDIDOS_MESTRE.PEDIDO = PEDIDOS_PRODUTOS.COD_PEDIDO)";
}

// Selects by the same conditions as VendasAno, only written in another order.
std::string VendasAnoAtual(int ano) {
    return kVendasPrefixo + N(ano) + ") AND " + "(PEDIDOS_MESTRE.PEDIDO = PEDIDOS_PRODUTOS.COD_PEDIDO) AND " +
           "(VENDEDORES.CODIGO = PEDIDOS_MESTRE.COD_VENDEDOR) AND " + "(VENDEDORES.FILIAL = 'NÃO')";
}

// The window is the last 720 days on the database server's clock, so this figure does not follow
// the quarter requested.
const char* const kVendaTotal =
    "SELECT SUM(PEDIDOS_PRODUTOS.QUANTIDADE * PEDIDOS_PRODUTOS.VALOR_UNITARIO) AS TOTAL FROM PEDIDOS_MESTRE, "
    "PEDIDOS_PRODUTOS, VENDEDORES WHERE (PEDIDOS_MESTRE.DATA >= ((SELECT CURRENT_DATE FROM RDB$DATABASE) - 720)) "
    "AND (PEDIDOS_MESTRE.PEDIDO = PEDIDOS_PRODUTOS.COD_PEDIDO) AND (VENDEDORES.CODIGO = "
    "PEDIDOS_MESTRE.COD_VENDEDOR) AND (VENDEDORES.FILIAL = 'NÃO')";

// Only the exact text "SIM" selects the net values in CUSTO; anything else, an empty value
// included, computes the margin from the orders. There, 3 units sold at 50 with a cost of 30 add 3
// * (50 - 30) = 60.
std::string Rentabilidade(std::string_view rentCusto, int ano, int trimestre) {
    if (rentCusto == "SIM")
        return "SELECT SUM(VALOR_LIQUIDO) AS TOTAL FROM CUSTO WHERE (EXTRACT(YEAR FROM REFERENCIA) = " + N(ano) +
               ") AND " + "(((EXTRACT(MONTH FROM REFERENCIA)-1)/3+1) = " + N(trimestre) + ")";
    return std::string(
               "SELECT SUM(PEDIDOS_PRODUTOS.QUANTIDADE * (PEDIDOS_PRODUTOS.VALOR_UNITARIO - PEDIDOS_PRODUTOS.CUSTO)) "
               "AS TOTAL FROM PEDIDOS_MESTRE, PEDIDOS_PRODUTOS, VENDEDORES WHERE (EXTRACT(YEAR FROM "
               "PEDIDOS_MESTRE.DATA) = ") +
           N(ano) + ") AND " + kTrimestrePedido + N(trimestre) + ") AND " + "(VENDEDORES.FILIAL = 'NÃO') AND " +
           "(VENDEDORES.CODIGO = PEDIDOS_MESTRE.COD_VENDEDOR) AND " +
           "(PEDIDOS_MESTRE.PEDIDO = PEDIDOS_PRODUTOS.COD_PEDIDO)";
}

// Sums what is still unpaid: a title of 100 with 30 settled adds 70. BETWEEN includes both dates.
std::string InadimplenciaTrimestre(Data inicio, Data fim) {
    return "SELECT SUM(VALOR - VALOR_BAIXADO) AS TOTAL FROM CONTAS_RECEBER WHERE (BAIXADO <> 'SIM') AND (PERDIDO = "
           "'NÃO') AND (VENCIMENTO BETWEEN " +
           DataLiteral(inicio) + " AND " + DataLiteral(fim) + ")";
}

// Unlike the other two overdue statements, this one places a title by DATA_TAG1 instead of
// VENCIMENTO.
std::string InadimplenciaD2AU(Data a, Data b) {
    return "SELECT SUM(VALOR - VALOR_BAIXADO) AS TOTAL FROM CONTAS_RECEBER WHERE (BAIXADO <> 'SIM') AND "
           "((TIPO_DOCUMENTO = 'D2') OR (TIPO_DOCUMENTO ='AU')) AND (PERDIDO <> 'SIM') AND (DATA_TAG1 BETWEEN " +
           DataLiteral(a) + " AND " + DataLiteral(b) + ")";
}

// Sets no condition on PERDIDO, so titles marked as lost count here as well.
std::string InadimplenciaDPPR(Data a, Data b) {
    return "SELECT SUM(VALOR - VALOR_BAIXADO) AS TOTAL FROM CONTAS_RECEBER WHERE (BAIXADO <> 'SIM') AND "
           "((TIPO_DOCUMENTO = 'DP') OR (TIPO_DOCUMENTO = 'PR')) AND (VENCIMENTO BETWEEN " +
           DataLiteral(a) + " AND " + DataLiteral(b) + ")";
}

// Negative stock is left out, since it would reduce the total.
const char* const kEstoque =
    "SELECT SUM(ESTOQUE_ATUAL * PRECO_FABRICA) FROM PRODUTOS WHERE (ESTOQUE_ATUAL > 0) AND (CODIGO < 50000)";
// NULL is accepted explicitly because a comparison with NULL is never true; without that test,
// unmarked titles would disappear from the sum.
const char* const kReceber =
    "SELECT SUM(VALOR - VALOR_BAIXADO) AS TOTAL FROM CONTAS_RECEBER WHERE (BAIXADO <> 'SIM') AND ((PERDIDO = "
    "'NÃO') OR (PERDIDO IS NULL))";
const char* const kPedidosAbertos =
    "SELECT SUM(QUANTIDADE * VALOR_UNITARIO) AS TOTAL FROM PEDIDOS_MESTRE, PEDIDOS_PRODUTOS, VENDEDORES WHERE "
    "(PEDIDOS_MESTRE.PEDIDO = PEDIDOS_PRODUTOS.COD_PEDIDO) AND (PEDIDOS_MESTRE.COD_VENDEDOR = VENDEDORES.CODIGO) "
    "AND ((PEDIDOS_MESTRE.BAIXADO = 'NÃO') OR (BAIXADO IS NULL)) AND (VENDEDORES.FILIAL <> 'SIM')";
const char* const kCaixaCreditos = "SELECT SUM(VALOR) FROM CAIXAEMPRESARIAL WHERE DEB_CRE = 'CRÉDITO'";
const char* const kCaixaDebitos = "SELECT SUM(VALOR) FROM CAIXAEMPRESARIAL WHERE DEB_CRE = 'DÉBITO'";
// Each row summed here also belongs to kCaixaDebitos, so the two totals overlap.
const char* const kAntecipados =
    "SELECT SUM(VALOR) FROM CAIXAEMPRESARIAL WHERE (DEB_CRE = 'DÉBITO') AND (ANTECIPADO = 'SIM') AND (ORIGEM = "
    "'ANTEC')";
const char* const kPagar = "SELECT SUM(VALOR) AS PAGAR FROM CONTAS_PAGAR WHERE (BAIXADO = 'NÃO')";

// The column name enters the text unquoted, so it must be a constant of the program. With no
// aggregate, a month that was not recorded gives no row at all, and several matching rows give
// several.
std::string Balancete(std::string_view coluna, int ano, int trimestreDoMes) {
    return "SELECT " + std::string(coluna) + " FROM BALANCETE WHERE (ANO = " + N(ano) + ") AND (MES = '" +
           NomeMesFimTrimestre(trimestreDoMes) + "')";
}

// From here on the quarter comes before the year, the reverse of the sales builders. Both are int,
// so the compiler accepts swapped arguments without a word.
std::string Despesas(int trimestre, int ano) {
    return "SELECT SUM(VALOR) FROM CAIXAEMPRESARIAL WHERE (DEB_CRE = 'DÉBITO') AND (DESPESA = 'SIM') AND "
           "(((EXTRACT(MONTH FROM DATA)-1)/3+1) = " +
           N(trimestre) + ") AND " + "(EXTRACT(YEAR FROM DATA) = " + N(ano) + ")";
}

// DISTINCT counts a reference once however many orders carry it. COUNT answers 0, not NULL, when
// nothing matches.
std::string Variedade(int trimestre, int ano) {
    return "SELECT COUNT(DISTINCT CODIGO_REFERENCIA) FROM PEDIDOS_MESTRE, PEDIDOS_PRODUTOS WHERE "
           "(PEDIDOS_MESTRE.PEDIDO = PEDIDOS_PRODUTOS.COD_PEDIDO) AND " +
           std::string(kTrimestrePedido) + N(trimestre) + ") AND " +
           "(EXTRACT(YEAR FROM PEDIDOS_MESTRE.DATA) = " + N(ano) + ")";
}

// Counts order lines without DISTINCT, so a product present in three orders adds 3.
std::string Linhas(int trimestre, int ano) {
    return "SELECT COUNT(CODIGO) FROM PEDIDOS_MESTRE, PEDIDOS_PRODUTOS WHERE (PEDIDOS_MESTRE.PEDIDO = "
           "PEDIDOS_PRODUTOS.COD_PEDIDO) AND " +
           std::string(kTrimestrePedido) + N(trimestre) + ") AND " +
           "(EXTRACT(YEAR FROM PEDIDOS_MESTRE.DATA) = " + N(ano) + ")";
}

namespace {
// Shared by the two returns statements so that they cover the same period. The text ends in a line
// break, and the caller's next condition follows directly.
std::string LinhasDoPeriodo(int trimestre, int ano) {
    return "(((EXTRACT(MONTH FROM LOTES_DEVOLUCOES.DATA_HORA)-1)/3+1) = " + N(trimestre) + ")\n" +
           "AND (EXTRACT(YEAR FROM LOTES_DEVOLUCOES.DATA_HORA) = " + N(ano) + ")\n";
}
}  // namespace

// QTD_ITENS counts lines, not units: one line returning 5 pieces adds 1 to it and 5 times the unit
// price to the total. The column order must agree with the two names listed in ComandosFilial.
std::string Devolucoes(int trimestre, int ano) {
    return "SELECT\nCOUNT(LOTES_DEVOLUCOES.QUANTIDADE) AS QTD_ITENS,\n"
           "SUM(LOTES_DEVOLUCOES.QUANTIDADE * LOTES_DEVOLUCOES.VALOR_UNITARIO) AS TOTAL_DEVOLUCOES\n"
           "FROM LOTES_DEVOLUCOES, LOTES_PEDIDOS\nWHERE\n" +
           LinhasDoPeriodo(trimestre, ano) +
           "AND (LOTES_PEDIDOS.PEDIDO = LOTES_DEVOLUCOES.PEDIDO)\nAND (LOTES_PEDIDOS.TIPO <> 'TROCA')";
}

// GROUP BY 1 groups by the first column. PedidosDevolvidosPorInteiro renames the columns by
// position, so their order matters.
std::string DevolucoesPorPedido(int trimestre, int ano) {
    return "SELECT\nLOTES_DEVOLUCOES.PEDIDO,\nSUM(LOTES_DEVOLUCOES.QUANTIDADE) AS QTD\n"
           "FROM LOTES_DEVOLUCOES, LOTES_PEDIDOS\nWHERE\n" +
           LinhasDoPeriodo(trimestre, ano) +
           "AND (LOTES_PEDIDOS.PEDIDO = LOTES_DEVOLUCOES.PEDIDO)\nAND (LOTES_PEDIDOS.TIPO <> 'TROCA')\nGROUP BY 1";
}

namespace {
// Left open at the end for an order number, a quoted literal, or the column G.PEDIDO when used as
// a correlated subquery.
const char* const kQuantidadePedido = "SELECT SUM(QUANTIDADE) FROM PEDIDOS_PRODUTOS WHERE COD_PEDIDO = ";

// The whole number nearest to a DOUBLE PRECISION expression, halves to even
// (as a real field is read as an integer). x - FLOOR(x) is exact for every
// double, so a half is recognised as such.
std::string InteiroMaisProximo(const std::string& x) {
    // For 2.5 the floor is 2 and the remainder exactly 0.5; 2 - 2*1 = 0 marks it as even, so the
    // result is 2. For 3.5 the floor 3 is odd and the result is 4. The expression is repeated many
    // times in the text, so callers pass a short column name rather than a subquery.
    const std::string piso = "FLOOR(" + x + ")";
    return "(" + piso + " + CASE WHEN " + x + " - " + piso + " > 0.5 THEN 1 WHEN " + x + " - " + piso +
           " < 0.5 THEN 0 WHEN " + piso + " - 2 * FLOOR(" + piso + " / 2) = 0 THEN 0 ELSE 1 END)";
}
}  // namespace

std::string QuantidadePedido(const Valor& pedido) {
    std::string texto = pedido.ComoTexto();
    // Digits with an optional leading minus count as a number: "-7" goes in bare, while "12.5", a
    // lone "-" and an empty text go through LiteralSQL.
    bool numero = !texto.empty();
    for (size_t i = 0; i < texto.size(); ++i)
        numero = numero && ((texto[i] >= '0' && texto[i] <= '9') || (i == 0 && texto[i] == '-' && texto.size() > 1));
    // A value read from a database never goes into a statement unquoted unless it is a number.
    return kQuantidadePedido + (numero ? texto : LiteralSQL(texto));
}

// The inner query gives one row per returned order with the quantities returned and ordered, and
// the outer one counts the rows where the first reaches the second. With 10 ordered, 10 returned
// counts and 9 does not; 9.6 rounds to 10 and counts. COALESCE turns a missing sum into 0, so an
// order without product lines has 0 ordered and also counts when nothing negative was returned.
std::string PedidosDevolvidosPorInteiro(int trimestre, int ano) {
    return "SELECT COUNT(*) FROM (SELECT CAST(COALESCE(G.QTD, 0) AS DOUBLE PRECISION), "
           "CAST(COALESCE((" + std::string(kQuantidadePedido) + "G.PEDIDO), 0) AS DOUBLE PRECISION) FROM (" +
           DevolucoesPorPedido(trimestre, ano) + ") G (PEDIDO, QTD)) C (DEVOLVIDA, PEDIDA) WHERE " +
           InteiroMaisProximo("C.DEVOLVIDA") + " >= " + InteiroMaisProximo("C.PEDIDA");
}

// Takes the unpaid titles that kReceber leaves out through PERDIDO, so no title is in both sums.
const char* const kPerdidos =
    "SELECT SUM(VALOR - VALOR_BAIXADO) AS TOTAL FROM CONTAS_RECEBER WHERE (BAIXADO <> 'SIM') AND (PERDIDO = 'SIM')";
// A subset of kPagar, narrowed by account type.
const char* const kEndividamento =
    "SELECT SUM(VALOR) FROM CONTAS_PAGAR WHERE (BAIXADO= 'NÃO') AND (TIPO_CONTA = 'QV')";
// The comparison is strict, so a bill due today on the server's clock is not yet overdue.
const char* const kEndividamentoVencido =
    " SELECT SUM(VALOR) FROM CONTAS_PAGAR WHERE (BAIXADO= 'NÃO') AND (TIPO_CONTA = 'QV') AND (VENCIMENTO < "
    "(SELECT CURRENT_DATE FROM RDB$DATABASE))";

}  // namespace quodrel::consulta

namespace quodrel {

// Every statement of a branch in the order the run sends them, each with
// what its columns are: a figure read by a statement of its own names its
// column of kColunasFiguras here, and that is all it takes.
std::vector<ComandoFilial> ComandosFilial(const ValoresPeriodo& p, std::string_view rentCusto) {
    using namespace consulta;
    // Each limit is the last day of its month. The year is passed to DiasNoMes because February
    // depends on it: with p.y = 2024 and p.pm1 = 2, the first date is 28 February 2022.
    const Data a = DataDe(p.y - 2, p.pm1, DiasNoMes(p.y - 2, p.pm1));
    const Data b = DataDe(p.py, p.pm2, DiasNoMes(p.py, p.pm2));
    // Marks the statement as returning exactly one row, which lets ComandoUnico embed it as a bare
    // subquery. A statement that may return more rows must be listed with false instead, or a
    // second row would make the whole SELECT fail.
    auto um = [](std::string sql, std::string_view nome) { return ComandoFilial{std::move(sql), {nome}, true}; };
    // Names must not repeat: DistribuirLinha stores by name, and a later value would replace the
    // earlier one.
    return {
        um(VendasLinha(p.y, p.q, Linha::Moto), "TRIMESTRE_ATUAL_MOTO"),
        um(VendasLinha(p.y, p.q, Linha::Bike), "TRIMESTRE_ATUAL_BIKE"),
        um(VendasBalcao(p.y, p.q), "TRIMESTRE_ATUAL_BALCAO"),
        um(VendasLinha(p.py, p.pq, Linha::Moto), "TRIMESTRE_ANTERIOR_MOTO"),
        um(VendasLinha(p.py, p.pq, Linha::Bike), "TRIMESTRE_ANTERIOR_BIKE"),
        um(VendasBalcao(p.py, p.pq), "TRIMESTRE_ANTERIOR_BALCAO"),
        um(VendasTrimestreAnoAnterior(p.y - 1, p.q), "TRIMESTRE_ANO_ANTERIOR"),
        um(VendasAno(p.y - 1), "MEDIA_ANO_ANTERIOR"),
        um(VendasAnoAtual(p.y), "VENDAS_ANO_ATUAL"),
        um(kVendaTotal, "VENDA_TOTAL"),
        um(Rentabilidade(rentCusto, p.y, p.q), "RENTABILIDADE"),
        um(InadimplenciaTrimestre(p.S, Data{p.E.serial - 2}), "INADIMPLENCIA_TRIMESTRE"),
        um(InadimplenciaD2AU(a, b), "INADIMPLENCIA_D2AU"),
        um(InadimplenciaDPPR(a, b), "INADIMPLENCIA_DPPR"),
        um(kEstoque, "ESTOQUE"),
        um(kReceber, "RECEBER"),
        um(kPedidosAbertos, "PEDIDOS_ABERTOS"),
        um(kCaixaCreditos, "CAIXA_CREDITOS"),
        um(kCaixaDebitos, "CAIXA_DEBITOS"),
        um(kAntecipados, "ANTECIPADOS"),
        um(kPagar, "PAGAR"),
        // A balance sheet row is no aggregate: its first row, as a one-value query reads it.
        {Balancete("SALDO", p.y - 1, p.q), {"SALDO_ANO_ANTERIOR"}, false},
        {Balancete("SALDO", p.py, p.pq), {"SALDO_TRIMESTRE_ANTERIOR"}, false},
        um(Despesas(p.q, p.y), "DESPESAS"),
        um(Variedade(p.q, p.y), "VARIEDADE"),
        um(Variedade(p.pq, p.py), "VARIEDADE_ANTERIOR"),
        um(Linhas(p.q, p.y), "LINHAS"),
        um(Linhas(p.pq, p.py), "LINHAS_ANTERIOR"),
        {Devolucoes(p.q, p.y), {"DEV_ITENS", "DEV_TOTAL"}, true},
        um(PedidosDevolvidosPorInteiro(p.q, p.y), "DEV_PEDIDOS"),
        um(kPerdidos, "PERDIDOS"),
        {Balancete("TOTAL_PERDIDOS", p.y - 1, p.q), {"PERDIDOS_ANO_ANTERIOR"}, false},
        {Balancete("TOTAL_PERDIDOS", p.py, p.pq), {"PERDIDOS_TRIMESTRE_ANTERIOR"}, false},
        um(VendasLinha(p.y - 1, p.q, Linha::Bike), "TRIMESTRE_ANO_ANTERIOR_BIKE"),
        um(VendasLinha(p.y - 1, p.q, Linha::Moto), "TRIMESTRE_ANO_ANTERIOR_MOTO"),
        um(VendasBalcao(p.y - 1, p.q), "TRIMESTRE_ANO_ANTERIOR_BALCAO"),
        um(VendasLinha(p.ty, p.tq, Linha::Moto), "TAAA_MOTO"),
        um(VendasLinha(p.ty, p.tq, Linha::Bike), "TAAA_BIKE"),
        um(VendasBalcao(p.ty, p.tq), "TAAA_BALCAO"),
        um(kEndividamento, "ENDIV_QUELVA"),
        um(kEndividamentoVencido, "ENDIV__VENCIDO_QUELVA"),
    };
}

}  // namespace quodrel
