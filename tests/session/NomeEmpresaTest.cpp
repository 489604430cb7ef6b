// The firm's name comes from the host's ini at each call, in its own code
// page, and is empty where the ini says nothing.
#include <gtest/gtest.h>

#include <fstream>

#include "session/SessaoTrimestre.h"
#include "tests/support/BancoTeste.h"

namespace quodrel {
namespace {

TEST(NomeEmpresa, DoIniDoHospedeiroAcadaLeitura) {
    SessaoTrimestre s;
    const std::string ini = teste::NovoCaminho("empresa.ini");
    s.DefinirIni(ini);
    EXPECT_EQ(s.NomeEmpresa(), "") << "no ini at all";
    std::ofstream(ini, std::ios::binary) << "[General]\r\nURLBase=x\r\n";
    EXPECT_EQ(s.NomeEmpresa(), "") << "an ini without the key";
    // Written by a Windows host: "Distribuidora São João" in Windows-1252.
    std::ofstream(ini, std::ios::binary) << "[quodrel]\r\nnomeempresa =  Distribuidora S\xe3o Jo\xe3o  \r\n";
    EXPECT_EQ(s.NomeEmpresa(), "Distribuidora São João");
}

}  // namespace
}  // namespace quodrel
