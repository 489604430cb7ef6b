/*
 * Reads the stored figures of the requested quarters into plain LinhaConferencia records.
 * LerLinhas builds its column list from kRegrasFiguras and stores each value under the same index,
 * so a figure's place in that table is also its place in valores. A compile-time check ties that
 * table to the one the collection writes from.
 */
#include "ConferenciaCentral.h"

#include "TextoComando.h"
#include "collection/FigurasFilial.h"

namespace quodrel {

namespace {

// The check's table has a row for each figure the collection writes, in the
// same order, and a count is what the collection reads as an integer.
constexpr bool UmaRegraPorFigura() {
    // Compared first, so that the loop can index both tables with the same i.
    if (kRegrasFiguras.size() != kColunasFiguras.size()) return false;
    for (size_t i = 0; i < kRegrasFiguras.size(); ++i) {
        if (kRegrasFiguras[i].coluna != kColunasFiguras[i].coluna) return false;
        // contagem must be true exactly where the member is an int32_t, and false for the other
        // figures.
        if (kRegrasFiguras[i].contagem != std::holds_alternative<int32_t FigurasFilial::*>(kColunasFiguras[i].membro))
            return false;
    }
    return true;
}
static_assert(UmaRegraPorFigura(),
              "every collected figure (kColunasFiguras) has its row in kRegrasFiguras, in the same order");

}  // namespace

ConferenciaCentral::ConferenciaCentral(TVumoIBDatabase& db) : Tr_Conferencia(&db) {
    Qry_Conferencia.SetDatabase(&db);
    Qry_Conferencia.SetTransaction(&Tr_Conferencia);
}

std::vector<LinhaConferencia> ConferenciaCentral::LerLinhas(const std::vector<TrimestreAno>& trimestres) {
    std::vector<LinhaConferencia> r;
    // With no quarters the statement would have no WHERE and would read the whole table.
    if (trimestres.empty()) return r;
    std::vector<std::string> linhas = {"SELECT FILIAL, TRIMESTRE, ANO, ATUALIZADO"};
    for (const RegraFigura& f : kRegrasFiguras) linhas.push_back("     , " + std::string(f.coluna));
    linhas.push_back("FROM QUODREL");
    for (size_t i = 0; i < trimestres.size(); ++i) {
        const std::string n = std::to_string(i);
        // Each quarter gets its own pair of parameters: two quarters give "WHERE ((TRIMESTRE =
        // :xTRIMESTRE0) AND (ANO = :xANO0))" and then an OR line with :xTRIMESTRE1 and :xANO1. The
        // binding loop below must build the names the same way.
        linhas.push_back(std::string(i == 0 ? "WHERE " : "   OR ") + "((TRIMESTRE = :xTRIMESTRE" + n + ") AND (ANO = :xANO" +
                         n + "))");
    }
    central::Reiniciar(Tr_Conferencia);
    Qry_Conferencia.Close();
    central::Texto(Qry_Conferencia, linhas);
    for (size_t i = 0; i < trimestres.size(); ++i) {
        Qry_Conferencia.ParamByName("xTRIMESTRE" + std::to_string(i)).AsInteger(trimestres[i].trimestre);
        Qry_Conferencia.ParamByName("xANO" + std::to_string(i)).AsInteger(trimestres[i].ano);
    }
    Qry_Conferencia.Open();
    const auto& ds = Qry_Conferencia;
    // Column positions are looked up by name once, so the row loop does not search by name for
    // every cell.
    const int filial = ds.FieldByName("FILIAL").Index(), trimestre = ds.FieldByName("TRIMESTRE").Index(),
              ano = ds.FieldByName("ANO").Index(), atualizado = ds.FieldByName("ATUALIZADO").Index();
    std::array<int, kNumFigurasConferidas> figuras{};
    for (size_t f = 0; f < kNumFigurasConferidas; ++f) figuras[f] = ds.FieldByName(kRegrasFiguras[f].coluna).Index();
    r.resize(static_cast<size_t>(ds.RecordCount()));
    for (int i = 0; i < ds.RecordCount(); ++i) {
        LinhaConferencia& l = r[static_cast<size_t>(i)];
        l.filial = ds.Celula(i, filial).ComoTexto();
        l.trimestre = static_cast<int>(ds.Celula(i, trimestre).ComoInteiro());
        l.ano = static_cast<int>(ds.Celula(i, ano).ComoInteiro());
        // A null date or figure is not assigned, so the field keeps its default and is not taken
        // for a stored value.
        if (const Valor& a = ds.Celula(i, atualizado); !a.Nulo()) l.atualizado = a.ComoData();
        for (size_t f = 0; f < kNumFigurasConferidas; ++f)
            if (const Valor& v = ds.Celula(i, figuras[f]); !v.Nulo()) l.valores[f] = v.ComoReal();
    }
    Qry_Conferencia.Close();
    return r;
}

}  // namespace quodrel
