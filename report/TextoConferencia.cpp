/*
 * Puts the signals of a quarter's check into Portuguese sentences, at three levels of detail.
 * MensagemConferencia counts them all into one line; DetalheSinalizacao explains a single signal
 * by its rule; TextoSinalizacao puts the field, branch and value in front of that explanation. The
 * Parado rule is handled apart throughout, because it speaks of a branch's whole position and not
 * of one value. The functions only read the signals and hold no state.
 */
#include "TextoConferencia.h"

#include <QDate>
#include <QStringList>
#include <cmath>
#include <set>

#include "scoring/Catalogo.h"
#include "scoring/NomesCampos.h"

namespace quodrel {

namespace {

QString Contagem(size_t n, const char* singular, const char* plural) {
    return QString::number(n) + QLatin1Char(' ') + QString::fromUtf8(n == 1 ? singular : plural);
}

// "valores fora do padrão", "valor zerado", "valores impossíveis".
QString ValoresDaRegra(size_t n, RegraConferencia r) {
    switch (r) {
        case RegraConferencia::Zerado: return Contagem(n, "valor zerado", "valores zerados");
        case RegraConferencia::Impossivel: return Contagem(n, "valor impossível", "valores impossíveis");
        // Any other rule gets the out-of-pattern wording. Parado would land here as well, but
        // MensagemConferencia takes it out before the rules are gathered.
        default: return Contagem(n, "valor fora do padrão", "valores fora do padrão");
    }
}

QString Dia(const std::optional<Data>& d, const QLocale& local) {
    if (!d) return QStringLiteral("data desconhecida");
    const DataCivil c = Civil(*d);
    return local.toString(QDate(c.ano, c.mes, c.dia), QLocale::ShortFormat);
}

// "Capital de giro, perdidos, … e endividamento vencido com a matriz".
QString FigurasDeEstado() {
    QStringList nomes;
    for (const RegraFigura& f : kRegrasFiguras)
        if (f.estado) {
            // The first name keeps its capital and the later ones lose theirs, as in running text.
            // An empty name is skipped there because it has no first letter to change.
            QString n = QString::fromStdString(NomeDoCampo(f.coluna));
            if (!nomes.isEmpty() && !n.isEmpty()) n[0] = n[0].toLower();
            nomes << n;
        }
    // The last name is taken off before the join so that "e" can precede it: three names read "A,
    // b e c". A single name stays in the list and gets no "e".
    const QString ultimo = nomes.size() > 1 ? nomes.takeLast() : QString();
    return nomes.join(QStringLiteral(", ")) + (ultimo.isEmpty() ? QString() : QStringLiteral(" e ") + ultimo);
}

bool EContagem(const Sinalizacao& s) {
    // A negative figura points at no rule, so it is tested before it is used as an index.
    return s.figura >= 0 && kRegrasFiguras[static_cast<size_t>(s.figura)].contagem;
}

// "dos últimos 8 trimestres", or "de 5 dos últimos 8 trimestres" when some had none.
QString DosUltimos(const Sinalizacao& s) {
    const QString ultimos = s.trimestres == 1 ? QStringLiteral("do último trimestre")
                                              : QStringLiteral("dos últimos %1 trimestres").arg(s.trimestres);
    return s.historico == s.trimestres ? ultimos : QStringLiteral("de %1 ").arg(s.historico) + ultimos;
}

}  // namespace

QString MensagemConferencia(const ConferenciaTrimestre& c) {
    size_t valores = 0, paradas = 0;
    std::set<std::string_view> filiais;
    std::set<RegraConferencia> regras;
    for (const Sinalizacao& s : c.Sinalizacoes()) {
        // Each of these signals counts as one stalled branch and leaves the loop early, so it adds
        // nothing to the values, nor to the branches said to hold them.
        if (s.regra == RegraConferencia::Parado) {
            ++paradas;
            continue;
        }
        ++valores;
        filiais.insert(s.filial);
        regras.insert(s.regra);
    }
    QStringList partes;
    // One rule throughout allows its own wording; mixed rules fall back to "sinalizados". Three
    // zeroed values in two branches plus one stalled branch give "Conferência: 3 valores zerados
    // em 2 filiais; 1 filial parada."
    if (valores > 0)
        partes << (regras.size() == 1 ? ValoresDaRegra(valores, *regras.begin())
                                      : Contagem(valores, "valor sinalizado", "valores sinalizados")) +
                      QStringLiteral(" em ") + Contagem(filiais.size(), "filial", "filiais");
    if (paradas > 0) partes << Contagem(paradas, "filial parada", "filiais paradas");
    if (partes.isEmpty()) return {};
    return QStringLiteral("Conferência: ") + partes.join(QStringLiteral("; ")) + QLatin1Char('.');
}

QString NomeSinalizado(const Sinalizacao& s) {
    if (s.regra == RegraConferencia::Parado) return QStringLiteral("Posição no dia da coleta");
    return QString::fromStdString(NomeDoCampo(s.Coluna()));
}

QString NumeroConferencia(double v, const Sinalizacao& s, const LocaisNumero& locais) {
    // A count is written without decimals only when it is whole. A median of 4.5, or a count
    // flagged for having a fraction, keeps its decimals, since rounding would hide the very thing
    // being reported.
    const bool inteiro = EContagem(s) && v == std::floor(v);
    return FormatarNumero(v, inteiro ? std::string_view("#,###,###,##0") : kFormatoMoeda, locais);
}

QString DetalheSinalizacao(const Sinalizacao& s, const LocaisNumero& locais, const QLocale& local) {
    // A missing median or limit is written as 0.
    const auto numero = [&](const std::optional<double>& v) { return NumeroConferencia(v.value_or(0), s, locais); };
    switch (s.regra) {
        case RegraConferencia::Zerado:
            return QStringLiteral("zerado, com valor em %1 dos últimos %2 trimestres").arg(s.historico).arg(s.trimestres);
        case RegraConferencia::ForaDoPadrao:
            return QStringLiteral("fora do padrão ") + DosUltimos(s) +
                   QStringLiteral(" (mediana %1; esperado entre %2 e %3)")
                       .arg(numero(s.mediana), numero(s.minimo), numero(s.maximo));
        case RegraConferencia::Impossivel:
            return s.negativo ? QStringLiteral("impossível: não pode ser negativo")
                              : QStringLiteral("impossível: uma contagem não tem fração");
        case RegraConferencia::Parado: {
            QString figuras = FigurasDeEstado();
            // The list follows "parado: " in mid-sentence, so its first name loses the capital
            // that FigurasDeEstado left on it.
            if (!figuras.isEmpty()) figuras[0] = figuras[0].toLower();
            return QStringLiteral("parado: ") + figuras +
                   QStringLiteral(" iguais aos do %1º trimestre de %2, coletado em %3 (este, em %4)")
                       .arg(s.anterior.trimestre)
                       .arg(s.anterior.ano)
                       .arg(Dia(s.coletaAnterior, local), Dia(s.coleta, local));
        }
    }
    // Reached only by a rule that the switch does not name.
    return {};
}

QString TextoSinalizacao(const Sinalizacao& s, const LocaisNumero& locais, const QLocale& local,
                         std::string_view coluna, std::optional<double> valor) {
    const QString filial = QString::fromStdString(s.filial);
    QString sobre;
    // Without a column, a stalled position is introduced by the branch alone, as no single figure
    // stands for it.
    if (s.regra == RegraConferencia::Parado && coluna.empty()) {
        sobre = filial;
    } else {
        // For a stalled position, the column and value are those the caller passes, such as the
        // cell being explained. For the other rules the signal carries its own, and the caller's
        // are ignored.
        const std::string_view campo = s.regra == RegraConferencia::Parado ? coluna : s.Coluna();
        const std::optional<double> v = s.regra == RegraConferencia::Parado ? valor : s.valor;
        sobre = QString::fromStdString(NomeDoCampo(campo)) + QStringLiteral(" de ") + filial + QStringLiteral(": ") +
                (v ? NumeroConferencia(*v, s, locais) : QStringLiteral("vazio"));
    }
    return sobre + QStringLiteral(" — ") + DetalheSinalizacao(s, locais, local);
}

}  // namespace quodrel
