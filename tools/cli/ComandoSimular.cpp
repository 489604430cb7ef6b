// simular: the quarter's figures scored under another rulebook (a parameters
// file, or a stored quarter's) beside the scores in force, branch by branch
// and in total, reading only: as JSON, or as CSV with one row per branch.
#include <charconv>
#include <iostream>
#include <nlohmann/json.hpp>

#include "Argumentos.h"
#include "tools/ParametrosJson.h"
#include "report/ComparacaoSimulacao.h"
#include "report/TabelaSimulacao.h"
#include "scoring/Catalogo.h"
#include "session/SessaoTrimestre.h"
#include "tools/Csv.h"

namespace quodrel::cli {

namespace {

// The shortest text that reads back as the same double.
std::string Numero(double v) {
    // The shortest form of a double takes at most 24 characters, so to_chars cannot run out of
    // room and its error code is not looked at.
    char buf[64];
    return std::string(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
}
// For JSON only: an absent value becomes the bare word null. Csv has its own lambda that leaves
// the cell empty.
std::string Numero(const std::optional<double>& v) { return v ? Numero(*v) : "null"; }
std::string Cadeia(std::string_view s) {
    // Returns the text already quoted and escaped, ready to be concatenated; invalid UTF-8 is
    // replaced instead of throwing.
    return nlohmann::json(std::string(s)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}
// A band as explicar writes it: AZUL, VERDE, AMARELO, VERMELHO; null for none.
std::string Faixa(int f) { return f == SemFaixa ? "null" : Cadeia(NomeFaixa(f)); }

template <class T, class F>
std::string Par(const T& hoje, const T& simulado, F escrever) {
    // Both values are inserted as they come, so escrever must return finished JSON: 1 and 2 give
    // {"hoje":1,"simulado":2}.
    return "{\"hoje\":" + escrever(hoje) + ",\"simulado\":" + escrever(simulado) + "}";
}
std::string ParNumeros(double hoje, double simulado) {
    // Numero is overloaded, so its bare name could not be deduced as F; the lambda picks the
    // double version.
    return Par(hoje, simulado, [](double v) { return Numero(v); });
}

std::string_view Chave(int indicador) {
    // The indicator is used as an index with no range check, so it must be a valid position in
    // kIndicadores. One without a key of its own goes by its calculated field's name.
    const Indicador& ind = kIndicadores[static_cast<size_t>(indicador)];
    return ind.chave.empty() ? ind.campoCalculado : ind.chave;
}

// Built by concatenation in a fixed field order. Names and texts must pass through Cadeia, since a
// raw quote in one would break the document.
std::string Json(const ComparacaoSimulacao& c, const std::string& fonte) {
    std::string s = "{\"trimestre\":" + std::to_string(c.trimestre) + ",\"ano\":" + std::to_string(c.ano) +
                    ",\"fonte\":" + Cadeia(fonte) + ",\"filiais\":[";
    for (size_t i = 0; i < c.linhas.size(); ++i) {
        const LinhaComparacao& l = c.linhas[i];
        // The std::string in the middle is needed: two character pointers cannot be added with +.
        s += (i ? ",{" : "{") + std::string("\"filial\":") + Cadeia(l.filial);
        s += ",\"posicao\":" + Par(l.hoje.posicao, l.simulado.posicao, [](int v) { return std::to_string(v); });
        s += ",\"conceito\":" + Par(l.hoje.conceito, l.simulado.conceito, [](const auto& v) { return Numero(v); });
        s += ",\"premiacao\":" + ParNumeros(l.hoje.Premiacao(), l.simulado.Premiacao());
        s += ",\"mudancas\":[";
        for (size_t k = 0; k < l.mudancas.size(); ++k) {
            const MudancaFaixa& m = l.mudancas[k];
            s += (k ? ",{" : "{") + std::string("\"chave\":") + Cadeia(Chave(m.indicador));
            s += ",\"faixa\":" + Par(m.hoje.faixa, m.simulado.faixa, Faixa);
            s += ",\"pontos\":" + ParNumeros(m.hoje.pontos, m.simulado.pontos);
            s += ",\"valor\":" + ParNumeros(m.hoje.valor, m.simulado.valor) + "}";
        }
        s += "]}";
    }
    s += "],\"total\":" + ParNumeros(c.totalHoje, c.totalSimulado);
    s += ",\"orcamento\":" + Numero(c.orcamento) + ",\"fracao_no_orcamento\":" + Numero(c.fracaoNoOrcamento) + "}\n";
    return s;
}

// The JSON's fields of a branch in columns; the changes in one cell, each
// CHAVE:BANDA>BANDA:PONTOS>PONTOS:VALOR>VALOR (a band left empty for none),
// separated by ";".
std::string Csv(const ComparacaoSimulacao& c) {
    // The header's column order must match the order in which the loop below appends the cells.
    std::string s =
        "filial,posicao.hoje,posicao.simulado,conceito.hoje,conceito.simulado,premiacao.hoje,premiacao.simulado,"
        "mudancas\r\n";
    const auto numero = [](const std::optional<double>& v) { return v ? Numero(*v) : std::string(); };
    for (const LinhaComparacao& l : c.linhas) {
        std::string mudancas;
        for (const MudancaFaixa& m : l.mudancas) {
            if (!mudancas.empty()) mudancas += ';';
            // A move from AZUL to VERDE, from 10 points to 8 and from 500 to 400, is written after
            // its key as ":AZUL>VERDE:10>8:500>400".
            mudancas += std::string(Chave(m.indicador)) + ":" + std::string(NomeFaixa(m.hoje.faixa)) + ">" +
                        std::string(NomeFaixa(m.simulado.faixa)) + ":" + Numero(m.hoje.pontos) + ">" +
                        Numero(m.simulado.pontos) + ":" + Numero(m.hoje.valor) + ">" + Numero(m.simulado.valor);
        }
        s += CampoCsv(l.filial) + "," + std::to_string(l.hoje.posicao) + "," + std::to_string(l.simulado.posicao) +
             "," + numero(l.hoje.conceito) + "," + numero(l.simulado.conceito) + "," + Numero(l.hoje.Premiacao()) +
             "," + Numero(l.simulado.Premiacao()) + "," + CampoCsv(mudancas) + "\r\n";
    }
    return s;
}

// "4/2025"
TrimestreAno LerFonte(const std::string& v) {
    // Splits at the first slash: "4/2025" gives quarter 4 and year 2025. In "4/2025/1" the second
    // part is "2025/1", which NumeroEntre refuses because of the slash.
    const auto barra = v.find('/');
    TrimestreAno t{};
    if (barra == std::string::npos || !NumeroEntre(v.substr(0, barra), 1, 4, t.trimestre) ||
        !NumeroEntre(v.substr(barra + 1), 1900, 9999, t.ano))
        throw ErroUso("--de deve ser TRIMESTRE/ANO, como 4/2025");
    return t;
}

// Plain digits with a point or a comma for the decimals: 15000, 15000.50, 15000,50.
double LerOrcamento(std::string v) {
    // v is a copy, so the comma can be rewritten in place; from_chars accepts only a point,
    // whatever the locale.
    for (char& c : v)
        if (c == ',') c = '.';
    double d = 0;
    const auto [fim, erro] = std::from_chars(v.data(), v.data() + v.size(), d, std::chars_format::fixed);
    // The whole text must be consumed: "1.500,50" becomes "1.500.50" and stops at the second
    // point, and "1e3" stops at the e because of the fixed format. The sign test also refuses
    // "-0", which d >= 0 would let through.
    if (v.empty() || v[0] == '-' || v[0] == '+' || erro != std::errc() || fim != v.data() + v.size() || !(d >= 0))
        throw ErroUso("--orcamento deve ser um valor de zero para cima, como 15000.50");
    return d;
}

}  // namespace

// Settles the options and the source of the parameters first, then compares the scores in a
// read-only session and prints the result in the chosen format.
int Simular(const Argumentos& a) {
    const auto [q, y] = LerTrimestre(a);
    Texto(a, "database", nullptr, nullptr);
    const auto entrada = a.opcoes.find("entrada");
    const auto de = a.opcoes.find("de");
    // The two sides are equal when both sources are missing or both are given; exactly one must be
    // present.
    if ((entrada == a.opcoes.end()) == (de == a.opcoes.end()))
        throw ErroUso("simular pede a fonte dos parâmetros: --entrada ARQUIVO ou --de TRIMESTRE/ANO");
    const std::string formato = Texto(a, "formato", nullptr, "json");
    if (formato != "json" && formato != "csv") throw ErroUso("--formato deve ser json ou csv");
    std::optional<double> orcamento;
    if (const auto o = a.opcoes.find("orcamento"); o != a.opcoes.end()) orcamento = LerOrcamento(o->second);
    std::optional<TrimestreAno> fonte;
    if (de != a.opcoes.end()) fonte = LerFonte(de->second);
    // The file is whole before the database is touched.
    std::optional<TParametrosTrimestre> doArquivo;
    if (entrada != a.opcoes.end()) doArquivo = ParametrosDeArquivo(entrada->second);

    SessaoTrimestre sessao;
    // Set before connecting, so the session is already read-only when it opens the database.
    sessao.DefinirSomenteLeitura(true);
    Conectar(sessao, a);
    sessao.AbrirResultados(q, y);
    // Without a file, fonte holds a value, because exactly one source was accepted above. A stored
    // quarter's parameters need the open session, so they are read only now.
    const TParametrosTrimestre p = doArquivo ? *doArquivo : sessao.ParametrosParaSimular(fonte->trimestre, fonte->ano);
    const ComparacaoSimulacao c = CompararSimulacao(sessao.Simular(p), orcamento);
    if (formato == "json") {
        std::cout << Json(c, doArquivo ? "arquivo" : std::to_string(fonte->trimestre) + "/" + std::to_string(fonte->ano));
    } else {
        std::cout << Csv(c);
        // The summary goes to the error stream so that standard output holds nothing but CSV rows.
        std::cerr << TextoTotais(c).toStdString() << "\n" << TextoGanhos(c).toStdString() << "\n";
        if (c.orcamento) std::cerr << TextoOrcamento(c).toStdString() << "\n";
    }
    // Forces buffered text out so that a full disk or closed pipe shows in the exit code.
    std::cout.flush();
    return std::cout ? 0 : 1;
}

}  // namespace quodrel::cli
