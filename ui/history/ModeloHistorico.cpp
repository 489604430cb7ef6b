/*
 * Turns history entries into the text of a read-only table. A load replaces all the rows at once
 * between the two reset calls and takes the default locale again, and data() then builds a cell's
 * text only when a view asks for it. Keys and columns go through the word functions, which choose
 * their dictionary by the entry's action, while old and new values go through the number
 * formatter. The stored key and column names remain reachable through a role of their own, for a
 * delegate to draw.
 */
#include "ModeloHistorico.h"

#include <QDateTime>

#include <charconv>

#include "scoring/NomesCampos.h"

namespace quodrel {

namespace {
// The order is both the order on screen and the index into kTitulos, so the two change together;
// kColunas stays last because it is the count.
enum Coluna { Momento, Usuario, Estacao, Acao, Trimestre, Chave, NomeColuna, Anterior, Novo, kColunas };

constexpr const char* kTitulos[kColunas] = {"Momento", "Usuário", "Estação",        "Ação",       "Trimestre",
                                            "Filial / chave", "Coluna", "Valor anterior", "Valor novo"};

QDateTime ParaQDateTime(DataHora dh) {
    const auto c = Civil(DataDeDataHora(dh));
    // Ten-thousandths of a second become milliseconds, the rest being dropped: 36000019 gives
    // 3600001 ms, just after one o'clock.
    const int ms = HoraDeDataHora(dh).decimilesimos / 10;
    return QDateTime(QDate(c.ano, c.mes, c.dia), QTime::fromMSecsSinceStartOfDay(ms));
}
}  // namespace

QString ValorHistoricoNoLocal(const std::optional<std::string>& v, const QLocale& local) {
    if (!v) return {};
    double x = 0;
    const char* fim = v->data() + v->size();
    const auto r = std::from_chars(v->data(), fim, x);
    // Only text that is a number to its last character is reformatted: "1250.5" reads "1.250,5" in
    // a Brazilian locale, while "12 dias" stops the parse early and stays as stored. A missing
    // value and an empty one both end up as empty text.
    if (!v->empty() && r.ec == std::errc() && r.ptr == fim) return local.toString(x, 'f', QLocale::FloatingPointShortest);
    return QString::fromStdString(*v);
}

namespace {
bool DosParametros(const LinhaHistorico& h) {
    return h.acao == kAcaoParametros || h.acao == kAcaoCopia || h.acao == kAcaoColeta;
}
}  // namespace

QString NomeNoHistorico(const LinhaHistorico& h) {
    return QString::fromStdString(DosParametros(h) ? NomeDoParametro(h.coluna) : NomeDoCampo(h.coluna));
}

QString ChaveNoHistorico(const LinhaHistorico& h) {
    // Narrower than DosParametros: a kAcaoColeta entry has its column named as a parameter but its
    // key shown as stored.
    return QString::fromStdString(h.acao == kAcaoParametros || h.acao == kAcaoCopia ? NomeDaChave(h.chave) : h.chave);
}

void ModeloHistorico::DefinirLinhas(std::vector<LinhaHistorico> linhas) {
    beginResetModel();
    linhas_ = std::move(linhas);
    local_ = QLocale();
    endResetModel();
}

int ModeloHistorico::rowCount(const QModelIndex& pai) const {
    // A valid parent is a cell, and cells in a flat table have no children.
    return pai.isValid() ? 0 : static_cast<int>(linhas_.size());
}

int ModeloHistorico::columnCount(const QModelIndex& pai) const { return pai.isValid() ? 0 : kColunas; }

QVariant ModeloHistorico::data(const QModelIndex& indice, int papel) const {
    if (!indice.isValid() || indice.row() >= rowCount() || indice.column() >= kColunas) return {};
    if (papel == Qt::TextAlignmentRole)
        return indice.column() == Anterior || indice.column() == Novo ? QVariant() : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    const LinhaHistorico& l = linhas_[static_cast<size_t>(indice.row())];
    // Must be answered before the role filter below, which turns away every role but display and
    // tooltip.
    if (papel == kPapelNomeGuardado) {
        if (indice.column() == Chave) return QString::fromStdString(l.chave);
        if (indice.column() == NomeColuna) return QString::fromStdString(l.coluna);
        return {};
    }
    if (papel == Qt::ToolTipRole && (indice.column() == Chave || indice.column() == NomeColuna)) {
        const QString palavras = indice.column() == Chave ? ChaveNoHistorico(l) : NomeNoHistorico(l);
        const std::string& guardado = indice.column() == Chave ? l.chave : l.coluna;
        return guardado.empty() || palavras == QString::fromStdString(guardado)
                   ? palavras
                   : palavras + QLatin1Char('\n') + QString::fromStdString(guardado);
    }
    if (papel != Qt::DisplayRole && papel != Qt::ToolTipRole) return {};
    switch (indice.column()) {
        case Momento: return local_.toString(ParaQDateTime(l.momento), QLocale::ShortFormat);
        case Usuario: return QString::fromStdString(l.usuario);
        case Estacao: return QString::fromStdString(l.estacao);
        case Acao: return QString::fromStdString(l.acao);
        case Trimestre:
            // Both parts are needed, as in "2/2024"; an entry lacking either shows an empty cell.
            return l.trimestre && l.ano ? QStringLiteral("%1/%2").arg(*l.trimestre).arg(*l.ano) : QString();
        case Chave: return ChaveNoHistorico(l);
        case NomeColuna: return NomeNoHistorico(l);
        case Anterior: return ValorHistoricoNoLocal(l.anterior, local_);
        case Novo: return ValorHistoricoNoLocal(l.novo, local_);
    }
    return {};
}

QVariant ModeloHistorico::headerData(int secao, Qt::Orientation o, int papel) const {
    if (o != Qt::Horizontal || papel != Qt::DisplayRole || secao < 0 || secao >= kColunas) return {};
    return QString::fromUtf8(kTitulos[secao]);
}

}  // namespace quodrel
