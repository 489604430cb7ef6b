/*
 * Writes change records into QUODREL_HISTORICO and reads them back, newest first. Registrar puts
 * the records into the unit that made the change: directly when they fit, or else staged under
 * negative ids that the unit's final statement turns positive. The sign of ID is therefore the
 * mark of a live row: both readers ask for ID > 0, and Limpeza targets ID < 0. Ativo decides
 * whether there is a table to write to, and its answer is shared by Registrar, Limpeza and
 * UltimaAlteracao.
 */
#include "HistoricoCentral.h"

#include "TextoComando.h"

namespace quodrel {

using central::Reiniciar;
using central::Texto;

namespace {
// The current row of a query over QUODREL_HISTORICO.
LinhaHistorico LinhaDoHistorico(const TVumoIBQuery& q) {
    // Keeps NULL apart from an empty text, so a value that did not exist is not shown as one that
    // was blank.
    auto opcional = [&](const char* campo) -> std::optional<std::string> {
        const TCampo& c = q.FieldByName(campo);
        if (c.IsNull()) return std::nullopt;
        return c.AsString();
    };
    auto inteiro = [&](const char* campo) -> std::optional<int> {
        const TCampo& c = q.FieldByName(campo);
        if (c.IsNull()) return std::nullopt;
        return c.AsInteger();
    };
    return {q.FieldByName("ID").AsLargeInt(), q.FieldByName("MOMENTO").AsDateTime(),
            q.FieldByName("USUARIO").AsString(),  q.FieldByName("ESTACAO").AsString(),
            q.FieldByName("ACAO").AsString(),     inteiro("TRIMESTRE"),
            inteiro("ANO"),                       q.FieldByName("CHAVE").AsString(),
            q.FieldByName("COLUNA").AsString(),   opcional("VALOR_ANTERIOR"),
            opcional("VALOR_NOVO")};
}
}  // namespace

HistoricoCentral::HistoricoCentral(TVumoIBDatabase& db) : db_(db), Tr_Leitura(&db) {
    Qry_Historico.SetDatabase(&db);
    Qry_Leitura.SetDatabase(&db);
    Qry_Leitura.SetTransaction(&Tr_Leitura);
}

std::string HistoricoCentral::QuemGrava() const {
    return Usuario.empty() ? db_.Params.Values("user_name") : Usuario;
}

bool HistoricoCentral::Ativo() {
    db_.SetConnected(true);
    // Both answers are remembered, yes and no, until DatabaseName changes. The connection is
    // opened first even when the answer is already known.
    if (ativo_ && ativoDe_ == db_.DatabaseName) return *ativo_;
    ativo_ = central::TabelaExiste(Qry_Leitura, Tr_Leitura, "QUODREL_HISTORICO");
    ativoDe_ = db_.DatabaseName;
    return *ativo_;
}

namespace {
const char* const kColunasHistorico =
    "(ID, MOMENTO, USUARIO, ESTACAO, ACAO, TRIMESTRE, ANO, CHAVE, COLUNA, VALOR_ANTERIOR, VALOR_NOVO)";
// What a row's statement costs, values aside.
constexpr size_t kBytesPorLinha = 320;

// An estimate used to choose the path and to cut the blocks. A key of 5 bytes, a column name of
// 10, an old value of 4 and no new value count as 320 + 5 + 10 + 4 = 339.
size_t Tamanho(const MudancaHistorico& m) {
    return kBytesPorLinha + m.chave.size() + m.coluna.size() + (m.anterior ? m.anterior->size() : 0) +
           (m.novo ? m.novo->size() : 0);
}
}  // namespace

// Expects Qry_Historico to hold its text already, with each parameter name ending in sufixo: empty
// for the single INSERT, the row's position for a block.
void HistoricoCentral::Valores(const MudancaHistorico& m, const std::string& sufixo) {
    auto texto = [&](const char* nome, const std::optional<std::string>& v) {
        TParam& p = Qry_Historico.ParamByName(nome + sufixo);
        if (v) p.AsString(*v);
        else p.Clear();
    };
    auto inteiro = [&](const char* nome, int v) {
        TParam& p = Qry_Historico.ParamByName(nome + sufixo);
        // Zero stands for "no quarter" or "no year" and is stored as NULL, which LinhaDoHistorico
        // reads back as an empty optional.
        if (v) p.AsInteger(v);
        else p.Clear();
    };
    texto("xUSUARIO", QuemGrava());
    texto("xESTACAO", Estacao);
    texto("xACAO", m.acao);
    inteiro("xTRIMESTRE", m.trimestre);
    inteiro("xANO", m.ano);
    texto("xCHAVE", m.chave.empty() ? std::nullopt : std::optional(m.chave));
    texto("xCOLUNA", m.coluna.empty() ? std::nullopt : std::optional(m.coluna));
    texto("xANTERIOR", m.anterior);
    texto("xNOVO", m.novo);
}

void HistoricoCentral::Registrar(UnidadeTrabalho& u, const std::vector<MudancaHistorico>& mudancas) {
    if (mudancas.empty() || !Ativo()) return;
    auto valores = [](const std::string& id, const std::string& n) {
        return "VALUES (" + id + ", CURRENT_TIMESTAMP, :xUSUARIO" + n + ", :xESTACAO" + n + ", :xACAO" + n +
               ", :xTRIMESTRE" + n + ", :xANO" + n + ", :xCHAVE" + n + ", :xCOLUNA" + n + ", :xANTERIOR" + n +
               ", :xNOVO" + n + ")";
    };
    size_t total = 0;
    for (const auto& m : mudancas) total += Tamanho(m);
    // The whole list takes one path or the other: the sum of all the rows decides, not the size of
    // each.
    if (u.Cabe(total)) {
        // With the change, in its transaction or its final statement.
        Texto(Qry_Historico, {"INSERT INTO QUODREL_HISTORICO", kColunasHistorico,
                              valores("NEXT VALUE FOR GEN_QUODREL_HISTORICO", "")});
        for (const MudancaHistorico& m : mudancas) {
            Valores(m, "");
            u.Executar(Qry_Historico);
        }
        return;
    }
    // Too many for the final statement: the rows go in first under ids of
    // their own, negated (no reader selects them), and the final statement
    // turns them live. A dead run's are cleared by the next one that takes
    // the quarter (Limpeza).
    Reiniciar(Tr_Leitura);
    Qry_Leitura.Close();
    // Reserves one id per change in a single step. Firebird generators stand outside transaction
    // control, so another writer cannot be given the same numbers, and numbers left unused are
    // simply skipped.
    Texto(Qry_Leitura, {"SELECT GEN_ID(GEN_QUODREL_HISTORICO, " + std::to_string(mudancas.size()) +
                            ") AS ULTIMO FROM RDB$DATABASE"});
    Qry_Leitura.Open();
    const int64_t ultimo = Qry_Leitura.FieldByName("ULTIMO").AsLargeInt();
    Qry_Leitura.Close();
    // GEN_ID returns the last number reserved. With 100 changes and ultimo = 1100, primeiro is
    // 1001 and faixa reads "ID BETWEEN -1100 AND -1001"; the lower bound is -ultimo because the
    // negation reverses the order.
    const int64_t primeiro = ultimo - static_cast<int64_t>(mudancas.size()) + 1;
    const std::string faixa = "ID BETWEEN " + std::to_string(-ultimo) + " AND " + std::to_string(-primeiro);
    constexpr size_t kLinhasPorBloco = 40, kBytesPorBloco = 16000;
    size_t ini = 0;
    while (ini < mudancas.size()) {
        // A block takes its first row whatever its size, so a row above kBytesPorBloco goes alone
        // and the loop still advances. With short values the row limit comes first: 40 rows cost
        // 12800 bytes before their values, and 100 such rows make blocks of 40, 40 and 20.
        size_t fim = ini + 1, bytes = Tamanho(mudancas[ini]);
        while (fim < mudancas.size() && fim - ini < kLinhasPorBloco && bytes + Tamanho(mudancas[fim]) <= kBytesPorBloco)
            bytes += Tamanho(mudancas[fim++]);
        std::vector<std::string> linhas = {"EXECUTE BLOCK AS BEGIN"};
        for (size_t k = ini; k < fim; ++k) {
            const std::string n = std::to_string(k - ini);
            linhas.push_back("INSERT INTO QUODREL_HISTORICO " + std::string(kColunasHistorico));
            // The id uses k, the position in the whole list, while the parameter suffix uses k -
            // ini and starts again at 0 in each block. The loop that fills the parameters must use
            // the same suffix.
            linhas.push_back(valores(std::to_string(-(primeiro + static_cast<int64_t>(k))), n) + ";");
        }
        linhas.emplace_back("END");
        Texto(Qry_Historico, linhas);
        for (size_t k = ini; k < fim; ++k) Valores(mudancas[k], std::to_string(k - ini));
        // The DELETE given with every block covers the whole reserved range, not just that block,
        // so it removes the staged rows however many blocks went in.
        u.Encenar(Qry_Historico, "DELETE FROM QUODREL_HISTORICO WHERE " + faixa);
        ini = fim;
    }
    // Turning -1100..-1001 into 1001..1100 makes all the rows visible in one statement. MOMENTO is
    // stamped again so that the records carry the time of the change, not of the staging.
    Texto(Qry_Historico, {"UPDATE QUODREL_HISTORICO SET ID = -ID, MOMENTO = CURRENT_TIMESTAMP WHERE " + faixa});
    u.Executar(Qry_Historico);
}

std::vector<std::string> HistoricoCentral::Limpeza(int trimestre, int ano) {
    if (!Ativo()) return {};
    // Only negative ids are touched, so live records of the quarter stay.
    return {"DELETE FROM QUODREL_HISTORICO WHERE ID < 0 AND TRIMESTRE = " + std::to_string(trimestre) +
            " AND ANO = " + std::to_string(ano)};
}

std::optional<LinhaHistorico> HistoricoCentral::UltimaAlteracao(int trimestre, int ano, const std::string& chave,
                                                                const std::vector<std::string_view>& acoes,
                                                                const std::vector<std::string_view>& colunas) {
    // An empty list would produce "IN ()", which is not valid SQL; with nothing to match, the
    // answer is none anyway.
    if (acoes.empty() || colunas.empty() || !Ativo()) return std::nullopt;
    // Every value travels as a parameter; only the number of them shapes the text.
    auto lista = [](const char* prefixo, size_t n) {
        // For xACAO and n = 3 this gives ":xACAO0, :xACAO1, :xACAO2", the names the loops below
        // fill by index.
        std::string r;
        for (size_t i = 0; i < n; ++i) r += (i ? ", :" : ":") + std::string(prefixo) + std::to_string(i);
        return r;
    };
    Reiniciar(Tr_Leitura);
    Qry_Leitura.Close();
    // Records written by one statement share the same MOMENTO, so the id settles which is newest.
    Texto(Qry_Leitura, {"SELECT FIRST 1 * FROM QUODREL_HISTORICO",
                        "WHERE (ID > 0) AND (TRIMESTRE = :xTRIMESTRE) AND (ANO = :xANO) AND (CHAVE = :xCHAVE)",
                        "AND (ACAO IN (" + lista("xACAO", acoes.size()) + "))",
                        "AND (COLUNA IN (" + lista("xCOLUNA", colunas.size()) + "))", "ORDER BY MOMENTO DESC, ID DESC"});
    Qry_Leitura.ParamByName("xTRIMESTRE").AsInteger(trimestre);
    Qry_Leitura.ParamByName("xANO").AsInteger(ano);
    Qry_Leitura.ParamByName("xCHAVE").AsString(chave);
    for (size_t i = 0; i < acoes.size(); ++i)
        Qry_Leitura.ParamByName("xACAO" + std::to_string(i)).AsString(std::string(acoes[i]));
    for (size_t i = 0; i < colunas.size(); ++i)
        Qry_Leitura.ParamByName("xCOLUNA" + std::to_string(i)).AsString(std::string(colunas[i]));
    Qry_Leitura.Open();
    std::optional<LinhaHistorico> r;
    if (!Qry_Leitura.Eof()) r = LinhaDoHistorico(Qry_Leitura);
    Qry_Leitura.Close();
    return r;
}

std::vector<LinhaHistorico> HistoricoCentral::Ler(const FiltroHistorico& f) {
    Reiniciar(Tr_Leitura);
    Qry_Leitura.Close();
    std::vector<std::string> linhas = {"SELECT * FROM QUODREL_HISTORICO", "WHERE (ID > 0)"};
    // Zero or an empty text leaves a condition out. Each test here is repeated below when the
    // parameters are filled, and the two must stay paired: a parameter can be set only if its line
    // is in the text. With no filter at all, every live record is returned.
    if (f.trimestre) linhas.emplace_back("AND (TRIMESTRE = :xTRIMESTRE)");
    if (f.ano) linhas.emplace_back("AND (ANO = :xANO)");
    if (!f.filial.empty()) linhas.emplace_back("AND (CHAVE = :xFILIAL)");
    if (!f.acao.empty()) linhas.emplace_back("AND (ACAO = :xACAO)");
    linhas.emplace_back("ORDER BY MOMENTO DESC, ID DESC");
    Texto(Qry_Leitura, linhas);
    if (f.trimestre) Qry_Leitura.ParamByName("xTRIMESTRE").AsInteger(f.trimestre);
    if (f.ano) Qry_Leitura.ParamByName("xANO").AsInteger(f.ano);
    if (!f.filial.empty()) Qry_Leitura.ParamByName("xFILIAL").AsString(f.filial);
    if (!f.acao.empty()) Qry_Leitura.ParamByName("xACAO").AsString(f.acao);
    Qry_Leitura.Open();
    std::vector<LinhaHistorico> r;
    for (Qry_Leitura.First(); !Qry_Leitura.Eof(); Qry_Leitura.Next()) r.push_back(LinhaDoHistorico(Qry_Leitura));
    Qry_Leitura.Close();
    return r;
}

}  // namespace quodrel
