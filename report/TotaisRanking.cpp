/*
 * Builds two rows of cells that run parallel to the ranking's columns, from sums that q.resumo
 * already holds; nothing is added up here. The field of a column's catalogue entry picks its cell,
 * and a column without a rule still gets a blank one, so both rows stay as long as colunas.
 */
#include "TotaisRanking.h"

#include "Cores.h"
#include "FormatoNumero.h"
#include "scoring/Catalogo.h"

namespace quodrel {

namespace {

CelulaRanking Vazia() {
    return {{}, {}, {kCorBranca, kCorPreta, kCorBranca, kCorPreta}, SemFaixa, {}, int(Qt::AlignLeft | Qt::AlignVCenter)};
}

// The number is kept beside its formatted text, so the cell's value has the decimals that the text
// may round away.
CelulaRanking Soma(double valor, uint32_t fundo) {
    return {FormatarNumero(valor, kFormatoMoeda), valor, {fundo, kCorPreta, kCorBranca, kCorPreta}, SemFaixa, {},
            int(Qt::AlignRight | Qt::AlignVCenter)};
}

}  // namespace

std::array<std::vector<CelulaRanking>, 2> LinhasTotais(const QuadroRanking& q, const std::vector<ColunaRanking>& colunas) {
    const ResumoTrimestre& r = q.resumo;
    std::array<std::vector<CelulaRanking>, 2> linhas;
    const QString legendas[2] = {QStringLiteral("Meta"), QStringLiteral("Total")};
    for (size_t l = 0; l < linhas.size(); ++l) {
        for (const ColunaRanking& c : colunas) {
            CelulaRanking celula = Vazia();
            // A column may have no catalogue entry: g is tested before it is read, and the field
            // is then empty.
            const ColunaGrade* g = c.catalogo;
            const std::string_view campo = g ? g->campoNormal : std::string_view();
            if (g && g->papel == PapelColuna::Loja) {
                // The colours go to every column of this role, the caption to FILIAL alone.
                celula.cores.fundo = kCorColunaLoja;
                celula.cores.fonte = kCorTextoLoja;
                if (campo == "FILIAL") {
                    celula.texto = legendas[l];
                    celula.valor = Valor(legendas[l].toStdString());
                }
            } else if (campo == "TRIMESTRE_ATUAL_GERAL") {
                // Meta and Trim. Atual of the panel, on their rectangles' colour.
                celula = Soma(l == 0 ? r.meta : r.trimestre, q.cores.vendas);
            } else if (l == 1 && campo == kCamposPremio[0]) {
                // The awards ask for l == 1, so on the "Meta" row these three columns keep the
                // blank cell.
                celula = Soma(r.premiacaoFinanceiro, q.cores.conceito);
            } else if (l == 1 && campo == kCamposPremio[1]) {
                celula = Soma(r.premiacaoAdministrador, q.cores.conceito);
            } else if (l == 1 && campo == kCamposPremio[2]) {
                celula = Soma(r.premiacao, q.cores.conceito);
            }
            linhas[l].push_back(std::move(celula));
        }
    }
    return linhas;
}

}  // namespace quodrel
