/*
 * Turns the command line into one call of a command's function, driven by a table whose rows hold
 * a name, the accepted options, the usage lines and the function. Executar looks the name up in
 * two passes, first the command alone and then command plus action, and hands the row to Rodar,
 * which parses the options, applies the locale and calls the function. The function's result is
 * returned unchanged, and refusals leave as exceptions. The row decides which kind is thrown:
 * ErroUso when comUso is true, ErroPedido otherwise. The usage text and the lists of actions are
 * built from the same rows.
 */
#include "Comandos.h"

namespace quodrel::cli {

// Each command's function, in its file.
int Ranking(const Argumentos& a);            // ComandoRanking.cpp
int Coletar(const Argumentos& a);            // ComandoColeta.cpp
int Historico(const Argumentos& a);          // ComandoHistorico.cpp
int AtualizarEsquema(const Argumentos& a);   // ComandoEsquema.cpp
int Explicar(const Argumentos& a);           // ComandoExplicar.cpp
int Exportar(const Argumentos& a);           // ComandoExportar.cpp
int Extratos(const Argumentos& a);           // ComandoExtrato.cpp
int ExportarParametros(const Argumentos& a); // ComandoParametros.cpp
int ImportarParametros(const Argumentos& a);
int CopiarParametros(const Argumentos& a);
int FiliaisIndices(const Argumentos& a);     // ComandoFiliais.cpp
int Conferir(const Argumentos& a);           // ComandoConferir.cpp
int Simular(const Argumentos& a);            // ComandoSimular.cpp
int FecharTrimestre(const Argumentos& a);    // ComandoTrimestre.cpp
int ReabrirTrimestre(const Argumentos& a);
int SituacaoTrimestre(const Argumentos& a);

// Row order shows: TextoDeUso and Acoes follow it, and the first row of a group supplies comUso
// and semAcao when the action is missing or unknown. Rows of one group should therefore agree on
// those two fields. Trailing fields left out keep the defaults of Comando: usage text on, no
// semAcao, no flags. Each uso text has to end in a newline, since TextoDeUso adds none between
// rows.
const std::vector<Comando> kComandos = {
    {"ranking",
     {"database", "user", "password", "quarter", "year", "view", "expectativas"},
     "quodrel-cli ranking --database BANCO --quarter 1..4 --year ANO [--view Normal|Índices|Pontos]\n"
     "                         [--expectativas B,M,V,G] [--user USUARIO] [--password SENHA | --password-file ARQUIVO]\n",
     Ranking},
    {"collect",
     {"database", "user", "password", "quarter", "year", "paralelo"},
     "quodrel-cli collect --database BANCO --quarter 1..4 --year ANO [--paralelo N] [--user USUARIO]\n"
     "                         [--password SENHA | --password-file ARQUIVO]\n",
     Coletar},
    {"historico",
     {"database", "user", "password", "quarter", "year", "filial", "acao"},
     "quodrel-cli historico --database BANCO [--quarter 1..4 --year ANO] [--filial NOME] [--acao ACAO]\n"
     "                         [--user USUARIO] [--password SENHA | --password-file ARQUIVO]\n",
     Historico},
    {"esquema atualizar",
     {"database", "user", "password"},
     "quodrel-cli esquema atualizar --database BANCO [--user USUARIO]\n"
     "                         [--password SENHA | --password-file ARQUIVO]\n",
     AtualizarEsquema,
     true,
     "esquema pede: atualizar"},
    {"explicar",
     {"database", "user", "password", "quarter", "year", "filial", "expectativas"},
     "quodrel-cli explicar --database BANCO --quarter 1..4 --year ANO --filial NOME [--expectativas B,M,V,G]\n"
     "                         [--user USUARIO] [--password SENHA | --password-file ARQUIVO]\n",
     Explicar},
    {"export",
     {"database", "user", "password", "quarter", "year", "view", "expectativas", "formato", "saida", "locale"},
     "quodrel-cli export --database BANCO --quarter 1..4 --year ANO --formato xlsx|csv|pdf --saida ARQUIVO\n"
     "                         [--view Normal|Índices|Pontos] [--expectativas B,M,V,G] [--locale NOME]\n"
     "                         [--user USUARIO] [--password SENHA | --password-file ARQUIVO]\n",
     Exportar},
    {"extrato",
     {"database", "user", "password", "quarter", "year", "filial", "pasta", "locale"},
     "quodrel-cli extrato --database BANCO --quarter 1..4 --year ANO (--filial NOME | --todas) --pasta PASTA\n"
     "                         [--locale NOME] [--user USUARIO] [--password SENHA | --password-file ARQUIVO]\n",
     Extratos,
     true,
     {},
     {"todas"}},
    {"parametros exportar",
     {"database", "user", "password", "quarter", "year", "saida"},
     "quodrel-cli parametros exportar --database BANCO --quarter 1..4 --year ANO [--saida ARQUIVO]\n",
     ExportarParametros,
     false},
    {"parametros importar",
     {"database", "user", "password", "quarter", "year", "entrada"},
     "quodrel-cli parametros importar --database BANCO --quarter 1..4 --year ANO --entrada ARQUIVO\n"
     "                         [--user USUARIO] [--password SENHA | --password-file ARQUIVO]\n",
     ImportarParametros,
     false},
    {"parametros copiar",
     {"database", "user", "password", "quarter", "year", "para"},
     "quodrel-cli parametros copiar --database BANCO --quarter 1..4 --year ANO --para anterior|posterior\n"
     "                         [--user USUARIO] [--password SENHA | --password-file ARQUIVO]\n",
     CopiarParametros,
     false},
    {"simular",
     {"database", "user", "password", "quarter", "year", "entrada", "de", "orcamento", "formato", "locale"},
     "quodrel-cli simular --database BANCO --quarter 1..4 --year ANO (--entrada ARQUIVO | --de TRIMESTRE/ANO)\n"
     "                         [--orcamento VALOR] [--formato json|csv] [--locale NOME] [--user USUARIO]\n"
     "                         [--password SENHA | --password-file ARQUIVO]\n",
     Simular},
    {"filiais indices",
     {"database", "user", "password"},
     "quodrel-cli filiais indices --database BANCO [--aplicar] [--user USUARIO]\n"
     "                         [--password SENHA | --password-file ARQUIVO]\n",
     FiliaisIndices,
     true,
     "filiais pede: indices",
     {"aplicar"}},
    {"conferir",
     {"database", "user", "password", "quarter", "year"},
     "quodrel-cli conferir --database BANCO --quarter 1..4 --year ANO [--falhar-se-houver] [--user USUARIO]\n"
     "                         [--password SENHA | --password-file ARQUIVO]\n",
     Conferir,
     true,
     {},
     {"falhar-se-houver"}},
    {"trimestre fechar",
     {"database", "user", "password", "quarter", "year"},
     "quodrel-cli trimestre fechar --database BANCO --quarter 1..4 --year ANO [--user USUARIO]\n"
     "                         [--password SENHA | --password-file ARQUIVO]\n",
     FecharTrimestre},
    {"trimestre reabrir",
     {"database", "user", "password", "quarter", "year", "motivo"},
     "quodrel-cli trimestre reabrir --database BANCO --quarter 1..4 --year ANO --motivo TEXTO [--user USUARIO]\n"
     "                         [--password SENHA | --password-file ARQUIVO]\n",
     ReabrirTrimestre},
    {"trimestre situacao",
     {"database", "user", "password", "quarter", "year"},
     "quodrel-cli trimestre situacao --database BANCO --quarter 1..4 --year ANO [--user USUARIO]\n"
     "                         [--password SENHA | --password-file ARQUIVO]\n",
     SituacaoTrimestre},
};

namespace {

// The command's name, or the command with actions a row belongs to.
std::string_view Grupo(const Comando& c) { return c.nome.substr(0, c.nome.find(' ')); }
// Empty for a command without actions, which is how Executar tells the two kinds apart: "ranking"
// gives "", "parametros exportar" gives "exportar".
std::string_view Acao(const Comando& c) {
    const auto espaco = c.nome.find(' ');
    // The npos test is needed because npos + 1 wraps to 0, and substr(0) would return the whole
    // name as its own action.
    return espaco == std::string_view::npos ? std::string_view() : c.nome.substr(espaco + 1);
}

// Throws on both paths, so Executar can end in a call to it without returning a value.
[[noreturn]] void Recusar(const Comando& c, const std::string& mensagem) {
    if (c.comUso) throw ErroUso(mensagem);
    throw ErroPedido(mensagem);
}

// inicio is the index in argv of the first argument after the name: 2 for "ranking", 3 for
// "parametros exportar".
int Rodar(const Comando& c, int argc, char** argv, int inicio) {
    // The command itself runs inside the try, so an ErroUso it raises late, such as
    // ReabrirTrimestre's for a blank --motivo, is treated like one raised while parsing.
    try {
        const Argumentos a = Ler(argc, argv, c.opcoes, inicio, c.bandeiras);
        // Comes before the command so that the locale is in place when it starts; it is called for
        // rows that don't list "locale" too.
        AplicarLocale(a);
        return c.executar(a);
    } catch (const ErroUso& e) {
        // A bare throw passes on the same exception object; the other path keeps only its message
        // and changes the type.
        if (c.comUso) throw;
        throw ErroPedido(e.what());
    }
}

// "exportar, importar ou copiar"
std::string Acoes(std::string_view grupo) {
    // Collected before joining, because the separator depends on knowing which action is the last.
    std::vector<std::string_view> acoes;
    for (const Comando& c : kComandos)
        if (Grupo(c) == grupo) acoes.push_back(Acao(c));
    std::string r;
    // With three actions the prefixes are "", ", " and " ou ". The test for i == 0 comes first, so
    // a lone action gets no " ou ".
    for (size_t i = 0; i < acoes.size(); ++i)
        r += std::string(i == 0 ? "" : i + 1 == acoes.size() ? " ou " : ", ") + std::string(acoes[i]);
    return r;
}

}  // namespace

std::string TextoDeUso() {
    std::string uso;
    // uso is empty only on the first pass, so just the first row carries the "uso: " label.
    for (const Comando& c : kComandos) uso += std::string(uso.empty() ? "uso: " : "       ") + std::string(c.uso);
    return uso + "     (usuário e senha também por ISC_USER e ISC_PASSWORD; ANO de " + std::to_string(kAnoMinimo) +
           " a " + std::to_string(kAnoMaximo) + ")\n";
}

int Executar(int argc, char** argv) {
    // Without arguments the name is empty, which matches no group and ends in "falta o comando".
    const std::string comando = argc > 1 ? argv[1] : "";
    const Comando* grupo = nullptr;
    for (const Comando& c : kComandos) {
        if (Grupo(c) != comando) continue;
        if (Acao(c).empty()) return Rodar(c, argc, argv, 2);
        // Only the first row of the group is kept, to word a refusal; the search goes on because a
        // later row could still be a command without actions.
        if (!grupo) grupo = &c;
    }
    // No row matched, so there is no comUso to consult and this is always an ErroUso.
    if (!grupo) throw ErroUso(comando.empty() ? "falta o comando" : "comando desconhecido: " + comando);
    std::string acao = argc > 2 ? argv[2] : "";
    // An option where the action should be counts as a missing action: "parametros --database X"
    // is not told that "--database" is an unknown action.
    if (acao.rfind("--", 0) == 0) acao.clear();
    for (const Comando& c : kComandos)
        if (Grupo(c) == comando && !acao.empty() && Acao(c) == acao) return Rodar(c, argc, argv, 3);
    // Takes precedence over both messages below: "esquema" and "esquema apagar" are each answered
    // with "esquema pede: atualizar".
    if (!grupo->semAcao.empty()) Recusar(*grupo, std::string(grupo->semAcao));
    if (acao.empty()) Recusar(*grupo, comando + ": falta a ação (" + Acoes(comando) + ")");
    // "parametros apagar" ends here as an ErroPedido, since the group's first row has comUso
    // false.
    Recusar(*grupo, comando + ": ação desconhecida: " + acao);
}

}  // namespace quodrel::cli
