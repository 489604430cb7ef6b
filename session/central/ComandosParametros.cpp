#include "ComandosParametros.h"

namespace quodrel::central {

namespace {
// "P1, P2, ..., Pn" for the columns de (from 0) up to ate (not included) of
// a numbered family, each name preceded by marca (":x" in a VALUES line).
std::string Numeradas(const std::string& marca, const char* familia, size_t de, size_t ate) {
    std::string r;
    for (size_t i = de; i < ate; ++i) r += (i > de ? ", " : "") + marca + ColunaNumerada(familia, i);
    return r;
}
}  // namespace

std::string ColunaNumerada(const char* familia, size_t i) { return familia + std::to_string(i + 1); }

const std::vector<std::string>& LinhasInserirLimites() {
    static const std::vector<std::string> linhas = [] {
        // The modifiers on two lines, the second taking the larger half.
        const size_t meio = kColunasModificador / 2;
        std::vector<std::string> l = {"INSERT INTO CONFIG_QUODREL("};
        for (const std::string marca : {"", ":x"}) {
            std::string chave = marca.empty() ? "" : "VALUES(";
            for (const char* c : {"TRIMESTRE", "ANO", "CAMPO"}) chave += marca + c + ", ";
            for (size_t i = 0; i < kColunasLimites.size(); ++i)
                chave += (i ? ", " : "") + marca + std::string(kColunasLimites[i].coluna);
            l.push_back(chave + ",");
            l.push_back(Numeradas(marca, "MODIFICADOR", 0, meio) + ",");
            l.push_back(Numeradas(marca, "MODIFICADOR", meio, kColunasModificador) + ")");
        }
        return l;
    }();
    return linhas;
}

const std::vector<std::string>& LinhasInserirPesos() {
    static const std::vector<std::string> linhas = [] {
        std::vector<std::string> l = {"INSERT INTO PESOS_QUODREL("};
        for (const std::string marca : {"", ":x"}) {
            l.push_back((marca.empty() ? "" : "VALUES(") + marca + "TRIMESTRE, " + marca + "ANO, " +
                        Numeradas(marca, "PESO", 0, kNumPesos) + ",");
            l.push_back(Numeradas(marca, "VARIACAO", 0, kNumVariacoes) + ",");
            l.push_back(Numeradas(marca, "SALARIO", 0, kNumSalarios) + ")");
        }
        return l;
    }();
    return linhas;
}

}  // namespace quodrel::central
