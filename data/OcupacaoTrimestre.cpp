#include "OcupacaoTrimestre.h"

#include <cstdio>
#include <random>

#include "Texto.h"

namespace quodrel {

namespace {
std::string Onde(int trimestre, int ano) {
    return "WHERE TRIMESTRE = " + std::to_string(trimestre) + " AND ANO = " + std::to_string(ano);
}

// A text as the row can keep it: characters outside the server's code page
// as "?", cut to the column's length.
std::string TextoDaLinha(std::string_view s, size_t maximo) {
    std::string r = Win1252ParaUtf8(Utf8ParaWin1252(s));
    size_t i = 0, n = 0;
    uint32_t c;
    while (i < r.size() && n < maximo && LerCodigoUtf8(r, i, c)) ++n;
    return r.substr(0, i);
}

std::string HoraMinuto(DataHora dh) {
    const int segundos = HoraDeDataHora(dh).decimilesimos / 10000;
    char b[8];
    std::snprintf(b, sizeof b, "%02d:%02d", segundos / 3600, segundos / 60 % 60);
    return b;
}

// The moment before which a lease not renewed is its dead holder's.
const std::string kPrazoVencido =
    "DATEADD(-" + std::to_string(kSegundosPrazoOcupacao) + " SECOND TO CURRENT_TIMESTAMP)";
}  // namespace

std::string FraseOcupante(const Ocupante& o, int trimestre, int ano) {
    if (o.modo == "ANONIMA") return FraseSemOcupante(trimestre, ano);
    std::string andamento = "O " + NomeTrimestre(trimestre, ano) + " está sendo gravado por outra operação";
    for (const OperacaoTrimestre* op : kOperacoesTrimestre)
        if (op->codigo == o.operacao) {
            andamento = std::string(op->andamento);
            andamento.replace(andamento.find("{}"), 2, NomeTrimestre(trimestre, ano));
        }
    std::string quem = o.usuario.empty() ? "" : o.usuario + ", ";
    std::string r = andamento + " (" + quem + "estação " + (o.estacao.empty() ? "desconhecida" : o.estacao) +
                    ", desde " + HoraMinuto(o.desde) + ").";
    if (o.modo == "PRAZO")
        r += " Se ela foi interrompida, o trimestre fica livre às " +
             HoraMinuto(DataHora{o.renovada.valor + kSegundosPrazoOcupacao / 86400.0}) + ".";
    return r;
}

std::string FraseSemOcupante(int trimestre, int ano) {
    return "Outro usuário está gravando dados do " + NomeTrimestre(trimestre, ano) +
           " neste momento. Tente de novo em instantes.";
}

std::string NovaFicha() {
    std::random_device r;
    std::string f;
    static const char* const hex = "0123456789ABCDEF";
    for (int i = 0; i < 8; ++i) {
        const unsigned v = r();
        for (int k = 0; k < 4; ++k) f += hex[(v >> (4 * k)) & 0xF];
    }
    return f;
}

namespace {
// A brief operation's row says nobody's name: it is only ever read as
// someone's when it is no longer theirs.
bool Anonima(const PedidoOcupacao& p) { return !p.prazo && !p.operacao->demorada; }

std::string Modo(const PedidoOcupacao& p) {
    return p.prazo ? "'PRAZO'" : Anonima(p) ? "'ANONIMA'" : "'TRANSACAO'";
}

std::string Usuario(const PedidoOcupacao& p) {
    return Anonima(p) ? "NULL" : LiteralSQL(TextoDaLinha(p.usuario, 63));
}
std::string Estacao(const PedidoOcupacao& p) {
    return Anonima(p) ? "NULL" : LiteralSQL(TextoDaLinha(p.estacao, 255));
}

std::string Inserir(const PedidoOcupacao& p) {
    return "INSERT INTO QUODREL_OCUPACAO (TRIMESTRE, ANO, OPERACAO, USUARIO, ESTACAO, DESDE, RENOVADA, MODO, FICHA) "
           "VALUES (" +
           std::to_string(p.trimestre) + ", " + std::to_string(p.ano) + ", " + LiteralSQL(p.operacao->codigo) + ", " +
           Usuario(p) + ", " + Estacao(p) + ", CURRENT_TIMESTAMP, CURRENT_TIMESTAMP, " + Modo(p) + ", " +
           LiteralSQL(p.ficha) + ")";
}

// The row made this writer's, where the condition finds it.
std::string Atualizar(const PedidoOcupacao& p, const std::string& condicao) {
    return "UPDATE QUODREL_OCUPACAO SET OPERACAO = " + LiteralSQL(p.operacao->codigo) + ", USUARIO = " + Usuario(p) +
           ", ESTACAO = " + Estacao(p) + ", DESDE = CURRENT_TIMESTAMP, RENOVADA = CURRENT_TIMESTAMP, MODO = " + Modo(p) +
           ", FICHA = " + LiteralSQL(p.ficha) + " " + Onde(p.trimestre, p.ano) + " AND " + condicao;
}
}  // namespace

std::string ComandoTomarDireto(const PedidoOcupacao& p) { return Atualizar(p, "MODO = 'ANONIMA'"); }

std::vector<std::string> ComandosTomar(const PedidoOcupacao& p) {
    const std::string onde = Onde(p.trimestre, p.ano);
    // A lease that stands is left alone; any other row is taken over (a
    // transaction's row that its holder still keeps locked refuses the update).
    const std::string livre = "(MODO <> 'PRAZO' OR RENOVADA < " + kPrazoVencido + ")";
    std::vector<std::string> escrever;
    if (!p.fichasMortas.empty()) {
        std::string lista;
        for (const auto& f : p.fichasMortas) lista += (lista.empty() ? "" : ", ") + LiteralSQL(f);
        escrever.push_back("DELETE FROM QUODREL_OCUPACAO " + onde + " AND FICHA IN (" + lista + ");");
    }
    escrever.push_back(Atualizar(p, livre) + ";");
    escrever.push_back("IF (ROW_COUNT = 0) THEN " + Inserir(p) + ";");
    if (p.prazo) return escrever;
    // The quarter's results locked first when entries wait for the
    // operation: a row someone is saving now refuses the taking before
    // anything is written.
    std::vector<std::string> r;
    if (p.operacao->recusaLancamentos)
        r.push_back("FOR SELECT FILIAL FROM QUODREL " + onde + " WITH LOCK AS CURSOR C_OCUPACAO DO BEGIN END");
    if (Anonima(p)) {
        // The row inside this transaction alone. A committed row that names
        // someone no live holder is (a dead run's, an expired lease) is made
        // nobody's first, on its own, so that nobody reads it as this writer's.
        r.push_back("IF (EXISTS (SELECT 1 FROM QUODREL_OCUPACAO " + onde + " AND MODO <> 'ANONIMA' AND " + livre +
                    ")) THEN IN AUTONOMOUS TRANSACTION DO UPDATE QUODREL_OCUPACAO SET MODO = 'ANONIMA', USUARIO = NULL, "
                    "ESTACAO = NULL " + onde + " AND MODO <> 'ANONIMA' AND " + livre + ";");
        r.insert(r.end(), escrever.begin(), escrever.end());
        return r;
    }
    // The row written and committed on its own, so that a refused writer can
    // read who holds the quarter; then kept locked by this transaction.
    r.push_back("IN AUTONOMOUS TRANSACTION DO BEGIN");
    for (auto& s : escrever) r.push_back("  " + s);
    r.push_back("END");
    r.push_back("UPDATE QUODREL_OCUPACAO SET FICHA = FICHA " + onde + " AND FICHA = " + LiteralSQL(p.ficha) + ";");
    r.push_back("IF (ROW_COUNT = 0) THEN EXCEPTION QUODREL_OCUPADO;");
    return r;
}

std::string ComandoConferirFicha(int trimestre, int ano, const std::string& ficha) {
    return "IF (NOT EXISTS (SELECT 1 FROM QUODREL_OCUPACAO " + Onde(trimestre, ano) + " AND FICHA = " +
           LiteralSQL(ficha) + ")) THEN EXCEPTION QUODREL_OCUPADO;";
}

std::string ComandoRenovar(int trimestre, int ano, const std::string& ficha) {
    return "UPDATE QUODREL_OCUPACAO SET RENOVADA = CURRENT_TIMESTAMP " + Onde(trimestre, ano) +
           " AND FICHA = " + LiteralSQL(ficha);
}

std::string ComandoLiberar(int trimestre, int ano, const std::string& ficha) {
    return "DELETE FROM QUODREL_OCUPACAO " + Onde(trimestre, ano) + " AND FICHA = " + LiteralSQL(ficha);
}

namespace {
// A lease of an operation that refuses entries, standing.
std::string LancamentosRecusados(int trimestre, int ano) {
    std::string operacoes;
    for (const OperacaoTrimestre* op : kOperacoesTrimestre)
        if (op->recusaLancamentos) operacoes += (operacoes.empty() ? "" : ", ") + LiteralSQL(op->codigo);
    return "FROM QUODREL_OCUPACAO " + Onde(trimestre, ano) + " AND MODO = 'PRAZO' AND RENOVADA >= " + kPrazoVencido +
           " AND OPERACAO IN (" + operacoes + ")";
}
}  // namespace

std::string ComandoConferirLancamento(int trimestre, int ano) {
    return "IF (EXISTS (SELECT 1 " + LancamentosRecusados(trimestre, ano) + ")) THEN EXCEPTION QUODREL_OCUPADO;";
}

std::string ConsultaLancamentoRecusado(int trimestre, int ano) {
    return "SELECT COUNT(*) AS N " + LancamentosRecusados(trimestre, ano);
}

std::string TratadorConflitos(bool chaveDuplicada) {
    return std::string("WHEN GDSCODE lock_conflict, GDSCODE update_conflict, GDSCODE deadlock, GDSCODE lock_timeout") +
           (chaveDuplicada ? ", GDSCODE unique_key_violation, GDSCODE no_dup" : "") + " DO EXCEPTION QUODREL_OCUPADO;";
}

std::string ConsultaOcupante(int trimestre, int ano) {
    return "SELECT OPERACAO, USUARIO, ESTACAO, DESDE, RENOVADA, MODO, FICHA FROM QUODREL_OCUPACAO " +
           Onde(trimestre, ano);
}

}  // namespace quodrel
