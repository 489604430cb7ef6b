/*
 * Splits SQL scripts into statements and runs them on a newly created database. A scanner copies
 * the text into the current statement and cuts it at the separator in force; SET TERM is consumed
 * here, being a command of script tools that the engine does not know. A central database gets its
 * own script first, then those of kScriptsAtualizaveis, the list the update works from as well.
 */
#include "CriarBanco.h"

#include <vector>

#include "AtualizacaoEsquema.h"
#include "data/Texto.h"
#include "schema/ScriptsSql.h"

namespace quodrel::schema {

namespace {
// "SET TERM x y": the new separator x, when the statement is one.
bool SeparadorNovo(const std::string& comando, std::string& separador) {
    const std::string t = Maiusculas(Aparar(comando));
    if (t.rfind("SET TERM", 0) != 0) return false;
    // The 8 is the length of "SET TERM". With ";" in force, "SET TERM ^ ;" arrives here as "SET
    // TERM ^" and leaves "^".
    const std::string resto = Aparar(Aparar(comando).substr(8));
    if (resto.empty() || resto.find_first_of(" \t\r\n") != std::string::npos) return false;
    separador = resto;
    return true;
}
}  // namespace

std::vector<std::string> ComandosDoScript(std::string_view script) {
    std::vector<std::string> r;
    std::string atual, separador = ";";
    auto fechar = [&] {
        // SeparadorNovo goes first, since it both recognises the statement and changes separador.
        // Blank statements are dropped, so a separator at the very end adds nothing.
        if (!SeparadorNovo(atual, separador) && !Aparar(atual).empty()) r.push_back(Aparar(atual));
        atual.clear();
    };
    size_t i = 0;
    while (i < script.size()) {
        const char c = script[i];
        // The line break itself is left to be copied, which keeps the words on either side of the
        // comment apart.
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
                    // A doubled quote is part of the text: in 'A'';B' the literal goes on past it
                    // and the ";" does not cut.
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
        // "SET TERM x ;" ends at the separator in force before it.
        if (script.compare(i, separador.size(), separador) == 0) {
            fechar();
            i += separador.size();
            continue;
        }
        atual += c;
        ++i;
    }
    // The last statement needs no separator after it.
    fechar();
    return r;
}

std::string_view ScriptCentral() { return kScriptCentral; }
std::string_view ScriptHistorico() { return kScriptHistorico; }
std::string_view ScriptOcupacao() { return kScriptOcupacao; }
std::string_view ScriptFilial() { return kScriptFilial; }

void ExecutarScript(isc::Conexao& conexao, std::string_view script) {
    for (const auto& sql : ComandosDoScript(script)) {
        // Each statement has its own transaction, so the next can count on what it created. When
        // one fails, those before it stay committed.
        auto tr = isc::Transacao::Iniciar(conexao);
        auto cmd = isc::Comando::Preparar(conexao, tr, sql);
        cmd.Executar(tr, {});
        tr.Confirmar();
    }
}

void CriarBancoCentral(const std::string& caminho, const isc::Credenciais& c) {
    auto cx = isc::Conexao::Criar(caminho, c);
    ExecutarScript(cx, ScriptCentral());
    for (const ScriptAtualizavel& s : kScriptsAtualizaveis) ExecutarScript(cx, s.script);
}

void CriarBancoFilial(const std::string& caminho, const isc::Credenciais& c) {
    auto cx = isc::Conexao::Criar(caminho, c);
    ExecutarScript(cx, ScriptFilial());
}

}  // namespace quodrel::schema
