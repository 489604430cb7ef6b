#include "ComandosFilial.h"

#include "data/Erros.h"

namespace quodrel {

size_t ColunasDosComandos(const std::vector<ComandoFilial>& comandos) {
    size_t n = 0;
    for (const auto& c : comandos) n += c.colunas.size();
    return n;
}

std::string ComandoUnico(const std::vector<ComandoFilial>& comandos) {
    std::string colunas, origens;
    size_t n = 0, derivadas = 0;
    auto coluna = [&](const std::string& expressao) {
        if (n++) colunas += ",\n";
        colunas += expressao + " AS V" + std::to_string(n);
    };
    for (const auto& c : comandos) {
        if (c.colunas.size() == 1) {
            // Every name inside a subquery is the statement's own: the outer
            // row (RDB$DATABASE, or the derived tables' C1, C2...) names
            // nothing the statements use.
            coluna(c.linhaUnica ? "(" + c.sql + ")" : "(SELECT FIRST 1 T.V FROM (" + c.sql + ") T (V))");
            continue;
        }
        // Several columns: a derived table of the one row of an aggregate.
        if (!c.linhaUnica) throw EErroColeta("Um comando de várias colunas precisa ser um agregado");
        const std::string nome = "D" + std::to_string(++derivadas);
        std::string nomes;
        for (size_t i = 1; i <= c.colunas.size(); ++i) nomes += (i > 1 ? ", C" : "C") + std::to_string(i);
        origens += (origens.empty() ? "" : ",\n") + ("(" + c.sql + ") " + nome + " (" + nomes + ")");
        for (size_t i = 1; i <= c.colunas.size(); ++i) coluna(nome + ".C" + std::to_string(i));
    }
    return "SELECT " + colunas + "\nFROM " + (origens.empty() ? std::string("RDB$DATABASE") : origens);
}

void DistribuirLinha(const std::vector<ComandoFilial>& comandos, const std::vector<Valor>& linha, ValoresLidos& v) {
    if (linha.size() != ColunasDosComandos(comandos))
        throw EErroColeta("A filial respondeu " + std::to_string(linha.size()) + " valores em vez de " +
                          std::to_string(ColunasDosComandos(comandos)));
    size_t i = 0;
    for (const auto& c : comandos)
        for (const std::string_view nome : c.colunas) v[std::string(nome)] = linha[i++];
}

}  // namespace quodrel
