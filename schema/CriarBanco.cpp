#include "CriarBanco.h"

#include <vector>

#include "data/Texto.h"
#include "schema/ScriptsSql.h"

namespace quodrel::schema {

namespace {
std::vector<std::string> Comandos(std::string_view script) {
    std::vector<std::string> r;
    std::string atual;
    size_t i = 0;
    while (i < script.size()) {
        const char c = script[i];
        if (c == '-' && i + 1 < script.size() && script[i + 1] == '-') {
            while (i < script.size() && script[i] != '\n') ++i;
            continue;
        }
        if (c == '\'' || c == '"') {
            atual += c;
            ++i;
            while (i < script.size()) {
                atual += script[i];
                if (script[i] == c) {
                    if (i + 1 < script.size() && script[i + 1] == c) {
                        atual += c;
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                ++i;
            }
            continue;
        }
        if (c == ';') {
            if (!Aparar(atual).empty()) r.push_back(Aparar(atual));
            atual.clear();
        } else {
            atual += c;
        }
        ++i;
    }
    if (!Aparar(atual).empty()) r.push_back(Aparar(atual));
    return r;
}
}  // namespace

std::string_view ScriptCentral() { return kScriptCentral; }
std::string_view ScriptHistorico() { return kScriptHistorico; }
std::string_view ScriptFilial() { return kScriptFilial; }

void ExecutarScript(isc::Conexao& conexao, std::string_view script) {
    for (const auto& sql : Comandos(script)) {
        auto tr = isc::Transacao::Iniciar(conexao);
        auto cmd = isc::Comando::Preparar(conexao, tr, sql);
        cmd.Executar(tr, {});
        tr.Confirmar();
    }
}

void CriarBancoCentral(const std::string& caminho, const isc::Credenciais& c) {
    auto cx = isc::Conexao::Criar(caminho, c);
    ExecutarScript(cx, ScriptCentral());
    ExecutarScript(cx, ScriptHistorico());
}

bool TemHistorico(isc::Conexao& conexao) {
    auto tr = isc::Transacao::Iniciar(conexao);
    auto cmd = isc::Comando::Preparar(conexao, tr,
                                      "SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'QUODREL_HISTORICO'");
    cmd.Executar(tr, {});
    std::vector<Valor> linha;
    const bool tem = cmd.Buscar(linha) && !linha.empty() && linha[0].ComoInteiro() > 0;
    cmd.FecharCursor();
    tr.Confirmar();
    return tem;
}

bool AtualizarBancoCentral(isc::Conexao& conexao) {
    if (TemHistorico(conexao)) return false;
    ExecutarScript(conexao, ScriptHistorico());
    return true;
}

void CriarBancoFilial(const std::string& caminho, const isc::Credenciais& c) {
    auto cx = isc::Conexao::Criar(caminho, c);
    ExecutarScript(cx, ScriptFilial());
}

}  // namespace quodrel::schema
