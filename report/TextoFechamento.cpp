/*
 * Puts the closing of a quarter into words from values already at hand: nothing here reads a
 * database or changes state. The question is made from the quarter's summary and the check of its
 * figures; the label, the warning and the stamp are made from the closing's situation, and test
 * Fechado() before they dereference s.fechamento. Those three share one helper for date and user,
 * so they write them alike.
 */
#include "TextoFechamento.h"

#include "FormatoNumero.h"
#include "TextoConferencia.h"
#include "data/FechamentoTrimestre.h"
#include "data/NomeTrimestre.h"
#include "scoring/Catalogo.h"

namespace quodrel {

namespace {
QString De(const std::string& s) { return QString::fromStdString(s); }

QString DataEUsuario(const FechamentoTrimestre& f) {
    return QStringLiteral("%1 por %2").arg(De(DataDoFechamento(f.momento)), De(f.usuario));
}
}  // namespace

QString PremiacaoFechada(double valor, const QLocale& local) {
    return QStringLiteral("R$ ") + FormatarNumero(valor, kFormatoMoeda, local);
}

QString PerguntaFechamento(int q, int y, const ResumoTrimestre& r, const ConferenciaTrimestre& c,
                           const QLocale& local) {
    QString pergunta;
    // What the check of the figures found comes first: money is paid on them.
    if (!c.Vazia()) {
        const LocaisNumero locais(local);
        pergunta = MensagemConferencia(c) + QStringLiteral("\n");
        constexpr size_t kMaximo = 8;
        const auto& sinais = c.Sinalizacoes();
        for (size_t i = 0; i < sinais.size() && i < kMaximo; ++i)
            pergunta += QStringLiteral("• ") + TextoSinalizacao(sinais[i], locais, local) + QStringLiteral("\n");
        // With 11 flags, eight are listed and this line says "… e mais 3."; with exactly eight it
        // is left out.
        if (sinais.size() > kMaximo) pergunta += QStringLiteral("… e mais %1.\n").arg(sinais.size() - kMaximo);
        pergunta += QStringLiteral("\n");
    }
    return pergunta + QStringLiteral("Fechar o %1 com premiação total de %2 para %3? Depois de fechado, nada do "
                                     "trimestre muda até ser reaberto.")
                          .arg(De(NomeTrimestre(q, y)), PremiacaoFechada(r.premiacao, local),
                               r.linhas == 1 ? QStringLiteral("1 filial") : QStringLiteral("%1 filiais").arg(r.linhas));
}

QString RotuloFechamento(const SituacaoFechamento& s) {
    if (!s.Fechado()) return {};
    QString texto = QStringLiteral("Fechado em ") + DataEUsuario(*s.fechamento);
    if (!s.Confere()) texto += QStringLiteral(" — dados alterados depois do fechamento");
    return texto;
}

QString AvisoAssinaturaNaoConfere(const SituacaoFechamento& s) {
    // Empty for an open quarter and for a closed one that still matches. Fechado() is tested first
    // because the text below reads s.fechamento.
    if (!s.Fechado() || s.Confere()) return {};
    QString mudou;
    for (const auto& d : s.diferencas) mudou += (mudou.isEmpty() ? "" : ", ") + De(d);
    // All three values go in through one arg call. With chained calls, a user name that holds "%1"
    // would have the list of changes put in its place.
    return QStringLiteral("Os dados do %1 mudaram depois de fechado em %2: a assinatura do fechamento não confere. "
                          "Mudou: %3. Os valores na tela não são os que foram fechados.")
        .arg(De(NomeTrimestre(s.fechamento->trimestre, s.fechamento->ano)), DataEUsuario(*s.fechamento), mudou);
}

QString CarimboPrevia() { return QStringLiteral("PRÉVIA"); }

QString CarimboDoTrimestre(const SituacaoFechamento& s) {
    if (!s.Fechado()) return CarimboPrevia();
    return QStringLiteral("Trimestre fechado em ") + DataEUsuario(*s.fechamento);
}

}  // namespace quodrel
