/*
 * Writes small INI files and reads them back through typed getters, checking how names are
 * matched, values converted and defaults chosen.
 */
#include <gtest/gtest.h>

#include "data/LeitorIni.h"
#include "tests/support/BancoTeste.h"

namespace quodrel {
namespace {

TEST(LeitorIni, ComoOsPerfisDoWindows) {
    const auto caminho = teste::NovoIni(
        "WebServerActive=1\r\n"
        "  urlbase = http://host:8080 \r\n"
        "ProxyEnabled=sim\r\n"
        "ProxyPorta=$1F90\r\n"
        "ProxySenha=\"a b\"\r\n"
        "WebServerActive=0\r\n"
        "[Outra]\r\nProxyHost=nao\r\n");
    const LeitorIni ini(caminho);
    EXPECT_TRUE(ini.LerBooleano("general", "WebServerActive", false));  // first occurrence wins
    EXPECT_EQ(ini.LerTexto("General", "URLBase", ""), "http://host:8080");
    // The key is present, so the default true is not used.
    EXPECT_FALSE(ini.LerBooleano("General", "ProxyEnabled", true));     // not an integer
    EXPECT_EQ(ini.LerInteiro("General", "ProxyPorta", 0), 8080);
    EXPECT_EQ(ini.LerTexto("General", "ProxySenha", ""), "a b");
    // ProxyHost stands only under another section, so the default is returned.
    EXPECT_EQ(ini.LerTexto("General", "ProxyHost", "padrao"), "padrao");
}

// A missing file raises no error.
TEST(LeitorIni, ArquivoAusenteDaOsPadroes) {
    const LeitorIni ini(teste::PastaTemporaria() + "/nao-existe.ini");
    EXPECT_EQ(ini.LerInteiro("General", "ProxyPorta", 7), 7);
    EXPECT_FALSE(ini.LerBooleano("General", "WebServerActive", false));
}

}  // namespace
}  // namespace quodrel
