/*
 * Flags a quarter's figures that cannot be right or that break with the same branch's earlier
 * quarters. ConferirFiguras sorts the rows into one history per branch, then runs ConferirValor on
 * each figure and ConferirParado once for the branch. The flags go to ConferenciaTrimestre, which
 * indexes them by branch for its lookups. Histories point into the caller's rows, while flags copy
 * what they need and so outlive them. The helpers need slot 0 of a history filled; a later slot
 * may be null where a quarter has no row.
 */
#include "ConferenciaFiguras.h"

#include <algorithm>
#include <cmath>

namespace quodrel {

namespace {

// Quarters counted from year 0, so that "how many quarters back" is a subtraction.
int Ordinal(int trimestre, int ano) { return ano * 4 + (trimestre - 1); }

// A branch's rows by how many quarters back they are (0: the quarter checked).
using Historia = std::vector<const LinhaConferencia*>;

// Room for a history's values and their deviations, kept between figures.
struct Rascunho {
    std::vector<double> valores, desvios;
};

// trimestres is the reach of the history, not the number of rows found in it.
Sinalizacao NovaSinalizacao(const Historia& h, size_t f, RegraConferencia regra) {
    Sinalizacao b;
    b.filial = h[0]->filial;
    b.figura = static_cast<int>(f);
    b.regra = regra;
    b.valor = h[0]->valores[f];
    b.trimestres = static_cast<int>(h.size()) - 1;
    return b;
}

// The flag of one figure of the quarter, if any: impossível, then zerado,
// then fora do padrão, so that a value is said wrong once, in the plainest way.
std::optional<Sinalizacao> ConferirValor(size_t f, const Historia& h, const LimitesConferencia& l, Rascunho& r) {
    const RegraFigura& regra = kRegrasFiguras[f];
    const std::optional<double> v = h[0]->valores[f];
    const int n = static_cast<int>(h.size()) - 1;
    // A count of -1.5 meets both conditions; where negatives are barred it is reported as
    // negative, not as fractional.
    if (v && ((!regra.negativo && *v < 0) || (regra.contagem && *v != std::floor(*v)))) {
        Sinalizacao b = NovaSinalizacao(h, f, RegraConferencia::Impossivel);
        b.negativo = !regra.negativo && *v < 0;
        return b;
    }
    // Without a history the clamps below would get a lower bound of 1 above an upper bound of 0,
    // which std::clamp does not allow.
    if (n == 0) return std::nullopt;
    if (regra.zerado && (!v || *v == 0)) {
        int comValor = 0;
        // A missing row, a NULL and a stored 0 all count as a quarter without a value.
        for (size_t i = 1; i < h.size(); ++i) comValor += h[i] && h[i]->valores[f].value_or(0) != 0;
        // The minimum is fitted to the history's reach: 3 asked of 2 quarters becomes 2, and 0
        // becomes 1.
        if (comValor >= std::clamp(l.minimoZerado, 1, n)) {
            Sinalizacao b = NovaSinalizacao(h, f, RegraConferencia::Zerado);
            b.historico = comValor;
            return b;
        }
    }
    // A zero not flagged above still goes on to the range check; a NULL ends here.
    if (!regra.padrao || !v) return std::nullopt;
    r.valores.clear();
    // Stored zeros belong to the pattern here, unlike in the count above; only missing rows and
    // NULLs are left out.
    for (size_t i = 1; i < h.size(); ++i)
        if (h[i] && h[i]->valores[f]) r.valores.push_back(*h[i]->valores[f]);
    if (static_cast<int>(r.valores.size()) < std::clamp(l.minimoPadrao, 1, n)) return std::nullopt;
    const double m = Mediana(r.valores);
    r.desvios.clear();
    for (const double x : r.valores) r.desvios.push_back(std::fabs(x - m));
    // For 10, 11, 12 and 30 the median is 11.5 and the median deviation 1, so the outlying 30
    // hardly widens the range. A history of equal values has deviation 0, and then only the
    // fraction of the median leaves room: 100 with a fraction of 0.2 allows 80 to 120.
    const double folga = std::max(l.desvios * kEscalaDesvioMediano * Mediana(r.desvios), l.fracaoMediana * std::fabs(m));
    // Both ends of the range are accepted, and a NaN fails the comparisons and is flagged.
    if (*v >= m - folga && *v <= m + folga) return std::nullopt;
    Sinalizacao b = NovaSinalizacao(h, f, RegraConferencia::ForaDoPadrao);
    b.historico = static_cast<int>(r.valores.size());
    b.mediana = m;
    b.minimo = m - folga;
    b.maximo = m + folga;
    return b;
}

// The figures of the branch database's state all as the quarter before had
// them, although that quarter was collected on an earlier day.
std::optional<Sinalizacao> ConferirParado(const Historia& h, int trimestre, int ano) {
    if (h.size() < 2 || !h[1]) return std::nullopt;
    const LinhaConferencia& agora = *h[0];
    const LinhaConferencia& antes = *h[1];
    // Both dates must be known and strictly in order; equal figures collected on the same day are
    // no sign of a standstill.
    if (!agora.atualizado || !antes.atualizado || !(*antes.atualizado < *agora.atualizado)) return std::nullopt;
    // One difference is enough to clear the branch. Two NULLs compare equal, but NULL and 0 do
    // not.
    for (size_t f = 0; f < kNumFigurasConferidas; ++f)
        if (kRegrasFiguras[f].estado && agora.valores[f] != antes.valores[f]) return std::nullopt;
    Sinalizacao b;
    b.filial = agora.filial;
    b.regra = RegraConferencia::Parado;
    b.trimestres = static_cast<int>(h.size()) - 1;
    b.anterior = TrimestreVizinho(trimestre, ano, Sentido::Anterior);
    b.coletaAnterior = antes.atualizado;
    b.coleta = agora.atualizado;
    return b;
}

}  // namespace

std::string_view Sinalizacao::Coluna() const {
    return figura >= 0 && static_cast<size_t>(figura) < kNumFigurasConferidas
               ? kRegrasFiguras[static_cast<size_t>(figura)].coluna
               : std::string_view();
}

ConferenciaTrimestre::ConferenciaTrimestre(int trimestre, int ano, const LimitesConferencia& limites,
                                           std::vector<Sinalizacao> sinalizacoes)
    : trimestre_(trimestre), ano_(ano), limites_(limites), sinalizacoes_(std::move(sinalizacoes)) {
    // Positions rather than pointers are kept, so the index stays valid when the object is copied
    // or moved.
    for (size_t i = 0; i < sinalizacoes_.size(); ++i) porFilial_[sinalizacoes_[i].filial].push_back(i);
}

std::vector<Sinalizacao> ConferenciaTrimestre::DaFilial(std::string_view filial) const {
    std::vector<Sinalizacao> r;
    if (const auto it = porFilial_.find(filial); it != porFilial_.end())
        for (const size_t i : it->second) r.push_back(sinalizacoes_[i]);
    return r;
}

// The pointers lead into this object's own flags and must not outlive it. An unknown column gives
// nothing, not even the branch's "parado".
std::vector<const Sinalizacao*> ConferenciaTrimestre::DaColuna(std::string_view filial, std::string_view coluna) const {
    std::vector<const Sinalizacao*> r;
    const auto it = porFilial_.find(filial);
    if (it == porFilial_.end()) return r;
    const int f = IndiceFiguraConferida(coluna);
    if (f < 0) return r;
    for (const size_t i : it->second) {
        const Sinalizacao& b = sinalizacoes_[i];
        if (b.figura == f || (b.regra == RegraConferencia::Parado && kRegrasFiguras[static_cast<size_t>(f)].estado))
            r.push_back(&b);
    }
    return r;
}

std::vector<TrimestreAno> TrimestresDaConferencia(int trimestre, int ano, const LimitesConferencia& limites) {
    std::vector<TrimestreAno> r{{trimestre, ano}};
    // Each step starts from the last quarter added, so 2/2024 with two quarters back gives 2/2024,
    // 1/2024, 4/2023.
    for (int i = 0; i < limites.trimestres; ++i) r.push_back(TrimestreVizinho(r.back().trimestre, r.back().ano, Sentido::Anterior));
    return r;
}

ConferenciaTrimestre ConferirFiguras(const std::vector<LinhaConferencia>& linhas, int trimestre, int ano,
                                     const LimitesConferencia& limites) {
    const int n = std::max(limites.trimestres, 0);
    const int atual = Ordinal(trimestre, ano);
    // By branch name, so that the flags come out in that order.
    std::map<std::string_view, Historia> porFilial;
    for (const LinhaConferencia& l : linhas) {
        const int atras = atual - Ordinal(l.trimestre, l.ano);
        // A quarter number outside 1 to 4 would pass for another quarter: 5/2023 has the same
        // ordinal as 1/2024.
        if (l.trimestre < 1 || l.trimestre > 4 || atras < 0 || atras > n) continue;
        Historia& h = porFilial[l.filial];
        if (h.empty()) h.resize(static_cast<size_t>(n) + 1);
        // If a branch has two rows for one quarter, the later one in linhas wins.
        h[static_cast<size_t>(atras)] = &l;
    }
    std::vector<Sinalizacao> sinalizacoes;
    Rascunho rascunho;
    for (const auto& [filial, h] : porFilial) {
        // A branch without a row in the quarter is not in it.
        if (!h[0]) continue;
        for (size_t f = 0; f < kNumFigurasConferidas; ++f)
            if (auto b = ConferirValor(f, h, limites, rascunho)) sinalizacoes.push_back(std::move(*b));
        if (auto b = ConferirParado(h, trimestre, ano)) sinalizacoes.push_back(std::move(*b));
    }
    return ConferenciaTrimestre(trimestre, ano, limites, std::move(sinalizacoes));
}

double Mediana(std::span<double> v) {
    if (v.empty()) return 0;
    const size_t meio = v.size() / 2;
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(meio), v.end());
    const double alto = v[meio];
    if (v.size() % 2) return alto;
    // nth_element leaves nothing larger before the middle, so the greatest value there is the
    // other middle one: 7, 1, 5, 3 gives 5 and 3, hence 4.
    const double baixo = *std::max_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(meio));
    return baixo + (alto - baixo) / 2;
}

}  // namespace quodrel
