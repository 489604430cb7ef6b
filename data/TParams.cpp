/*
 * Rewrites SQL with ":name" markers into the "?" form a prepared statement takes, and finds
 * parameters by name. AnalisarParametros scans the text once and emits one name for each "?", so
 * the order of the names is the order of the values. A name used twice gives two entries, and a
 * lookup reaches the first of them.
 */
#include "TParams.h"

#include "Erros.h"
#include "Texto.h"

namespace quodrel {

// The pointer aims into the vector, so a later Add or Clear can leave it dangling.
TParam* TParams::FindParam(std::string_view nome) {
    for (auto& p : itens_)
        if (IguaisSemCaixa(p.Name(), nome)) return &p;
    return nullptr;
}

TParam& TParams::ParamByName(std::string_view nome) {
    if (auto* p = FindParam(nome)) return *p;
    throw EErroDataSet("Parâmetro '" + std::string(nome) + "' não encontrado");
}

namespace {
// Bytes from 0x80 up count, so an accented name stays whole; the cast matters where char is
// signed.
bool CaractereDeNome(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '$' ||
           static_cast<unsigned char>(c) >= 0x80;
}
}  // namespace

// "a=:x and b=':y'" gives "a=? and b=':y'" with the single name "x". An unclosed quote or comment
// runs to the end of the text.
SqlAnalisado AnalisarParametros(std::string_view sql) {
    SqlAnalisado r;
    r.posicional.reserve(sql.size());
    size_t i = 0;
    const size_t n = sql.size();
    while (i < n) {
        const char c = sql[i];
        if (c == '\'' || c == '"') {
            // A literal or quoted identifier, with its doubled quotes.
            const size_t ini = i++;
            while (i < n) {
                if (sql[i] == c) {
                    if (i + 1 < n && sql[i + 1] == c) {
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                ++i;
            }
            r.posicional.append(sql.substr(ini, i - ini));
        } else if (c == '-' && i + 1 < n && sql[i + 1] == '-') {
            const size_t ini = i;
            while (i < n && sql[i] != '\n') ++i;
            r.posicional.append(sql.substr(ini, i - ini));
        } else if (c == '/' && i + 1 < n && sql[i + 1] == '*') {
            const size_t fim = sql.find("*/", i + 2);
            const size_t ate = fim == std::string_view::npos ? n : fim + 2;
            r.posicional.append(sql.substr(i, ate - i));
            i = ate;
        } else if (c == ':' && i + 1 < n && CaractereDeNome(sql[i + 1])) {
            size_t j = i + 1;
            while (j < n && CaractereDeNome(sql[j])) ++j;
            r.nomes.emplace_back(sql.substr(i + 1, j - i - 1));
            r.posicional += '?';
            i = j;
        } else {
            r.posicional += c;
            ++i;
        }
    }
    return r;
}

}  // namespace quodrel
