#pragma once
// Reads an ini file the way the Windows profile functions do: sections and
// keys without regard to case, values trimmed, the first occurrence wins,
// a missing file or key gives the default.
#include <map>
#include <string>

namespace quodrel {

class LeitorIni {
public:
    explicit LeitorIni(const std::string& caminho);

    std::string LerTexto(const std::string& secao, const std::string& chave, const std::string& padrao) const;
    // Decimal, or hexadecimal written with $ or 0x; anything else gives the default.
    int LerInteiro(const std::string& secao, const std::string& chave, int padrao) const;
    // True for an integer other than 0; false for 0 or a value that is no integer.
    bool LerBooleano(const std::string& secao, const std::string& chave, bool padrao) const;

private:
    std::map<std::string, std::map<std::string, std::string>> secoes_;
};

// The host's ini file. Its place is a setting: QUODREL_KIV_INI when set,
// otherwise the host's fixed path.
std::string CaminhoIniPadrao();

}  // namespace quodrel
