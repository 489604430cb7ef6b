// quodrel-cli parametros: the rulebook exported as JSON, imported into a
// quarter and copied to a neighbour, run as a scheduler runs it, on fresh
// databases; bad files and arguments refused in one line before anything
// is written.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>

#include "data/Utilitarios.h"
#include "scoring/MoedaFixa.h"
#include "session/SessaoTrimestre.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/SessaoTeste.h"
#include "tests/support/LinhasTeste.h"

namespace quodrel {
namespace {

// Drives the command-line tool as a separate process and judges it by exit code, standard output,
// standard error and the rows left in the database. The tests work on a new database and usually
// seed it through the test helpers before running the tool. Stored rows are read back over a
// separate connection, so an import or copy isn't judged by the tool's own account of it. Refusals
// start from a complete, valid rulebook or a small fragment with one thing altered, which ties the
// expected message to that change. The expected codes are 0 for success, 2 for refused arguments
// or files and 1 for a database that can't be opened.
struct Saida {
    int codigo = -1;
    std::string texto;  // standard output
    std::string erros;  // standard error
};

// guarda: what runs the tool, such as a time limit.
Saida Rodar(const std::string& argumentos, const std::string& guarda = "") {
    // popen hands back a single stream, so standard error goes to a file of its own and is read
    // after the process ends.
    const std::string arquivoErros = teste::NovoCaminho("erros");
    // The shell splits this line, so a guard must bring its own trailing space, as "timeout 60 "
    // does, and an argument holding spaces would need quotes.
    const std::string cmd =
        guarda + std::string(QUODREL_CLI) + " " + argumentos + " --user SYSDBA --password x 2>" + arquivoErros;
    Saida s;
    FILE* p = popen(cmd.c_str(), "r");
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) s.texto.append(buf, n);
    // Standard output is drained to its end first, since a child blocked on a full pipe would
    // never exit. pclose then waits for it, and only after that is the error file complete.
    const int st = pclose(p);
    // An end that isn't a normal exit gives -1, a code no test expects, so a crash can't pass for
    // a refusal.
    s.codigo = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    s.erros = teste::LerArquivo(arquivoErros);
    return s;
}

// The stream is a temporary: it is flushed and closed at the end of its statement, before the tool
// gets the path. Binary mode keeps the bytes exactly as given.
std::string Gravar(const std::string& conteudo) {
    const std::string caminho = teste::NovoCaminho("parametros") + ".json";
    std::ofstream(caminho, std::ios::binary) << conteudo;
    return caminho;
}

using Json = nlohmann::ordered_json;

// A whole rulebook as a file holds it, made from the catalogue: every key
// with its six thresholds (and its modifiers where they are kept), and the
// weights, band percentages and salary bases at their lengths.
Json Completo() {
    // The ordered JSON type keeps insertion order, so limits come first and in catalogue order.
    // The malformed-file test depends on this when it edits the first match in the dumped text.
    Json j = Json::object();
    double n = 0;
    for (const std::string_view chave : kChavesLimites) {
        Json& k = j["limites"][std::string(chave)];
        // The counter runs on across keys, so no two thresholds are equal: the first key gets 1 to
        // 6, the second 7 to 12.
        for (const ColunaLimite& c : kColunasLimites) k[std::string(c.coluna)] = ++n;
        // A negative index means the key keeps no modifiers. Writing the list there as well would
        // make the file invalid, because the tool refuses it on such keys.
        if (IndiceModificadores(chave) >= 0) k["MODIFICADORES"] = std::vector<double>(kNumModificadoresGuardados, 0.5);
    }
    // Used only for the lengths of its arrays, so the lists below follow the structure if it
    // changes size.
    const TParametrosTrimestre p;
    j["pesos"] = std::vector<double>(p.peso.size(), 1);
    j["variacoes"] = std::vector<double>(p.variacao.size(), 50);
    j["salarios"] = std::vector<double>(p.salario.size(), 0.25);
    return j;
}

// All the quarter's rows as text, for comparing whole quarters.
std::string Trimestre(const std::string& banco, int q, int y) {
    // Quarter and year are left out of the text, so the same rulebook in two quarters gives equal
    // strings. Nulls are written as a word of their own and differ from zero and from empty text.
    // A quarter without rows gives an empty string, so a comparison means something only when rows
    // were stored first.
    teste::ConexaoTeste c(banco);
    std::string r;
    for (const char* sql : {"SELECT * FROM CONFIG_QUODREL WHERE TRIMESTRE = %d AND ANO = %d ORDER BY CAMPO",
                            "SELECT * FROM PESOS_QUODREL WHERE TRIMESTRE = %d AND ANO = %d"}) {
        char texto[200];
        std::snprintf(texto, sizeof texto, sql, q, y);
        // One query object serves both statements, so the previous result is closed before the
        // text changes.
        c.c.q.Close();
        c.c.q.SetSQL(texto);
        c.c.q.Open();
        for (c.c.q.First(); !c.c.q.Eof(); c.c.q.Next()) {
            for (size_t i = 0; i < c.c.q.FieldCount(); ++i)
                if (c.c.q.Fields(i).FieldName() != "TRIMESTRE" && c.c.q.Fields(i).FieldName() != "ANO")
                    r += (c.c.q.Fields(i).IsNull() ? "<null>" : c.c.q.Fields(i).AsString()) + ",";
            r += "\n";
        }
    }
    return r;
}

// Counts line ends, not lines: a message without its final newline counts as 0 and fails a check
// for 1.
size_t Linhas(const std::string& s) { return static_cast<size_t>(std::count(s.begin(), s.end(), '\n')); }

TEST(ParametrosCli, ExportarSoOQueEstaGravado) {
    const auto banco = teste::NovoBancoCentral();
    // Only some columns are given. The export is expected to show the others as 0, and to keep
    // 1.03125 whole although it has five decimals.
    teste::Executar(banco, "INSERT INTO CONFIG_QUODREL (TRIMESTRE, ANO, CAMPO, AZUL, VERDE2, MODIFICADOR2) "
                           "VALUES (2, 2024, 'VENDAS_MOTO', 1.03125, 100, 0.1)");
    // A stored row whose key isn't in the catalogue must not appear in the export.
    teste::Executar(banco, "INSERT INTO CONFIG_QUODREL (TRIMESTRE, ANO, CAMPO, AZUL) VALUES (2, 2024, 'outro', 1)");
    const auto s = Rodar("parametros exportar --database " + banco + " --quarter 2 --year 2024");
    ASSERT_EQ(s.codigo, 0) << s.erros;
    // Compared to the last byte: key order, indentation and the final newline are part of the
    // format. With no weights row stored, the three lists come out empty.
    EXPECT_EQ(s.texto, R"({
  "trimestre": 2,
  "ano": 2024,
  "limites": {
    "VENDAS_MOTO": {
      "AZUL": 1.03125,
      "VERDE1": 0,
      "VERDE2": 100,
      "AMARELO1": 0,
      "AMARELO2": 0,
      "VERMELHO": 0,
      "MODIFICADORES": [
        0,
        0.1,
        0,
        0,
        0
      ]
    }
  },
  "pesos": [],
  "variacoes": [],
  "salarios": []
}
)");
}

TEST(ParametrosCli, ExportarImportarNoutroTrimestreExportarDaOMesmo) {
    const auto banco = teste::NovoBancoCentral();
    TParametrosTrimestre p;
    int64_t n = 0;
    // Each threshold is reached through the column's member pointer and gets its own value, so
    // swapped columns would show. The fixed-point amounts are -98762, then -197527; starting from
    // that form leaves import's rounding nothing to change.
    for (auto& l : p.limites)
        for (const ColunaLimite& c : kColunasLimites) l.*c.membro = RealDeMoeda(Moeda{(++n) * -98765 + 3});
    // The same counter goes on in steps of a quarter, which need two decimals at most and so also
    // survive rounding to four.
    for (auto& m : p.modificadores)
        for (double& x : m) x = static_cast<double>(++n) / 4;
    for (size_t i = 0; i < p.peso.size(); ++i) {
        p.peso[i] = static_cast<double>(i) * 2.5;
        p.salario[i] = RealDeMoeda(Moeda{static_cast<int64_t>(i) * 123456789 + 1});
    }
    p.variacao = {0, 50, 80, 100};
    {
        // The inner scope destroys this session before the tool's process opens the same database.
        SessaoTrimestre sessao;
        teste::Configurar(sessao, banco);
        sessao.GravarParametros(4, 2023, p);
    }
    const std::string arquivo = teste::NovoCaminho("exportado") + ".json";
    const auto e1 = Rodar("parametros exportar --database " + banco + " --quarter 4 --year 2023 --saida " + arquivo);
    ASSERT_EQ(e1.codigo, 0) << e1.erros;
    EXPECT_TRUE(e1.texto.empty());
    const std::string primeiro = teste::LerArquivo(arquivo);
    // Shows that the export really holds limits, so the equalities below aren't met by two empty
    // rulebooks.
    ASSERT_NE(primeiro.find("\"CONCEITO\""), std::string::npos) << primeiro;

    // The file still says quarter 4 of 2023. The options on the command line decide where it is
    // stored, not the quarter written in the file.
    const auto i = Rodar("parametros importar --database " + banco + " --quarter 1 --year 2030 --entrada " + arquivo);
    ASSERT_EQ(i.codigo, 0) << i.erros;
    EXPECT_EQ(Trimestre(banco, 1, 2030), Trimestre(banco, 4, 2023));

    const auto e2 = Rodar("parametros exportar --database " + banco + " --quarter 1 --year 2030");
    ASSERT_EQ(e2.codigo, 0) << e2.erros;
    std::string esperado = primeiro;
    // The lengths 14 and 11 cover the whole matched texts, number included. Quarter and year are
    // the only differences allowed between the two exports.
    esperado.replace(esperado.find("\"trimestre\": 4"), 14, "\"trimestre\": 1");
    esperado.replace(esperado.find("\"ano\": 2023"), 11, "\"ano\": 2030");
    EXPECT_EQ(e2.texto, esperado);
}

TEST(ParametrosCli, ImportarArredondaESubstituiOTrimestreInteiro) {
    const auto banco = teste::NovoBancoCentral();
    // An older row under a key the file also brings, to tell replacing from adding.
    teste::InserirLimites(banco, 2, 2024, "DESPESAS", 9, 9, 9, 9, 9, 9);
    Json j = Completo();
    // Both values are exact in binary and lie halfway between two four-decimal steps, so they show
    // how ties round: to the even digit. 10312.5 ten-thousandths become 10312 and 10937.5 become
    // 10938; rounding halves up would give 1.0313 for the first.
    j["limites"]["VENDAS_BIKE"]["AZUL"] = 1.03125;
    j["limites"]["VENDAS_BIKE"]["VERDE1"] = 1.09375;
    // Zero must be stored as a value like any other, not taken to mean that the old one stays.
    j["limites"]["DESPESAS"]["AZUL"] = 0;
    j["limites"]["DESPESAS"]["VERMELHO"] = 0;
    j["limites"]["LINHAS"]["MODIFICADORES"] = {1, 2, 3, 4, 5.00005};
    j["variacoes"] = {0, 50, 80, 100};
    j["pesos"][0] = 0;
    const auto arquivo = Gravar(j.dump());
    const auto s = Rodar("parametros importar --database " + banco + " --quarter 2 --year 2024 --entrada " + arquivo);
    ASSERT_EQ(s.codigo, 0) << s.erros;
    TVumoIBDatabase db;
    teste::Configurar(db, banco);
    // One row for each catalogue key: the older DESPESAS row was replaced, not joined by a second.
    EXPECT_EQ(ConsultarFloat(db, "SELECT COUNT(*) FROM CONFIG_QUODREL WHERE TRIMESTRE = 2"), kChavesLimites.size());
    EXPECT_EQ(ConsultarFloat(db, "SELECT AZUL FROM CONFIG_QUODREL WHERE CAMPO = 'VENDAS_BIKE'"), 1.0312);
    EXPECT_EQ(ConsultarFloat(db, "SELECT VERDE1 FROM CONFIG_QUODREL WHERE CAMPO = 'VENDAS_BIKE'"), 1.0938);
    EXPECT_EQ(ConsultarFloat(db, "SELECT MODIFICADOR5 FROM CONFIG_QUODREL WHERE CAMPO = 'LINHAS'"), 5);
    // The old row would give 9 + 9 = 18.
    EXPECT_EQ(ConsultarFloat(db, "SELECT AZUL + VERMELHO FROM CONFIG_QUODREL WHERE CAMPO = 'DESPESAS'"), 0)
        << "the file's values replace the stored ones";
    // The third band percentage, 80, plus the first weight, set to 0: one sum checks that both
    // lists land in the columns of their positions.
    EXPECT_EQ(ConsultarFloat(db, "SELECT VARIACAO3 + PESO1 FROM PESOS_QUODREL WHERE TRIMESTRE = 2"), 80);
}

TEST(ParametrosCli, ArquivosMalFormadosRecusadosNumaLinha) {
    const auto banco = teste::NovoBancoCentral();
    // The quarter needs content for the final comparison to prove anything: with rows in it, a
    // partial write or an early delete would show.
    teste::InserirLimites(banco, 2, 2024, "DESPESAS", 9, 9, 9, 9, 9, 9);
    const std::string antes = Trimestre(banco, 2, 2024);
    // Six valid thresholds without braces, so that a case can add one more member and be refused
    // for that member alone.
    const std::string seis = R"("AZUL": 1, "VERDE1": 1, "VERDE2": 1, "AMARELO1": 1, "AMARELO2": 1, "VERMELHO": 1)";
    struct Caso {
        std::string conteudo, mensagem;
    };
    // Messages give the path to the entry, with list positions counted from 0. These files also
    // lack whole parts, but a malformed entry is reported ahead of missing ones: three weights
    // alone are refused for their number, not for the absent limits.
    const std::vector<Caso> casos = {
        {"não é json", "não é JSON válido"},
        {"[1, 2]", "(raiz): não é um objeto"},
        {R"({"outro": 1})", "outro: chave desconhecida"},
        {R"({"trimestre": 1.5})", "trimestre: não é um número inteiro"},
        {R"({"limites": []})", "limites: não é um objeto"},
        {R"({"limites": {"VENDAS_BICICLETA": {)" + seis + "}}}", "limites.VENDAS_BICICLETA: chave desconhecida"},
        {R"({"limites": {"vendas_bike": {)" + seis + "}}}", "limites.vendas_bike: chave desconhecida"},
        {R"({"limites": {"VENDAS_BIKE": 3}})", "limites.VENDAS_BIKE: não é um objeto"},
        {R"({"limites": {"VENDAS_BIKE": {"AZUL": "1", "VERDE1": 1, "VERDE2": 1, "AMARELO1": 1, "AMARELO2": 1, "VERMELHO": 1}}})",
         "limites.VENDAS_BIKE.AZUL: não é um número"},
        {R"({"limites": {"VENDAS_BIKE": {"AZUL": 1, "VERDE1": 1, "VERDE2": 1, "AMARELO1": 1, "AMARELO2": 1}}})",
         "limites.VENDAS_BIKE.VERMELHO: falta o valor"},
        {R"({"limites": {"VENDAS_BIKE": {)" + seis + R"(, "COR": 1}}})", "limites.VENDAS_BIKE.COR: chave desconhecida"},
        {R"({"limites": {"VARIEDADE": {)" + seis + R"(, "MODIFICADORES": [1, 2, 3, 4]}}})",
         "limites.VARIEDADE.MODIFICADORES: lista de 4 números, deveriam ser " +
             std::to_string(kNumModificadoresGuardados)},
        {R"({"limites": {"VARIEDADE": {)" + seis + R"(, "MODIFICADORES": [1, 2, null, 4, 5]}}})",
         "limites.VARIEDADE.MODIFICADORES[2]: não é um número"},
        {R"({"limites": {"VENDAS_BIKE": {)" + seis + R"(, "MODIFICADORES": [0, 0, 1, 0, 0]}}})",
         "limites.VENDAS_BIKE.MODIFICADORES: só VARIEDADE e LINHAS guardam modificadores"},
        {R"({"limites": {"CONCEITO": {"AZUL": 1e300, "VERDE1": 1, "VERDE2": 1, "AMARELO1": 1, "AMARELO2": 1, "VERMELHO": 1}}})",
         "limites.CONCEITO.AZUL: número fora da faixa de quatro decimais"},
        {R"({"pesos": [1, 2, 3]})", "pesos: lista de 3 números, deveriam ser " + std::to_string(kNumSlots)},
        {R"({"variacoes": [1, 2, 3, true]})", "variacoes[3]: não é um número"},
        {R"({"salarios": 5})", "salarios: não é uma lista"},
    };
    // A file that is not the whole rulebook, or not one JSON object, is refused.
    const std::string completo = Completo().dump();
    const std::string primeira(kChavesLimites[0]), segunda(kChavesLimites[1]);
    // Each call changes a new complete rulebook, so cases can't affect one another.
    const auto sem = [](auto mudar) {
        Json j = Completo();
        mudar(j);
        return j.dump();
    };
    // A number only the text can hold, written where j holds "@".
    const auto comNumero = [](auto mudar, const std::string& numero) {
        // A double can't hold 1e400, so the number can't be set in the tree. A marker is dumped
        // and its three characters, quotes included, are swapped for the digits. The function
        // passed in must return a reference; a copy would take the marker and leave the tree
        // unchanged.
        Json j = Completo();
        mudar(j) = "@";
        std::string t = j.dump();
        return t.replace(t.find("\"@\""), 3, numero);
    };
    const std::string umaChave = sem([&](Json& j) {
        // Copied before the limits are overwritten. Only the first catalogue key remains, so the
        // second is the first one found missing.
        const Json k = j["limites"][primeira];
        j["limites"] = Json::object({{primeira, k}});
    });
    // A JSON object in memory holds a key once, so repeats are made in the text. The first VERDE1
    // belongs to the first key, whose AZUL is already written before it.
    std::string repetidaDentro = completo;
    repetidaDentro.replace(repetidaDentro.find("\"VERDE1\""), 8, "\"AZUL\":3,\"VERDE1\"");
    std::string repetidaFora = completo;
    // The added list is empty, which would also be a wrong length; the repeated key is what must
    // be reported.
    repetidaFora.replace(repetidaFora.find("\"pesos\""), 7, "\"salarios\":[],\"pesos\"");
    // In the last case, 2 MiB of spaces follow a valid rulebook. It is still correct JSON, so size
    // is the only reason to refuse it.
    const std::vector<Caso> incompletos = {
        {"{}", "limites: falta o valor"},
        {umaChave, "limites." + segunda + ": falta o valor"},
        {sem([](Json& j) { j.erase("salarios"); }), "salarios: falta o valor"},
        {sem([](Json& j) { j["pesos"] = Json::array(); }),
         "pesos: lista de 0 números, deveriam ser " + std::to_string(kNumSlots)},
        {sem([](Json& j) { j["limites"]["LINHAS"].erase("MODIFICADORES"); }),
         "limites.LINHAS.MODIFICADORES: falta o valor"},
        {sem([](Json& j) { j["limites"]["CONCEITO"].erase("AMARELO2"); }), "limites.CONCEITO.AMARELO2: falta o valor"},
        {repetidaDentro, "limites." + primeira + ".AZUL: chave repetida"},
        {repetidaFora, "salarios: chave repetida"},
        {comNumero([](Json& j) -> Json& { return j["limites"]["CONCEITO"]["AZUL"]; }, "1e400"),
         "limites.CONCEITO.AZUL: número fora da faixa de quatro decimais"},
        {comNumero([](Json& j) -> Json& { return j["pesos"][2]; }, "-1e400"),
         "pesos[2]: número fora da faixa de quatro decimais"},
        {completo + std::string(2 << 20, ' '), "tem mais de 1 MiB (1048576 bytes), o limite de um arquivo de parâmetros"},
    };
    for (const auto& lista : {casos, incompletos})
        for (const Caso& c : lista) {
            // Cut short because one case is over 2 MiB long.
            SCOPED_TRACE(c.conteudo.substr(0, 300));
            const auto arquivo = Gravar(c.conteudo);
            const auto s = Rodar("parametros importar --database " + banco + " --quarter 2 --year 2024 --entrada " + arquivo);
            EXPECT_EQ(s.codigo, 2);
            EXPECT_EQ(Linhas(s.erros), 1u) << s.erros;
            // Searching backwards from position 0 can match only at the start, so this is a prefix
            // test: further detail may follow the expected words.
            EXPECT_EQ(s.erros.rfind("quodrel-cli: " + arquivo + ": " + c.mensagem, 0), 0u) << s.erros;
        }
    // The whole file, for contrast, goes in.
    const auto inteiro = Rodar("parametros importar --database " + banco + " --quarter 3 --year 2024 --entrada " +
                               Gravar(completo));
    EXPECT_EQ(inteiro.codigo, 0) << inteiro.erros;
    // The complete file went into quarter 3, so quarter 2 must still match the copy taken before
    // the first refusal.
    EXPECT_EQ(Trimestre(banco, 2, 2024), antes) << "nothing was written";
}

// A device or a pipe could give bytes without end, or none and never end:
// refused before anything is read, at once (the time limit is only a guard).
TEST(ParametrosCli, DispositivoEPipeRecusadosSemLer) {
    const auto banco = teste::NovoBancoCentral();
    const std::string fifo = teste::NovoCaminho("fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // Held open for writing and never closed, as a writer that never ends.
    const int escritor = open(fifo.c_str(), O_RDWR);
    ASSERT_GE(escritor, 0);
    const std::string pasta = teste::NovoCaminho("pasta");
    ASSERT_EQ(mkdir(pasta.c_str(), 0700), 0);
    const struct {
        std::string arquivo, mensagem;
    } casos[] = {
        {"/dev/zero", "não é um arquivo comum (um dispositivo, um pipe)"},
        {fifo, "não é um arquivo comum (um dispositivo, um pipe)"},
        {pasta, "é uma pasta, não um arquivo"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.arquivo);
        const auto s = Rodar("parametros importar --database " + banco + " --quarter 2 --year 2024 --entrada " + c.arquivo,
                             "timeout 60 ");
        EXPECT_EQ(s.codigo, 2) << "124 is the guard's: the tool was still reading";
        EXPECT_EQ(s.erros, "quodrel-cli: " + c.arquivo + ": " + c.mensagem + "\n");
    }
    close(escritor);
}

TEST(ParametrosCli, ArgumentosECodigosDeSaida) {
    const auto banco = teste::NovoBancoCentral();
    // A valid rulebook, so that in the case with the absent database only the database can be at
    // fault.
    const auto valido = Gravar(Completo().dump());
    struct Caso {
        std::string argumentos, mensagem;
        int codigo;
    };
    // The year limits are tested on the quarter a copy would reach, not on the one given: 4/9999
    // is a valid source, but its next quarter falls in 10000. For a database that can't be opened,
    // the expected text stops before the reason, which the prefix test leaves open.
    const std::vector<Caso> casos = {
        {"parametros", "parametros: falta a ação", 2},
        {"parametros apagar --database " + banco, "parametros: ação desconhecida: apagar", 2},
        {"parametros exportar --database " + banco + " --quarter 5 --year 2024", "valor inválido para --quarter", 2},
        {"parametros exportar --database " + banco + " --quarter 0 --year 2024", "valor inválido para --quarter", 2},
        {"parametros exportar --database " + banco + " --quarter 1", "falta --year", 2},
        {"parametros exportar --database " + banco + " --quarter 1 --year 2024 --entrada x", "opção desconhecida: --entrada", 2},
        {"parametros importar --database " + banco + " --quarter 1 --year 2024", "falta --entrada", 2},
        {"parametros importar --database " + banco + " --quarter 1 --year 2024 --entrada /nao/existe.json",
         "/nao/existe.json: não foi possível ler o arquivo", 2},
        {"parametros copiar --database " + banco + " --quarter 1 --year 2024 --para lado",
         "--para deve ser anterior ou posterior", 2},
        {"parametros copiar --database " + banco + " --quarter 4 --year 9999 --para posterior",
         "o trimestre posterior a 4/9999 seria 1/10000: os anos vão de 1900 a 9999", 2},
        {"parametros copiar --database " + banco + " --quarter 1 --year 1900 --para anterior",
         "o trimestre anterior a 1/1900 seria 4/1899: os anos vão de 1900 a 9999", 2},
        {"parametros importar --database /nao/existe.fdb --quarter 1 --year 2024 --entrada " + valido,
         "não foi possível abrir o banco de dados \"/nao/existe.fdb\": ", 1},
        {"parametros exportar --database /nao/existe.fdb --quarter 1 --year 2024",
         "não foi possível abrir o banco de dados \"/nao/existe.fdb\": ", 1},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.argumentos);
        const auto s = Rodar(c.argumentos);
        EXPECT_EQ(s.codigo, c.codigo) << s.erros;
        // Every refusal is one line, the server's too.
        EXPECT_EQ(Linhas(s.erros), 1u) << s.erros;
        EXPECT_EQ(s.erros.rfind("quodrel-cli: " + c.mensagem, 0), 0u) << s.erros;
    }
    // The last quarters a copy may reach, each way.
    teste::InserirLimites(banco, 4, 9998, "VENDAS_BIKE", 1, 2, 3, 4, 5, 6);
    teste::InserirLimites(banco, 2, 1900, "VENDAS_BIKE", 6, 5, 4, 3, 2, 1);
    EXPECT_EQ(Rodar("parametros copiar --database " + banco + " --quarter 4 --year 9998 --para posterior").codigo, 0);
    EXPECT_EQ(Rodar("parametros copiar --database " + banco + " --quarter 2 --year 1900 --para anterior").codigo, 0);
    EXPECT_EQ(Trimestre(banco, 1, 9999), Trimestre(banco, 4, 9998));
    EXPECT_EQ(Trimestre(banco, 1, 1900), Trimestre(banco, 2, 1900));
}

TEST(ParametrosCli, CopiarParaOPosteriorAtravessandoOAno) {
    const auto banco = teste::NovoBancoCentral();
    teste::InserirLimites(banco, 4, 2010, "VENDAS_BIKE", 1, 2, 3, 4, 5, 6);
    teste::InserirPesos(banco, 4, 2010, {{"PESO1", 60}, {"SALARIO17", 0.5}});
    // The target already has a key the source lacks. The quarters can be equal afterwards only if
    // the copy removes it, so copying replaces the quarter and doesn't merge.
    teste::InserirLimites(banco, 1, 2011, "DESPESAS", 9, 9, 9, 9, 9, 9);
    const auto s = Rodar("parametros copiar --database " + banco + " --quarter 4 --year 2010 --para posterior");
    ASSERT_EQ(s.codigo, 0) << s.erros;
    // The confirmation goes to standard error, even on success.
    EXPECT_EQ(s.erros, "Parâmetros de 4/2010 copiados para 1/2011.\n");
    EXPECT_EQ(Trimestre(banco, 1, 2011), Trimestre(banco, 4, 2010));
    // The way back crosses the year in the other direction: before quarter 1 of 2011 comes quarter
    // 4 of 2010.
    const auto a = Rodar("parametros copiar --database " + banco + " --quarter 1 --year 2011 --para anterior");
    ASSERT_EQ(a.codigo, 0) << a.erros;
    EXPECT_EQ(Trimestre(banco, 4, 2010), Trimestre(banco, 1, 2011));
}

}  // namespace
}  // namespace quodrel
