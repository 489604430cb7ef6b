#include "ParametrosJson.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "scoring/Catalogo.h"
#include "scoring/MoedaFixa.h"

namespace quodrel {

namespace {

using Json = nlohmann::ordered_json;

constexpr const char* kModificadores = "MODIFICADORES";

// Whole numbers are written without a fraction ("100", not "100.0").
Json Numero(double v) {
    if (std::trunc(v) == v && std::fabs(v) <= 9007199254740992.0) return Json(static_cast<int64_t>(v));
    return Json(v);
}

template <size_t N>
Json Lista(const std::array<double, N>& a) {
    Json j = Json::array();
    for (const double v : a) j.push_back(Numero(v));
    return j;
}

// "VARIEDADE e LINHAS": the keys that keep modifiers, as a sentence names them.
std::string ChavesComModificadores() {
    std::string r;
    for (size_t i = 0; i < kChavesComModificadores.size(); ++i) {
        if (i) r += i + 1 == kChavesComModificadores.size() ? " e " : ", ";
        r += kChavesComModificadores[i];
    }
    return r;
}

[[noreturn]] void Erro(const std::string& caminho, const std::string& oque) {
    throw ErroArquivoParametros(caminho + ": " + oque);
}

double LerNumero(const Json& j, const std::string& caminho) {
    if (!j.is_number()) Erro(caminho, "não é um número");
    const auto m = MoedaDeReal(j.get<double>());
    if (!m) Erro(caminho, "número fora da faixa de quatro decimais");
    return RealDeMoeda(*m);
}

template <size_t N>
void LerLista(const Json& j, const std::string& caminho, std::array<double, N>& destino) {
    if (!j.is_array()) Erro(caminho, "não é uma lista");
    destino.fill(0);
    if (j.empty()) return;
    if (j.size() != N)
        Erro(caminho, "lista de " + std::to_string(j.size()) + " números, deveriam ser " + std::to_string(N));
    for (size_t i = 0; i < N; ++i) destino[i] = LerNumero(j[i], caminho + "[" + std::to_string(i) + "]");
}

}  // namespace

std::string ParametrosParaJson(int trimestre, int ano, const ParametrosArmazenados& p) {
    Json raiz = Json::object();
    raiz["trimestre"] = trimestre;
    raiz["ano"] = ano;
    Json limites = Json::object();
    for (size_t k = 0; k < kChavesLimites.size(); ++k) {
        if (!p.limites[k]) continue;
        Json chave = Json::object();
        for (const ColunaLimite& c : kColunasLimites) chave[std::string(c.coluna)] = Numero(p.limites[k]->limites.*c.membro);
        chave[kModificadores] = Lista(p.limites[k]->modificadores);
        limites[std::string(kChavesLimites[k])] = chave;
    }
    raiz["limites"] = limites;
    raiz["pesos"] = p.pesos ? Lista(p.pesos->peso) : Json::array();
    raiz["variacoes"] = p.pesos ? Lista(p.pesos->variacao) : Json::array();
    raiz["salarios"] = p.pesos ? Lista(p.pesos->salario) : Json::array();
    return raiz.dump(2) + "\n";
}

TParametrosTrimestre ParametrosDeJson(std::string_view texto) {
    Json raiz;
    try {
        raiz = Json::parse(texto.begin(), texto.end());
    } catch (const Json::parse_error& e) {
        throw ErroArquivoParametros(std::string("não é JSON válido: ") + e.what());
    }
    if (!raiz.is_object()) Erro("(raiz)", "não é um objeto");
    TParametrosTrimestre p;
    for (const auto& [nome, valor] : raiz.items()) {
        if (nome == "trimestre" || nome == "ano") {
            if (!valor.is_number_integer()) Erro(nome, "não é um número inteiro");
        } else if (nome == "pesos") {
            LerLista(valor, nome, p.peso);
        } else if (nome == "variacoes") {
            LerLista(valor, nome, p.variacao);
        } else if (nome == "salarios") {
            LerLista(valor, nome, p.salario);
        } else if (nome == "limites") {
            if (!valor.is_object()) Erro(nome, "não é um objeto");
            for (const auto& [chave, campos] : valor.items()) {
                const std::string caminho = "limites." + chave;
                const int k = IndiceChave(chave);
                if (k < 0) Erro(caminho, "chave desconhecida");
                if (!campos.is_object()) Erro(caminho, "não é um objeto");
                TLimitesIndicador& l = p.limites[static_cast<size_t>(k)];
                for (const ColunaLimite& c : kColunasLimites) {
                    const std::string coluna(c.coluna);
                    if (!campos.contains(coluna)) Erro(caminho + "." + coluna, "falta o valor");
                    l.*c.membro = LerNumero(campos.at(coluna), caminho + "." + coluna);
                }
                for (const auto& [campo, v] : campos.items()) {
                    bool conhecido = campo == kModificadores;
                    for (const ColunaLimite& c : kColunasLimites) conhecido = conhecido || campo == c.coluna;
                    if (!conhecido) Erro(caminho + "." + campo, "chave desconhecida");
                }
                if (!campos.contains(kModificadores)) continue;
                std::array<double, kNumModificadoresGuardados> m{};
                LerLista(campos.at(kModificadores), caminho + "." + kModificadores, m);
                const int im = IndiceModificadores(chave);
                if (im >= 0) {
                    p.modificadores[static_cast<size_t>(im)] = m;
                } else {
                    // A save writes 0 there: a value would be lost without a word.
                    for (const double v : m)
                        if (v != 0)
                            Erro(caminho + "." + kModificadores,
                                 "só " + ChavesComModificadores() + " guardam modificadores; nos outros devem ser 0");
                }
            }
        } else {
            Erro(nome, "chave desconhecida");
        }
    }
    return p;
}

}  // namespace quodrel
