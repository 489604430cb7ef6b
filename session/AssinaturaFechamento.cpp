/*
 * Turns a quarter's rows into one canonical text and digests it, so that equal data gives an equal
 * signature whatever order the database returns rows and columns in. Linhas builds the sorted
 * lines that both TextoCanonico and AssinarTrimestre use, the first for the whole quarter and the
 * second also for separate parts. DiferencasAssinatura reads two sets of parts back and names
 * those that differ. Any change to the text's format changes the digests, so signatures already
 * stored would stop matching.
 */
#include "AssinaturaFechamento.h"

#include <openssl/evp.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <map>
#include <variant>

#include "data/Erros.h"

namespace quodrel {

namespace {
using central::LinhasDoTrimestre;

// 12.0 gives "12", the same text as the integer 12, and 0.1 gives "0.1". Negative zero passes
// through the integer and gives "0", so it signs like zero.
std::string Numero(double d) {
    // Whole numbers in digits whatever type carried them (a mode may bring an
    // INTEGER as a float); 2^53 keeps every such double exact.
    if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 9007199254740992.0)
        return std::to_string(static_cast<long long>(d));
    // The shortest text of a double needs far fewer than 64 characters, which is why the result's
    // error code is not looked at.
    char b[64];
    const auto r = std::to_chars(b, b + sizeof b, d);
    return std::string(b, r.ptr);
}

// Keeps raw tabs and line breaks free to act as separators. As the backslash is doubled too, a
// text that really holds \N becomes \\N and cannot be taken for a null.
std::string Escapado(std::string_view s) {
    std::string r;
    r.reserve(s.size());
    for (const char c : s) {
        switch (c) {
            case '\\': r += "\\\\"; break;
            case '\t': r += "\\t"; break;
            case '\n': r += "\\n"; break;
            case '\r': r += "\\r"; break;
            default: r += c;
        }
    }
    return r;
}

std::string TextoValor(const Valor& v) {
    struct V {
        std::string operator()(std::monostate) const { return "\\N"; }
        std::string operator()(int64_t i) const { return std::to_string(i); }
        std::string operator()(double d) const { return Numero(d); }
        std::string operator()(const std::string& s) const { return Escapado(s); }
        std::string operator()(Data d) const { return FormatarDataISO(d); }
        std::string operator()(DataHora d) const {
            const DataCivil c = Civil(DataDeDataHora(d));
            char b[40];
            std::snprintf(b, sizeof b, "%04d-%02d-%02d %07d", c.ano, c.mes, c.dia, HoraDeDataHora(d).decimilesimos);
            return b;
        }
        std::string operator()(Hora h) const { return std::to_string(h.decimilesimos); }
    };
    return std::visit(V{}, v.Bruto());
}

// Each row's line, with the key it is named by (the branch for results).
std::vector<std::pair<std::string, std::string>> Linhas(const LinhasDoTrimestre& l, std::string_view tabela,
                                                        std::string_view colunaChave) {
    // Sorts column positions and not the columns, so the values of each row can still be reached
    // by their original index.
    std::vector<size_t> ordem(l.colunas.size());
    for (size_t i = 0; i < ordem.size(); ++i) ordem[i] = i;
    std::sort(ordem.begin(), ordem.end(), [&](size_t a, size_t b) { return l.colunas[a] < l.colunas[b]; });
    std::vector<std::pair<std::string, std::string>> r;
    for (const auto& linha : l.linhas) {
        std::string texto(tabela), chave;
        for (const size_t i : ordem) {
            texto += '\t' + l.colunas[i] + '=' + TextoValor(linha[i]);
            // A null key gives an empty name, the same as an empty text.
            if (l.colunas[i] == colunaChave) chave = linha[i].Nulo() ? std::string() : linha[i].ComoTexto();
        }
        r.emplace_back(std::move(chave), texto + '\n');
    }
    // Identical rows are kept side by side, so a duplicated row changes the digest.
    std::sort(r.begin(), r.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    return r;
}

constexpr std::string_view kResultados = "QUODREL";
}  // namespace

// Each line starts with its table's name, so equal values in two tables still give different text.
// A table with no rows adds nothing.
std::string TextoCanonico(const LinhasDoTrimestre& resultados, const LinhasDoTrimestre& limites,
                          const LinhasDoTrimestre& pesos) {
    std::string r;
    for (const auto& [l, tabela] : {std::pair{&resultados, kResultados}, std::pair{&limites, central::kTabelaLimites},
                                    std::pair{&pesos, central::kTabelaPesos}})
        for (const auto& [chave, linha] : Linhas(*l, tabela, tabela == kResultados ? "FILIAL" : ""))
            r += linha;
    return r;
}

std::string Sha256Hex(std::string_view texto) {
    unsigned char d[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    // EVP_Digest returns 1 on success and sets n to the digest's length, 32 bytes for SHA-256,
    // hence 64 hexadecimal digits.
    if (EVP_Digest(texto.data(), texto.size(), d, &n, EVP_sha256(), nullptr) != 1)
        throw EErroQuodrel(TipoErro::DataSet, "Não foi possível calcular a assinatura do trimestre.");
    static const char* const hex = "0123456789abcdef";
    std::string r;
    for (unsigned int i = 0; i < n; ++i) {
        // High half first: the byte 0xA3 becomes "a3".
        r += hex[d[i] >> 4];
        r += hex[d[i] & 0xF];
    }
    return r;
}

AssinaturaTrimestre AssinarTrimestre(const LinhasDoTrimestre& resultados, const LinhasDoTrimestre& limites,
                                     const LinhasDoTrimestre& pesos) {
    AssinaturaTrimestre a{Sha256Hex(TextoCanonico(resultados, limites, pesos)), {}};
    // A branch's rows (one, unless the table lost its key) digested together.
    std::map<std::string, std::string> filiais;
    // The lines come sorted by text, so a branch with two rows has them joined in the same order
    // each time.
    for (const auto& [chave, linha] : Linhas(resultados, kResultados, "FILIAL")) filiais[chave] += linha;
    for (const auto& [filial, texto] : filiais)
        a.partes += std::string(kResultados) + '\t' + Escapado(filial) + '\t' + Sha256Hex(texto) + '\n';
    // A table with no rows still gets a part, the digest of an empty text, so emptying it shows as
    // a change and not as a missing part.
    for (const auto& [l, tabela] : {std::pair{&limites, central::kTabelaLimites}, std::pair{&pesos, central::kTabelaPesos}}) {
        std::string texto;
        for (const auto& [chave, linha] : Linhas(*l, tabela, "")) texto += linha;
        a.partes += std::string(tabela) + "\t\t" + Sha256Hex(texto) + '\n';
    }
    return a;
}

namespace {
// (table, key) -> digest
std::map<std::pair<std::string, std::string>, std::string> LerPartes(std::string_view s) {
    std::map<std::pair<std::string, std::string>, std::string> r;
    size_t i = 0;
    while (i < s.size()) {
        size_t fim = s.find('\n', i);
        if (fim == std::string_view::npos) fim = s.size();
        const std::string_view linha = s.substr(i, fim - i);
        // In "QUODREL\tCADORIM\tab12" the tabs stand at 7 and 15, which gives the key (QUODREL,
        // CADORIM) and the digest ab12. A line with fewer than two tabs is skipped. Tabs inside a
        // branch name were escaped when written, so they cannot split it.
        const size_t a = linha.find('\t'), b = a == std::string_view::npos ? a : linha.find('\t', a + 1);
        if (b != std::string_view::npos)
            r[{std::string(linha.substr(0, a)), std::string(linha.substr(a + 1, b - a - 1))}] =
                std::string(linha.substr(b + 1));
        i = fim + 1;
    }
    return r;
}

std::string NomeParte(const std::pair<std::string, std::string>& p) {
    if (p.first == kResultados) return "filial " + p.second;
    if (p.first == central::kTabelaLimites) return "limites das faixas (" + p.first + ")";
    if (p.first == central::kTabelaPesos) return "pesos e salários (" + p.first + ")";
    return p.first;
}
}  // namespace

// The first pass finds parts changed or gone, the second those that are new. The maps are ordered,
// so branches come out by name. With no stored parts, everything present now is reported as added.
std::vector<std::string> DiferencasAssinatura(std::string_view partesGravadas, std::string_view partesAgora) {
    const auto antes = LerPartes(partesGravadas), agora = LerPartes(partesAgora);
    std::vector<std::string> filiais, tabelas;
    for (const auto& [parte, digest] : antes) {
        auto& r = parte.first == kResultados ? filiais : tabelas;
        const auto it = agora.find(parte);
        if (it == agora.end()) r.push_back(NomeParte(parte) + (parte.first == kResultados ? " (excluída)" : ""));
        else if (it->second != digest) r.push_back(NomeParte(parte));
    }
    for (const auto& [parte, digest] : agora)
        if (!antes.count(parte)) (parte.first == kResultados ? filiais : tabelas).push_back(NomeParte(parte) + " (acrescentada)");
    // The branches first, then the tables.
    filiais.insert(filiais.end(), tabelas.begin(), tabelas.end());
    return filiais;
}

}  // namespace quodrel
