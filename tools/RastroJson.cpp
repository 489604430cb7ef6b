/*
 * Renders the trace of one branch's scoring as a JSON object. RastroComoJson writes the heading
 * fields, calls JsonIndicador for each indicator in turn, then adds the overall results and the
 * failure text. Members are present even when a step was not reached: null marks what has no
 * value, so a real 0 stays distinct.
 */
#include "RastroJson.h"

namespace quodrel {

namespace {
using Json = nlohmann::ordered_json;

Json Opcional(const std::optional<double>& v) { return v ? Json(*v) : Json(nullptr); }

Json Limites(const TLimitesIndicador& l) {
    return Json{{"AZUL", l.AZUL},         {"VERDE1", l.VERDE1},     {"VERDE2", l.VERDE2},
                {"AMARELO1", l.AMARELO1}, {"AMARELO2", l.AMARELO2}, {"VERMELHO", l.VERMELHO}};
}

Json JsonIndicador(const quodrel::Indicador& ind, const RastroIndicador& t) {
    Json j;
    j["campo"] = std::string(ind.campoCalculado);
    j["chave"] = ind.chave.empty() ? Json(nullptr) : Json(std::string(ind.chave));
    if (t.lido) {
        Json e = Json::object();
        e[std::string(ind.colunaA)] = t.a;
        // An indicator may use a single column; its second input is then left out.
        if (!ind.colunaB.empty()) e[std::string(ind.colunaB)] = t.b;
        j["entradas"] = e;
    } else {
        j["entradas"] = nullptr;
    }
    // Without inputs the text is built from 1 and 1, which are not readings; the null "entradas"
    // tells the two cases apart.
    j["formula"] = t.lido ? TextoFormula(ind, t.a, t.b) : TextoFormula(ind, 1, 1);
    j["sentido"] = ind.direcao == Direcao::Crescente ? "crescente" : "decrescente";
    j["limites"] = t.limites ? Limites(*t.limites) : Json(nullptr);
    j["indice"] = Opcional(t.indice);
    // A scored indicator can still have no band, so this may be null beside real points.
    j["faixa"] = t.pontuado && t.faixa != SemFaixa ? Json(std::string(NomeFaixa(t.faixa))) : Json(nullptr);
    j["peso"] = Opcional(t.peso);
    j["pontos"] = t.pontuado ? Json(t.pontos) : Json(nullptr);
    j["valor"] = t.pontuado ? Json(t.valor) : Json(nullptr);
    return j;
}
}  // namespace

Json RastroComoJson(const RastroLinha& r, const std::string& filial, int trimestre, int ano) {
    Json j;
    j["filial"] = filial;
    j["trimestre"] = trimestre;
    j["ano"] = ano;
    Json lista = Json::array();
    // The definition and its trace are matched by index alone, so both arrays must keep the same
    // order.
    for (size_t i = 0; i < kNumIndicadores; ++i) lista.push_back(JsonIndicador(kIndicadores[i], r.indicadores[i]));
    j["indicadores"] = lista;
    j["conceito"] = Opcional(r.conceito);
    j["premiacao"] = Json{{"financeiro", Opcional(r.financeiro)},
                          {"administrador", Opcional(r.administrador)},
                          {"total", Opcional(r.total)}};
    j["falha"] = r.falha.empty() ? Json(nullptr) : Json(r.falha);
    return j;
}

}  // namespace quodrel
