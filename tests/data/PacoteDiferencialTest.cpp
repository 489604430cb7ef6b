// The one-pass packet reader against the tree-walking one it replaced, on
// packets the loopback web server answers for the demo data and on
// hand-made ones, each mutated thousands of times: every packet keeps its
// outcome (the same fields and values, or the same refusal).
#include <gtest/gtest.h>

#include <charconv>
#include <cstring>
#include <random>

#include "data/ClienteHttp.h"
#include "data/Erros.h"
#include "data/PacoteXml.h"
#include "data/TKIVAppDataSet.h"
#include "data/ValoresPacote.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/LeitorPacoteDom.h"
#include "tests/support/PacotesTeste.h"
#include "tools/DadosDemo.h"
#include "tools/ServidorWeb.h"

namespace quodrel {
namespace {

// A value as text with its kind, a double to the bit.
std::string Desfecho(const Valor& v) {
    std::string r = std::to_string(v.Bruto().index()) + ":";
    if (v.Real()) {
        const double d = std::get<double>(v.Bruto());
        char bits[sizeof d];
        std::memcpy(bits, &d, sizeof d);
        r.append(bits, sizeof d);
    } else if (!v.Nulo()) {
        r += v.ComoTexto();
    }
    return r;
}

// A packet's outcome as text: the refusal's message, or every field and value.
std::string Desfecho(PacoteDados (*ler)(std::string_view), const std::string& bytes) {
    PacoteDados p;
    try {
        p = ler(bytes);
    } catch (const EErroPacote& e) {
        return std::string("recusado: ") + e.what();
    }
    std::string r = "campos:";
    for (const auto& c : p.campos)
        r += " " + c.nome + "/" + std::to_string(static_cast<int>(c.tipo)) + "/" + std::to_string(c.tamanho);
    r += "\n";
    for (size_t i = 0; i < p.valores.size(); ++i)
        r += Desfecho(p.valores[i]) + ((i + 1) % p.campos.size() == 0 ? "\n" : "|");
    return r;
}

PacoteDados LerNovo(std::string_view b) { return LerPacoteXml(b); }
PacoteDados LerAntigo(std::string_view b) { return teste::LerPacoteXmlDom(b); }

// The replies the module's reads get from the loopback web server over the
// demo data: the central tables and some of a branch's.
std::vector<std::string> PacotesDoServidor() {
    demo::OpcoesDemo o;
    o.pasta = teste::NovoCaminho("demo");
    o.hoje = DataDe(2026, 5, 20);
    o.pedidosPorAno = 100;
    o.anos = 1;
    o.trimestresColetados = 1;
    const std::string central = demo::GerarDadosDemo(o);
    ServidorWebKiv servidor({});
    const auto cred = teste::CredenciaisEmbarcado();
    ClienteHttp http;
    auto ler = [&](const std::string& banco, const std::string& sql) {
        return http.PostarFormulario(servidor.Url() + "/ikivwebserver.dll/sql",
                                     {{"z", "false"}, {"db", banco}, {"u", cred.usuario}, {"p", cred.senha}, {"q", sql}});
    };
    std::vector<std::string> r;
    for (const char* sql : {"SELECT * FROM QUODREL", "SELECT * FROM CONFIG_QUODREL", "SELECT * FROM PESOS_QUODREL",
                            "SELECT * FROM FILIAIS_PF"})
        r.push_back(ler(central, sql));
    const std::string filial = teste::LerPacoteXmlDom(r.back()).valores.at(1).ComoTexto();
    for (const char* sql :
         {"SELECT FIRST 12 * FROM PEDIDOS_MESTRE", "SELECT FIRST 12 * FROM CONTAS_RECEBER",
          "SELECT FIRST 12 * FROM PRODUTOS", "SELECT FIRST 12 * FROM CAIXAEMPRESARIAL",
          "SELECT TIMESTAMP '2024-06-28 13:45:10.5' AS QUANDO, TIME '08:30:00.25' AS H, "
          "CAST('linha 1' || ASCII_CHAR(13) || ASCII_CHAR(10) || 'Ação € \"&<>''' AS BLOB SUB_TYPE TEXT) AS OBS, "
          "CAST('bytes' AS BLOB SUB_TYPE 0) AS B, CAST(NULL AS INTEGER) AS NADA, 'Não' AS \"1 nome\", "
          "CAST(1234.5678 AS NUMERIC(15,4)) AS F FROM RDB$DATABASE"})
        r.push_back(ler(filial, sql));
    return r;
}

// Packets written by hand for what the server never sends.
std::vector<std::string> PacotesFeitosAMao() {
    const std::string cabeca =
        "<DATAPACKET Version=\"2.0\"><METADATA><FIELDS><FIELD attrname=\"A\" fieldtype=\"i4\"/>"
        "<FIELD attrname=\"B\" fieldtype=\"string\" WIDTH=\"20\"/><FIELD attrname=\"C\" fieldtype=\"r8\"/>"
        "<FIELD attrname=\"D\" fieldtype=\"date\"/><FIELD attrname=\"E\" fieldtype=\"boolean\"/>"
        "<FIELD attrname=\"T\" fieldtype=\"time\"/><FIELD attrname=\"W\" fieldtype=\"string.uni\" WIDTH=\"40\"/>"
        "</FIELDS><PARAMS/></METADATA><ROWDATA>";
    const std::string fim = "</ROWDATA></DATAPACKET>";
    return {
        cabeca + "<ROW A=\"1\" B=\"um\" C=\"1.5\" D=\"20240229\" E=\"TRUE\" T=\"23:59:59999\" W=\"x\"/>"
                 "<ROW W=\"y\" T=\"00:00:00\" E=\"0\" D=\"19991231\" C=\"-2e3\" B=\"dois\" A=\"2\"/>"
                 "<ROW RowState=\"4\" A=\"3\"/><ROW RowState=\"6\" A=\"4\"/><ROW/>" + fim,
        "\xEF\xBB\xBF<?xml version=\"1.0\" standalone=\"yes\"?>\r\n" + cabeca +
            "<ROW B=\"caf\xE9 &#128; &#x20AC; &#55357;&#56832; &#56832; &amp;&lt;&gt;&quot;&apos;\" A=\"-7\"/>" + fim,
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><!-- comentário --><!DOCTYPE DATAPACKET [<!ENTITY x \"y\">]>" +
            cabeca + "<ROW B=\"a\xC3\xA7\xC3\xA3o \xE2\x82\xAC\" A='5'/><!--r--><?pi x?><![CDATA[dado]]>" + fim +
            "<!-- depois -->",
        "<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"A\" fieldtype=\"i4\"/><FIELD attrname=\"A\" "
        "fieldname=\"A2\" fieldtype=\"string\" WIDTH=\"3\"/><FIELD attrname=\"Z\" fieldtype=\"bin.hex\" "
        "SUBTYPE=\"Binary\"/><FIELD attrname=\"M\" fieldtype=\"bin.hex\" SUBTYPE=\"WideText\"/>"
        "<FIELD attrname=\"S\" fieldtype=\"SQLdateTime\"/></FIELDS></METADATA><ROWDATA>"
        "<ROW A=\"1\" A=\"b\" Z=\"AAEC/w==\" M=\"texto&#013;&#010;\" S=\"20240628 13:45:10\"/>"
        "<ROW A=\"c\" A=\"2\"/><ROW S=\"20240628T01:02:03\" A=\"3\"/></ROWDATA></DATAPACKET>",
        "<DATAPACKET><METADATA><FIELDS/></METADATA><ROWDATA/></DATAPACKET>",
        "<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"A\" fieldtype=\"nested\"/></FIELDS></METADATA>"
        "<ROWDATA/></DATAPACKET>",
        "<DATAPACKET><ROWDATA><ROW A=\"1\"/></ROWDATA><METADATA><FIELDS><FIELD attrname=\"A\" fieldtype=\"i4\"/>"
        "</FIELDS></METADATA><ROWDATA><ROW A=\"x\"/></ROWDATA></DATAPACKET>",
        "<OUTRO/><DATAPACKET/>",
    };
}

// What a mutation may write: the scanner's and the escapes' turning points,
// bytes of either code page, and values of every kind.
const std::vector<std::string>& Pedacos() {
    static const std::vector<std::string> p = {
        "<", ">", "/", "/>", "</", "\"", "'", "=", " ", "\t", "\r\n", "&", "&#", "&#x", ";", "&amp;", "&lt",
        "&#128;", "&#159;", "&#xD83D;", "&#56832;", "&#0;", "&#x110000;", "&#99999999999;", "&bogus;", std::string(1, '\0'),
        "\x80", "\xE9", "\xC3", "\xC3\xA9", "\xE2\x82\xAC", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xEF\xBB\xBF", "<!--",
        "-->", "<![CDATA[", "]]>", "<?", "?>", "<?xml version=\"1.0\"?>", "<!DOCTYPE x>", "ROW", "<ROW/>",
        "<ROW A=\"1\">", "</ROW>", "RowState=\"2\" ", " RowState=\"0x2\"", " A=\"9\"", "ROWDATA", "METADATA",
        "FIELDS", "<FIELD attrname=\"N\" fieldtype=\"i4\"/>", "fieldtype", "attrname", "0", "-", "1e400", "nan",
        "TRUE", "20241301", "20240230", "25:00:00", "T", "9999999999999999999", "\xC3\x28", "x"};
    return p;
}

// One to three changes; most of them to a value, which keeps the packet
// well formed, the others to its text anywhere.
std::string Mutar(std::string s, std::mt19937_64& rng) {
    auto at = [&](size_t n) { return n == 0 ? size_t{0} : static_cast<size_t>(rng() % n); };
    const int passos = 1 + static_cast<int>(at(3) / 2);
    for (int k = 0; k < passos; ++k) {
        const size_t pos = at(s.size() + 1);
        const std::string& pedaco = Pedacos()[at(Pedacos().size())];
        switch (at(12)) {
            case 0: s.insert(pos, pedaco); break;
            case 1: s.replace(pos, std::min<size_t>(1 + at(4), s.size() - pos), pedaco); break;
            case 2: s.erase(pos, 1 + at(12)); break;
            case 3: {
                const size_t n = 1 + at(40), de = at(s.size() + 1);
                s.insert(pos, s.substr(de, n));
                break;
            }
            case 4: s.resize(pos); break;
            case 5:
                if (pos < s.size()) s[pos] = static_cast<char>(rng());
                break;
            default: {
                // A value between quotes made another, or a piece added to it.
                const size_t aspa = s.find('"', pos);
                const size_t outra = aspa == std::string::npos ? aspa : s.find('"', aspa + 1);
                if (outra == std::string::npos) break;
                if (at(2) == 0) s.replace(aspa + 1, outra - aspa - 1, pedaco);
                else s.insert(aspa + 1 + at(outra - aspa), pedaco);
                break;
            }
        }
    }
    return s;
}

class PacoteDiferencial : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        corpus_ = new std::vector<std::string>(PacotesDoServidor());
        for (auto& p : PacotesFeitosAMao()) corpus_->push_back(std::move(p));
        const size_t n = corpus_->size();
        for (size_t i = 0; i < n; ++i) corpus_->push_back(teste::InverterAtributos((*corpus_)[i]));
    }
    static void TearDownTestSuite() {
        delete corpus_;
        corpus_ = nullptr;
    }
    static std::vector<std::string>* corpus_;
};
std::vector<std::string>* PacoteDiferencial::corpus_ = nullptr;

TEST_F(PacoteDiferencial, CorpusComoOLeitorAntigo) {
    size_t aceitos = 0;
    for (const auto& p : *corpus_) {
        const std::string antigo = Desfecho(LerAntigo, p);
        EXPECT_EQ(Desfecho(LerNovo, p), antigo) << p.substr(0, 400);
        aceitos += antigo.rfind("campos:", 0) == 0;
    }
    // The server's packets and most hand-made ones are read, not refused.
    EXPECT_GE(aceitos, corpus_->size() * 3 / 4);
}

TEST_F(PacoteDiferencial, MutacoesComoOLeitorAntigo) {
    std::mt19937_64 rng(20240628);
    size_t aceitos = 0, recusados = 0, diferentes = 0;
    for (const auto& semente : *corpus_) {
        for (int i = 0; i < 1500; ++i) {
            const std::string p = Mutar(semente, rng);
            const std::string antigo = Desfecho(LerAntigo, p);
            const std::string novo = Desfecho(LerNovo, p);
            (antigo.rfind("campos:", 0) == 0 ? aceitos : recusados)++;
            if (novo != antigo && ++diferentes <= 5)
                ADD_FAILURE() << "pacote: " << ::testing::PrintToString(p) << "\nantigo: " << antigo.substr(0, 300)
                              << "\nnovo: " << novo.substr(0, 300);
        }
    }
    EXPECT_EQ(diferentes, 0u);
    // Both outcomes are well represented, so neither side is checked in vain.
    EXPECT_GT(aceitos, (aceitos + recusados) / 10);
    EXPECT_GT(recusados, (aceitos + recusados) / 10);
}

// The dataset takes what the reader takes, and a packet the reader refuses
// leaves it closed with the reader's refusal.
TEST_F(PacoteDiferencial, DataSetComoOLeitor) {
    std::mt19937_64 rng(19991231);
    TKIVAppDataSet ds;
    for (const auto& semente : *corpus_) {
        for (int i = 0; i < 60; ++i) {
            const std::string p = i == 0 ? semente : Mutar(semente, rng);
            if (p.empty() || p[0] != '<') continue;
            PacoteDados esperado;
            std::string recusa;
            try {
                esperado = teste::LerPacoteXmlDom(p);
            } catch (const EErroPacote& e) {
                recusa = e.what();
            }
            try {
                ds.CarregarDados(p);
                EXPECT_TRUE(recusa.empty()) << recusa;
                ASSERT_EQ(static_cast<size_t>(ds.RecordCount()), esperado.Linhas());
                // Every cell as the reader gives it: nothing left of the load before.
                ASSERT_EQ(ds.FieldCount(), esperado.campos.size());
                size_t k = 0;
                for (ds.First(); !ds.Eof(); ds.Next())
                    for (size_t c = 0; c < ds.FieldCount(); ++c, ++k)
                        EXPECT_EQ(Desfecho(ds.Fields(c).Value()), Desfecho(esperado.valores[k])) << p.substr(0, 300);
                // The next load over closed rows, or over these still open.
                if (i % 2) ds.Close();
            } catch (const EErroPacote& e) {
                EXPECT_EQ(e.what(), recusa);
                EXPECT_FALSE(ds.Active());
                EXPECT_EQ(ds.RecordCount(), 0);
            } catch (const EErroQuodrel& e) {
                // Fields the dataset cannot lay out (a name twice): only for a packet the reader takes.
                EXPECT_TRUE(recusa.empty()) << e.what() << " / " << recusa;
                EXPECT_FALSE(ds.Active());
            }
        }
    }
}

// Numbers are read as from_chars reads them, to the last bit, whatever path
// the reader takes for them.
TEST(ValoresPacote, NumerosComoFromChars) {
    std::vector<std::string> casos = {"0", "-0", "0.0", "-0.000", "1", "100000.25", "0.1", "0.3", "123456789012345",
                                      "1234567890123456", "12345678901234567", "9007199254740993", "0.000000000000001",
                                      "99999999999999.9", "-1.5", "1.", ".5", "-.5", "+1", "1e5", "1E-3", "nan", "inf",
                                      "-", "", "1.2.3", "00012.5000", "1,5", " 1", "1 "};
    std::mt19937_64 rng(7);
    for (int i = 0; i < 20000; ++i) {
        std::string t = rng() % 4 == 0 ? "-" : "";
        const int inteiros = 1 + static_cast<int>(rng() % 17), decimais = static_cast<int>(rng() % 18);
        for (int k = 0; k < inteiros; ++k) t += static_cast<char>('0' + rng() % 10);
        if (decimais > 0) t += '.';
        for (int k = 0; k < decimais; ++k) t += static_cast<char>('0' + rng() % 10);
        casos.push_back(t);
    }
    for (const auto& t : casos) {
        double esperado = 0;
        const auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), esperado);
        const bool valido = ec == std::errc() && p == t.data() + t.size();
        Valor v;
        try {
            LerValorPacote(TipoPacote::Real, t, "F", v);
        } catch (const EErroPacote&) {
            EXPECT_FALSE(valido) << t;
            continue;
        }
        ASSERT_TRUE(valido) << t;
        ASSERT_TRUE(v.Real()) << t;
        const double lido = std::get<double>(v.Bruto());
        EXPECT_EQ(std::memcmp(&lido, &esperado, sizeof lido), 0) << t << ": " << lido << " != " << esperado;
    }
}

}  // namespace
}  // namespace quodrel
