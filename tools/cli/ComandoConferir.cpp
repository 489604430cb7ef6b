// conferir: the quarter's collected figures checked against each branch's
// own last quarters, one flag per line as CSV; with --falhar-se-houver a
// flag is exit 3, for a scheduled job after collect.
#include <charconv>
#include <iostream>

#include "Argumentos.h"
#include "session/SessaoTrimestre.h"
#include "tools/Csv.h"

namespace quodrel::cli {

namespace {

// With a point, the shortest text that reads back to the same double; empty for none.
std::string NumeroCsv(const std::optional<double>& v) {
    if (!v) return {};
    char b[32];
    const auto r = std::to_chars(b, b + sizeof b, *v);
    return std::string(b, r.ptr);
}

}  // namespace

int Conferir(const Argumentos& a) {
    const auto [q, y] = LerTrimestre(a);
    Texto(a, "database", nullptr, nullptr);
    SessaoTrimestre sessao;
    Conectar(sessao, a);
    const ConferenciaTrimestre c = sessao.Conferir(q, y);
    std::cout << "FILIAL,CAMPO,VALOR,MEDIANA,MINIMO_ESPERADO,MAXIMO_ESPERADO,REGRA\r\n";
    for (const Sinalizacao& s : c.Sinalizacoes())
        std::cout << CampoCsv(s.filial) << ',' << CampoCsv(s.Coluna()) << ',' << NumeroCsv(s.valor) << ','
                  << NumeroCsv(s.mediana) << ',' << NumeroCsv(s.minimo) << ',' << NumeroCsv(s.maximo) << ','
                  << CampoCsv(PalavraRegra(s.regra)) << "\r\n";
    std::cout.flush();
    if (!std::cout) return 1;
    return Bandeira(a, "falhar-se-houver") && !c.Vazia() ? 3 : 0;
}

}  // namespace quodrel::cli
