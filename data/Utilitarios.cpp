#include "Utilitarios.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "Erros.h"
#include "Mensageiro.h"
#include "TVumoIBDatabase.h"
#include "TVumoIBQuery.h"
#include "TVumoIBTransaction.h"
#include "Texto.h"

namespace quodrel {

const Delimitadores& DelimitadoresPadrao() {
    static const Delimitadores d(std::string_view("\t\n\r !(),.?", 11));
    return d;
}

bool LocalizarPalavra(std::string_view texto, std::string_view palavra, unsigned opcoes,
                      const Delimitadores& delimitadores, int& inicio, int& fim) {
    inicio = 0;
    fim = 0;
    if (palavra.empty()) return false;
    const bool semCaixa = (opcoes & rfIgnoreCase) != 0;
    const std::string t = semCaixa ? Minusculas(texto) : std::string(texto);
    const std::string p = semCaixa ? Minusculas(palavra) : std::string(palavra);
    size_t de = 0;
    for (;;) {
        const size_t pos = t.find(p, de);
        if (pos == std::string::npos) return false;
        const size_t ultimo = pos + p.size() - 1;
        const bool esquerda = pos == 0 || delimitadores(t[pos - 1]);
        const bool direita = ultimo + 1 == t.size() || delimitadores(t[ultimo + 1]);
        if (esquerda && direita) {
            inicio = static_cast<int>(pos) + 1;
            fim = static_cast<int>(ultimo) + 1;
            return true;
        }
        de = pos + 1;
    }
}

std::string SubstituirPalavra(std::string_view texto, std::string_view palavra, std::string_view novo,
                              const Delimitadores& delimitadores, unsigned opcoes) {
    std::string resultado;
    std::string_view resto = texto;
    // Left to right; the inserted text is never searched again.
    for (;;) {
        int ini = 0, fim = 0;
        if (!LocalizarPalavra(resto, palavra, opcoes, delimitadores, ini, fim)) {
            resultado.append(resto);
            return resultado;
        }
        resultado.append(resto.substr(0, static_cast<size_t>(ini - 1)));
        resultado.append(novo);
        resto = resto.substr(static_cast<size_t>(fim));
        if (!(opcoes & rfReplaceAll)) {
            resultado.append(resto);
            return resultado;
        }
    }
}

std::vector<std::string>& Separar(std::string_view texto, std::string_view separador,
                                  std::vector<std::string>& lista) {
    if (separador.empty()) {
        lista.emplace_back(texto);
        return lista;
    }
    for (;;) {
        const size_t p = texto.find(separador);
        if (p == std::string_view::npos) {
            lista.emplace_back(texto);
            return lista;
        }
        lista.emplace_back(texto.substr(0, p));
        texto = texto.substr(p + separador.size());
    }
}

std::string FloatParaTextoSQL(double valor) {
    if (!std::isfinite(valor)) return "0.0000";
    char buf[64];
    // The C locale's point; the commas turned into points keep a locale that
    // uses a comma out of the result as well.
    std::snprintf(buf, sizeof buf, "%.4f", valor);
    std::string s = buf;
    for (auto& c : s)
        if (c == ',') c = '.';
    if (s == "-0.0000") s = "0.0000";
    return s.empty() ? "0.0000" : s;
}

double MaiorValor(std::span<const double> valores) {
    double m = 0;
    for (const double v : valores)
        if (!(m >= v)) m = v;
    return m;
}

namespace {
template <typename Ler>
auto Consultar(const TVumoIBDatabase& banco, const std::string& sql, Ler ler) {
    TVumoIBDatabase nova;
    nova.LoginPrompt = false;
    nova.DatabaseName = banco.DatabaseName;
    nova.Params.Assign(banco.Params);
    nova.CaminhoIni = banco.CaminhoIni;
    nova.SetConnected(true);
    TVumoIBTransaction tr(&nova);
    TVumoIBQuery q;
    q.SetDatabase(&nova);
    q.SetTransaction(&tr);
    tr.SetActive(false);
    tr.SetActive(true);
    q.Close();
    q.SQL().Clear();
    q.SQL().Add(sql);
    q.Open();
    auto r = ler(q);
    q.Close();
    nova.SetConnected(false);
    return r;
}
}  // namespace

double ConsultarFloat(const TVumoIBDatabase& banco, const std::string& sql) {
    return Consultar(banco, sql, [](TVumoIBQuery& q) {
        return q.RecordCount() == 0 || q.FieldCount() == 0 ? 0.0 : q.Fields(0).AsFloat();
    });
}

int32_t ConsultarInteiro(const TVumoIBDatabase& banco, const std::string& sql) {
    return Consultar(banco, sql, [](TVumoIBQuery& q) {
        return q.RecordCount() == 0 || q.FieldCount() == 0 ? int32_t{0} : q.Fields(0).AsInteger();
    });
}

bool MensagemCampoNulo(const std::exception& erro, IMensageiro& avisos) {
    const auto* b = dynamic_cast<const EErroBancoDados*>(&erro);
    if (!b || b->Motivo() != MotivoBanco::CampoNulo) return false;
    avisos.Erro("O campo " + b->Objeto() + " não pode ficar nulo.");
    return true;
}

}  // namespace quodrel
