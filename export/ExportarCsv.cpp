#include <charconv>
#include <functional>
#include <cmath>
#include <string>
#include <string_view>

#include "ExportarRanking.h"
#include "NumeroCsv.h"

namespace quodrel {

namespace {

// Quoted when it holds a separator, a quote or a line break; a text that a
// spreadsheet would take for a formula is kept as text by a leading apostrophe.
void CampoTexto(std::string_view s, std::string& saida) {
    const bool formula =
        !s.empty() && (s[0] == '=' || s[0] == '+' || s[0] == '-' || s[0] == '@' || s[0] == '\t' || s[0] == '\r');
    const bool aspas = s.find_first_of(";\"\r\n") != std::string_view::npos;
    if (aspas) saida += '"';
    if (formula) saida += '\'';
    for (const char c : s) {
        if (c == '"') saida += '"';
        saida += c;
    }
    if (aspas) saida += '"';
}

void Celula(const Valor& v, std::string& saida) {
    if (v.Nulo()) return;
    if (v.Inteiro()) {
        char buf[24];
        saida.append(buf, std::to_chars(buf, buf + sizeof buf, v.ComoInteiro()).ptr);
    } else if (v.Real()) {
        NumeroCsv(v.ComoReal(), saida);
    } else if (v.Texto()) {
        CampoTexto(v.TextoBruto(), saida);
    } else {
        CampoTexto(v.ComoTexto(), saida);
    }
}

}  // namespace

void NumeroCsv(double v, std::string& saida) {
    if (!std::isfinite(v)) return;  // no spreadsheet reads it; the results never hold one
    if (v == 0) {
        saida += '0';  // and never "-0"
        return;
    }
    // Rounded once to the significant digits kept: "d.ddddddddddddde±x".
    constexpr int kDigitos = 14;
    char buf[32];
    const char* fim = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, kDigitos - 1).ptr;
    const std::string_view texto(buf, static_cast<size_t>(fim - buf));
    const size_t e = texto.find('e');
    const bool negativo = texto[0] == '-';
    std::string digitos;
    for (size_t i = negativo ? 1 : 0; i < e; ++i)
        if (texto[i] != '.') digitos += texto[i];
    while (digitos.size() > 1 && digitos.back() == '0') digitos.pop_back();
    int expoente = 0;
    std::from_chars(texto.data() + e + (texto[e + 1] == '+' ? 2 : 1), texto.data() + texto.size(), expoente);
    // Plain digits, never an exponent, with the comma a Brazilian spreadsheet
    // reads as the decimal separator.
    if (negativo) saida += '-';
    const int n = static_cast<int>(digitos.size());
    if (expoente < 0) {
        saida += "0,";
        saida.append(static_cast<size_t>(-expoente - 1), '0');
        saida += digitos;
    } else if (expoente + 1 >= n) {
        saida += digitos;
        saida.append(static_cast<size_t>(expoente + 1 - n), '0');
    } else {
        saida.append(digitos, 0, static_cast<size_t>(expoente + 1));
        saida += ',';
        saida.append(digitos, static_cast<size_t>(expoente + 1));
    }
}

namespace {

// The header, then every row's values as valor(r, c) gives them, handed to
// escrever in blocks of lines: what is held is one block, whatever the rows.
template <class ValorDe>
void Escrever(const std::vector<ColunaRanking>& colunas, int linhas, const ValorDe& valor,
              const std::function<void(std::string_view)>& escrever) {
    constexpr size_t kBloco = 64 * 1024;
    std::string bloco = "\xEF\xBB\xBF";
    bloco.reserve(kBloco + 4096);
    for (size_t c = 0; c < colunas.size(); ++c) {
        if (c) bloco += ';';
        CampoTexto(colunas[c].legenda.toStdString(), bloco);
    }
    bloco += "\r\n";
    for (int r = 0; r < linhas; ++r) {
        for (int c = 0; c < static_cast<int>(colunas.size()); ++c) {
            if (c) bloco += ';';
            Celula(valor(r, c), bloco);
        }
        bloco += "\r\n";
        if (bloco.size() >= kBloco) {
            escrever(bloco);
            bloco.clear();
        }
    }
    if (!bloco.empty()) escrever(bloco);
}

}  // namespace

void EscreverCsv(const VisaoRanking& visao, const std::function<void(std::string_view)>& escrever) {
    Escrever(visao.Colunas(), visao.Linhas(), [&](int r, int c) -> const Valor& { return visao.ValorDe(r, c); },
             escrever);
}

std::string TextoCsv(const TabelaRanking& tabela) {
    static const Valor kNulo;
    std::string csv;
    Escrever(
        tabela.colunas, static_cast<int>(tabela.linhas.size()),
        [&](int r, int c) -> const Valor& {
            const auto& linha = tabela.linhas[static_cast<size_t>(r)];
            return static_cast<size_t>(c) < linha.size() ? linha[static_cast<size_t>(c)].valor : kNulo;
        },
        [&](std::string_view bytes) { csv += bytes; });
    return csv;
}

}  // namespace quodrel
