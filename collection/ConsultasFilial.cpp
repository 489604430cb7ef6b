#include "ConsultasFilial.h"

#include <array>

#include "Periodo.h"
#include "data/TVumoIBQuery.h"
#include "data/Texto.h"
#include "data/Utilitarios.h"

namespace quodrel::consulta {

namespace {
std::string N(int v) { return std::to_string(v); }
const char* const kVendasPrefixo =
    "SELECT SUM(PEDIDOS_PRODUTOS.QUANTIDADE * PEDIDOS_PRODUTOS.VALOR_UNITARIO) AS TOTAL FROM PEDIDOS_MESTRE, "
    "PEDIDOS_PRODUTOS, VENDEDORES WHERE (EXTRACT(YEAR FROM PEDIDOS_MESTRE.DATA) = ";
const char* const kTrimestrePedido = "(((EXTRACT(MONTH FROM PEDIDOS_MESTRE.DATA)-1)/3+1) = ";
}  // namespace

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

std::string VendasBalcao(int ano, int trimestre) {
    return "SELECT SUM(QUANT * VALOR_BRUTO) AS TOTAL FROM CUSTO WHERE (EXTRACT(YEAR FROM REFERENCIA) = " + N(ano) +
           ") AND " + "(((EXTRACT(MONTH FROM REFERENCIA)-1)/3+1) = " + N(trimestre) + ") AND " + "(VAREJO = 'SIM')";
}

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

std::string VendasAnoAtual(int ano) {
    return kVendasPrefixo + N(ano) + ") AND " + "(PEDIDOS_MESTRE.PEDIDO = PEDIDOS_PRODUTOS.COD_PEDIDO) AND " +
           "(VENDEDORES.CODIGO = PEDIDOS_MESTRE.COD_VENDEDOR) AND " + "(VENDEDORES.FILIAL = 'NÃO')";
}

const char* const kVendaTotal =
    "SELECT SUM(PEDIDOS_PRODUTOS.QUANTIDADE * PEDIDOS_PRODUTOS.VALOR_UNITARIO) AS TOTAL FROM PEDIDOS_MESTRE, "
    "PEDIDOS_PRODUTOS, VENDEDORES WHERE (PEDIDOS_MESTRE.DATA >= ((SELECT CURRENT_DATE FROM RDB$DATABASE) - 720)) "
    "AND (PEDIDOS_MESTRE.PEDIDO = PEDIDOS_PRODUTOS.COD_PEDIDO) AND (VENDEDORES.CODIGO = "
    "PEDIDOS_MESTRE.COD_VENDEDOR) AND (VENDEDORES.FILIAL = 'NÃO')";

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

std::string InadimplenciaTrimestre(Data inicio, Data fim) {
    return "SELECT SUM(VALOR - VALOR_BAIXADO) AS TOTAL FROM CONTAS_RECEBER WHERE (BAIXADO <> 'SIM') AND (PERDIDO = "
           "'NÃO') AND (VENCIMENTO BETWEEN " +
           DataLiteral(inicio) + " AND " + DataLiteral(fim) + ")";
}

std::string InadimplenciaD2AU(Data a, Data b) {
    return "SELECT SUM(VALOR - VALOR_BAIXADO) AS TOTAL FROM CONTAS_RECEBER WHERE (BAIXADO <> 'SIM') AND "
           "((TIPO_DOCUMENTO = 'D2') OR (TIPO_DOCUMENTO ='AU')) AND (PERDIDO <> 'SIM') AND (DATA_TAG1 BETWEEN " +
           DataLiteral(a) + " AND " + DataLiteral(b) + ")";
}

std::string InadimplenciaDPPR(Data a, Data b) {
    return "SELECT SUM(VALOR - VALOR_BAIXADO) AS TOTAL FROM CONTAS_RECEBER WHERE (BAIXADO <> 'SIM') AND "
           "((TIPO_DOCUMENTO = 'DP') OR (TIPO_DOCUMENTO = 'PR')) AND (VENCIMENTO BETWEEN " +
           DataLiteral(a) + " AND " + DataLiteral(b) + ")";
}

const char* const kEstoque =
    "SELECT SUM(ESTOQUE_ATUAL * PRECO_FABRICA) FROM PRODUTOS WHERE (ESTOQUE_ATUAL > 0) AND (CODIGO < 50000)";
const char* const kReceber =
    "SELECT SUM(VALOR - VALOR_BAIXADO) AS TOTAL FROM CONTAS_RECEBER WHERE (BAIXADO <> 'SIM') AND ((PERDIDO = "
    "'NÃO') OR (PERDIDO IS NULL))";
const char* const kPedidosAbertos =
    "SELECT SUM(QUANTIDADE * VALOR_UNITARIO) AS TOTAL FROM PEDIDOS_MESTRE, PEDIDOS_PRODUTOS, VENDEDORES WHERE "
    "(PEDIDOS_MESTRE.PEDIDO = PEDIDOS_PRODUTOS.COD_PEDIDO) AND (PEDIDOS_MESTRE.COD_VENDEDOR = VENDEDORES.CODIGO) "
    "AND ((PEDIDOS_MESTRE.BAIXADO = 'NÃO') OR (BAIXADO IS NULL)) AND (VENDEDORES.FILIAL <> 'SIM')";
const char* const kCaixaCreditos = "SELECT SUM(VALOR) FROM CAIXAEMPRESARIAL WHERE DEB_CRE = 'CRÉDITO'";
const char* const kCaixaDebitos = "SELECT SUM(VALOR) FROM CAIXAEMPRESARIAL WHERE DEB_CRE = 'DÉBITO'";
const char* const kAntecipados =
    "SELECT SUM(VALOR) FROM CAIXAEMPRESARIAL WHERE (DEB_CRE = 'DÉBITO') AND (ANTECIPADO = 'SIM') AND (ORIGEM = "
    "'ANTEC')";
const char* const kPagar = "SELECT SUM(VALOR) AS PAGAR FROM CONTAS_PAGAR WHERE (BAIXADO = 'NÃO')";

std::string Balancete(std::string_view coluna, int ano, int trimestreDoMes) {
    return "SELECT " + std::string(coluna) + " FROM BALANCETE WHERE (ANO = " + N(ano) + ") AND (MES = '" +
           NomeMesFimTrimestre(trimestreDoMes) + "')";
}

std::string Despesas(int trimestre, int ano) {
    return "SELECT SUM(VALOR) FROM CAIXAEMPRESARIAL WHERE (DEB_CRE = 'DÉBITO') AND (DESPESA = 'SIM') AND "
           "(((EXTRACT(MONTH FROM DATA)-1)/3+1) = " +
           N(trimestre) + ") AND " + "(EXTRACT(YEAR FROM DATA) = " + N(ano) + ")";
}

std::string Variedade(int trimestre, int ano) {
    return "SELECT COUNT(DISTINCT CODIGO_REFERENCIA) FROM PEDIDOS_MESTRE, PEDIDOS_PRODUTOS WHERE "
           "(PEDIDOS_MESTRE.PEDIDO = PEDIDOS_PRODUTOS.COD_PEDIDO) AND " +
           std::string(kTrimestrePedido) + N(trimestre) + ") AND " +
           "(EXTRACT(YEAR FROM PEDIDOS_MESTRE.DATA) = " + N(ano) + ")";
}

std::string Linhas(int trimestre, int ano) {
    return "SELECT COUNT(CODIGO) FROM PEDIDOS_MESTRE, PEDIDOS_PRODUTOS WHERE (PEDIDOS_MESTRE.PEDIDO = "
           "PEDIDOS_PRODUTOS.COD_PEDIDO) AND " +
           std::string(kTrimestrePedido) + N(trimestre) + ") AND " +
           "(EXTRACT(YEAR FROM PEDIDOS_MESTRE.DATA) = " + N(ano) + ")";
}

namespace {
std::string LinhasDoPeriodo(int trimestre, int ano) {
    return "(((EXTRACT(MONTH FROM LOTES_DEVOLUCOES.DATA_HORA)-1)/3+1) = " + N(trimestre) + ")\n" +
           "AND (EXTRACT(YEAR FROM LOTES_DEVOLUCOES.DATA_HORA) = " + N(ano) + ")\n";
}
}  // namespace

std::string Devolucoes(int trimestre, int ano) {
    return "SELECT\nCOUNT(LOTES_DEVOLUCOES.QUANTIDADE) AS QTD_ITENS,\n"
           "SUM(LOTES_DEVOLUCOES.QUANTIDADE * LOTES_DEVOLUCOES.VALOR_UNITARIO) AS TOTAL_DEVOLUCOES\n"
           "FROM LOTES_DEVOLUCOES, LOTES_PEDIDOS\nWHERE\n" +
           LinhasDoPeriodo(trimestre, ano) +
           "AND (LOTES_PEDIDOS.PEDIDO = LOTES_DEVOLUCOES.PEDIDO)\nAND (LOTES_PEDIDOS.TIPO <> 'TROCA')";
}

std::string DevolucoesPorPedido(int trimestre, int ano) {
    return "SELECT\nLOTES_DEVOLUCOES.PEDIDO,\nSUM(LOTES_DEVOLUCOES.QUANTIDADE) AS QTD\n"
           "FROM LOTES_DEVOLUCOES, LOTES_PEDIDOS\nWHERE\n" +
           LinhasDoPeriodo(trimestre, ano) +
           "AND (LOTES_PEDIDOS.PEDIDO = LOTES_DEVOLUCOES.PEDIDO)\nAND (LOTES_PEDIDOS.TIPO <> 'TROCA')\nGROUP BY 1";
}

std::string QuantidadePedido(const Valor& pedido) {
    std::string texto = pedido.ComoTexto();
    bool numero = !texto.empty();
    for (size_t i = 0; i < texto.size(); ++i)
        numero = numero && ((texto[i] >= '0' && texto[i] <= '9') || (i == 0 && texto[i] == '-' && texto.size() > 1));
    // A value read from a database never goes into a statement unquoted unless it is a number.
    return "SELECT SUM(QUANTIDADE) FROM PEDIDOS_PRODUTOS WHERE COD_PEDIDO = " + (numero ? texto : LiteralSQL(texto));
}

const char* const kPerdidos =
    "SELECT SUM(VALOR - VALOR_BAIXADO) AS TOTAL FROM CONTAS_RECEBER WHERE (BAIXADO <> 'SIM') AND (PERDIDO = 'SIM')";
const char* const kEndividamento =
    "SELECT SUM(VALOR) FROM CONTAS_PAGAR WHERE (BAIXADO= 'NÃO') AND (TIPO_CONTA = 'QV')";
const char* const kEndividamentoVencido =
    " SELECT SUM(VALOR) FROM CONTAS_PAGAR WHERE (BAIXADO= 'NÃO') AND (TIPO_CONTA = 'QV') AND (VENCIMENTO < "
    "(SELECT CURRENT_DATE FROM RDB$DATABASE))";

// ---- the figures in the order they are read ----------------------------------------

namespace {

using L = const LeituraFilial&;

Data UltimoDia(int ano, int mes) { return DataDe(ano, mes, DiasNoMes(ano, mes)); }

// The balance sheet of the same quarter last year, or of the previous quarter
// when that one is not above zero.
double BalanceteComRecurso(L l, std::string_view coluna) {
    const double primeiro = l.Real(Balancete(coluna, l.p.y - 1, l.p.q));
    if (primeiro > 0) return primeiro;
    return l.Real(Balancete(coluna, l.p.py, l.p.pq));
}

constexpr auto kLeituras = std::to_array<LeituraFigura>({
    {"TRIMESTRE_ATUAL_MOTO", [](L l) { return l.Real(VendasLinha(l.p.y, l.p.q, Linha::Moto)); }},
    {"TRIMESTRE_ATUAL_BIKE", [](L l) { return l.Real(VendasLinha(l.p.y, l.p.q, Linha::Bike)); }},
    {"TRIMESTRE_ATUAL_BALCAO", [](L l) { return l.Real(VendasBalcao(l.p.y, l.p.q)); }},
    {"TRIMESTRE_ANTERIOR_MOTO", [](L l) { return l.Real(VendasLinha(l.p.py, l.p.pq, Linha::Moto)); }},
    {"TRIMESTRE_ANTERIOR_BIKE", [](L l) { return l.Real(VendasLinha(l.p.py, l.p.pq, Linha::Bike)); }},
    {"TRIMESTRE_ANTERIOR_BALCAO", [](L l) { return l.Real(VendasBalcao(l.p.py, l.p.pq)); }},
    {"TRIMESTRE_ANO_ANTERIOR", [](L l) { return l.Real(VendasTrimestreAnoAnterior(l.p.y - 1, l.p.q)); }},
    {"MEDIA_ANO_ANTERIOR", [](L l) { return l.Real(VendasAno(l.p.y - 1)); }},
    {"MEDIA_ANO_ATUAL", [](L l) { return ProjetarAnoAtual(l.Real(VendasAnoAtual(l.p.y)), l.p.y, l.hoje); }},
    {"VENDA_TOTAL", [](L l) { return l.Real(kVendaTotal); }},
    {"RENTABILIDADE", [](L l) { return l.Real(Rentabilidade(l.rentCusto, l.p.y, l.p.q)); }},
    {"INADIMPLENCIA_TRIMESTRE", [](L l) { return l.Real(InadimplenciaTrimestre(l.p.S, Data{l.p.E.serial - 2})); }},
    {"INADIMPLENCIA_ACUMULADA",
     [](L l) {
         const Data a = UltimoDia(l.p.y - 2, l.p.pm1);
         const Data b = UltimoDia(l.p.py, l.p.pm2);
         const double d2au = l.Real(InadimplenciaD2AU(a, b));
         const double dppr = l.Real(InadimplenciaDPPR(a, b));
         return dppr + d2au;
     }},
    {"CAPITAL_GIRO",
     [](L l) {
         const double K = l.Real(kEstoque), R = l.Real(kReceber), O = l.Real(kPedidosAbertos),
                      C = l.Real(kCaixaCreditos), D = l.Real(kCaixaDebitos), V = l.Real(kAntecipados),
                      P = l.Real(kPagar);
         return K + R + O + (C - D) + V - P;
     }},
    {"CAPITAL_GIRO_ANTERIOR", [](L l) { return BalanceteComRecurso(l, "SALDO"); }},
    {"DESPESAS", [](L l) { return l.Real(Despesas(l.p.q, l.p.y)); }},
    {"VARIEDADE", [](L l) { return l.Inteiro(Variedade(l.p.q, l.p.y)); }},
    {"VARIEDADE_ANTERIOR", [](L l) { return l.Inteiro(Variedade(l.p.pq, l.p.py)); }},
    {"LINHAS", [](L l) { return l.Inteiro(Linhas(l.p.q, l.p.y)); }},
    {"LINHAS_ANTERIOR", [](L l) { return l.Inteiro(Linhas(l.p.pq, l.p.py)); }},
    // One returns statement gives both figures: the second reads the row the first opened.
    {"DEV_ITENS",
     [](L l) { return static_cast<double>(l.Abrir(Devolucoes(l.p.q, l.p.y)).FieldByName("QTD_ITENS").AsInteger()); }},
    {"DEV_TOTAL", [](L l) { return l.Qry_GFiliais.FieldByName("TOTAL_DEVOLUCOES").AsFloat(); }},
    {"DEV_PEDIDOS",
     [](L l) {
         return static_cast<double>(ContarPedidosDevolvidos(l.DBFiliais, l.Qry_GFiliais, l.Tr_GFiliais, l.p.q, l.p.y));
     }},
    {"PERDIDOS", [](L l) { return l.Real(kPerdidos); }},
    {"PERDIDOS_ANTERIOR", [](L l) { return BalanceteComRecurso(l, "TOTAL_PERDIDOS"); }},
    {"TRIMESTRE_ANO_ANTERIOR_BIKE", [](L l) { return l.Real(VendasLinha(l.p.y - 1, l.p.q, Linha::Bike)); }},
    {"TRIMESTRE_ANO_ANTERIOR_MOTO", [](L l) { return l.Real(VendasLinha(l.p.y - 1, l.p.q, Linha::Moto)); }},
    {"TRIMESTRE_ANO_ANTERIOR_BALCAO", [](L l) { return l.Real(VendasBalcao(l.p.y - 1, l.p.q)); }},
    {"TAAA_MOTO", [](L l) { return l.Real(VendasLinha(l.p.ty, l.p.tq, Linha::Moto)); }},
    {"TAAA_BIKE", [](L l) { return l.Real(VendasLinha(l.p.ty, l.p.tq, Linha::Bike)); }},
    {"TAAA_BALCAO", [](L l) { return l.Real(VendasBalcao(l.p.ty, l.p.tq)); }},
    {"ENDIV_QUELVA", [](L l) { return l.Real(kEndividamento); }},
    {"ENDIV__VENCIDO_QUELVA", [](L l) { return l.Real(kEndividamentoVencido); }},
    // The bike and motorcycle lines together; counter sales are in none of these.
    {"TRIMESTRE_ATUAL_GERAL", [](L l) { return l.lidas.trimestreAtualBike + l.lidas.trimestreAtualMoto; }},
    {"TRIMESTRE_ANTERIOR", [](L l) { return l.lidas.trimestreAnteriorBike + l.lidas.trimestreAnteriorMoto; }},
    {"TAAA_GERAL", [](L l) { return l.lidas.taaaBike + l.lidas.taaaMoto; }},
});

constexpr bool CadaFiguraLidaUmaVez() {
    if (kLeituras.size() != kColunasFiguras.size()) return false;
    for (const ColunaFigura& f : kColunasFiguras) {
        int vezes = 0;
        for (const LeituraFigura& l : kLeituras) vezes += l.coluna == f.coluna;
        if (vezes != 1) return false;
    }
    return true;
}
static_assert(CadaFiguraLidaUmaVez(), "every collected figure is read, once");

}  // namespace

std::span<const LeituraFigura> LeiturasFiguras() { return kLeituras; }

}  // namespace quodrel::consulta
