/*
 * Works out which parameter values changed between two states of a quarter, as history records.
 * LinhasGravadas gives a parameter set the same shape as rows of the two tables, so it can be set
 * against another ParametrosDoTrimestre. Diferencas then compares the thresholds key by key and
 * the weights as a single group, both through AnotarDiferencas, and appends to one list with the
 * thresholds first.
 */
#include "DiferencasParametros.h"

#include <algorithm>

#include "ComandosParametros.h"

namespace quodrel::central {

namespace {

void AnotarDiferencas(std::vector<MudancaHistorico>& r, std::string_view acao, int q, int y,
                      const LinhasDoTrimestre& antes, const LinhasDoTrimestre& depois, bool porChave) {
    // The weights have no CAMPO, so all their rows fall under the one key "PESOS" and the same
    // comparison serves both tables.
    auto chave = [&](const LinhasDoTrimestre& l, size_t i) { return porChave ? l.Em(i, "CAMPO").ComoTexto() : "PESOS"; };
    std::vector<std::string> chaves, colunas;
    auto incluir = [](std::vector<std::string>& v, const std::string& s) {
        // Keeps the order of first appearance, so records follow the earlier state's keys and
        // columns, with those found just in the later state at the end.
        if (std::find(v.begin(), v.end(), s) == v.end()) v.push_back(s);
    };
    for (const auto* l : {&antes, &depois}) {
        for (size_t i = 0; i < l->linhas.size(); ++i) incluir(chaves, chave(*l, i));
        // The quarter, the year and the key identify a row and are already in each record, so they
        // are not compared as values.
        for (const auto& c : l->colunas)
            if (c != "TRIMESTRE" && c != "ANO" && !(porChave && c == "CAMPO")) incluir(colunas, c);
    }
    auto linhasDa = [&](const LinhasDoTrimestre& l, const std::string& k) {
        std::vector<size_t> v;
        for (size_t i = 0; i < l.linhas.size(); ++i)
            if (chave(l, i) == k) v.push_back(i);
        return v;
    };
    static const Valor nulo;
    // A key with one row before and none after passes 1 and 0 as LINHAS, then each column's old
    // value against null. A key going from none to one passes just 0 and 1.
    for (const std::string& k : chaves) {
        const auto a = linhasDa(antes, k), d = linhasDa(depois, k);
        const MudancaHistorico base{std::string(acao), q, y, k, "", std::nullopt, std::nullopt};
        if (a.size() != d.size()) {
            MudancaHistorico m = base;
            m.coluna = "LINHAS";
            AnotarSeMudou(r, m, Valor(static_cast<int64_t>(a.size())), Valor(static_cast<int64_t>(d.size())));
        }
        // A key that had no row had no values to lose: its count says it came.
        if (a.empty()) continue;
        for (const std::string& c : colunas) {
            MudancaHistorico m = base;
            m.coluna = c;
            // Only the first row of the key on each side is compared; further rows show through
            // the LINHAS count alone.
            AnotarSeMudou(r, m, a.empty() ? nulo : antes.Em(a[0], c), d.empty() ? nulo : depois.Em(d[0], c));
        }
    }
}
}  // namespace

ParametrosDoTrimestre LinhasGravadas(int q, int y, const TParametrosTrimestre& p) {
    ParametrosDoTrimestre r{{std::string(kTabelaLimites), {"TRIMESTRE", "ANO", "CAMPO"}, {}},
                            {std::string(kTabelaPesos), {"TRIMESTRE", "ANO"}, {}}};
    for (const ColunaLimite& c : kColunasLimites) r.limites.colunas.emplace_back(c.coluna);
    for (size_t i = 0; i < kColunasModificador; ++i) r.limites.colunas.push_back(ColunaNumerada("MODIFICADOR", i));
    // k picks the key's name, its thresholds and its modifiers alike, so p.limites must follow the
    // order of kChavesLimites.
    for (size_t k = 0; k < kChavesLimites.size(); ++k) {
        auto& l = r.limites.linhas.emplace_back(
            std::vector<Valor>{Valor(q), Valor(y), Valor(std::string(kChavesLimites[k]))});
        // Values are appended by position and must follow the order in which the column names were
        // added above: thresholds first, then modifiers.
        for (const ColunaLimite& c : kColunasLimites) l.emplace_back(p.limites[k].*c.membro);
        for (const double m : ModificadoresGravados(p, k)) l.emplace_back(m);
    }
    auto& l = r.pesos.linhas.emplace_back(std::vector<Valor>{Valor(q), Valor(y)});
    for (size_t i = 0; i < p.peso.size(); ++i) r.pesos.colunas.push_back(ColunaNumerada("PESO", i));
    for (size_t i = 0; i < p.variacao.size(); ++i) r.pesos.colunas.push_back(ColunaNumerada("VARIACAO", i));
    for (size_t i = 0; i < p.salario.size(); ++i) r.pesos.colunas.push_back(ColunaNumerada("SALARIO", i));
    // Same order as the three loops that name the columns; swapping two of them would file weights
    // under another family's names.
    for (const double v : p.peso) l.emplace_back(v);
    for (const double v : p.variacao) l.emplace_back(v);
    for (const double v : p.salario) l.emplace_back(v);
    return r;
}

std::vector<MudancaHistorico> Diferencas(std::string_view acao, int q, int y, const ParametrosDoTrimestre& antes,
                                         const ParametrosDoTrimestre& depois) {
    std::vector<MudancaHistorico> r;
    AnotarDiferencas(r, acao, q, y, antes.limites, depois.limites, true);
    AnotarDiferencas(r, acao, q, y, antes.pesos, depois.pesos, false);
    return r;
}

}  // namespace quodrel::central
