/*
 * Builds the statement texts that GravarColeta and its helpers run. ColunasInsercao is the one
 * source of the insert's column order: LinhasInserir lays it out as text and Encenar binds values
 * along it, so a change there reaches both. The other two statements are a pair: one copies the
 * typed values from QUODREL into FILIAIS_PF, the other copies them back, and a column added to one
 * needs its counterpart in the other.
 */
#include "ComandosColeta.h"

#include <array>

#include "collection/FigurasFilial.h"

namespace quodrel::central {

// The outer update has no WHERE, so it writes every row of FILIAIS_PF, and a branch with no row in
// the quarter gets nulls. Each subselect must find at most one row, so a branch may appear just
// once in a quarter.
std::vector<std::string> LinhasGuardarNasFiliais() {
    const std::string condicao =
        "                         WHERE (TRIMESTRE =:xTRIMESTRE) AND (ANO = :xANO) AND (FILIAIS_PF.NOME = FILIAL))";
    std::vector<std::string> l = {"UPDATE FILIAIS_PF", "SET OBS_PREMIACAO     = (SELECT OBS FROM QUODREL",
                                  condicao + ","};
    for (const char* c : {"    META_VENDA_BIKE   = (SELECT META_VENDA_BIKE FROM QUODREL",
                          "    META_VENDA_MOTO   = (SELECT META_VENDA_MOTO FROM QUODREL",
                          "    META_VENDA_BALCAO = (SELECT META_VENDA_BALCAO FROM QUODREL",
                          "    META_VENDA_GERAL  = (SELECT META_VENDA FROM QUODREL",
                          "    EXPECTATIVA_BIKE  = (SELECT EXPECTATIVA_BIKE FROM QUODREL",
                          "    EXPECTATIVA_MOTO  = (SELECT EXPECTATIVA_MOTO FROM QUODREL",
                          "    EXPECTATIVA_BALCAO= (SELECT EXPECTATIVA_BALCAO FROM QUODREL"}) {
        l.emplace_back(c);
        l.push_back(condicao + ",");
    }
    // Kept out of the loop because the last assignment takes the condition without a comma.
    l.emplace_back("    EXPECTATIVA_GERAL = (SELECT EXPECTATIVA_GERAL FROM QUODREL");
    l.push_back(condicao);
    return l;
}

namespace {
// Columns on each line of the insert but the last, which takes the rest: a
// new figure goes on the last line.
constexpr std::array<size_t, 8> kColunasPorLinha = {4, 4, 5, 7, 4, 3, 6, 4};
// The one line that has always ended with a blank after its comma.
constexpr size_t kLinhaComBrancoNoFim = 4;
}  // namespace

const std::vector<std::string_view>& ColunasInsercao() {
    static const std::vector<std::string_view> c = [] {
        std::vector<std::string_view> r = {"TRIMESTRE", "ANO", "FILIAL"};
        for (const ColunaFigura& f : kColunasFiguras) {
            r.push_back(f.coluna);
            // ATUALIZADO is not a figure, so it is absent from kColunasFiguras and has to be
            // slipped in here to keep its place in the insert.
            if (f.coluna == "PERDIDOS") r.push_back("ATUALIZADO");
        }
        return r;
    }();
    return c;
}

const std::vector<std::string>& LinhasInserir() {
    static const std::vector<std::string> linhas = [] {
        const auto& colunas = ColunasInsercao();
        std::vector<std::string> l;
        // The first pass writes the column names, the second the same names as parameters, so
        // FILIAL is matched by :xFILIAL at the same place.
        for (const std::string_view prefixo : {"", ":x"}) {
            size_t c = 0;
            // The bound is inclusive to give a ninth line. The first eight take 37 columns in all,
            // and the last starts at index 37 and runs to the end. The list must therefore hold at
            // least 37 names, as the earlier lines index it without a check.
            for (size_t i = 0; i <= kColunasPorLinha.size(); ++i) {
                const bool ultima = i == kColunasPorLinha.size();
                const size_t fim = ultima ? colunas.size() : c + kColunasPorLinha[i];
                std::string linha = i ? "" : prefixo.empty() ? "INSERT INTO QUODREL(" : "VALUES(";
                for (size_t k = c; k < fim; ++k) {
                    if (k > c) linha += ", ";
                    linha += prefixo;
                    linha += colunas[k];
                }
                linha += ultima ? ")" : i == kLinhaComBrancoNoFim ? ", " : ",";
                l.push_back(std::move(linha));
                c = fim;
            }
        }
        return l;
    }();
    return linhas;
}

// The total goal has a different name on each side: META_VENDA here, META_VENDA_GERAL in
// FILIAIS_PF. A row whose branch is not in FILIAIS_PF gets nulls in all nine columns.
std::vector<std::string> LinhasRestaurarDasFiliais() {
    return {"UPDATE QUODREL",
            "SET OBS               = (SELECT OBS_PREMIACAO FROM FILIAIS_PF WHERE (QUODREL.FILIAL = NOME)),",
            "    META_VENDA_BIKE   = (SELECT META_VENDA_BIKE FROM FILIAIS_PF WHERE (QUODREL.FILIAL = NOME)),",
            "    META_VENDA_MOTO   = (SELECT META_VENDA_MOTO FROM FILIAIS_PF WHERE (QUODREL.FILIAL = NOME)),",
            "    META_VENDA_BALCAO = (SELECT META_VENDA_BALCAO FROM FILIAIS_PF WHERE (QUODREL.FILIAL = NOME)),",
            "    META_VENDA        = (SELECT META_VENDA_GERAL FROM FILIAIS_PF WHERE (QUODREL.FILIAL = NOME)),",
            "    EXPECTATIVA_BIKE  = (SELECT EXPECTATIVA_BIKE FROM FILIAIS_PF WHERE (QUODREL.FILIAL = NOME)),",
            "    EXPECTATIVA_MOTO  = (SELECT EXPECTATIVA_MOTO FROM FILIAIS_PF WHERE (QUODREL.FILIAL = NOME)),",
            "    EXPECTATIVA_BALCAO= (SELECT EXPECTATIVA_BALCAO FROM FILIAIS_PF WHERE (QUODREL.FILIAL = NOME)),",
            "    EXPECTATIVA_GERAL = (SELECT EXPECTATIVA_GERAL FROM FILIAIS_PF WHERE (QUODREL.FILIAL = NOME))",
            "WHERE (TRIMESTRE =:xTRIMESTRE) AND (ANO = :xANO)"};
}

}  // namespace quodrel::central
