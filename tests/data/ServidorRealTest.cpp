// Authentication and reachability against a real local Firebird server that
// the test script starts (QUODREL_FB_SERVIDOR names its host:port, and
// QUODREL_FB_SENHA the SYSDBA password it set).
#include <gtest/gtest.h>

#include <cstdlib>

#include "data/Erros.h"
#include "data/TVumoIBDatabase.h"
#include "schema/CriarBanco.h"
#include "tests/support/BancoTeste.h"

namespace quodrel {
namespace {

class ServidorRealTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* s = std::getenv("QUODREL_FB_SERVIDOR");
        const char* p = std::getenv("QUODREL_FB_SENHA");
        const char* pasta = std::getenv("QUODREL_FB_PASTA");
        if (!s || !p || !pasta) GTEST_SKIP() << "no local Firebird server started for this run";
        servidor_ = s;
        senha_ = p;
        pasta_ = pasta;
    }
    std::string servidor_, senha_, pasta_;
};

TEST_F(ServidorRealTest, SenhaCertaErradaEServidorInalcancavel) {
    const std::string banco = servidor_ + ":" + pasta_ + "/auth.fdb";
    schema::CriarBancoCentral(banco, {"SYSDBA", senha_});

    TVumoIBDatabase db;
    teste::Configurar(db, banco);
    db.Params.Clear();
    db.Params.Add("user_name=SYSDBA");
    db.Params.Add("password=" + senha_);
    db.SetConnected(true);
    EXPECT_TRUE(db.Connected());
    db.SetConnected(false);

    db.Params.Clear();
    db.Params.Add("user_name=SYSDBA");
    db.Params.Add("password=errada");
    try {
        db.SetConnected(true);
        FAIL() << "a wrong password connected";
    } catch (const EErroBancoDados& e) {
        EXPECT_NE(std::string(e.what()).find("password"), std::string::npos) << e.what();
        EXPECT_EQ(e.GdsCode(), 335544472);  // isc_login
    }
    EXPECT_FALSE(db.Connected());

    TVumoIBDatabase longe;
    teste::Configurar(longe, "127.0.0.1/1:" + pasta_ + "/auth.fdb");  // nothing listens on port 1
    EXPECT_THROW(longe.SetConnected(true), EErroBancoDados);
    EXPECT_FALSE(longe.Connected());
}

}  // namespace
}  // namespace quodrel
