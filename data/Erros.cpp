/*
 * Reads and rewrites errors for the code that handles them. LinhasDaRecusa splits a refusal's
 * message into clean lines, in which the two lookups search for a named exception.
 * RelancarComAcrescimo, which also does the work of RelancarComPrefixo, raises the current error
 * again with a longer message and needs an exception being handled when it is called.
 */
#include "Erros.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <typeinfo>
#include <vector>

namespace quodrel {

// typeid on the reference gives the object's real class, so a quodrel::EErroPacote caught as
// std::exception yields "EErroPacote".
std::string NomeTipoErro(const std::exception& e) {
    const char* bruto = typeid(e).name();
    int status = 0;
    // The demangled name comes from malloc, hence std::free as the deleter.
    std::unique_ptr<char, void (*)(void*)> nome(abi::__cxa_demangle(bruto, nullptr, nullptr, &status),
                                                std::free);
    std::string s = status == 0 && nome ? nome.get() : bruto;
    // The log names the kind, not the namespace it lives in.
    if (const auto p = s.rfind("::"); p != std::string::npos) s = s.substr(p + 2);
    return s;
}

namespace {
// The lines of a database's or web server's refusal, without the client's
// leading dashes; nothing for any other error.
std::vector<std::string_view> LinhasDaRecusa(const std::exception& e) {
    // The views point into e's own message and are valid only while e lives.
    std::vector<std::string_view> r;
    if (!dynamic_cast<const EErroBancoDados*>(&e) && !dynamic_cast<const EErroServidorWeb*>(&e)) return r;
    const std::string_view m = e.what();
    size_t i = 0;
    while (i <= m.size()) {
        // CR and LF each end a line, so CR LF yields an empty one between, dropped below. "-
        // EX_A\r\n- Texto" becomes "EX_A" and "Texto".
        size_t fim = m.find_first_of("\r\n", i);
        if (fim == std::string_view::npos) fim = m.size();
        std::string_view linha = m.substr(i, fim - i);
        while (!linha.empty() && (linha.front() == '-' || linha.front() == ' ')) linha.remove_prefix(1);
        while (!linha.empty() && linha.back() == ' ') linha.remove_suffix(1);
        if (!linha.empty()) r.push_back(linha);
        i = fim + 1;
    }
    return r;
}
}  // namespace

bool EhExcecaoNomeada(const std::exception& e, std::string_view nome) {
    const auto linhas = LinhasDaRecusa(e);
    // The whole line must equal nome, case included; a name inside a longer sentence does not
    // count.
    return std::find(linhas.begin(), linhas.end(), nome) != linhas.end();
}

std::string TextoExcecaoNomeada(const std::exception& e, std::string_view nome) {
    const auto linhas = LinhasDaRecusa(e);
    const auto it = std::find(linhas.begin(), linhas.end(), nome);
    // A name on the last line has no text after it and also gives an empty result.
    if (it == linhas.end() || it + 1 == linhas.end()) return {};
    return std::string(*(it + 1));
}

void RelancarComPrefixo(const std::string& prefixo, TipoErro fallback) { RelancarComAcrescimo(prefixo, {}, fallback); }

// Handlers are tried in order, so the specific classes must stay before EErroQuodrel, and that
// before std::exception; otherwise the error would lose its class and its codes.
void RelancarComAcrescimo(const std::string& prefixo, const std::string& sufixo, TipoErro fallback) {
    try {
        // Brings back the exception in hand to find its type; with none being handled, this ends
        // the program.
        throw;
    } catch (const EErroBancoDados& e) {
        // This constructor carries over the codes, context, reason and object name; only the
        // message changes.
        throw EErroBancoDados(e, prefixo + e.what() + sufixo);
    } catch (const EErroTransporte& e) {
        throw EErroTransporte(prefixo + e.what() + sufixo, e.StatusHttp());
    } catch (const EErroServidorWeb& e) {
        throw EErroServidorWeb(prefixo + e.what() + sufixo);
    } catch (const EErroPacote& e) {
        throw EErroPacote(prefixo + e.what() + sufixo);
    } catch (const EErroDataSet& e) {
        throw EErroDataSet(prefixo + e.what() + sufixo);
    } catch (const EErroValor& e) {
        throw EErroValor(prefixo + e.what() + sufixo);
    } catch (const EErroAritmetico& e) {
        throw EErroAritmetico(prefixo + e.what() + sufixo);
    } catch (const EErroColeta& e) {
        throw EErroColeta(prefixo + e.what() + sufixo);
    } catch (const EErroCancelado&) {
        // A cancellation is nobody's failure: it goes on as it is.
        throw;
    } catch (const EErroArquivo& e) {
        throw EErroArquivo(prefixo + e.what() + sufixo);
    } catch (const EErroEntrada& e) {
        throw EErroEntrada(prefixo + e.what() + sufixo);
    } catch (const EErroUso& e) {
        throw EErroUso(prefixo + e.what() + sufixo);
    } catch (const EErroOcupado& e) {
        throw EErroOcupado(prefixo + e.what() + sufixo);
    } catch (const EErroFechado& e) {
        throw EErroFechado(prefixo + e.what() + sufixo);
    } catch (const EErroQuodrel& e) {
        // Reached by an error whose class has no handler above: its kind survives, but it leaves
        // as a plain EErroQuodrel.
        throw EErroQuodrel(e.Tipo(), prefixo + e.what() + sufixo);
    } catch (const std::exception& e) {
        // Coleta gets its own class, so that handlers for EErroColeta catch it; other fallbacks
        // are told apart by Tipo() alone.
        if (fallback == TipoErro::Coleta) throw EErroColeta(prefixo + e.what() + sufixo);
        throw EErroQuodrel(fallback, prefixo + e.what() + sufixo);
    }
}

}  // namespace quodrel
