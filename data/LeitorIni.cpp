/*
 * Loads the whole ini once, in the constructor, into a map of sections to keys, and answers every
 * lookup from memory without reading the disk again. Section and key names are uppercased both
 * when stored and when looked up, so the two sides must keep using the same function. LerInteiro
 * and LerBooleano build on LerTexto and pass it an empty default, so a missing key and an empty
 * value look alike to them.
 */
#include "LeitorIni.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "Texto.h"

namespace quodrel {

LeitorIni::LeitorIni(const std::string& caminho) {
    std::ifstream f(caminho, std::ios::binary);
    if (!f) return;
    std::stringstream ss;
    ss << f.rdbuf();
    std::string conteudo = ss.str();
    // Dropped before the lines are split, or the mark would sit in front of a '[' on the first
    // line and that section would not be recognised.
    if (ComecaCom(conteudo, "\xEF\xBB\xBF")) conteudo.erase(0, 3);
    // The host writes its ini in the ANSI code page.
    if (!Utf8Valido(conteudo)) conteudo = Win1252ParaUtf8(conteudo);
    std::istringstream linhas(conteudo);
    std::string linha, secao;
    bool temSecao = false;
    while (std::getline(linhas, linha)) {
        const std::string l = Aparar(linha);
        if (l.empty() || l[0] == ';') continue;
        if (l.front() == '[') {
            const auto fim = l.find(']');
            // Without a closing bracket the rest of the line is the name: "[Geral" and "[Geral]"
            // both give GERAL.
            secao = Maiusculas(Aparar(l.substr(1, fim == std::string::npos ? std::string::npos : fim - 1)));
            temSecao = true;
            continue;
        }
        if (!temSecao) continue;
        const auto eq = l.find('=');
        if (eq == std::string::npos) continue;
        const std::string chave = Maiusculas(Aparar(l.substr(0, eq)));
        std::string valor = Aparar(l.substr(eq + 1));
        if (valor.size() >= 2 && ((valor.front() == '"' && valor.back() == '"') ||
                                  (valor.front() == '\'' && valor.back() == '\'')))
            valor = valor.substr(1, valor.size() - 2);
        // A section that appears twice is merged; emplace leaves a key already present untouched.
        secoes_[secao].emplace(chave, valor);
    }
}

std::string LeitorIni::LerTexto(const std::string& secao, const std::string& chave, const std::string& padrao) const {
    const auto s = secoes_.find(Maiusculas(secao));
    if (s == secoes_.end()) return padrao;
    const auto c = s->second.find(Maiusculas(chave));
    return c == s->second.end() ? padrao : c->second;
}

int LeitorIni::LerInteiro(const std::string& secao, const std::string& chave, int padrao) const {
    const std::string v = LerTexto(secao, chave, "");
    if (v.empty()) return padrao;
    size_t i = 0;
    bool negativo = false;
    if (v[i] == '-' || v[i] == '+') negativo = v[i++] == '-';
    int base = 10;
    if (i < v.size() && v[i] == '$') {
        base = 16;
        ++i;
    } else if (i + 1 < v.size() && v[i] == '0' && (v[i + 1] == 'x' || v[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    if (i >= v.size()) return padrao;
    long long r = 0;
    for (; i < v.size(); ++i) {
        const char c = v[i];
        int d;
        if (c >= '0' && c <= '9') d = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f') d = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F') d = c - 'A' + 10;
        else return padrao;
        r = r * base + d;
        // Tested after each digit, so r cannot overflow however long the text is.
        if (r > 0xFFFFFFFFLL) return padrao;
    }
    if (negativo) r = -r;
    if (r < -2147483648LL || r > 2147483647LL) {
        // $FFFFFFFF is 4294967295, above the int range, and is kept as a 32-bit pattern, -1; the
        // same number in decimal gives the default.
        if (base == 16 && r <= 0xFFFFFFFFLL) return static_cast<int>(static_cast<unsigned>(r));
        return padrao;
    }
    return static_cast<int>(r);
}

bool LeitorIni::LerBooleano(const std::string& secao, const std::string& chave, bool padrao) const {
    if (LerTexto(secao, chave, "").empty()) return padrao;
    // A value that is no integer reads as false, whatever the default.
    return LerInteiro(secao, chave, 0) != 0;
}

std::string CaminhoIniPadrao() {
    if (const char* p = std::getenv("QUODREL_KIV_INI"); p && *p) return p;
    return "C:\\KIV\\Bin\\KIV.ini";
}

}  // namespace quodrel
