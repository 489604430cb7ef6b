#pragma once
// A list of text lines that tells its owner when it changes, as the SQL
// property of a query and the Params of a connection need.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace quodrel {

class TStrings {
public:
    void Clear();
    void Add(std::string linha);
    // Replaces every line at once: one change, however many lines.
    void SetText(std::string_view texto);
    void Assign(const TStrings& outra);
    // Every line followed by CR LF, as the platform renders a list.
    std::string Text() const;
    // The lines joined by single line feeds, without a trailing one.
    std::string Juntas() const;

    size_t Count() const { return linhas_.size(); }
    const std::string& operator[](size_t i) const { return linhas_[i]; }
    const std::vector<std::string>& Linhas() const { return linhas_; }

    // Value of the first "name=value" line whose name matches, ignoring case.
    std::string Values(std::string_view nome) const;

    void BeginUpdate() { ++atualizando_; }
    void EndUpdate();

    std::function<void()> OnChange;

private:
    void Mudou();
    std::vector<std::string> linhas_;
    int atualizando_ = 0;
    bool pendente_ = false;
};

}  // namespace quodrel
