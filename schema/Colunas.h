#pragma once
// The columns of the module's tables as central.sql creates them, read from
// the script while compiling: the script is the one place that lists them,
// and a column named in the code that the table lacks fails the build.
#include <array>
#include <cstddef>
#include <string_view>

#include "schema/ScriptsSql.h"

namespace quodrel::schema {

inline constexpr std::string_view QUODREL = "QUODREL";
inline constexpr std::string_view CONFIG_QUODREL = "CONFIG_QUODREL";
inline constexpr std::string_view PESOS_QUODREL = "PESOS_QUODREL";
inline constexpr std::string_view FILIAIS_PF = "FILIAIS_PF";

// A column: its name and the first word of its type (INTEGER, DOUBLE,
// VARCHAR, DATE, BLOB, ...).
struct ColunaTabela {
    std::string_view nome;
    std::string_view tipo;
};

namespace detalhe {

constexpr char Maiuscula(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
// SQL's words and unquoted names know no letter case.
constexpr bool MesmaPalavra(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Maiuscula(a[i]) != Maiuscula(b[i])) return false;
    return true;
}

// The words and signs of a script in turn; comments are left out and a
// quoted text is one word.
class Palavras {
public:
    constexpr explicit Palavras(std::string_view s) : s_(s) {}
    // The next word (letters, digits, '_' and '$') or sign; empty at the end.
    constexpr std::string_view Proxima() {
        for (;;) {
            while (i_ < s_.size() && Branco(s_[i_])) ++i_;
            if (Segue("--")) {
                while (i_ < s_.size() && s_[i_] != '\n') ++i_;
            } else if (Segue("/*")) {
                i_ += 2;
                while (i_ < s_.size() && !Segue("*/")) ++i_;
                i_ = i_ + 2 < s_.size() ? i_ + 2 : s_.size();
            } else {
                break;
            }
        }
        if (i_ >= s_.size()) return {};
        const size_t inicio = i_;
        if (s_[i_] == '\'' || s_[i_] == '"') {
            const char aspa = s_[i_++];
            while (i_ < s_.size() && s_[i_] != aspa) ++i_;
            if (i_ < s_.size()) ++i_;
        } else if (Letra(s_[i_])) {
            while (i_ < s_.size() && Letra(s_[i_])) ++i_;
        } else {
            ++i_;
        }
        return s_.substr(inicio, i_ - inicio);
    }

private:
    static constexpr bool Branco(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
    static constexpr bool Letra(char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '$';
    }
    constexpr bool Segue(std::string_view t) const { return s_.substr(i_, t.size()) == t; }

    std::string_view s_;
    size_t i_ = 0;
};

// What opens a table's constraint, not a column.
constexpr bool Restricao(std::string_view w) {
    for (std::string_view r : {"CONSTRAINT", "PRIMARY", "UNIQUE", "FOREIGN", "CHECK"})
        if (MesmaPalavra(w, r)) return true;
    return false;
}

// f(ColunaTabela) for each column of the script's CREATE TABLE tabela, in order.
template <class F>
constexpr void ParaCadaColuna(std::string_view script, std::string_view tabela, F f) {
    Palavras p(script);
    std::string_view antes3, antes2, antes1;
    for (std::string_view w = p.Proxima(); !w.empty(); w = p.Proxima()) {
        const bool achou = w == "(" && MesmaPalavra(antes3, "CREATE") && MesmaPalavra(antes2, "TABLE") &&
                           MesmaPalavra(antes1, tabela);
        antes3 = antes2;
        antes2 = antes1;
        antes1 = w;
        if (!achou) continue;
        int profundidade = 1;
        bool inicioDoItem = true, esperaTipo = false;
        std::string_view nome;
        for (w = p.Proxima(); !w.empty(); w = p.Proxima()) {
            if (w == "(") {
                ++profundidade;
            } else if (w == ")") {
                if (--profundidade == 0) return;
            } else if (w == "," && profundidade == 1) {
                inicioDoItem = true;
            } else if (inicioDoItem) {
                inicioDoItem = false;
                esperaTipo = !Restricao(w);
                nome = w;
            } else if (esperaTipo) {
                esperaTipo = false;
                f(ColunaTabela{nome, w});
            }
        }
        return;
    }
}

constexpr size_t NumColunas(std::string_view tabela) {
    size_t n = 0;
    ParaCadaColuna(kScriptCentral, tabela, [&n](ColunaTabela) { ++n; });
    return n;
}

template <size_t N>
constexpr std::array<ColunaTabela, N> ColunasDe(std::string_view tabela) {
    std::array<ColunaTabela, N> r{};
    size_t n = 0;
    ParaCadaColuna(kScriptCentral, tabela, [&](ColunaTabela c) { r[n++] = c; });
    return r;
}

template <size_t N>
constexpr std::array<std::string_view, N> Nomes(const std::array<ColunaTabela, N>& colunas) {
    std::array<std::string_view, N> r{};
    for (size_t i = 0; i < N; ++i) r[i] = colunas[i].nome;
    return r;
}

}  // namespace detalhe

// QUODREL's columns in the order of the table and of the results dataset.
inline constexpr auto kTabelaQuodrel = detalhe::ColunasDe<detalhe::NumColunas(QUODREL)>(QUODREL);
inline constexpr auto kColunasQuodrel = detalhe::Nomes(kTabelaQuodrel);
static_assert(!kColunasQuodrel.empty(), "central.sql creates no QUODREL table");

// The first word of the type of a QUODREL column; empty for none of that name.
constexpr std::string_view TipoNaQuodrel(std::string_view coluna) {
    for (const ColunaTabela& c : kTabelaQuodrel)
        if (c.nome == coluna) return c.tipo;
    return {};
}
constexpr bool ColunaDaQuodrel(std::string_view coluna) { return !TipoNaQuodrel(coluna).empty(); }

constexpr bool TemColuna(std::string_view tabela, std::string_view coluna) {
    bool tem = false;
    detalhe::ParaCadaColuna(kScriptCentral, tabela, [&](ColunaTabela c) { tem = tem || c.nome == coluna; });
    return tem;
}

// How many columns prefixo1, prefixo2, ... prefixoN a table has, when they run
// from 1 without a gap or a repeat; kSemSequencia otherwise.
inline constexpr size_t kSemSequencia = static_cast<size_t>(-1);
constexpr size_t ColunasNumeradas(std::string_view tabela, std::string_view prefixo) {
    std::array<bool, 128> vistas{};
    size_t n = 0;
    bool valida = true;
    detalhe::ParaCadaColuna(kScriptCentral, tabela, [&](ColunaTabela c) {
        if (c.nome.size() <= prefixo.size() || c.nome.substr(0, prefixo.size()) != prefixo) return;
        size_t numero = 0;
        for (const char d : c.nome.substr(prefixo.size())) {
            if (d < '0' || d > '9') return;  // another column that starts alike
            numero = numero * 10 + static_cast<size_t>(d - '0');
            if (numero >= vistas.size()) numero = vistas.size();
        }
        if (numero == 0 || numero >= vistas.size() || vistas[numero]) valida = false;
        else vistas[numero] = true;
        ++n;
    });
    for (size_t i = 1; i <= n && valida; ++i) valida = i < vistas.size() && vistas[i];
    return valida ? n : kSemSequencia;
}

}  // namespace quodrel::schema
