// quodrel-cli simular, run as a scheduler runs it, on fresh databases: the
// JSON and the CSV of a comparison (numbers in their shortest exact text,
// branches in today's order), a parameters file refused with the words of
// "parametros importar", a source quarter without parameters, the exit codes,
// and the database exactly as it was after every run.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "scoring/Catalogo.h"
#include "session/SessaoTrimestre.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/Processo.h"
#include "tests/support/SessaoTeste.h"
#include "tests/support/SimulacaoTeste.h"

namespace quodrel {
namespace {

struct Saida {
    int codigo;
    std::string texto, erros;
};
Saida Cli(const std::string& argumentos) {
    Saida s{};
    s.codigo = teste::RodarComando(std::string(QUODREL_CLI) + " " + argumentos + " --user SYSDBA --password x", s.texto,
                                   &s.erros);
    return s;
}

std::string Gravar(const std::string& conteudo) {
    const std::string caminho = teste::NovoCaminho("parametros") + ".json";
    std::ofstream(caminho, std::ios::binary) << conteudo;
    return caminho;
}

class SimularCli : public ::testing::Test {
protected:
    void SetUp() override {
        banco_ = NovoBanco();
        antes_ = teste::ConteudoDoBanco(banco_);
    }
    // Every run leaves the database as it was.
    void TearDown() override { EXPECT_EQ(teste::ConteudoDoBanco(banco_), antes_); }

    // The simulation's quarter in 2/2024, ranked; the swapped band
    // percentages stored in 1/2024.
    static std::string NovoBanco() {
        const std::string banco = teste::NovoBancoCentral();
        teste::InserirTrimestreSimulacao(banco, 2, 2024);
        SessaoTrimestre s;
        teste::Configurar(s, banco);
        s.GravarParametros(2, 2024, teste::ParametrosSimulacao());
        s.GravarParametros(1, 2024, teste::PercentuaisTrocados());
        s.AbrirTrimestre(2, 2024);
        return banco;
    }
    std::string Base() const { return "simular --database " + banco_ + " --quarter 2 --year 2024"; }

    std::string banco_;
    std::multiset<std::string> antes_;
};

TEST_F(SimularCli, JsonDeOutroTrimestreComOrcamento) {
    teste::RecusarEscritas(banco_);
    const Saida s = Cli(Base() + " --de 1/2024 --orcamento 700");
    ASSERT_EQ(s.codigo, 0) << s.erros;
    EXPECT_EQ(s.texto,
              R"({"trimestre":2,"ano":2024,"fonte":"1/2024","filiais":[)"
              R"({"filial":"ALFA","posicao":{"hoje":1,"simulado":4},"conceito":{"hoje":12,"simulado":3},"premiacao":{"hoje":1200,"simulado":0},"mudancas":[]},)"
              R"({"filial":"BETA","posicao":{"hoje":2,"simulado":5},"conceito":{"hoje":12,"simulado":3},"premiacao":{"hoje":1150,"simulado":0},"mudancas":[]},)"
              R"({"filial":"GAMA","posicao":{"hoje":3,"simulado":3},"conceito":{"hoje":9.5,"simulado":5.5},"premiacao":{"hoje":0,"simulado":0},"mudancas":[]},)"
              R"({"filial":"DELTA","posicao":{"hoje":4,"simulado":2},"conceito":{"hoje":7,"simulado":8},"premiacao":{"hoje":0,"simulado":0},"mudancas":[]},)"
              R"({"filial":"EPSILON","posicao":{"hoje":5,"simulado":1},"conceito":{"hoje":4.5,"simulado":10.5},"premiacao":{"hoje":0,"simulado":725},"mudancas":[]}],)"
              R"("total":{"hoje":2350,"simulado":725},"orcamento":700,"fracao_no_orcamento":0.9655172413793104})"
              "\n");
    EXPECT_EQ(s.erros, "");
}

// A file written by "parametros exportar" and changed by hand: the branch
// whose band changes lists it; the CSV carries the same fields, one row per
// branch, and the totals go to standard error.
TEST_F(SimularCli, ArquivoEmJsonECsv) {
    const Saida exportado = Cli("parametros exportar --database " + banco_ + " --quarter 2 --year 2024");
    ASSERT_EQ(exportado.codigo, 0) << exportado.erros;
    nlohmann::json p = nlohmann::json::parse(exportado.texto);
    p["limites"]["VENDAS_BIKE"]["AZUL"] = 108;
    p["limites"]["VENDAS_BIKE"]["VERDE2"] = 108;
    const std::string arquivo = Gravar(p.dump());

    const Saida json = Cli(Base() + " --entrada " + arquivo);
    ASSERT_EQ(json.codigo, 0) << json.erros;
    const auto j = nlohmann::json::parse(json.texto);
    EXPECT_EQ(j["fonte"], "arquivo");
    EXPECT_TRUE(j["orcamento"].is_null());
    EXPECT_TRUE(j["fracao_no_orcamento"].is_null());
    EXPECT_EQ(j["total"].dump(), R"({"hoje":2350,"simulado":1200})");
    EXPECT_EQ(j["filiais"][1].dump(),
              R"({"conceito":{"hoje":12,"simulado":9.5},"filial":"BETA","mudancas":[{"chave":"VENDAS_BIKE",)"
              R"("faixa":{"hoje":"AZUL","simulado":"VERDE"},"pontos":{"hoje":10,"simulado":7.5},)"
              R"("valor":{"hoje":1050,"simulado":787.5}}],"posicao":{"hoje":2,"simulado":2},)"
              R"("premiacao":{"hoje":1150,"simulado":0}})");

    const Saida csv = Cli(Base() + " --entrada " + arquivo + " --formato csv --orcamento 1000,5 --locale pt_BR");
    ASSERT_EQ(csv.codigo, 0) << csv.erros;
    EXPECT_EQ(csv.texto,
              "filial,posicao.hoje,posicao.simulado,conceito.hoje,conceito.simulado,premiacao.hoje,premiacao.simulado,"
              "mudancas\r\n"
              "ALFA,1,1,12,12,1200,1200,\r\n"
              "BETA,2,2,12,9.5,1150,0,VENDAS_BIKE:AZUL>VERDE:10>7.5:1050>787.5\r\n"
              "GAMA,3,3,9.5,9.5,0,0,\r\n"
              "DELTA,4,4,7,7,0,0,\r\n"
              "EPSILON,5,5,4.5,4.5,0,0,\r\n");
    EXPECT_NE(csv.erros.find("Premiação do trimestre: hoje R$ "), std::string::npos) << csv.erros;
    // The summary for people in the locale; the CSV's machine values are the same in any.
    EXPECT_NE(csv.erros.find("cabe com 83,4 % de cada premiação"), std::string::npos) << csv.erros;
}

// A file left incomplete gets exactly what "parametros importar" gives it:
// refused with the same words, or taken, and then simulated as if imported.
TEST_F(SimularCli, ArquivoComChaveFaltandoComoNaImportacao) {
    const Saida exportado = Cli("parametros exportar --database " + banco_ + " --quarter 2 --year 2024");
    nlohmann::json p = nlohmann::json::parse(exportado.texto);
    p["limites"].erase("CONCEITO");
    const std::string arquivo = Gravar(p.dump());
    const std::string outro = NovoBanco();
    const Saida importado = Cli("parametros importar --database " + outro + " --quarter 2 --year 2024 --entrada " + arquivo);
    const Saida s = Cli(Base() + " --entrada " + arquivo);
    EXPECT_EQ(s.codigo, importado.codigo) << s.erros;
    if (importado.codigo != 0) {
        EXPECT_EQ(s.codigo, 2);
        EXPECT_EQ(s.erros, importado.erros);
        return;
    }
    ASSERT_EQ(s.codigo, 0) << s.erros;
    // Taken: the simulated concepts are those of the quarter the file was imported into.
    SessaoTrimestre aberta;
    teste::Configurar(aberta, outro);
    aberta.AbrirTrimestre(2, 2024);
    const auto j = nlohmann::json::parse(s.texto);
    auto& ds = aberta.Resultados();
    for (const auto& f : j["filiais"]) {
        ASSERT_TRUE(ds.Locate("FILIAL", Valor(f["filial"].get<std::string>())));
        EXPECT_EQ(f["conceito"]["simulado"].get<double>(), ds.FieldByName("CONCEITO").AsFloat());
        EXPECT_EQ(f["posicao"]["simulado"].get<int>(), ds.FieldByName("Posicao").AsInteger());
    }
    EXPECT_EQ(j["total"]["simulado"].get<double>(), aberta.Resumo().premiacao);
}

TEST_F(SimularCli, CodigosDeSaida) {
    const std::string ruim = Gravar("{");
    const std::string semArquivo = teste::NovoCaminho("nenhum") + ".json";
    struct Caso {
        std::string argumentos;
        int codigo;
        std::string erro;  // the first line of standard error
    };
    const std::vector<Caso> casos = {
        {Base() + " --de 4/2023", 2, "quodrel-cli: O 4º trimestre de 2023 não tem parâmetros gravados."},
        {Base() + " --de 5/2024", 2, "quodrel-cli: --de deve ser TRIMESTRE/ANO, como 4/2025"},
        {Base() + " --de 2024", 2, "quodrel-cli: --de deve ser TRIMESTRE/ANO, como 4/2025"},
        {Base(), 2, "quodrel-cli: simular pede a fonte dos parâmetros: --entrada ARQUIVO ou --de TRIMESTRE/ANO"},
        {Base() + " --de 1/2024 --entrada " + ruim, 2,
         "quodrel-cli: simular pede a fonte dos parâmetros: --entrada ARQUIVO ou --de TRIMESTRE/ANO"},
        {Base() + " --de 1/2024 --orcamento -5", 2,
         "quodrel-cli: --orcamento deve ser um valor de zero para cima, como 15000.50"},
        {Base() + " --de 1/2024 --orcamento 1.000,00", 2,
         "quodrel-cli: --orcamento deve ser um valor de zero para cima, como 15000.50"},
        {Base() + " --de 1/2024 --formato xml", 2, "quodrel-cli: --formato deve ser json ou csv"},
        {"simular --database " + teste::NovoCaminho("ausente") + ".fdb --quarter 2 --year 2024 --de 1/2024", 1, ""},
        {Base() + " --de 1/2024 --formato csv", 0, ""},
    };
    // A bad file: refused with the very words of "parametros importar", before the database is opened.
    for (const std::string& arquivo : {ruim, semArquivo}) {
        const Saida importar = Cli("parametros importar --database " + teste::NovoCaminho("ausente") +
                                   ".fdb --quarter 2 --year 2024 --entrada " + arquivo);
        const Saida s = Cli("simular --database " + teste::NovoCaminho("ausente") +
                            ".fdb --quarter 2 --year 2024 --entrada " + arquivo);
        EXPECT_EQ(importar.codigo, 2) << importar.erros;
        EXPECT_EQ(s.codigo, 2) << s.erros;
        EXPECT_EQ(s.erros, importar.erros);
    }
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.argumentos);
        const Saida s = Cli(c.argumentos);
        EXPECT_EQ(s.codigo, c.codigo) << s.erros;
        if (!c.erro.empty()) {
            EXPECT_EQ(s.erros.substr(0, s.erros.find('\n')), c.erro);
        }
    }
}

}  // namespace
}  // namespace quodrel
