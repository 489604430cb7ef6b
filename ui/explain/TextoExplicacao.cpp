/*
 * Turns the stored trace of one row's calculation into HTML. TextoExplicacao joins the parts: a
 * heading, the reason if the calculation stopped, one indicator in detail or a table of them all,
 * and the row's conceito with its premium. The helpers pass finished HTML to one another, so plain
 * text is escaped at the point where it enters. Results come from the trace and are not calculated
 * again here.
 */
#include "TextoExplicacao.h"

#include <QDateTime>

#include "report/FormatoNumero.h"
#include "scoring/IndiceIndicador.h"
#include "scoring/NomesCampos.h"
#include "ui/Cores.h"
#include "ui/history/ModeloHistorico.h"

namespace quodrel {

namespace {

QString Q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<int>(s.size())); }
QString Html(const QString& s) { return s.toHtmlEscaped(); }

// Figures, indices and thresholds with every digit that matters; money as the grid shows it.
QString Numero(double v, const QLocale& l) { return l.toString(v, 'g', 15); }
QString Dinheiro(double v, const QLocale& l) { return FormatarNumero(v, kFormatoMoeda, l); }

// A span's background shows only behind text, so four non-breaking spaces give the swatch its
// width. Without a band there is no swatch.
QString Amostra(int faixa) {
    if (faixa == SemFaixa) return {};
    return QStringLiteral("<span style=\"background-color:%1\">&nbsp;&nbsp;&nbsp;&nbsp;</span>&nbsp;")
        .arg(CorQt(CorDaFaixa(faixa)).name());
}
QString Faixa(int faixa) { return faixa == SemFaixa ? QStringLiteral("sem faixa") : Q(NomeFaixa(faixa)); }

QString Palavras(const std::string& s) { return Html(QString::fromStdString(s)); }

// What the manager reads, with the columns' own names in small under it.
QString ComColunas(const QString& palavras, const QString& colunas) {
    // palavras goes in as it is, so it must already be escaped and may hold markup; colunas is
    // plain text and is escaped here.
    return palavras + QStringLiteral("<br><small style=\"color:#707070\">") + Html(colunas) + QStringLiteral("</small>");
}

QString Linha(const QString& rotulo, const QString& valor) {
    // Only the label is escaped, since valor is finished HTML. Passing both to one arg call fills
    // them in together, so a "%2" inside the label is not taken for a placeholder.
    return QStringLiteral("<tr><td><b>%1</b></td><td>%2</td></tr>").arg(Html(rotulo), valor);
}

QString Limites(const TLimitesIndicador& l, Direcao d, const QLocale& loc) {
    const QString n = QStringLiteral("AZUL %1 · VERDE1 %2 · VERDE2 %3 · AMARELO1 %4 · AMARELO2 %5 · VERMELHO %6")
                          .arg(Numero(l.AZUL, loc), Numero(l.VERDE1, loc), Numero(l.VERDE2, loc),
                               Numero(l.AMARELO1, loc), Numero(l.AMARELO2, loc), Numero(l.VERMELHO, loc));
    const QString regra = d == Direcao::Crescente
                              ? QStringLiteral("vermelho abaixo de VERMELHO; amarelo de AMARELO1 até antes de AMARELO2; "
                                               "verde de VERDE1 até antes de VERDE2; azul a partir de AZUL")
                              : QStringLiteral("vermelho a partir de VERMELHO; amarelo de AMARELO1 até antes de "
                                               "AMARELO2; verde de VERDE1 até antes de VERDE2; azul abaixo de AZUL");
    // The closing note matters where stretches overlap. With VERDE1 70, VERDE2 95 and AZUL 90, a
    // rising indicator at 92 fits both green and blue, and blue prevails because it is named
    // later.
    return Html(n) + QStringLiteral("<br><small>") + Html(regra) +
           QStringLiteral(" (a última faixa que vale, nesta ordem, prevalece)</small>");
}

// "em 01/07/2024 09:30 por ANA (PC1): 5.000 → 4.500,5" for the last change of a value.
QString Alteracao(const LinhaHistorico& h, const QLocale& l) {
    const auto c = Civil(DataDeDataHora(h.momento));
    // The time of day counts tenths of a millisecond and QTime wants milliseconds: 09:30 is
    // 342,000,000 of the former and 34,200,000 of the latter.
    const QDateTime quando(QDate(c.ano, c.mes, c.dia),
                           QTime::fromMSecsSinceStartOfDay(HoraDeDataHora(h.momento).decimilesimos / 10));
    // t is built as HTML, because ComColunas adds it unescaped; the user, station, field name and
    // both values are therefore escaped one by one.
    QString t = QStringLiteral("em %1 por %2").arg(l.toString(quando, QLocale::ShortFormat),
                                                   Html(QString::fromStdString(h.usuario)));
    if (!h.estacao.empty()) t += QStringLiteral(" (%1)").arg(Html(QString::fromStdString(h.estacao)));
    // A missing value on either side is written as "vazio", so a first entry of 5 reads "vazio →
    // 5".
    const QString antes = h.anterior ? ValorHistoricoNoLocal(h.anterior, l) : QStringLiteral("vazio");
    const QString depois = h.novo ? ValorHistoricoNoLocal(h.novo, l) : QStringLiteral("vazio");
    t += QStringLiteral(": %1 %2 → %3").arg(Html(NomeNoHistorico(h)), Html(antes), Html(depois));
    if (h.acao == kAcaoCopia) t += QStringLiteral(" (copiado de outro trimestre)");
    return QStringLiteral("<small>") + ComColunas(t, QString::fromStdString(h.coluna)) + QStringLiteral("</small>");
}

// The rows follow the course of the calculation, from the figures read to the points and the
// amount. A stage the trace does not hold is left out or named as missing, so each optional value
// is tested before it is used.
QString DetalheIndicador(const RastroLinha& r, size_t i, const QLocale& l, const AlteracoesCelula& a,
                         const QString& regua) {
    const quodrel::Indicador& ind = kIndicadores[i];
    const RastroIndicador& t = r.indicadores[i];
    QString h = QStringLiteral("<h3>%1 <small>(%2)</small></h3>").arg(Html(Q(ind.legenda)), Html(Q(ind.nome)));
    if (!regua.isEmpty()) h += QStringLiteral("<p><img src=\"%1\"></p>").arg(regua.toHtmlEscaped());
    h += QStringLiteral("<table cellspacing=\"2\">");
    h += Linha(QStringLiteral("Campo"),
               ComColunas(Palavras(NomeDoCampo(ind.campoCalculado)),
                          Q(ind.campoCalculado) + (ind.chave.empty() ? QString() : QStringLiteral(" — chave ") + Q(ind.chave))));
    // Leaves before t.a and t.b are used, since nothing was read into them for this indicator. The
    // table is closed here because the closing tag at the end is not reached.
    if (!t.lido) {
        h += QStringLiteral("</table><p>O cálculo da linha parou antes deste indicador: ele não tem índice, faixa, "
                            "pontos nem valor.</p>");
        return h;
    }
    QString entradas = ComColunas(Palavras(NomeDoCampo(ind.colunaA)) + " = " + Numero(t.a, l), Q(ind.colunaA));
    if (!ind.colunaB.empty())
        entradas += "<br>" + ComColunas(Palavras(NomeDoCampo(ind.colunaB)) + " = " + Numero(t.b, l), Q(ind.colunaB));
    h += Linha(QStringLiteral("Valores lidos"), entradas);
    if (a.meta) h += Linha(QStringLiteral("Meta alterada"), Alteracao(*a.meta, l));
    // An indicator with a single column has no second name to look up, so this stays empty.
    const std::string nomeB = ind.colunaB.empty() ? std::string() : NomeDoCampo(ind.colunaB);
    // The formula is written twice with the same figures: first with the fields' names in words,
    // then in small without those names.
    h += Linha(QStringLiteral("Fórmula"), ComColunas(Palavras(TextoFormula(ind, t.a, t.b, NomesFiguras{NomeDoCampo(ind.colunaA), nomeB})),
                                                     QString::fromStdString(TextoFormula(ind, t.a, t.b))));
    // With no index, the indicator at which the row stopped reads "falhou" and the others "sem
    // índice". indicadorFalha is compared as an index into kIndicadores.
    h += Linha(QStringLiteral("Índice"), t.indice ? Numero(*t.indice, l)
                                                  : (r.indicadorFalha == static_cast<int>(i) ? QStringLiteral("falhou")
                                                                                              : QStringLiteral("sem índice")));
    h += Linha(QStringLiteral("Sentido"), ind.direcao == Direcao::Crescente ? QStringLiteral("crescente (maior é melhor)")
                                                                           : QStringLiteral("decrescente (menor é melhor)"));
    if (t.limites) h += Linha(QStringLiteral("Limites do trimestre"), Limites(*t.limites, ind.direcao, l));
    if (a.limites) h += Linha(QStringLiteral("Limites alterados"), Alteracao(*a.limites, l));
    // Having an index does not yet mean having been scored, so band, weight, points and amount
    // depend on this flag and not on t.indice.
    if (t.pontuado) {
        h += Linha(QStringLiteral("Faixa"), Amostra(t.faixa) + Faixa(t.faixa));
        if (t.peso) h += Linha(QStringLiteral("Peso"), Numero(*t.peso, l));
        h += Linha(QStringLiteral("Pontos"), Dinheiro(t.pontos, l));
        h += Linha(QStringLiteral("Valor"), Dinheiro(t.valor, l));
        // The grid's colour is kept apart from the scored band, and a row explains it only where
        // the two differ. faixaCor is read only below coloridos. With coloridos at 3, the
        // indicator at index 3 counts as having no colour of its own, so if it was scored in a
        // band the row says the colour is the column's.
        const bool colorida = i < r.cores.coloridos;
        const int cor = colorida ? r.cores.faixaCor[i] : SemFaixa;
        if (cor != t.faixa)
            h += Linha(QStringLiteral("Cor na grade"),
                       Amostra(cor) + (colorida ? Faixa(cor) + QStringLiteral(" — a grade lê ") +
                                                      (ind.formula == Formula::VendaBalcao
                                                           ? QStringLiteral("a meta não positiva como índice 100")
                                                           : QStringLiteral("a divisão pelo valor não arredondado"))
                                                : QStringLiteral("a da coluna")));
    }
    h += QStringLiteral("</table>");
    return h;
}

QString Resumido(const RastroLinha& r, const QLocale& l) {
    QString h = QStringLiteral("<table cellspacing=\"2\"><tr><th align=\"left\">Indicador</th><th>Índice</th>"
                               "<th align=\"left\">Faixa</th><th>Pontos</th><th>Valor</th></tr>");
    // All indicators get a row, also those after a stop, which show dashes. The index is tested
    // apart from pontuado, so an indicator with an index but no score still shows the index.
    for (size_t i = 0; i < kNumIndicadores; ++i) {
        const RastroIndicador& t = r.indicadores[i];
        h += QStringLiteral("<tr><td>%1</td><td align=\"right\">%2</td><td>%3</td><td align=\"right\">%4</td>"
                            "<td align=\"right\">%5</td></tr>")
                 .arg(Html(Q(kIndicadores[i].legenda)), t.indice ? Numero(*t.indice, l) : QStringLiteral("—"),
                      t.pontuado ? Amostra(t.faixa) + Faixa(t.faixa) : QStringLiteral("—"),
                      t.pontuado ? Dinheiro(t.pontos, l) : QStringLiteral("—"),
                      t.pontuado ? Dinheiro(t.valor, l) : QStringLiteral("—"));
    }
    return h + QStringLiteral("</table>");
}

QString Conceito(const RastroLinha& r, const QLocale& l, const AlteracoesCelula& a) {
    QString h = QStringLiteral("<h3>Conceito e premiação da linha</h3><table cellspacing=\"2\">");
    // Without a conceito the row has no result to explain, so both lines say it is empty and the
    // thresholds and amounts are left out. The table is closed here for the early return.
    if (!r.conceito) {
        h += Linha(QStringLiteral("Conceito"), QStringLiteral("vazio: o cálculo parou antes"));
        h += Linha(QStringLiteral("Premiação"), QStringLiteral("vazia: o cálculo parou antes"));
        return h + QStringLiteral("</table>");
    }
    const int faixa = r.cores.faixaConceito;
    h += Linha(QStringLiteral("Conceito"), Amostra(faixa) + Dinheiro(*r.conceito, l) + " — " + Faixa(faixa) +
                                               QStringLiteral("<br><small>soma dos pontos dos %1 indicadores "
                                                              "(peso × percentual da faixa)</small>")
                                                   .arg(NumeroPorExtenso(kNumIndicadores)));
    // The thresholds are explained in the rising direction because a higher conceito is the better
    // one: the premium is due from AZUL upwards.
    h += Linha(QStringLiteral("Limites do conceito"), Limites(r.limitesConceito, Direcao::Crescente, l));
    if (a.limitesConceito) h += Linha(QStringLiteral("Limites alterados"), Alteracao(*a.limitesConceito, l));
    // All three amounts are dereferenced below, so one missing amount leaves out the whole group,
    // the line about the premium included.
    if (r.financeiro && r.administrador && r.total) {
        h += Linha(QStringLiteral("Financeiro (25 %)"), Dinheiro(*r.financeiro, l));
        h += Linha(QStringLiteral("Administrador (75 %)"), Dinheiro(*r.administrador, l));
        h += Linha(QStringLiteral("Total"), Dinheiro(*r.total, l) + QStringLiteral(" <small>(soma dos valores)</small>"));
        // The verdict is taken from the trace and not compared again; AZUL is only quoted to
        // explain it.
        h += Linha(QStringLiteral("Premiação devida"),
                   r.cores.premioDevido
                       ? QStringLiteral("sim: o conceito alcança AZUL do conceito (%1)").arg(Numero(r.limitesConceito.AZUL, l))
                       : QStringLiteral("não: o conceito fica abaixo de AZUL do conceito (%1)")
                             .arg(Numero(r.limitesConceito.AZUL, l)));
    }
    return h + QStringLiteral("</table>");
}

}  // namespace

// An indicador outside 0 to kNumIndicadores - 1, such as -1, means a cell of no single indicator
// and gets the summary table, in which regua is not used. The conceito follows in both cases.
QString TextoExplicacao(const RastroLinha& r, const QString& filial, int indicador, const QLocale& l,
                        const AlteracoesCelula& a, const QString& regua) {
    QString h = QStringLiteral("<h2>%1</h2>").arg(Html(filial));
    // A stop does not end the text: what was calculated before it is still shown below.
    if (!r.falha.empty()) {
        // The stopped division in words, the calculation's own text under it.
        QString falha = Html(QString::fromStdString(r.falha));
        // The stop can be described in words only when it belongs to an indicator, whose two
        // figures are needed for that. With an index out of range the calculation's own text
        // stands alone.
        if (r.indicadorFalha >= 0 && static_cast<size_t>(r.indicadorFalha) < kNumIndicadores) {
            const quodrel::Indicador& ind = kIndicadores[static_cast<size_t>(r.indicadorFalha)];
            const RastroIndicador& t = r.indicadores[static_cast<size_t>(r.indicadorFalha)];
            const std::string nomeB = ind.colunaB.empty() ? std::string() : NomeDoCampo(ind.colunaB);
            falha = ComColunas(Palavras(DescreverFalha(ind, t.a, t.b, NomesFiguras{NomeDoCampo(ind.colunaA), nomeB})),
                               QString::fromStdString(r.falha));
        }
        h += QStringLiteral("<p style=\"color:#b00000\"><b>O cálculo desta linha parou:</b> %1<br>Os campos seguintes "
                            "ficam vazios.</p>")
                 .arg(falha);
    }
    if (indicador >= 0 && static_cast<size_t>(indicador) < kNumIndicadores)
        h += DetalheIndicador(r, static_cast<size_t>(indicador), l, a, regua);
    else
        h += Resumido(r, l);
    return h + Conceito(r, l, a);
}

}  // namespace quodrel
