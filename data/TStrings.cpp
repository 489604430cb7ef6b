/*
 * Keeps a list of lines and reports changes through OnChange. Each mutator edits the lines first
 * and then calls Mudou, which notifies at once or, inside BeginUpdate, only marks a change as
 * pending. The EndUpdate that closes the outermost block sends one notice for all of them.
 */
#include "TStrings.h"

#include "Texto.h"

namespace quodrel {

void TStrings::Mudou() {
    if (atualizando_ > 0) {
        pendente_ = true;
        return;
    }
    if (OnChange) OnChange();
}

void TStrings::EndUpdate() {
    // An unmatched EndUpdate does nothing. The pending mark is cleared before the callback, which
    // may open and close a block of its own.
    if (atualizando_ > 0 && --atualizando_ == 0 && pendente_) {
        pendente_ = false;
        if (OnChange) OnChange();
    }
}

void TStrings::Clear() {
    linhas_.clear();
    Mudou();
}

void TStrings::Add(std::string linha) {
    linhas_.push_back(std::move(linha));
    Mudou();
}

// CR, LF and CR LF each end one line: "a\r\n\nb" gives "a", "" and "b", while "a\n" gives just
// "a". The new list is built aside, so the text may be a view into the current lines.
void TStrings::SetText(std::string_view texto) {
    std::vector<std::string> novas;
    size_t i = 0;
    std::string atual;
    while (i < texto.size()) {
        const char c = texto[i];
        if (c == '\r' || c == '\n') {
            novas.push_back(std::move(atual));
            atual.clear();
            if (c == '\r' && i + 1 < texto.size() && texto[i + 1] == '\n') ++i;
        } else {
            atual += c;
        }
        ++i;
    }
    if (!atual.empty()) novas.push_back(std::move(atual));
    linhas_ = std::move(novas);
    Mudou();
}

void TStrings::Assign(const TStrings& outra) {
    linhas_ = outra.linhas_;
    Mudou();
}

std::string TStrings::Text() const {
    std::string s;
    for (const auto& l : linhas_) {
        s += l;
        s += "\r\n";
    }
    return s;
}

std::string TStrings::Juntas() const {
    std::string s;
    for (size_t i = 0; i < linhas_.size(); ++i) {
        if (i) s += '\n';
        s += linhas_[i];
    }
    return s;
}

std::string TStrings::Values(std::string_view nome) const {
    for (const auto& l : linhas_) {
        // Only the first "=" splits, so "k=a=b" yields "a=b". A missing name and an empty value
        // both return an empty string.
        const auto p = l.find('=');
        if (p == std::string::npos) continue;
        if (IguaisSemCaixa(std::string_view(l).substr(0, p), nome)) return l.substr(p + 1);
    }
    return {};
}

}  // namespace quodrel
