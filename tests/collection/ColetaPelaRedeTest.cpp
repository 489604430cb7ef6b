// Branches behind a delaying relay, as far branches are: the same figures as
// read at hand, one TCP connection per branch through a database server,
// and one kept connection per reading thread through the web server.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>
#include <map>

#include "bench/ProxyAtraso.h"
#include "collection/ColetarTrimestre.h"
#include "schema/CriarBanco.h"
#include "tests/collection/FilialExemplo.h"
#include "tests/support/BancoTeste.h"
#include "tools/ServidorWeb.h"

namespace quodrel {
namespace {

// Compares branch figures read directly with the same figures read through a delaying relay, then
// checks how many connections the relay saw. The fixed day keeps both readings on the same date,
// whatever day the tests run.
const Data kHoje = DataDe(2024, 6, 15);

// Only reads the branches and returns their figures, so the direct and the relayed reading can be
// compared in memory.
std::vector<FilialColetada> Ler(const TVumoIBDatabase& central, const std::vector<FilialCadastro>& filiais, int paralelo) {
    OpcoesColeta o;
    o.hoje = [] { return kHoje; };
    o.paralelo = paralelo;
    return TColeta().LerFiliais(central, filiais, 2, 2024, o);
}

// Pairs branches by position, so both readings must return them in the same order. The size check
// guards b[i], but a failed ASSERT leaves only this helper and the calling test goes on.
void ExpectMesmasFiguras(const std::vector<FilialColetada>& a, const std::vector<FilialColetada>& b) {
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i)
        for (const auto& c : kColunasFiguras)
            std::visit([&](auto m) { EXPECT_EQ(a[i].figuras.*m, b[i].figuras.*m) << a[i].cadastro.nome << " " << c.coluna; },
                       c.membro);
}

// Three branches, two of them filled, on the embedded engine.
std::vector<FilialCadastro> Filiais(const std::string& pasta = "") {
    std::vector<FilialCadastro> r;
    for (const char* nome : {"A", "B", "C"}) {
        const std::string banco = pasta.empty() ? teste::NovoBancoFilial() : pasta + "/rede-" + nome + ".fdb";
        // NovoBancoFilial already creates its database; a path in a given folder is only a name
        // until this call.
        if (!pasta.empty()) schema::CriarBancoFilial(banco, teste::CredenciaisEmbarcado());
        // B stays empty, so a branch without rows is compared too.
        if (std::string(nome) != "B") teste::PreencherFilialA(banco);
        r.push_back({nome, banco, "SIM"});
    }
    return r;
}

TEST(ColetaPelaRede, ServidorWebAtrasDoProxy) {
    ServidorWebKiv servidor({});
    TProxyAtraso proxy("127.0.0.1", servidor.Porta(), std::chrono::milliseconds(2));
    const auto filiais = Filiais();
    TVumoIBDatabase central;
    teste::Configurar(central, teste::NovoBancoCentral());
    // Must run before CaminhoIni changes, while the branches are still opened directly.
    const auto direto = Ler(central, filiais, 2);
    central.CaminhoIni = teste::NovoIni("WebServerActive=1\r\nURLBase=http://127.0.0.1:" +
                                        std::to_string(proxy.Porta()) + "\r\n");
    ExpectMesmasFiguras(Ler(central, filiais, 2), direto);
    EXPECT_EQ(servidor.Requisicoes().size(), filiais.size()) << "one request per branch";
    EXPECT_GE(proxy.Conexoes(), 1);
    // With three branches and two readers, a connection per branch would give 3; one reader taking
    // all three gives 1.
    EXPECT_LE(proxy.Conexoes(), 2) << "one kept connection per reading thread";
}

// Through the database server the test script starts (skipped without it).
TEST(ColetaPelaRede, ServidorFirebirdAtrasDoProxy) {
    const char* servidor = std::getenv("QUODREL_FB_SERVIDOR");
    const char* senha = std::getenv("QUODREL_FB_SENHA");
    const char* pasta = std::getenv("QUODREL_FB_PASTA");
    if (!servidor || !senha || !pasta) GTEST_SKIP() << "no local Firebird server started for this run";
    std::string host = servidor;
    int porta = 3050;
    // "localhost/3051" gives port 3051 and host "localhost"; without a slash 3050 stays. The port
    // is read before host is cut.
    if (const auto p = host.find('/'); p != std::string::npos) {
        porta = std::atoi(host.c_str() + p + 1);
        host = host.substr(0, p);
    }
    TProxyAtraso proxy(host, porta, std::chrono::milliseconds(2));
    // The process id keeps runs sharing QUODREL_FB_PASTA apart.
    const std::string pastaFilial =
        std::string(pasta) + "/" + std::filesystem::path(teste::NovoCaminho("rede")).filename().string() + "-" +
        std::to_string(getpid());
    std::filesystem::create_directories(pastaFilial);
    const auto filiais = Filiais(pastaFilial);
    TVumoIBDatabase central;
    teste::Configurar(central, teste::NovoBancoCentral());
    const auto direto = Ler(central, filiais, 2);
    auto remotas = filiais;
    for (auto& f : remotas) f.db = "127.0.0.1/" + std::to_string(proxy.Porta()) + ":" + f.db;
    // The direct reading is done by now, so the server's login can replace the earlier parameters.
    central.Params.Clear();
    central.Params.Add("user_name=SYSDBA");
    central.Params.Add(std::string("password=") + senha);
    ExpectMesmasFiguras(Ler(central, remotas, 2), direto);
    // The direct reading bypassed the relay, so only the second one counts here.
    EXPECT_EQ(proxy.Conexoes(), static_cast<int>(filiais.size())) << "one attachment per branch";
}

}  // namespace
}  // namespace quodrel
