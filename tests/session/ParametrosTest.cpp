// Saving a quarter's parameters and copying them to a neighbouring quarter,
// on fresh databases, in the ordinary mode and through the web server: the
// rows written, their order, and a quarter left exactly as it was whenever a
// statement fails part-way.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <map>
#include <memory>
#include <set>

#include "data/Erros.h"
#include "data/Utilitarios.h"
#include "scoring/Catalogo.h"
#include "session/SessaoTrimestre.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/SessaoTeste.h"
#include "tests/support/ServidorFixo.h"
#include "tools/ServidorWeb.h"

namespace quodrel {
namespace {

// Every row of a table, each value as its exact bytes (a double by its bits,
// a null apart from an empty text), in no particular order.
using Tabela = std::multiset<std::string>;
// Reads through a connection of its own, so it sees committed rows only. Each row becomes one text
// such as "AZUL=r...;CAMPO='CONCEITO';", where a null, a real and anything else are written in
// three different forms and cannot be mistaken for each other. The multiset keeps identical rows
// apart by count, so a lost duplicate shows up.
Tabela LerTabela(const std::string& banco, const std::string& sql) {
    teste::ConexaoTeste c(banco);
    c.c.q.SetSQL(sql);
    c.c.q.Open();
    Tabela t;
    for (c.c.q.First(); !c.c.q.Eof(); c.c.q.Next()) {
        std::string linha;
        for (size_t i = 0; i < c.c.q.FieldCount(); ++i) {
            const TCampo& f = c.c.q.Fields(i);
            const Valor& v = f.Value();
            linha += f.FieldName() + "=";
            if (v.Nulo()) {
                linha += "<null>";
            } else if (v.Real()) {
                // The bits are compared because a rounded text would hide a small loss, for
                // example 0.30000000000000004 saved as 0.3.
                const double d = v.ComoReal();
                uint64_t bits;
                std::memcpy(&bits, &d, sizeof bits);
                linha += "r" + std::to_string(bits);
            } else {
                linha += "'" + v.ComoTexto() + "'";
            }
            linha += ";";
        }
        t.insert(linha);
    }
    return t;
}

// Both parameter tables with every quarter in them, so comparing two of these also catches a
// change to a quarter the call should not touch. PrintTo is what the test library calls to show
// the rows when a comparison fails.
struct Estado {
    Tabela limites, pesos;
    friend bool operator==(const Estado&, const Estado&) = default;
    friend void PrintTo(const Estado& e, std::ostream* o) {
        for (const auto* t : {&e.limites, &e.pesos})
            for (const auto& l : *t) *o << "\n  " << l;
    }
};
Estado LerEstado(const std::string& banco) {
    return {LerTabela(banco, "SELECT * FROM CONFIG_QUODREL"), LerTabela(banco, "SELECT * FROM PESOS_QUODREL")};
}

// A parameter set whose every value is different and has four decimals at most.
TParametrosTrimestre ParametrosDistintos() {
    TParametrosTrimestre p;
    for (size_t k = 0; k < p.limites.size(); ++k) {
        // Key k starts at 10k and each of its six columns adds 1.25, so its values run from 10k +
        // 1.25 to 10k + 7.5 and never reach those of the next key. The first key gets AZUL 1.25
        // and VERDE1 2.5, and CONCEITO, at index 17, gets AZUL 171.25.
        double v = static_cast<double>(k) * 10;
        for (const ColunaLimite& c : kColunasLimites) p.limites[k].*c.membro = (v += 1.25);
    }
    // Only the modifiers that are kept get a value. The remaining columns have no place in the
    // parameters and are expected to be stored as 0.
    for (size_t m = 0; m < p.modificadores.size(); ++m)
        for (size_t i = 0; i < kNumModificadoresGuardados; ++i) p.modificadores[m][i] = static_cast<double>(m * 10 + i) + 0.5;
    for (size_t i = 0; i < p.peso.size(); ++i) {
        // 0.0625 is exact in binary, so a trigger below can pick out this weights row with a plain
        // equality on PESO1.
        p.peso[i] = static_cast<double>(i) + 0.0625;
        p.salario[i] = 1000.1234 + static_cast<double>(i);
    }
    p.variacao = {10, 50, 80, 100};
    return p;
}

// Runs each test in both database modes on a central database made for that test. The parameter is
// true for the web server, and then servidor_ is set, which tests use to add checks that make
// sense only there. Checks read the tables through separate connections, so they judge what was
// stored and not what sessao_ remembers.
class ParametrosTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        banco_ = teste::NovoBancoCentral();
        // The constraint goes first and in a call of its own, since the second VENDAS_BIKE row
        // below would be refused while it stands.
        teste::ExecutarTodos(banco_, {
            // An older database without the unique key, with a duplicate, a
            // key of another case and one that is no key at all.
            "ALTER TABLE CONFIG_QUODREL DROP CONSTRAINT UK_CONFIG_QUODREL",
        });
        // Quarter 2/2024 gets four threshold rows under three different keys, and one weights row.
        // Values such as 0.30000000000000004 and 123456.78901234567 need their full precision, so
        // a save that fails or a copy that rounds them is noticed.
        teste::ExecutarTodos(banco_, {
            "INSERT INTO CONFIG_QUODREL (TRIMESTRE, ANO, CAMPO, AZUL, VERDE1, MODIFICADOR1, MODIFICADOR14) "
            "VALUES (2, 2024, 'VENDAS_BIKE', 1.03125, 0.30000000000000004, 7, 9)",
            "INSERT INTO CONFIG_QUODREL (TRIMESTRE, ANO, CAMPO, AZUL) VALUES (2, 2024, 'VENDAS_BIKE', 2)",
            "INSERT INTO CONFIG_QUODREL (TRIMESTRE, ANO, CAMPO, AZUL) VALUES (2, 2024, 'vendas_moto', 3)",
            "INSERT INTO CONFIG_QUODREL (TRIMESTRE, ANO, CAMPO, AZUL, VERMELHO) "
            "VALUES (2, 2024, 'ANTIGO', 0.3333333333333333, 123456.78901234567)",
            "INSERT INTO PESOS_QUODREL (TRIMESTRE, ANO, CAMPO, PESO1, VARIACAO4, SALARIO17) "
            "VALUES (2, 2024, 'x', 0.1, 1e-7, 98765.4321)",
            // A neighbour that nothing here may touch.
            "INSERT INTO CONFIG_QUODREL (TRIMESTRE, ANO, CAMPO, AZUL) VALUES (3, 2024, 'CONCEITO', 5)",
            "INSERT INTO PESOS_QUODREL (TRIMESTRE, ANO, PESO1) VALUES (3, 2024, 4)",
        });
        if (GetParam()) {
            servidor_ = std::make_unique<ServidorWebKiv>(ServidorWebKiv::Opcoes{});
            UsarServidor(servidor_->Url());
        } else {
            teste::Configurar(sessao_, banco_);
        }
    }

    // Points the session at another web server, usually an Intermediario in front of the real one.
    // It disconnects first so that nothing of the old connection is used again, and sets the ini
    // after the configuration.
    void UsarServidor(const std::string& url) {
        sessao_.Desconectar();
        teste::Configurar(sessao_, banco_);
        sessao_.DefinirIni(teste::IniServidorWeb(url));
    }

    // Between the module and the web server: the write statements counted
    // from 1, and those from falhaDe on (up to falhaAte) answered 502, sent
    // on first when the reply is what gets lost. A save takes the quarter
    // (write 1), stages what its final statement cannot carry, and sends
    // that one final statement.
    struct Intermediario {
        Intermediario(int porta, int de, int ate, bool enviar)
            : destino("127.0.0.1", porta), falhaDe(de), falhaAte(ate), enviarAntes(enviar),
              s([this](const httplib::Request& req, httplib::Response& res) { Repassar(req, res); }) {}
        void Repassar(const httplib::Request& req, httplib::Response& res) {
            // No connection kept open: the intermediary stops at once at the end.
            res.set_header("Connection", "close");
            const std::string q = req.get_param_value("q");
            // A write is known by the word its text starts with. Reads pass through without being
            // counted, so the write numbers do not depend on how many reads come between them.
            const bool escrita = q.rfind("DELETE", 0) == 0 || q.rfind("INSERT", 0) == 0 || q.rfind("UPDATE", 0) == 0 ||
                                 q.rfind("EXECUTE BLOCK", 0) == 0;
            // The new count is kept in n because another request may raise the counter before this
            // one is judged. Reads get 0, and falhar also requires a write.
            const int n = escrita ? ++escritas : 0;
            const bool falhar = escrita && n >= falhaDe && n <= falhaAte;
            if (falhar) {
                falhou = true;
                // The final statement is recognised by the threshold rows it inserts. If several
                // writes fail, the flag tells about the latest of them.
                falhouNoFinal = q.find("INSERT INTO CONFIG_QUODREL") != std::string::npos;
            }
            // The request is dropped here, so the database never sees the statement.
            if (falhar && !enviarAntes) {
                res.status = 502;
                return;
            }
            // From here the statement does run on the real server. When falhar is set its answer
            // is then replaced by 502, which leaves the module unable to tell from the reply
            // whether it ran.
            const auto r = destino.Post(req.path, req.body, "application/x-www-form-urlencoded");
            if (!r || falhar) {
                res.status = 502;
                return;
            }
            res.status = r->status;
            res.set_content(r->body, "text/html");
        }
        httplib::Client destino;
        // Atomic because the requests are handled on the server's threads while the test reads the
        // results on its own.
        std::atomic<int> escritas{0};
        std::atomic<bool> falhou{false}, falhouNoFinal{false};
        int falhaDe, falhaAte;
        bool enviarAntes;
        // Declared last so that the counters and limits its handler uses exist before it starts,
        // and are still there while it is being destroyed.
        teste::ServidorFixo s;
    };

    std::string banco_;
    // Empty in the ordinary mode. It is declared before sessao_ and so is destroyed after it.
    std::unique_ptr<ServidorWebKiv> servidor_;
    SessaoTrimestre sessao_;
};

INSTANTIATE_TEST_SUITE_P(Modos, ParametrosTest, ::testing::Values(false, true),
                         [](const auto& i) { return i.param ? "ServidorWeb" : "Comum"; });

TEST_P(ParametrosTest, GravarDeixaUmaLinhaPorChaveEUmaDePesos) {
    const std::string vizinho = "SELECT * FROM CONFIG_QUODREL WHERE TRIMESTRE = 3";
    const std::string vizinhoPesos = "SELECT * FROM PESOS_QUODREL WHERE TRIMESTRE = 3";
    // Quarter 3 is read before the save so that the end of the test can show that a save for
    // quarter 2 left it alone.
    const Estado vizinhoAntes{LerTabela(banco_, vizinho), LerTabela(banco_, vizinhoPesos)};
    const TParametrosTrimestre p = ParametrosDistintos();
    sessao_.GravarParametros(2, 2024, p);

    teste::ConexaoTeste c(banco_);
    c.c.q.SetSQL("SELECT * FROM CONFIG_QUODREL WHERE TRIMESTRE = 2 AND ANO = 2024");
    c.c.q.Open();
    // The quarter had four rows and must now have one per catalogue key. With the checks in the
    // loop that each key is known and appears once, this also proves that the duplicate, the
    // lower-case key and ANTIGO are gone.
    ASSERT_EQ(c.c.q.RecordCount(), static_cast<int>(kChavesLimites.size()));
    std::set<std::string> chaves;
    for (c.c.q.First(); !c.c.q.Eof(); c.c.q.Next()) {
        const std::string chave = c.c.q.FieldByName("CAMPO").AsString();
        EXPECT_TRUE(chaves.insert(chave).second) << chave << " twice";
        const int k = IndiceChave(chave);
        ASSERT_GE(k, 0) << chave;
        // Compared without a tolerance, because a stored real must come back as the same number.
        for (const ColunaLimite& col : kColunasLimites)
            EXPECT_EQ(c.c.q.FieldByName(col.coluna).AsFloat(), p.limites[static_cast<size_t>(k)].*col.membro)
                << chave << " " << col.coluna;
        // Negative for a key that has no modifiers, whose columns must then all hold 0.
        const int m = IndiceModificadores(chave);
        for (size_t i = 1; i <= kNumModificadores; ++i) {
            const TCampo& f = c.c.q.FieldByName("MODIFICADOR" + std::to_string(i));
            EXPECT_FALSE(f.IsNull()) << chave << " MODIFICADOR" << i;
            // MODIFICADOR columns count from 1 and the array from 0. VENDAS_BIKE had 9 in
            // MODIFICADOR14, beyond the kept ones, and the save must turn it into 0 and not leave
            // it null.
            const double esperado = m >= 0 && i <= kNumModificadoresGuardados ? p.modificadores[static_cast<size_t>(m)][i - 1] : 0;
            EXPECT_EQ(f.AsFloat(), esperado) << chave << " MODIFICADOR" << i;
        }
    }
    c.c.q.Close();
    c.c.q.SetSQL("SELECT * FROM PESOS_QUODREL WHERE TRIMESTRE = 2 AND ANO = 2024");
    c.c.q.Open();
    ASSERT_EQ(c.c.q.RecordCount(), 1);
    for (int i = 1; i <= kNumSlots; ++i) {
        EXPECT_EQ(c.c.q.FieldByName("PESO" + std::to_string(i)).AsFloat(), p.Peso(i));
        EXPECT_EQ(c.c.q.FieldByName("SALARIO" + std::to_string(i)).AsFloat(), p.Salario(i));
    }
    for (int i = 1; i <= 4; ++i) EXPECT_EQ(c.c.q.FieldByName("VARIACAO" + std::to_string(i)).AsFloat(), p.Variacao(i));
    // The fixture's row had 'x' here, so the null shows that the row was replaced and not updated
    // in place.
    EXPECT_TRUE(c.c.q.FieldByName("CAMPO").IsNull()) << "the weights row's CAMPO is never written";

    // The quarter opened again reads back what was written; the neighbour is untouched.
    sessao_.AbrirResultados(2, 2024);
    for (size_t k = 0; k < kChavesLimites.size(); ++k)
        for (const ColunaLimite& col : kColunasLimites)
            EXPECT_EQ(sessao_.Parametros().limites[k].*col.membro, p.limites[k].*col.membro);
    EXPECT_EQ(sessao_.Parametros().modificadores, p.modificadores);
    EXPECT_EQ(sessao_.Parametros().peso, p.peso);
    EXPECT_EQ(sessao_.Parametros().salario, p.salario);
    EXPECT_EQ((Estado{LerTabela(banco_, vizinho), LerTabela(banco_, vizinhoPesos)}), vizinhoAntes);
    EXPECT_EQ(sessao_.TransacoesAbertas(), 0);
}

// With nothing to delete the save must still insert the full set, and zeros are stored as rows and
// not left out.
TEST_P(ParametrosTest, UmTrimestreSemLinhasRecebeTodas) {
    sessao_.GravarParametros(1, 2030, TParametrosTrimestre{});
    EXPECT_EQ(teste::ConsultarFloat(banco_, "SELECT COUNT(*) FROM CONFIG_QUODREL WHERE TRIMESTRE = 1 AND ANO = 2030"), kChavesLimites.size());
    EXPECT_EQ(teste::ConsultarFloat(banco_, "SELECT COUNT(*) FROM PESOS_QUODREL WHERE TRIMESTRE = 1 AND ANO = 2030"), 1);
    EXPECT_EQ(teste::ConsultarFloat(banco_, "SELECT SUM(AZUL + MODIFICADOR1) FROM CONFIG_QUODREL WHERE ANO = 2030"), 0);
}

// The order of the rows as the server saw them inserted: the keys in the
// catalogue's order, CONCEITO last, then the weights.
TEST_P(ParametrosTest, ConceitoEscritoPorUltimoAntesDosPesos) {
    // The log table and its sequence are made in a separate call before the triggers that name
    // them.
    teste::ExecutarTodos(banco_, {
        "CREATE TABLE ORDEM_INSERCAO (N INTEGER, CAMPO VARCHAR(30))",
        "CREATE SEQUENCE SEQ_ORDEM",
    });
    // Each inserted row takes the next number from the sequence, which records the real order of
    // insertion. The order in which a plain SELECT returns the rows would not prove it.
    teste::ExecutarTodos(banco_, {
        "CREATE TRIGGER ORDEM_LIMITES FOR CONFIG_QUODREL AFTER INSERT AS BEGIN "
        "INSERT INTO ORDEM_INSERCAO VALUES (NEXT VALUE FOR SEQ_ORDEM, NEW.CAMPO); END",
        "CREATE TRIGGER ORDEM_PESOS FOR PESOS_QUODREL AFTER INSERT AS BEGIN "
        "INSERT INTO ORDEM_INSERCAO VALUES (NEXT VALUE FOR SEQ_ORDEM, 'PESOS'); END",
    });
    sessao_.GravarParametros(2, 2024, ParametrosDistintos());
    teste::ConexaoTeste c(banco_);
    c.c.q.SetSQL("SELECT CAMPO FROM ORDEM_INSERCAO ORDER BY N");
    c.c.q.Open();
    std::vector<std::string> ordem;
    for (c.c.q.First(); !c.c.q.Eof(); c.c.q.Next()) ordem.push_back(c.c.q.Fields(0).AsString());
    // kChavesLimites already ends in CONCEITO, so the weights row is all that has to be added.
    std::vector<std::string> esperada(kChavesLimites.begin(), kChavesLimites.end());
    esperada.push_back("PESOS");
    EXPECT_EQ(ordem, esperada);
    if (servidor_) {
        // The quarter taken, two reads of what it had, then one final
        // statement: two deletions, a row per key and the weights row.
        std::vector<std::string> enviados;
        // Requests without a q parameter carry no SQL and are left out.
        for (const auto& r : servidor_->Requisicoes())
            if (r.count("q")) enviados.push_back(r.at("q"));
        ASSERT_GE(enviados.size(), 4u);
        const std::string& final = enviados.back();
        EXPECT_EQ(final.rfind("EXECUTE BLOCK", 0), 0u) << final;
        // Finds the last statement before position ate that contains parte. When there is none it
        // returns the size of the list, which makes the comparisons below fail and is still a
        // valid end for another search. The loop tests i before lowering it, so the unsigned index
        // does not wrap at 0.
        auto antes = [&](const std::string& parte, size_t ate) {
            for (size_t i = ate; i-- > 0;)
                if (enviados[i].find(parte) != std::string::npos) return i;
            return enviados.size();
        };
        // Searching backwards from the final statement finds the weights read, and from there the
        // thresholds read, so the positions prove the order of the two.
        const size_t pesos = antes("PESOS_QUODREL.* FROM PESOS_QUODREL", enviados.size() - 1);
        const size_t limites = antes("CONFIG_QUODREL.* FROM CONFIG_QUODREL", pesos);
        ASSERT_LT(pesos, enviados.size());
        ASSERT_LT(limites, pesos);
        EXPECT_LT(antes("UPDATE QUODREL_OCUPACAO", limites), limites) << "the quarter taken first";
        size_t em = 0;
        std::vector<std::string> ordem = {"DELETE FROM CONFIG_QUODREL", "DELETE FROM PESOS_QUODREL"};
        for (size_t k = 0; k < kChavesLimites.size(); ++k) ordem.push_back("INSERT INTO CONFIG_QUODREL(");
        ordem.emplace_back("INSERT INTO PESOS_QUODREL(");
        // Each search starts one character after the previous match, so the same INSERT text must
        // be found again for every key, and a part that comes too early is not accepted.
        for (const auto& parte : ordem) {
            em = final.find(parte, em);
            ASSERT_NE(em, std::string::npos) << parte;
            ++em;
        }
        EXPECT_EQ(final.find("INSERT INTO CONFIG_QUODREL", em), std::string::npos) << "nothing after the weights row";
    }
}

// A statement refused at the 1st, 10th or 21st step leaves both tables
// exactly as they were, every quarter of them.
TEST_P(ParametrosTest, FalhaEmQualquerPassoDeixaOTrimestreComoEstava) {
    struct Caso {
        const char* nome;
        std::vector<std::string> gatilho;
    };
    // The steps are two deletions, then 18 keys as steps 3 to 20, then the weights row as step 21.
    // PERDIDOS is the eighth key and therefore step 10. The three cases cover a failure before
    // anything is written, in the middle, and with only the weights row left.
    const std::vector<Caso> casos = {
        {"1ª: a exclusão dos limites",
         {"CREATE TRIGGER RECUSAR FOR CONFIG_QUODREL BEFORE DELETE AS BEGIN EXCEPTION RECUSADA; END"}},
        {"10ª: a linha de PERDIDOS",
         {"CREATE TRIGGER RECUSAR FOR CONFIG_QUODREL BEFORE INSERT AS BEGIN "
          "IF (NEW.CAMPO = 'PERDIDOS') THEN EXCEPTION RECUSADA; END"}},
        {"21ª: a linha dos pesos",
         {"CREATE TRIGGER RECUSAR FOR PESOS_QUODREL BEFORE INSERT AS BEGIN "
          "IF (NEW.PESO1 = 0.0625) THEN EXCEPTION RECUSADA; END"}},
    };
    teste::Executar(banco_, "CREATE EXCEPTION RECUSADA 'parametro recusado'");
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // The trigger is created before the state is read and dropped at the end of each round, so
        // the next case can use the same name.
        teste::ExecutarTodos(banco_, c.gatilho);
        const Estado antes = LerEstado(banco_);
        try {
            sessao_.GravarParametros(2, 2024, ParametrosDistintos());
            ADD_FAILURE() << "the save went on";
        } catch (const EErroQuodrel& e) {
            // The caller must be told the cause as the database gave it, and the text must say
            // nothing about rows having been put back.
            EXPECT_NE(std::string(e.what()).find("parametro recusado"), std::string::npos) << e.what();
            EXPECT_EQ(std::string(e.what()).find("repostos"), std::string::npos) << e.what();
        }
        EXPECT_EQ(LerEstado(banco_), antes);
        EXPECT_EQ(sessao_.TransacoesAbertas(), 0);
        teste::Executar(banco_, "DROP TRIGGER RECUSAR");
    }
}

// Through the web server a statement can be lost on the way, or run and its
// answer lost: either way the quarter's rows are put back.
// What only the web-server mode can meet.
class ParametrosWebTest : public ParametrosTest {};
// Registered with true alone, so the tests of this class do not run in the ordinary mode, where no
// request can be lost.
INSTANTIATE_TEST_SUITE_P(Modos, ParametrosWebTest, ::testing::Values(true),
                         [](const auto&) { return "ServidorWeb"; });

// The quarter as a complete save of ParametrosDistintos leaves it.
bool GravacaoCompleta(const std::string& banco) {
    // Checks a few values that only ParametrosDistintos gives: 171.25 is 17 * 10 + 1.25 for
    // CONCEITO, and 1.0625 is the second weight. The last condition requires that no row is left
    // under a negative quarter, which no real quarter has.
    return teste::ConsultarFloat(banco, "SELECT COUNT(*) FROM CONFIG_QUODREL WHERE TRIMESTRE = 2 AND ANO = 2024") ==
               static_cast<double>(kChavesLimites.size()) &&
           teste::ConsultarFloat(banco, "SELECT COUNT(*) FROM CONFIG_QUODREL WHERE TRIMESTRE = 2 AND ANO = 2024 "
                                        "AND CAMPO = 'CONCEITO' AND AZUL = 171.25") == 1 &&
           teste::ConsultarFloat(banco, "SELECT PESO2 FROM PESOS_QUODREL WHERE TRIMESTRE = 2 AND ANO = 2024") == 1.0625 &&
           teste::ConsultarFloat(banco, "SELECT COUNT(*) FROM CONFIG_QUODREL WHERE TRIMESTRE < 0") == 0;
}

TEST_P(ParametrosWebTest, UmaRespostaPerdidaDeixaOTrimestreComoEstava) {
    // Fails one write per round, first before it reaches the server and then after it has run. The
    // loop needs no exact number of writes, because it stops at the first save that succeeds.
    for (const bool enviar : {false, true})
        for (int n = 1; n <= 8; ++n) {
            SCOPED_TRACE(std::string(enviar ? "run, answer lost" : "lost") + " at write " + std::to_string(n));
            Intermediario meio(servidor_->Porta(), n, n, enviar);
            UsarServidor(meio.s.Url());
            // Read again in each round, since a save that completed in an earlier one has changed
            // the rows.
            const Estado antes = LerEstado(banco_);
            bool gravou = true;
            try {
                sessao_.GravarParametros(2, 2024, ParametrosDistintos());
            } catch (const EErroTransporte& e) {
                gravou = false;
                EXPECT_NE(std::string(e.what()).find("502"), std::string::npos) << e.what();
            }
            // Whole-old and told so, or whole-new and told so: the final
            // statement whose answer was lost is found to have run.
            EXPECT_EQ(gravou, !meio.falhou || (enviar && meio.falhouNoFinal));
            if (gravou) EXPECT_TRUE(GravacaoCompleta(banco_));
            else EXPECT_EQ(LerEstado(banco_), antes);
            // The row that marks the quarter as taken must be gone after a success and after a
            // failure alike.
            EXPECT_EQ(teste::ConsultarFloat(banco_, "SELECT COUNT(*) FROM QUODREL_OCUPACAO"), 0) << "let go";
            // A larger n would point past the last write of a save and make nothing fail.
            if (gravou) break;
        }
}

// A web server that goes away once the quarter is taken: the save fails,
// and the quarter is not left held for the next one.
TEST_P(ParametrosWebTest, ServidorQueSomeNaoPrendeOTrimestre) {
    {
        // Write 1 takes the quarter and passes. Everything from write 2 on is dropped, including
        // any attempt to give the quarter back, which is why one lease row is expected below.
        Intermediario meio(servidor_->Porta(), 2, 1000, false);
        UsarServidor(meio.s.Url());
        const Estado antes = LerEstado(banco_);
        EXPECT_THROW(sessao_.GravarParametros(2, 2024, ParametrosDistintos()), EErroTransporte);
        EXPECT_EQ(LerEstado(banco_), antes);
        EXPECT_EQ(teste::ConsultarFloat(banco_, "SELECT COUNT(*) FROM QUODREL_OCUPACAO"), 1)
            << "the lease this process could not let go";
    }
    // The intermediary is gone by now, so the session goes straight to the server. The next save
    // must get past the lease row left behind, and must remove it when it ends.
    UsarServidor(servidor_->Url());
    sessao_.GravarParametros(2, 2024, ParametrosDistintos());
    EXPECT_TRUE(GravacaoCompleta(banco_));
    EXPECT_EQ(teste::ConsultarFloat(banco_, "SELECT COUNT(*) FROM QUODREL_OCUPACAO"), 0);
}

// ---- Copying -------------------------------------------------------------------------

TEST_P(ParametrosTest, CopiarParaOsDoisLadosAtravessandoOAno) {
    // q and y are the source quarter and year, s the direction of the copy, and pq and py the
    // quarter and year it must reach.
    struct Caso {
        int q, y;
        Sentido s;
        int pq, py;
    };
    // Both cases cross a year end: 4/2010 goes forward to 1/2011, and 1/2010 goes back to 4/2009.
    for (const Caso c : {Caso{4, 2010, Sentido::Posterior, 1, 2011}, Caso{1, 2010, Sentido::Anterior, 4, 2009}}) {
        SCOPED_TRACE(std::to_string(c.q) + "/" + std::to_string(c.y));
        const std::string fonte = " WHERE TRIMESTRE = " + std::to_string(c.q) + " AND ANO = " + std::to_string(c.y);
        const std::string alvo = " WHERE TRIMESTRE = " + std::to_string(c.pq) + " AND ANO = " + std::to_string(c.py);
        // The source gets three threshold rows, two of them with the same key, and none has a
        // value in VERDE1. The count of 3 for null VERDE1 in the target therefore shows that the
        // copy did not turn nulls into 0.
        teste::ExecutarTodos(banco_, {
            "INSERT INTO CONFIG_QUODREL (TRIMESTRE, ANO, CAMPO, AZUL, VERDE1, MODIFICADOR9) VALUES (" +
                std::to_string(c.q) + ", " + std::to_string(c.y) + ", 'VENDAS_BIKE', 1.03125, NULL, 0.1)",
            "INSERT INTO CONFIG_QUODREL (TRIMESTRE, ANO, CAMPO, AZUL) VALUES (" + std::to_string(c.q) + ", " +
                std::to_string(c.y) + ", 'VENDAS_BIKE', 2)",
            "INSERT INTO CONFIG_QUODREL (TRIMESTRE, ANO, CAMPO, AZUL) VALUES (" + std::to_string(c.q) + ", " +
                std::to_string(c.y) + ", 'CONCEITO', 0.3333333333333333)",
            "INSERT INTO PESOS_QUODREL (TRIMESTRE, ANO, CAMPO, PESO1, SALARIO17) VALUES (" + std::to_string(c.q) +
                ", " + std::to_string(c.y) + ", 'campo', 123456.78901234567, NULL)",
            // What the target had: a key the source lacks, and a weights row.
            "INSERT INTO CONFIG_QUODREL (TRIMESTRE, ANO, CAMPO, AZUL) VALUES (" + std::to_string(c.pq) + ", " +
                std::to_string(c.py) + ", 'DESPESAS', 9)",
            "INSERT INTO PESOS_QUODREL (TRIMESTRE, ANO, PESO1) VALUES (" + std::to_string(c.pq) + ", " +
                std::to_string(c.py) + ", 9)",
        });
        const Estado fonteAntes{LerTabela(banco_, "SELECT * FROM CONFIG_QUODREL" + fonte),
                                LerTabela(banco_, "SELECT * FROM PESOS_QUODREL" + fonte)};
        sessao_.CopiarIndices(c.q, c.y, c.s);
        // The target's rows are the source's, column for column, nulls and the duplicate too.
        const std::string colunasLimites =
            "CAMPO, AZUL, VERDE1, VERDE2, AMARELO1, AMARELO2, VERMELHO, MODIFICADOR1, MODIFICADOR2, MODIFICADOR3, "
            "MODIFICADOR4, MODIFICADOR5, MODIFICADOR6, MODIFICADOR7, MODIFICADOR8, MODIFICADOR9, MODIFICADOR10, "
            "MODIFICADOR11, MODIFICADOR12, MODIFICADOR13, MODIFICADOR14";
        EXPECT_EQ(LerTabela(banco_, "SELECT " + colunasLimites + " FROM CONFIG_QUODREL" + alvo),
                  LerTabela(banco_, "SELECT " + colunasLimites + " FROM CONFIG_QUODREL" + fonte));
        EXPECT_EQ(teste::ConsultarFloat(banco_, "SELECT COUNT(*) FROM CONFIG_QUODREL" + alvo), 3);
        // DESPESAS was in the target only, so its absence shows that a copy replaces the quarter
        // and does not merge into it.
        EXPECT_EQ(teste::ConsultarFloat(banco_, "SELECT COUNT(*) FROM CONFIG_QUODREL" + alvo + " AND CAMPO = 'DESPESAS'"), 0);
        EXPECT_EQ(teste::ConsultarFloat(banco_, "SELECT COUNT(*) FROM CONFIG_QUODREL" + alvo + " AND VERDE1 IS NULL"), 3);
        EXPECT_EQ(LerTabela(banco_, "SELECT CAMPO, PESO1, PESO2, SALARIO17 FROM PESOS_QUODREL" + alvo),
                  LerTabela(banco_, "SELECT CAMPO, PESO1, PESO2, SALARIO17 FROM PESOS_QUODREL" + fonte));
        EXPECT_EQ(teste::ConsultarFloat(banco_, "SELECT COUNT(*) FROM PESOS_QUODREL" + alvo), 1);
        const Estado fonteDepois{LerTabela(banco_, "SELECT * FROM CONFIG_QUODREL" + fonte),
                                 LerTabela(banco_, "SELECT * FROM PESOS_QUODREL" + fonte)};
        EXPECT_EQ(fonteDepois, fonteAntes) << "the source is unchanged";
    }
}

// The source 1/2024 has no rows, and the copy still clears 2/2024 instead of stopping or keeping
// the old rows. Quarter 3 keeps its one row.
TEST_P(ParametrosTest, CopiarDeUmTrimestreVazioApagaODestino) {
    sessao_.CopiarIndices(1, 2024, Sentido::Posterior);
    EXPECT_EQ(teste::ConsultarFloat(banco_, "SELECT COUNT(*) FROM CONFIG_QUODREL WHERE TRIMESTRE = 2"), 0);
    EXPECT_EQ(teste::ConsultarFloat(banco_, "SELECT COUNT(*) FROM PESOS_QUODREL WHERE TRIMESTRE = 2"), 0);
    EXPECT_EQ(teste::ConsultarFloat(banco_, "SELECT COUNT(*) FROM CONFIG_QUODREL WHERE TRIMESTRE = 3"), 1);
}

TEST_P(ParametrosTest, CopiaQueFalhaNoMeioDeixaODestinoComoEstava) {
    // Source: quarter 2 of 2024 (five rows, one weights row); target: quarter 3.
    teste::Executar(banco_, "CREATE EXCEPTION RECUSADA 'copia recusada'");
    // Both triggers look for quarter 3, so they act on the target only. The first stops the copy
    // among the threshold rows, the second when those are done and the weights row is next.
    const std::vector<std::string> gatilhos = {
        "CREATE TRIGGER RECUSAR FOR CONFIG_QUODREL BEFORE INSERT AS BEGIN "
        "IF (NEW.CAMPO = 'ANTIGO' AND NEW.TRIMESTRE = 3) THEN EXCEPTION RECUSADA; END",
        "CREATE TRIGGER RECUSAR FOR PESOS_QUODREL BEFORE INSERT AS BEGIN "
        "IF (NEW.TRIMESTRE = 3 AND NEW.PESO1 = 0.1) THEN EXCEPTION RECUSADA; END",
    };
    for (const std::string& g : gatilhos) {
        SCOPED_TRACE(g);
        teste::Executar(banco_, g);
        const Estado antes = LerEstado(banco_);
        try {
            sessao_.CopiarIndices(2, 2024, Sentido::Posterior);
            ADD_FAILURE() << "the copy went on";
        } catch (const EErroQuodrel& e) {
            EXPECT_NE(std::string(e.what()).find("copia recusada"), std::string::npos) << e.what();
        }
        EXPECT_EQ(LerEstado(banco_), antes);
        teste::Executar(banco_, "DROP TRIGGER RECUSAR");
    }
    if (servidor_) {
        // The target taken (write 1), then the one final statement (write 2).
        for (const int n : {1, 2}) {
            SCOPED_TRACE("502 at write " + std::to_string(n));
            Intermediario meio(servidor_->Porta(), n, n, false);
            UsarServidor(meio.s.Url());
            const Estado antes = LerEstado(banco_);
            // Neither statement reaches the server, so the copy must throw and the target must
            // keep its rows.
            EXPECT_THROW(sessao_.CopiarIndices(2, 2024, Sentido::Posterior), EErroTransporte);
            EXPECT_EQ(LerEstado(banco_), antes);
        }
    }
}

// A key without a row and a quarter without weights come back as empty optionals, while a null
// column inside an existing row reads as 0. The result therefore tells "never saved" from "saved
// as 0".
TEST_P(ParametrosTest, LerArmazenadosSeparaAusenteDeZero) {
    const ParametrosArmazenados a = sessao_.LerParametrosArmazenados(2, 2024);
    const auto& bike = a.limites[static_cast<size_t>(IndiceChave("VENDAS_BIKE"))];
    ASSERT_TRUE(bike.has_value()) << "the first of the two rows";
    // 1.03125 belongs to the first VENDAS_BIKE row and the second has 2, so a duplicate does not
    // override the first.
    EXPECT_EQ(bike->limites.AZUL, 1.03125);
    EXPECT_EQ(bike->limites.VERDE2, 0) << "a null reads as 0";
    EXPECT_EQ(bike->modificadores[0], 7);
    // The quarter does hold a vendas_moto row, but keys are compared with their case.
    EXPECT_FALSE(a.limites[static_cast<size_t>(IndiceChave("VENDAS_MOTO"))].has_value()) << "lower case is no key";
    ASSERT_TRUE(a.pesos.has_value());
    EXPECT_EQ(a.pesos->peso[0], 0.1);
    EXPECT_EQ(a.pesos->variacao[3], 1e-7);
    EXPECT_FALSE(sessao_.LerParametrosArmazenados(1, 1999).pesos.has_value());
}

// ---- The change history ------------------------------------------------------------

// The history rows of an action, as "key column: before -> after".
std::set<std::string> Historico(SessaoTrimestre& s, int q, int y, std::string_view acao) {
    std::set<std::string> r;
    for (const LinhaHistorico& l : s.LerHistorico({q, y, "", std::string(acao)}))
        r.insert(l.chave + " " + l.coluna + ": " + l.anterior.value_or("<null>") + " -> " + l.novo.value_or("<null>"));
    return r;
}

TEST_P(ParametrosTest, HistoricoDaGravacaoSoDoQueMudou) {
    ASSERT_TRUE(sessao_.HistoricoAtivo());
    // The fixture's four rows become one per key, so this one save changes values, removes a
    // duplicate, adds keys and removes others, and all of these must show in the history.
    sessao_.GravarParametros(2, 2024, ParametrosDistintos());
    const auto h = Historico(sessao_, 2, 2024, kAcaoParametros);
    for (const char* esperado : {
             "VENDAS_BIKE AZUL: 1.03125 -> 1.25",            // the first of its two rows
             "VENDAS_BIKE VERDE1: 0.30000000000000004 -> 2.5",
             "VENDAS_BIKE MODIFICADOR14: 9 -> 0",
             "VENDAS_BIKE LINHAS: 2 -> 1",                   // the duplicate went
             "VENDAS_MOTO LINHAS: 0 -> 1",                   // a key that came: no values lost
             "vendas_moto LINHAS: 1 -> 0",
             "vendas_moto AZUL: 3 -> <null>",                // a key that went: its values kept here
             "ANTIGO VERMELHO: 123456.78901234567 -> <null>",
             "PESOS PESO1: 0.1 -> 0.0625",
             "PESOS CAMPO: x -> <null>",
         })
        EXPECT_EQ(h.count(esperado), 1u) << esperado;
    // The expected text comes from the module's own conversion, so the test does not depend on how
    // 1e-7 is spelled.
    EXPECT_EQ(h.count("PESOS VARIACAO4: " + RealParaTextoCurto(1e-7) + " -> 100"), 1u);
    // A key that had no row is recorded by its LINHAS count alone, without one record for each
    // column.
    for (const auto& l : h) EXPECT_EQ(l.rfind("VENDAS_MOTO AZUL", 0), std::string::npos) << l;
    EXPECT_EQ(Historico(sessao_, 3, 2024, kAcaoParametros).size(), 0u) << "the neighbour has no row";

    // The total over all quarters and actions, so a record written under any other key or action
    // would count as well.
    const size_t antes = sessao_.LerHistorico({}).size();
    sessao_.GravarParametros(2, 2024, ParametrosDistintos());
    EXPECT_EQ(sessao_.LerHistorico({}).size(), antes) << "an unchanged save writes nothing";
    TParametrosTrimestre p = ParametrosDistintos();
    // CONCEITO's AZUL goes from 171.25 to 77 and nothing else differs, so the whole save must add
    // exactly one record.
    p.limites[static_cast<size_t>(kChaveConceito)].AZUL = 77;
    sessao_.GravarParametros(2, 2024, p);
    const auto depois = sessao_.LerHistorico({});
    ASSERT_EQ(depois.size(), antes + 1);
    // The newest record comes first, so front is the one this save added.
    EXPECT_EQ(depois.front().chave, "CONCEITO");
    EXPECT_EQ(depois.front().coluna, "AZUL");
    EXPECT_EQ(depois.front().novo, "77");
}

TEST_P(ParametrosTest, HistoricoDaCopiaNoDestino) {
    sessao_.CopiarIndices(2, 2024, Sentido::Posterior);
    // The records are filed under the target, 3/2024, because that is the quarter whose rows
    // changed.
    const auto h = Historico(sessao_, 3, 2024, kAcaoCopia);
    for (const char* esperado : {"CONCEITO LINHAS: 1 -> 0", "CONCEITO AZUL: 5 -> <null>", "VENDAS_BIKE LINHAS: 0 -> 2",
                                 "ANTIGO LINHAS: 0 -> 1", "PESOS PESO1: 4 -> 0.1", "PESOS CAMPO: <null> -> x",
                                 "PESOS SALARIO17: <null> -> 98765.4321"})
        EXPECT_EQ(h.count(esperado), 1u) << esperado;
    // LINHAS changes for CONCEITO, VENDAS_BIKE, vendas_moto and ANTIGO, which makes four.
    // CONCEITO's lost AZUL is one more, and the weights row differs in CAMPO, PESO1, VARIACAO4 and
    // SALARIO17.
    EXPECT_EQ(h.size(), 9u) << "five keys' counts, CONCEITO's value, the weights row's three";
    EXPECT_TRUE(Historico(sessao_, 2, 2024, kAcaoCopia).empty()) << "the source did not change";
}

TEST_P(ParametrosTest, HistoricoQueNaoSeGravaFalhaAGravacao) {
    teste::Executar(banco_, "CREATE EXCEPTION SEM_HISTORICO 'historico recusado'");
    // Only the history table refuses inserts, so the parameters themselves could be written and
    // the save fails purely because of its record.
    teste::Executar(banco_, "CREATE TRIGGER RECUSAR_HISTORICO FOR QUODREL_HISTORICO BEFORE INSERT AS BEGIN "
                            "EXCEPTION SEM_HISTORICO; END");
    const Estado antes = LerEstado(banco_);
    try {
        sessao_.GravarParametros(2, 2024, ParametrosDistintos());
        FAIL() << "the save went on without its history";
    } catch (const EErroQuodrel& e) {
        EXPECT_NE(std::string(e.what()).find("historico recusado"), std::string::npos) << e.what();
    }
    EXPECT_EQ(LerEstado(banco_), antes) << "the change and its record together: the quarter as it was";
    // Also shows that no record stays behind for a change that did not happen.
    EXPECT_TRUE(sessao_.LerHistorico({}).empty());
}

TEST_P(ParametrosTest, SemATabelaDeHistoricoGravaComoAntes) {
    // Dropped before the session's first save, so both the save and the copy run against a
    // database without a history.
    teste::Executar(banco_, "DROP TABLE QUODREL_HISTORICO");
    sessao_.GravarParametros(2, 2024, ParametrosDistintos());
    sessao_.CopiarIndices(2, 2024, Sentido::Posterior);
    // The copy replaces quarter 3's single CONCEITO row with one row per key, which shows that the
    // save and the copy both went through.
    EXPECT_EQ(teste::ConsultarFloat(banco_, "SELECT COUNT(*) FROM CONFIG_QUODREL WHERE TRIMESTRE = 3"), kChavesLimites.size());
    EXPECT_FALSE(sessao_.HistoricoAtivo());
}

TEST(TrimestreVizinhoTest, TabelaDosVizinhos) {
    struct Caso {
        int q;
        TrimestreAno anterior, posterior;
    };
    // The year changes only at the ends: before quarter 1 comes 4/2009 and after quarter 4 comes
    // 1/2011. The other neighbours stay in 2010.
    for (const Caso& c : {Caso{1, {4, 2009}, {2, 2010}}, Caso{2, {1, 2010}, {3, 2010}}, Caso{3, {2, 2010}, {4, 2010}},
                          Caso{4, {3, 2010}, {1, 2011}}}) {
        EXPECT_EQ(TrimestreVizinho(c.q, 2010, Sentido::Anterior), c.anterior) << c.q;
        EXPECT_EQ(TrimestreVizinho(c.q, 2010, Sentido::Posterior), c.posterior) << c.q;
    }
}

}  // namespace
}  // namespace quodrel
