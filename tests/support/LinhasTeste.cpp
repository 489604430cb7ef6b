#include "LinhasTeste.h"

#include "BancoTeste.h"
#include "data/Texto.h"
#include "data/Valor.h"
#include "scoring/RegrasConferencia.h"

namespace quodrel::teste {

namespace {
std::string Numero(double v) { return RealParaTextoCurto(v); }
}  // namespace

Colunas LinhaSoBike(double bike, double metaBike) {
    return {{"TRIMESTRE_ATUAL_BIKE", bike}, {"META_VENDA_BIKE", metaBike}, {"TRIMESTRE_ATUAL_MOTO", 1},
            {"META_VENDA_MOTO", 1},         {"TRIMESTRE_ATUAL_GERAL", 100000},   {"META_VENDA", 100000},
            {"VENDA_TOTAL", 1},             {"PERDIDOS_ANTERIOR", 1},            {"VARIEDADE_ANTERIOR", 1},
            {"LINHAS", 1},                  {"LINHAS_ANTERIOR", 1}};
}

void InserirResultado(const std::string& banco, const std::string& filial, int trimestre, int ano,
                      const Colunas& colunas, const std::string& obs) {
    std::string nomes = "FILIAL, TRIMESTRE, ANO", valores = LiteralSQL(filial) + ", " + std::to_string(trimestre) +
                                                            ", " + std::to_string(ano);
    for (const auto& [c, v] : colunas) {
        nomes += ", " + c;
        valores += ", " + Numero(v);
    }
    if (!obs.empty()) {
        nomes += ", OBS";
        valores += ", " + LiteralSQL(obs);
    }
    Executar(banco, "INSERT INTO QUODREL (" + nomes + ") VALUES (" + valores + ")");
}

std::string InsercaoFiguras(const std::string& filial, int trimestre, int ano, double base, const Colunas& mais,
                            const std::string& atualizado) {
    std::string nomes = "FILIAL, TRIMESTRE, ANO, ATUALIZADO",
                valores = LiteralSQL(filial) + ", " + std::to_string(trimestre) + ", " + std::to_string(ano) + ", " +
                          LiteralSQL(atualizado);
    for (const RegraFigura& f : kRegrasFiguras) {
        const auto it = mais.find(std::string(f.coluna));
        nomes += ", " + std::string(f.coluna);
        valores += ", " + Numero(it != mais.end() ? it->second : base);
    }
    return "INSERT INTO QUODREL (" + nomes + ") VALUES (" + valores + ")";
}

void InserirLimites(const std::string& banco, int trimestre, int ano, const std::string& campo, double azul,
                    double verde1, double verde2, double amarelo1, double amarelo2, double vermelho) {
    Executar(banco, "INSERT INTO CONFIG_QUODREL (TRIMESTRE, ANO, CAMPO, AZUL, VERDE1, VERDE2, AMARELO1, AMARELO2, "
                    "VERMELHO) VALUES (" +
                        std::to_string(trimestre) + ", " + std::to_string(ano) + ", " + LiteralSQL(campo) + ", " +
                        Numero(azul) + ", " + Numero(verde1) + ", " + Numero(verde2) + ", " + Numero(amarelo1) +
                        ", " + Numero(amarelo2) + ", " + Numero(vermelho) + ")");
}

void InserirPesos(const std::string& banco, int trimestre, int ano, const Colunas& valores) {
    std::string nomes = "TRIMESTRE, ANO", vs = std::to_string(trimestre) + ", " + std::to_string(ano);
    for (const auto& [c, v] : valores) {
        nomes += ", " + c;
        vs += ", " + Numero(v);
    }
    Executar(banco, "INSERT INTO PESOS_QUODREL (" + nomes + ") VALUES (" + vs + ")");
}

}  // namespace quodrel::teste
