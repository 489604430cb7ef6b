/*
 * Converts a quarter's parameters to JSON text and back, strictly on the way in. Reading goes from
 * LerArquivo, which bounds what is taken from disk, to Analisar, which parses while a Rastro
 * follows the position, and then to ParametrosDeJson, which hands each section to LerLista or
 * LerLimites. Problems found on the way are thrown through Erro with their JSON path, and
 * ParametrosDeArquivo puts the file name in front. Writing is a plain walk over the stored rows in
 * catalogue order.
 */
#include "ParametrosJson.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <nlohmann/json.hpp>
#include <set>
#include <vector>

#include "scoring/Catalogo.h"
#include "scoring/MoedaFixa.h"

namespace quodrel {

namespace {

using Json = nlohmann::ordered_json;

constexpr const char* kModificadores = "MODIFICADORES";

// Whole numbers are written without a fraction ("100", not "100.0").
Json Numero(double v) {
    // The bound is 2^53, up to which a double holds every whole number exactly; it also keeps
    // infinities and values too large for int64_t away from the cast.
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
        // The last separator is " e " and earlier ones are commas: three keys read "A, B e C".
        if (i) r += i + 1 == kChavesComModificadores.size() ? " e " : ", ";
        r += kChavesComModificadores[i];
    }
    return r;
}

[[noreturn]] void Erro(const std::string& caminho, const std::string& oque) {
    throw ErroArquivoParametros(caminho + ": " + oque);
}

constexpr const char* kFalta = "falta o valor";
constexpr const char* kForaDaFaixa = "número fora da faixa de quatro decimais";

double LerNumero(const Json& j, const std::string& caminho) {
    if (!j.is_number()) Erro(caminho, "não é um número");
    // The trip through the fixed-point type does the rounding, so 1.23456 comes back as 1.2346; an
    // empty result means the number does not fit.
    const auto m = MoedaDeReal(j.get<double>());
    if (!m) Erro(caminho, kForaDaFaixa);
    return RealDeMoeda(*m);
}

template <size_t N>
void LerLista(const Json& j, const std::string& caminho, std::array<double, N>& destino) {
    if (!j.is_array()) Erro(caminho, "não é uma lista");
    // The length is checked before anything is written, but an element that fails later leaves
    // destino partly filled.
    if (j.size() != N)
        Erro(caminho, "lista de " + std::to_string(j.size()) + " números, deveriam ser " + std::to_string(N));
    for (size_t i = 0; i < N; ++i) destino[i] = LerNumero(j[i], caminho + "[" + std::to_string(i) + "]");
}

// Where the parser is, one level per object or array open around it: the
// library keeps the last of a repeated key without a word, and tells a number
// beyond a double's range without saying where it is.
class Rastro {
public:
    // Called by the parser at each event. It returns true so that no value is dropped from the
    // result; its work is to keep niveis_ current and to throw on a repeated key.
    bool operator()(Json::parse_event_t evento, const Json& lido) {
        using E = Json::parse_event_t;
        switch (evento) {
            case E::object_start:
            case E::array_start: niveis_.push_back({evento == E::array_start, 0, {}, {}}); break;
            case E::key: {
                Nivel& n = niveis_.back();
                n.chave = lido.get<std::string>();
                // The key is stored before this test so that Caminho() names the repeated key
                // itself.
                if (!n.chaves.insert(n.chave).second) Erro(Caminho(), "chave repetida");
                break;
            }
            case E::value:
                // The count moves on only after an element is complete, so while one is being read
                // indice is its own position: a bad number in [1, 1e400] is reported at [1].
                if (!niveis_.empty() && niveis_.back().lista) ++niveis_.back().indice;
                break;
            case E::object_end:
            case E::array_end:
                niveis_.pop_back();
                // The object or array just closed was itself an element of the list around it.
                if (!niveis_.empty() && niveis_.back().lista) ++niveis_.back().indice;
                break;
        }
        return true;
    }
    // The member or element being read: "limites.CONCEITO.AZUL", "pesos[3]".
    std::string Caminho() const {
        std::string r;
        for (const Nivel& n : niveis_) {
            // An object whose first key has not been read yet adds nothing to the path.
            if (n.lista) r += "[" + std::to_string(n.indice) + "]";
            else if (!n.chave.empty()) r += (r.empty() ? "" : ".") + n.chave;
        }
        return r.empty() ? "(raiz)" : r;
    }

private:
    struct Nivel {
        bool lista;
        size_t indice;  // elements of a list already read
        std::string chave;
        // Held per object, so the same name may appear in different objects, as AZUL does under
        // each threshold key.
        std::set<std::string> chaves;
    };
    std::vector<Nivel> niveis_;
};

Json Analisar(std::string_view texto) {
    // Declared outside the try, and captured by reference below, so that the handler can still ask
    // where parsing stopped.
    Rastro rastro;
    try {
        return Json::parse(texto.begin(), texto.end(),
                           [&rastro](int, Json::parse_event_t e, Json& j) { return rastro(e, j); });
    } catch (const Json::parse_error& e) {
        throw ErroArquivoParametros(std::string("não é JSON válido: ") + e.what());
    } catch (const Json::out_of_range&) {
        // The one range error of parsing: a number a double cannot hold (1e400).
        Erro(rastro.Caminho(), kForaDaFaixa);
    }
}

void LerLimites(const Json& valor, TParametrosTrimestre& p) {
    if (!valor.is_object()) Erro("limites", "não é um objeto");
    for (const auto& [chave, campos] : valor.items()) {
        const std::string caminho = "limites." + chave;
        const int k = IndiceChave(chave);
        if (k < 0) Erro(caminho, "chave desconhecida");
        if (!campos.is_object()) Erro(caminho, "não é um objeto");
        TLimitesIndicador& l = p.limites[static_cast<size_t>(k)];
        for (const ColunaLimite& c : kColunasLimites) {
            const std::string coluna(c.coluna);
            // Tested first because at() would raise the library's own exception, without the JSON
            // path.
            if (!campos.contains(coluna)) Erro(caminho + "." + coluna, kFalta);
            l.*c.membro = LerNumero(campos.at(coluna), caminho + "." + coluna);
        }
        // The loop above proves that no threshold is missing; this one proves that nothing else is
        // there, so a misspelt name is reported and not ignored.
        for (const auto& [campo, v] : campos.items()) {
            bool conhecido = campo == kModificadores;
            for (const ColunaLimite& c : kColunasLimites) conhecido = conhecido || campo == c.coluna;
            if (!conhecido) Erro(caminho + "." + campo, "chave desconhecida");
        }
        const int im = IndiceModificadores(chave);
        if (!campos.contains(kModificadores)) {
            // Left out, they would be saved as zeros: only a key that keeps none may leave them out.
            if (im >= 0) Erro(caminho + "." + kModificadores, kFalta);
            continue;
        }
        // Read into a local array because a key that keeps no modifiers has no row in p, yet its
        // list must still have the right length and hold numbers. The values are already rounded,
        // so 0.00001 counts as 0 below.
        std::array<double, kNumModificadoresGuardados> m{};
        LerLista(campos.at(kModificadores), caminho + "." + kModificadores, m);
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
    // The loop over the file shows only that its keys are known; going through the catalogue finds
    // the ones left out.
    for (const std::string_view chave : kChavesLimites)
        if (!valor.contains(std::string(chave))) Erro("limites." + std::string(chave), kFalta);
}

// A regular file's bytes, at most kTamanhoMaximoParametros of them. What is
// no regular file is refused before it is opened for reading (a device or a
// pipe could give bytes without end, or none and never end).
std::string LerArquivo(const std::string& caminho) {
    const auto naoComum = [](mode_t m) {
        return S_ISDIR(m) ? "é uma pasta, não um arquivo" : "não é um arquivo comum (um dispositivo, um pipe)";
    };
    const std::string demais = "tem mais de 1 MiB (" + std::to_string(kTamanhoMaximoParametros) +
                               " bytes), o limite de um arquivo de parâmetros";
    const auto ilegivel = [](int erro) { return std::string("não foi possível ler o arquivo: ") + std::strerror(erro); };
    struct stat s {};
    if (stat(caminho.c_str(), &s) != 0) throw ErroArquivoParametros(ilegivel(errno));
    if (!S_ISREG(s.st_mode)) throw ErroArquivoParametros(naoComum(s.st_mode));
    if (static_cast<uint64_t>(s.st_size) > kTamanhoMaximoParametros) throw ErroArquivoParametros(demais);
    // Not blocking, in case the name was made a pipe since.
    const int fd = open(caminho.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) throw ErroArquivoParametros(ilegivel(errno));
    // Closes the descriptor on every way out, including the throws below.
    struct Fechar {
        int fd;
        ~Fechar() { close(fd); }
    } fechar{fd};
    // Checked again on the open descriptor, since the name may have come to mean another file
    // after stat().
    if (fstat(fd, &s) != 0) throw ErroArquivoParametros(ilegivel(errno));
    if (!S_ISREG(s.st_mode)) throw ErroArquivoParametros(naoComum(s.st_mode));
    std::string texto;
    char bloco[65536];
    for (;;) {
        const ssize_t n = read(fd, bloco, sizeof bloco);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw ErroArquivoParametros(ilegivel(errno));
        if (n == 0) return texto;
        texto.append(bloco, static_cast<size_t>(n));
        // It may have grown since it was measured.
        if (texto.size() > kTamanhoMaximoParametros) throw ErroArquivoParametros(demais);
    }
}

}  // namespace

std::string ParametrosParaJson(int trimestre, int ano, const ParametrosArmazenados& p) {
    // ordered_json keeps insertion order, so the order of the assignments below is the order in
    // the file.
    Json raiz = Json::object();
    raiz["trimestre"] = trimestre;
    raiz["ano"] = ano;
    Json limites = Json::object();
    for (size_t k = 0; k < kChavesLimites.size(); ++k) {
        // A set with a row missing can be written, but ParametrosDeJson will refuse the result as
        // incomplete.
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
    const Json raiz = Analisar(texto);
    if (!raiz.is_object()) Erro("(raiz)", "não é um objeto");
    TParametrosTrimestre p;
    for (const auto& [nome, valor] : raiz.items()) {
        if (nome == "trimestre" || nome == "ano") {
            // Only the type is checked, and the value is dropped: 2 passes, 2.0 and "2" do not.
            if (!valor.is_number_integer()) Erro(nome, "não é um número inteiro");
        } else if (nome == "pesos") {
            LerLista(valor, nome, p.peso);
        } else if (nome == "variacoes") {
            LerLista(valor, nome, p.variacao);
        } else if (nome == "salarios") {
            LerLista(valor, nome, p.salario);
        } else if (nome == "limites") {
            LerLimites(valor, p);
        } else {
            Erro(nome, "chave desconhecida");
        }
    }
    // Sections may come in any order, so absence can be judged only after the loop.
    for (const char* nome : {"limites", "pesos", "variacoes", "salarios"})
        if (!raiz.contains(nome)) Erro(nome, kFalta);
    return p;
}

TParametrosTrimestre ParametrosDeArquivo(const std::string& caminho) {
    try {
        return ParametrosDeJson(LerArquivo(caminho));
    } catch (const ErroArquivoParametros& e) {
        throw ErroArquivoParametros(caminho + ": " + e.what());
    }
}

}  // namespace quodrel
