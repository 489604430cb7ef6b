/*
 * Turns database contents into plain text that tests can compare with a simple string equality.
 * Linhas runs a statement and renders its rows in sorted order, and the state functions join such
 * pieces under headings or object names. One connection serves all the statements of a call, with
 * its query closed between them.
 */
#include "EstadoTrimestre.h"

#include <filesystem>
#include <set>

#include "BancoTeste.h"
#include "schema/AtualizacaoEsquema.h"

namespace quodrel::teste {

namespace {
// Every row of the statement's result, a line each, in no order.
std::string Linhas(ConexaoTeste& c, const std::string& sql) {
    c.c.q.Close();
    c.c.q.SetSQL(sql);
    c.c.q.Open();
    // Sorting the lines makes the text independent of the order the engine returns, while repeated
    // rows remain.
    std::multiset<std::string> r;
    for (c.c.q.First(); !c.c.q.Eof(); c.c.q.Next()) {
        std::string l;
        for (size_t i = 0; i < c.c.q.FieldCount(); ++i) {
            const Valor& v = c.c.q.Fields(i).Value();
            // A null gets its own mark, so it differs from an empty text.
            l += v.Nulo() ? "<null>" : v.Real() ? RealParaTextoCurto(v.ComoReal()) : v.ComoTexto();
            l += "|";
        }
        r.insert(l);
    }
    c.c.q.Close();
    std::string t;
    // No rows give an empty string, which EstadoEsquema relies on.
    for (const auto& l : r) t += "  " + l + "\n";
    return t;
}
}  // namespace

std::string EstadoTrimestre(const std::string& banco, int trimestre, int ano) {
    ConexaoTeste c(banco);
    const std::string onde = " WHERE TRIMESTRE = " + std::to_string(trimestre) + " AND ANO = " + std::to_string(ano);
    // The calls may be evaluated in any order, which is harmless because each closes the query and
    // returns its own string. The history is not limited to the quarter: rows with a positive ID
    // count for all quarters. For COLETA only the first nine characters of VALOR_NOVO are kept.
    return "QUODREL\n" +
           Linhas(c, "SELECT FILIAL, META_VENDA_BIKE, META_VENDA_MOTO, META_VENDA_BALCAO, META_VENDA, OBS, "
                     "EXPECTATIVA_BIKE, EXPECTATIVA_GERAL, TRIMESTRE_ATUAL_GERAL, ATUALIZADO FROM QUODREL" + onde) +
           "CONFIG_QUODREL\n" + Linhas(c, "SELECT * FROM CONFIG_QUODREL" + onde) + "PESOS_QUODREL\n" +
           Linhas(c, "SELECT * FROM PESOS_QUODREL" + onde) + "HISTORICO\n" +
           Linhas(c, "SELECT USUARIO, ACAO, TRIMESTRE, ANO, CHAVE, COLUNA, VALOR_ANTERIOR, "
                     "CASE WHEN ACAO = 'COLETA' THEN SUBSTRING(VALOR_NOVO FROM 1 FOR 9) ELSE VALOR_NOVO END "
                     "FROM QUODREL_HISTORICO WHERE ID > 0");
}

int Encenados(const std::string& banco) {
    // RDB$DATABASE has exactly one row, so the four counts come back as a single sum.
    return static_cast<int>(ConsultarFloat(banco, "SELECT (SELECT COUNT(*) FROM QUODREL WHERE TRIMESTRE < 0) + "
                                                  "(SELECT COUNT(*) FROM CONFIG_QUODREL WHERE TRIMESTRE < 0) + "
                                                  "(SELECT COUNT(*) FROM PESOS_QUODREL WHERE TRIMESTRE < 0) + "
                                                  "(SELECT COUNT(*) FROM QUODREL_HISTORICO WHERE ID < 0) "
                                                  "FROM RDB$DATABASE"));
}

std::string EstadoEsquema(const std::string& banco) {
    ConexaoTeste c(banco);
    std::string r;
    for (const auto& o : schema::ObjetosAtualizaveis())
        r += o.nome + (Linhas(c, "SELECT 1 FROM RDB$DATABASE WHERE " + o.existe).empty() ? " ausente\n" : "\n");
    return r;
}

std::string CopiaDoBanco(const std::string& modelo) {
    const std::string b = NovoCaminho("copia") + ".fdb";
    // copy_file throws if the model is missing or the target exists; the numbered name avoids the
    // latter.
    std::filesystem::copy_file(modelo, b);
    return b;
}

}  // namespace quodrel::teste
