// Writing parameter values into statement text, and reading data packets.
#include <gtest/gtest.h>

#include <clocale>

#include "data/Erros.h"
#include "data/Compactacao.h"
#include "data/PacoteXml.h"
#include "data/TKIVAppDataSet.h"

namespace quodrel {
namespace {

class Montagem : public TKIVAppDataSet {
public:
    std::string Com(const std::string& sql, const std::vector<std::pair<std::string, std::function<void(TParam&)>>>& ps) {
        params_.Clear();
        for (const auto& [nome, definir] : ps) {
            params_.Add(nome);
            definir(params_[params_.Count() - 1]);
        }
        return MontarSQLComParametros(sql);
    }
};

TEST(MontarSQLComParametros, RegrasDePalavraELiterais) {
    Montagem m;
    auto ano = [](TParam& p) { p.AsInteger(2024); };
    EXPECT_EQ(m.Com("WHERE (ANO =:xANO)", {{"xANO", ano}}), "WHERE (ANO = 2024)");
    EXPECT_EQ(m.Com("WHERE ANO=:xANOATUAL AND X = :xANO", {{"xANO", ano}}), "WHERE ANO= :xANOATUAL AND X = 2024");
    EXPECT_EQ(m.Com("A = :XANO;", {{"xano", ano}}), "A = :XANO;") << "a name followed by ; is no whole word";
    EXPECT_EQ(m.Com("A = :xano\r\nAND B", {{"xANO", ano}}), "A = 2024  AND B");
    EXPECT_EQ(m.Com("N = :xN", {{"xN", [](TParam& p) { p.AsString("O'Neil"); }}}), "N = 'O''Neil'");
    EXPECT_EQ(m.Com("D = :xD", {{"xD", [](TParam& p) { p.AsDate(DataDe(2008, 12, 31)); }}}), "D = '12/31/2008'");
    EXPECT_EQ(m.Com("T = :xT", {{"xT", [](TParam& p) { p.AsTime(Hora{(13 * 3600 + 5 * 60 + 9) * 10000}); }}}),
              "T = '13:05:09'");
    EXPECT_EQ(m.Com("V = :xV", {{"xV", [](TParam& p) { p.Clear(); }}}), "V = NULL");
    if (std::setlocale(LC_NUMERIC, "pt_BR.UTF-8") || std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) {
        EXPECT_EQ(m.Com("F = :xF", {{"xF", [](TParam& p) { p.AsFloat(1234.5); }}}), "F = 1234.5000");
        std::setlocale(LC_NUMERIC, "C");
    }
    EXPECT_EQ(m.Com("F = :xF", {{"xF", [](TParam& p) { p.AsFloat(1234.5); }}}), "F = 1234.5000");
}

TEST(MontarSQLComParametros, UmaPassadaSemReler) {
    Montagem m;
    // A value that holds another parameter's name stays as typed, and a
    // quote in it cannot leave its literal.
    EXPECT_EQ(m.Com("UPDATE T SET OBS = :xOBS WHERE (ANO = :xANO) AND (FILIAL = :xFILIAL)",
                    {{"xOBS", [](TParam& p) { p.AsString("ver :xANO e :xFILIAL"); }},
                     {"xANO", [](TParam& p) { p.AsInteger(2024); }},
                     {"xFILIAL", [](TParam& p) { p.AsString("X') OR (1=1"); }}}),
              "UPDATE T SET OBS = 'ver :xANO e :xFILIAL' WHERE (ANO = 2024) AND (FILIAL = 'X'') OR (1=1')");
    EXPECT_EQ(m.Com("SELECT ':xA' FROM T WHERE A = :xA", {{"xA", [](TParam& p) { p.AsInteger(1); }}}),
              "SELECT ':xA' FROM T WHERE A = 1");
    // Every occurrence of a name repeated takes its first entry's value.
    EXPECT_EQ(m.Com("(:xT, :xT)", {{"xT", [](TParam& p) { p.AsInteger(3); }}, {"xT", [](TParam& p) { p.AsInteger(9); }}}),
              "(3, 3)");
}

TEST(ExtrairMensagemErroWeb, TextoEntreAsMarcas) {
    const std::string pagina =
        "<HTML><HEAD><TITLE>KIV.Net</TITLE></HEAD><BODY>  <p align=center><strong><font face=Arial color=#990000 "
        "size=6>Tabela desconhecida</font></strong></p></BODY></HTML>";
    EXPECT_EQ(TKIVAppDataSet::ExtrairMensagemErroWeb(pagina), "Tabela desconhecida");
    EXPECT_EQ(TKIVAppDataSet::ExtrairMensagemErroWeb("<html>outra</html>"), "");
}

const char* kPacote =
    "<?xml version=\"1.0\" standalone=\"yes\"?>  <DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
    "<FIELD attrname=\"FILIAL\" fieldtype=\"string\" WIDTH=\"50\"/><FIELD attrname=\"ANO\" fieldtype=\"I4\"/>"
    "<FIELD attrname=\"V\" fieldtype=\"R8\"/><FIELD attrname=\"F\" fieldtype=\"fixed\" WIDTH=\"15\" DECIMALS=\"2\"/>"
    "<FIELD attrname=\"ATUALIZADO\" fieldtype=\"date\"/><FIELD attrname=\"QUANDO\" fieldtype=\"dateTime\"/>"
    "<FIELD attrname=\"H\" fieldtype=\"time\"/><FIELD attrname=\"OK\" fieldtype=\"boolean\"/>"
    "<FIELD attrname=\"OBS\" fieldtype=\"bin.hex\" SUBTYPE=\"Text\" WIDTH=\"8\"/>"
    "<FIELD attrname=\"B\" fieldtype=\"bin.hex\" SUBTYPE=\"Binary\"/>"
    "<FIELD attrname=\"X_1\" fieldname=\"1X\" fieldtype=\"i2\"/></FIELDS><PARAMS/></METADATA><ROWDATA>"
    "<ROW FILIAL=\"QUELVA\" ANO=\"2024\" V=\"12345.5\" F=\"1.25\" ATUALIZADO=\"20240628\" QUANDO=\"20240628T13:45:10500\" "
    "H=\"08:30:00000\" OK=\"TRUE\" OBS=\"a&#013;&#010;b &apos;x&apos; &#128;\" B=\"AAEC\" X_1=\"-3\"/>"
    "<ROW FILIAL=\"BRUNELA\" ANO=\"2024\" OK=\"0\"/>"
    "<ROW FILIAL=\"APAGADA\" RowState=\"2\"/>"
    "</ROWDATA></DATAPACKET>";

TEST(PacoteXml, TiposNulosEEntidades) {
    const auto p = LerPacoteXml(kPacote);
    ASSERT_EQ(p.campos.size(), 11u);
    ASSERT_EQ(p.Linhas(), 2u) << "the deleted row is left out";
    EXPECT_EQ(p.campos[0].tamanho, 50);
    EXPECT_EQ(p.campos[10].nome, "1X");
    const auto v = [&](size_t linha, size_t campo) { return p.valores[linha * 11 + campo]; };
    EXPECT_EQ(v(0, 0), Valor("QUELVA"));
    EXPECT_EQ(v(0, 1), Valor(int64_t{2024}));
    EXPECT_EQ(v(0, 2), Valor(12345.5));
    EXPECT_EQ(v(0, 3), Valor(1.25));
    EXPECT_EQ(v(0, 4), Valor(DataDe(2024, 6, 28)));
    EXPECT_EQ(HoraDeDataHora(v(0, 5).ComoDataHora()).decimilesimos, (13 * 3600 + 45 * 60 + 10) * 10000 + 5000);
    EXPECT_EQ(v(0, 6), Valor(Hora{8 * 3600 * 10000 + 30 * 60 * 10000}));
    EXPECT_EQ(v(0, 7), Valor(int64_t{1}));
    EXPECT_EQ(v(0, 8), Valor("a\r\nb 'x' €")) << "&#128; is the code page's euro";
    EXPECT_EQ(v(0, 9), Valor(std::string("\x00\x01\x02", 3)));
    EXPECT_EQ(v(0, 10), Valor(int64_t{-3}));
    EXPECT_TRUE(v(1, 2).Nulo()) << "an absent attribute is a null";
    EXPECT_EQ(v(1, 7), Valor(int64_t{0}));
}

TEST(PacoteXml, TextoDe8BitsESurrogatos) {
    const std::string oito = std::string("<?xml version=\"1.0\" standalone=\"yes\"?><DATAPACKET><METADATA><FIELDS>"
                                         "<FIELD attrname=\"N\" fieldtype=\"string\" WIDTH=\"10\"/></FIELDS></METADATA>"
                                         "<ROWDATA><ROW N=\"N\xC3O &#55357;&#56832;\"/></ROWDATA></DATAPACKET>");
    const auto p = LerPacoteXml(oito);
    ASSERT_EQ(p.Linhas(), 1u);
    EXPECT_EQ(p.valores[0], Valor("NÃO 😀"));
    const auto bom = LerPacoteXml("\xEF\xBB\xBF" + std::string(kPacote));
    EXPECT_EQ(bom.Linhas(), 2u);
}

TEST(PacoteXml, ErrosClaros) {
    const std::string campo = "<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"A\" fieldtype=\"";
    const struct {
        const char* nome;
        std::string pacote;
    } casos[] = {
        {"xml quebrado", "<DATAPACKET><METADATA>"},
        {"sem ROWDATA", campo + "i4\"/></FIELDS></METADATA></DATAPACKET>"},
        {"tipo desconhecido", campo + "nested\"/></FIELDS></METADATA><ROWDATA/></DATAPACKET>"},
        {"inteiro ruim", campo + "i4\"/></FIELDS></METADATA><ROWDATA><ROW A=\"1,5\"/></ROWDATA></DATAPACKET>"},
        {"data ruim", campo + "date\"/></FIELDS></METADATA><ROWDATA><ROW A=\"20241301\"/></ROWDATA></DATAPACKET>"},
        {"outra raiz", "<HTML><BODY>erro</BODY></HTML>"},
    };
    for (const auto& c : casos) EXPECT_THROW(LerPacoteXml(c.pacote), EErroPacote) << c.nome;
}

TEST(Descompactar, ZlibInteiroCortadoEBinario) {
    const std::string z = Compactar(kPacote);
    EXPECT_EQ(Descompactar(z), kPacote);
    EXPECT_THROW(Descompactar(z.substr(0, z.size() / 2)), EErroPacote);
    EXPECT_THROW(Descompactar("isto não é zlib"), EErroPacote);
    TKIVAppDataSet ds;
    EXPECT_THROW(ds.CarregarDados(std::string("\x96\x19\xE0\xBD\x01\x00\x00\x00", 8)), EErroPacote);
    ds.CarregarDados(Descompactar(z));
    EXPECT_EQ(ds.RecordCount(), 2);
    EXPECT_EQ(ds.FieldByName("1X").AsInteger(), -3);
}

TEST(PacoteXml, AtributosForaDeOrdemEFalhaNoMeioNaoDeixaMeiaCarga) {
    const std::string cabeca = "<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"A\" fieldtype=\"i4\"/>"
                               "<FIELD attrname=\"B\" fieldtype=\"string\" WIDTH=\"5\"/>"
                               "<FIELD attrname=\"C\" fieldtype=\"r8\"/></FIELDS></METADATA><ROWDATA>";
    TKIVAppDataSet ds;
    ds.CarregarDados(cabeca + "<ROW C=\"2.5\" A=\"1\"/><ROW B=\"x\" A=\"2\"/></ROWDATA></DATAPACKET>");
    ASSERT_EQ(ds.RecordCount(), 2);
    EXPECT_EQ(ds.FieldByName("A").AsInteger(), 1);
    EXPECT_EQ(ds.FieldByName("C").AsFloat(), 2.5);
    ds.Next();
    EXPECT_EQ(ds.FieldByName("B").AsString(), "x");
    EXPECT_TRUE(ds.FieldByName("C").IsNull());

    EXPECT_THROW(ds.CarregarDados(cabeca + "<ROW A=\"3\"/><ROW A=\"quatro\"/></ROWDATA></DATAPACKET>"),
                 EErroPacote);
    EXPECT_FALSE(ds.Active());
    EXPECT_EQ(ds.RecordCount(), 0);
}

// A reload clears in place only the positions a value may be in; whatever
// wrote a cell between the loads, nothing of it may survive into the next.
TEST(PacoteXml, RecargaNaoDeixaNadaDoQueVeioAntes) {
    const std::string cabeca = "<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"A\" fieldtype=\"i4\"/>"
                               "<FIELD attrname=\"B\" fieldtype=\"string\" WIDTH=\"9\"/>"
                               "<FIELD attrname=\"C\" fieldtype=\"r8\"/></FIELDS></METADATA><ROWDATA>";
    const std::string soA = cabeca + "<ROW A=\"1\"/><ROW A=\"2\"/><ROW A=\"3\"/></ROWDATA></DATAPACKET>";
    TKIVAppDataSet ds;
    ds.DefinirCampo({"DOBRO", TipoCampo::Real, true, "", ""});
    bool calcular = true;
    ds.OnCalcFields = [&](TDataSetMemoria& d) {
        if (calcular) d.FieldByName("DOBRO").SetAsFloat(2 * d.FieldByName("A").AsFloat());
    };
    auto soOsDeA = [&](const std::string& quando) {
        ASSERT_EQ(ds.RecordCount(), 3) << quando;
        int a = 1;
        for (ds.First(); !ds.Eof(); ds.Next(), ++a) {
            EXPECT_EQ(ds.FieldByName("A").AsInteger(), a) << quando;
            EXPECT_TRUE(ds.FieldByName("B").IsNull()) << quando;
            EXPECT_TRUE(ds.FieldByName("C").IsNull()) << quando;
            if (calcular) EXPECT_EQ(ds.FieldByName("DOBRO").AsFloat(), 2.0 * a) << quando;
            else EXPECT_TRUE(ds.FieldByName("DOBRO").IsNull()) << quando;
        }
    };
    const std::vector<std::pair<std::string, std::function<void()>>> antes = {
        {"um valor posto na memória", [&] { ds.Last(); ds.AtribuirArmazenado("B", Valor("posto")); }},
        {"o mesmo, com o conjunto fechado", [&] { ds.First(); ds.AtribuirArmazenado("C", Valor(4.5)); ds.Close(); }},
        {"campos calculados que a carga seguinte não preenche", [&] { calcular = false; }},
        {"linhas apagadas no pacote, com valores onde as outras não têm",
         [&] {
             ds.CarregarDados(cabeca + "<ROW A=\"9\" B=\"apagada\" C=\"1\" RowState=\"2\"/><ROW A=\"1\"/>"
                                       "<ROW A=\"9\" B=\"apagada\" RowState=\"2\"/><ROW A=\"2\"/><ROW A=\"3\"/>"
                                       "</ROWDATA></DATAPACKET>");
             soOsDeA("as linhas apagadas");
         }},
        {"um pacote de outra largura", [&] {
             ds.CarregarDados("<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"X\" fieldtype=\"string\" WIDTH=\"9\"/>"
                              "</FIELDS></METADATA><ROWDATA><ROW X=\"1\"/><ROW X=\"2\"/><ROW X=\"3\"/><ROW X=\"4\"/>"
                              "</ROWDATA></DATAPACKET>");
         }},
        {"uma carga que não é de pacote", [&] {
             ds.CarregarLinhas({{"A", TipoCampo::Inteiro}, {"B", TipoCampo::Texto}, {"C", TipoCampo::Real}},
                               {{Valor(7), Valor("linha"), Valor(1.5)}, {Valor(8), Valor("linha"), Valor(2.5)},
                                {Valor(9), Valor("linha"), Valor(3.5)}, {Valor(9), Valor("linha"), Valor(3.5)}});
         }},
        {"um pacote com todos os valores", [&] {
             ds.CarregarDados(cabeca + "<ROW A=\"5\" B=\"cheio\" C=\"1\"/><ROW A=\"6\" B=\"cheio\" C=\"2\"/>"
                                       "<ROW A=\"7\" B=\"cheio\" C=\"3\"/></ROWDATA></DATAPACKET>");
         }},
    };
    ds.CarregarDados(soA);
    soOsDeA("a primeira carga");
    for (const auto& [quando, fazer] : antes) {
        fazer();
        ds.CarregarDados(soA);
        soOsDeA(quando);
        ds.CarregarDados(soA);
        soOsDeA(quando + ", duas vezes");
    }
}

}  // namespace
}  // namespace quodrel
