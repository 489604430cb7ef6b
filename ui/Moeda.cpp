#include "Moeda.h"

namespace quodrel {

namespace {

bool Digito(QChar c) { return c >= u'0' && c <= u'9'; }

// Strips a sign at the start of t; true when it was a minus.
bool TirarSinal(QString& t, const QLocale& local) {
    for (const QString& s : {local.negativeSign(), QStringLiteral("-"), QStringLiteral("\u2212")}) {
        if (t.startsWith(s)) {
            t.remove(0, s.size());
            return true;
        }
    }
    for (const QString& s : {local.positiveSign(), QStringLiteral("+")}) {
        if (t.startsWith(s)) {
            t.remove(0, s.size());
            return false;
        }
    }
    return false;
}

// The integer digits without their group separators, or nothing when the
// groups are misplaced: the first of one to three digits, every other of three.
std::optional<QString> DigitosInteiros(const QString& parte, const QString& separador) {
    const QStringList grupos = separador.isEmpty() ? QStringList{parte} : parte.split(separador);
    QString digitos;
    for (qsizetype i = 0; i < grupos.size(); ++i) {
        const QString& g = grupos[i];
        if (grupos.size() > 1 && (i == 0 ? g.isEmpty() || g.size() > 3 : g.size() != 3)) return std::nullopt;
        for (QChar c : g)
            if (!Digito(c)) return std::nullopt;
        digitos += g;
    }
    return digitos;
}

}  // namespace

ResultadoLeitura LerMoeda(const QString& texto, const QLocale& local) {
    QString t = texto.trimmed();
    const bool negativo = TirarSinal(t, local);
    const QString ponto = local.decimalPoint();
    const qsizetype p = t.indexOf(ponto);
    const QString parteInteira = p < 0 ? t : t.left(p);
    const QString decimais = p < 0 ? QString() : t.mid(p + ponto.size());
    if (parteInteira.isEmpty() && decimais.isEmpty()) return {};
    const auto inteiros = DigitosInteiros(parteInteira, local.groupSeparator());
    if (!inteiros) return {};
    for (QChar c : decimais)
        if (!Digito(c)) return {};

    // The magnitude in ten-thousandths; anything above 2^63 is out of range
    // whatever follows, so the sum stops growing there.
    constexpr uint64_t kTeto = uint64_t{1} << 63;
    bool fora = false;
    uint64_t m = 0;
    auto acrescentar = [&](int d) {
        if (fora || m > (kTeto - static_cast<uint64_t>(d)) / 10) fora = true;
        else m = m * 10 + static_cast<uint64_t>(d);
    };
    for (QChar c : *inteiros) acrescentar(c.digitValue());
    for (int i = 0; i < 4; ++i) acrescentar(i < decimais.size() ? decimais[i].digitValue() : 0);
    if (!fora && decimais.size() > 4) {
        const int quinto = decimais[4].digitValue();
        bool depois = false;
        for (qsizetype i = 5; i < decimais.size(); ++i) depois = depois || decimais[i] != u'0';
        if (quinto > 5 || (quinto == 5 && (depois || m % 2 == 1))) ++m;
    }
    if (fora || m > (negativo ? kTeto : kTeto - 1)) return {LeituraMoeda::ForaDaFaixa, {}};
    // m == 2^63 only when negative: the wrap gives the lowest int64 exactly.
    const int64_t v = negativo ? static_cast<int64_t>(0 - m) : static_cast<int64_t>(m);
    return {LeituraMoeda::Numero, Moeda{v}};
}

}  // namespace quodrel
