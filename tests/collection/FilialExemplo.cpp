/*
 * Fills a branch database with fixed rows and, on request, makes its accounts-payable reads
 * endless and counts how many have begun. The state is all in the database, so the calls share
 * only its path. Fill the branch before slowing it, because the rows go into CONTAS_PAGAR as a
 * table, which is then dropped for a view. The count needs the sequence that the slowing creates.
 */
#include "FilialExemplo.h"

#include "data/Utilitarios.h"
#include "data/Valor.h"
#include "collection/ColetarTrimestre.h"
#include "tests/support/BancoTeste.h"

namespace quodrel::teste {

namespace {
// Gives a date counted back from the local today, quotes included, ready to join into a VALUES
// list. Order 7 uses it to stay ten days old whatever the day of the run.
std::string Hoje(int menosDias) { return "'" + FormatarDataSQL(Data{HojeLocal().serial - menosDias}) + "'"; }

}  // namespace

// Seller 2 is a branch; product 30 has no line (FILO NULL).
void PreencherFilialA(const std::string& banco) {
    // For quarter 2 of 2024, order 1 has 2 + 3 + 1 = 6 pieces and 2 + 1.5 = 3.5 back, so it is
    // returned only in part; order 6 has a return but no lines, so 1 back of 0 counts as whole.
    // BALANCETE's JUNHO 2023 row holds 0 and -5, neither above zero, so the reading falls back to
    // MARÇO 2024: 7777 and 33. The bills due in 2020 and 2099 stay overdue and not yet due
    // whatever the day.
    ExecutarTodos(banco, {
        "INSERT INTO VENDEDORES VALUES (1, 'NÃO')",
        "INSERT INTO VENDEDORES VALUES (2, 'SIM')",
        "INSERT INTO PRODUTOS VALUES (10, 'M', 2, 100.50)",
        "INSERT INTO PRODUTOS VALUES (20, 'B', 0, 50)",
        "INSERT INTO PRODUTOS VALUES (30, NULL, 1, 10)",
        "INSERT INTO PRODUTOS VALUES (60000, 'B', 5, 1000)",
        "INSERT INTO PEDIDOS_MESTRE VALUES (1, '2024-04-10', 1, 'SIM')",
        "INSERT INTO PEDIDOS_MESTRE VALUES (2, '2024-05-20', 2, 'NÃO')",
        "INSERT INTO PEDIDOS_MESTRE VALUES (3, '2024-02-01', 1, NULL)",
        "INSERT INTO PEDIDOS_MESTRE VALUES (4, '2023-05-05', 1, 'SIM')",
        "INSERT INTO PEDIDOS_MESTRE VALUES (5, '2023-02-10', 1, 'SIM')",
        "INSERT INTO PEDIDOS_MESTRE VALUES (6, '2024-06-01', 1, 'NÃO')",
        "INSERT INTO PEDIDOS_MESTRE VALUES (7, " + Hoje(10) + ", 1, 'SIM')",
        "INSERT INTO PEDIDOS_PRODUTOS VALUES (1, 10, 'R10', 2, 1000, 600)",
        "INSERT INTO PEDIDOS_PRODUTOS VALUES (1, 20, 'R20', 3, 100, 50)",
        "INSERT INTO PEDIDOS_PRODUTOS VALUES (1, 30, 'R30', 1, 40, 10)",
        "INSERT INTO PEDIDOS_PRODUTOS VALUES (2, 10, 'R10', 1, 999, 500)",
        "INSERT INTO PEDIDOS_PRODUTOS VALUES (3, 10, 'R10', 1, 500, 300)",
        "INSERT INTO PEDIDOS_PRODUTOS VALUES (3, 20, 'R20', 2, 50, 20)",
        "INSERT INTO PEDIDOS_PRODUTOS VALUES (4, 20, 'R20', 4, 25, 10)",
        "INSERT INTO PEDIDOS_PRODUTOS VALUES (4, 10, 'R10', 1, 700, 400)",
        "INSERT INTO PEDIDOS_PRODUTOS VALUES (5, 10, 'R10', 1, 300, 100)",
        "INSERT INTO PEDIDOS_PRODUTOS VALUES (5, 20, 'R20', 1, 60, 30)",
        "INSERT INTO PEDIDOS_PRODUTOS VALUES (7, 20, 'R20', 1, 70, 30)",
        "INSERT INTO CUSTO VALUES ('2024-05-03', 2, 150, 40, 'SIM')",
        "INSERT INTO CUSTO VALUES ('2024-05-04', 1, 500, 90, 'NÃO')",
        "INSERT INTO CUSTO VALUES ('2024-01-15', 1, 80, 5, 'SIM')",
        "INSERT INTO CUSTO VALUES ('2023-04-20', 3, 10, 1, 'SIM')",
        "INSERT INTO CUSTO VALUES ('2023-03-01', 2, 5, 1, 'SIM')",
        "INSERT INTO CONTAS_RECEBER VALUES (1000, 200, 'NÃO', 'NÃO', '2024-04-01', 'DP', '2024-01-01')",
        "INSERT INTO CONTAS_RECEBER VALUES (500, 0, 'NÃO', 'NÃO', '2024-06-29', 'DP', NULL)",
        "INSERT INTO CONTAS_RECEBER VALUES (300, 0, 'NÃO', NULL, '2024-05-01', 'D2', '2023-06-01')",
        "INSERT INTO CONTAS_RECEBER VALUES (400, 100, 'SIM', 'NÃO', '2024-05-01', 'DP', NULL)",
        "INSERT INTO CONTAS_RECEBER VALUES (250, 50, 'NÃO', 'SIM', '2023-01-10', 'AU', '2023-01-10')",
        "INSERT INTO CONTAS_RECEBER VALUES (120, 20, 'NÃO', 'NÃO', '2022-02-15', 'PR', '2021-12-01')",
        "INSERT INTO CONTAS_RECEBER VALUES (90, 0, 'NÃO', 'NÃO', '2022-01-30', 'DP', NULL)",
        "INSERT INTO CONTAS_RECEBER VALUES (600, 100, 'NÃO', 'NÃO', '2025-01-01', 'D2', '2023-07-01')",
        "INSERT INTO CAIXAEMPRESARIAL VALUES (1000, 'CRÉDITO', 'NÃO', 'VENDA', 'NÃO', '2024-04-02')",
        "INSERT INTO CAIXAEMPRESARIAL VALUES (300, 'DÉBITO', 'NÃO', 'X', 'SIM', '2024-05-02')",
        "INSERT INTO CAIXAEMPRESARIAL VALUES (50, 'DÉBITO', 'SIM', 'ANTEC', 'NÃO', '2024-05-03')",
        "INSERT INTO CAIXAEMPRESARIAL VALUES (70, 'DÉBITO', 'NÃO', 'X', 'SIM', '2024-01-03')",
        "INSERT INTO CONTAS_PAGAR VALUES (400, 'NÃO', 'QV', '2020-01-01')",
        "INSERT INTO CONTAS_PAGAR VALUES (100, 'NÃO', 'QV', '2099-01-01')",
        "INSERT INTO CONTAS_PAGAR VALUES (60, 'NÃO', 'OT', '2020-01-01')",
        "INSERT INTO CONTAS_PAGAR VALUES (999, 'SIM', 'QV', '2020-01-01')",
        "INSERT INTO BALANCETE VALUES (2023, 'JUNHO', 0, -5)",
        "INSERT INTO BALANCETE VALUES (2024, 'MARÇO', 7777, 33)",
        "INSERT INTO LOTES_PEDIDOS VALUES (1, 'DEVOLUCAO')",
        "INSERT INTO LOTES_PEDIDOS VALUES (2, 'TROCA')",
        "INSERT INTO LOTES_PEDIDOS VALUES (6, 'DEVOLUCAO')",
        "INSERT INTO LOTES_DEVOLUCOES VALUES (1, 2, 1000, '2024-04-20 10:00:00')",
        "INSERT INTO LOTES_DEVOLUCOES VALUES (1, 1.5, 100, '2024-04-21 10:00:00')",
        "INSERT INTO LOTES_DEVOLUCOES VALUES (2, 1, 999, '2024-05-25 10:00:00')",
        "INSERT INTO LOTES_DEVOLUCOES VALUES (6, 1, 12.34, '2024-06-02 10:00:00')",
    });
}


void TornarFilialLenta(const std::string& banco) {
    // Tables and views share one set of names, so the table must go before the view can take its
    // place; its rows go with it.
    Executar(banco, "DROP TABLE CONTAS_PAGAR");
    // A sequence, not a row: the collection reads in a read-only transaction,
    // where no statement (not even an autonomous one) may write.
    Executar(banco, "CREATE SEQUENCE MARCA");
    Executar(banco,
             "CREATE PROCEDURE LENTO RETURNS (VALOR DOUBLE PRECISION, BAIXADO VARCHAR(3), TIPO_CONTA VARCHAR(2), "
             "VENCIMENTO DATE) AS DECLARE I BIGINT = 0; BEGIN "
             "I = GEN_ID(MARCA, 1); I = 0; "
             "WHILE (I >= 0) DO I = I + 1; SUSPEND; END");
    Executar(banco, "CREATE VIEW CONTAS_PAGAR AS SELECT * FROM LENTO");
}

// A step of 0 reads the sequence without moving it, so asking does not count as a start.
int MarcasDeLentidao(const std::string& banco) {
    TVumoIBDatabase db;
    Configurar(db, banco);
    return ConsultarInteiro(db, "SELECT GEN_ID(MARCA, 0) FROM RDB$DATABASE");
}

}  // namespace quodrel::teste
