#include <QBuffer>
#include <QDate>
#include <QFont>
#include <QFontMetricsF>
#include <QLocale>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>

#include "ExportarRanking.h"
#include "data/Erros.h"
#include "report/Cores.h"

namespace quodrel {

namespace {

// The page is laid out in the grid's own pixels, then scaled to the width.
constexpr double kMargem = 4;
constexpr double kAlturaTitulo = 26;
constexpr double kAlturaResumo = 24;
constexpr double kAlturaCabecalho = 20;
constexpr double kAlturaLinha = 17;
constexpr double kAlturaRodape = 18;

QFont Arial(double pixels, bool negrito = false) {
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(static_cast<int>(pixels));
    f.setBold(negrito);
    return f;
}

struct Pagina {
    double largura, altura;  // in grid pixels
};

void Titulo(QPainter& p, const QuadroRanking& q, double largura) {
    p.setFont(Arial(16, true));
    p.setPen(CorQt(kCorTitulo));
    p.drawText(QRectF(0, 0, largura, kAlturaTitulo), Qt::AlignLeft | Qt::AlignVCenter, q.Titulo());
}

void Resumo(QPainter& p, const QuadroRanking& q, double y) {
    const auto r = q.Resumo();
    double x = 0;
    for (size_t i = 0; i < r.size(); ++i) {
        p.setFont(Arial(12, true));
        p.setPen(Qt::black);
        const double lLegenda = QFontMetricsF(p.font()).horizontalAdvance(r[i].legenda) + 6;
        p.drawText(QRectF(x, y, lLegenda, kAlturaResumo - 4), Qt::AlignLeft | Qt::AlignVCenter, r[i].legenda);
        x += lLegenda;
        const QRectF caixa(x, y, 150, kAlturaResumo - 4);
        p.fillRect(caixa, CorQt(r[i].cor));
        p.setPen(QColor(128, 128, 128));
        p.drawRect(caixa);
        p.setPen(i >= 2 ? QColor(Qt::blue) : QColor(Qt::black));
        p.drawText(caixa.adjusted(2, 0, -4, 0), Qt::AlignRight | Qt::AlignVCenter, r[i].texto);
        x += 150 + 16;
    }
}

void Cabecalho(QPainter& p, const TabelaRanking& t, double y) {
    p.setFont(Arial(9, true));
    double x = 0;
    for (const ColunaRanking& c : t.colunas) {
        const QRectF r(x, y, c.largura, kAlturaCabecalho);
        p.fillRect(r, CorQt(kCorTitulo));
        p.setPen(QColor(60, 90, 130));
        p.drawRect(r);
        p.setPen(Qt::white);
        p.drawText(r.adjusted(1, 0, -1, 0), Qt::AlignCenter | Qt::TextWordWrap, c.legenda);
        x += c.largura;
    }
}

void Linha(QPainter& p, const TabelaRanking& t, const std::vector<CelulaRanking>& linha, double y) {
    p.setFont(Arial(9));
    const QFontMetricsF m(p.font());
    double x = 0;
    for (size_t c = 0; c < linha.size(); ++c) {
        const double w = t.colunas[c].largura;
        const QRectF r(x, y, w, kAlturaLinha);
        p.fillRect(r, CorQt(linha[c].cores.fundo));
        p.setPen(QColor(192, 192, 192));
        p.drawRect(r);
        p.setPen(CorQt(linha[c].cores.fonte));
        const QRectF area = r.adjusted(2, 0, -2, 0);
        p.drawText(area, linha[c].alinhamento, m.elidedText(linha[c].texto, Qt::ElideRight, area.width()));
        x += w;
    }
}

void Rodape(QPainter& p, const Pagina& pg, int numero, int total) {
    p.setFont(Arial(9));
    p.setPen(Qt::black);
    const QLocale local;
    const QRectF r(0, pg.altura - kAlturaRodape, pg.largura, kAlturaRodape);
    p.drawText(r, Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Emitido em %1").arg(local.toString(QDate::currentDate(), QLocale::ShortFormat)));
    p.drawText(r, Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("Página %1 de %2").arg(numero).arg(total));
}

}  // namespace

void DesenharRanking(const QuadroRanking& q, QPagedPaintDevice& dispositivo) {
    const TabelaRanking& t = q.EmVigor();
    double largura = 0;
    for (const ColunaRanking& c : t.colunas) largura += c.largura;
    QPainter p;
    if (!p.begin(&dispositivo)) throw EErroArquivo("Não foi possível começar a desenhar o ranking");
    p.setRenderHint(QPainter::TextAntialiasing);
    const double escala = dispositivo.width() / largura;
    const Pagina pg{largura, dispositivo.height() / escala};
    const double topo = kAlturaTitulo + kAlturaResumo + kMargem;
    auto cabem = [&](double inicio) {
        return std::max(1, static_cast<int>((pg.altura - inicio - kAlturaCabecalho - kAlturaRodape - kMargem) / kAlturaLinha));
    };
    const int primeira = cabem(topo), demais = cabem(0);
    const int n = static_cast<int>(t.linhas.size());
    const int paginas = n <= primeira ? 1 : 1 + (n - primeira + demais - 1) / demais;
    size_t proxima = 0;
    for (int pagina = 1; pagina <= paginas; ++pagina) {
        if (pagina > 1 && !dispositivo.newPage()) throw EErroArquivo("Não foi possível começar uma nova página");
        p.save();
        p.scale(escala, escala);
        double y = 0;
        if (pagina == 1) {
            Titulo(p, q, largura);
            Resumo(p, q, kAlturaTitulo);
            y = topo;
        }
        Cabecalho(p, t, y);
        y += kAlturaCabecalho;
        for (int i = 0; i < (pagina == 1 ? primeira : demais) && proxima < t.linhas.size(); ++i, ++proxima) {
            Linha(p, t, t.linhas[proxima], y);
            y += kAlturaLinha;
        }
        Rodape(p, pg, pagina, paginas);
        p.restore();
    }
    if (!p.end()) throw EErroArquivo("Não foi possível concluir o desenho do ranking");
}

std::string PdfDoRanking(const QuadroRanking& q) {
    QBuffer bytes;
    bytes.open(QIODevice::WriteOnly);
    QPdfWriter pdf(&bytes);
    pdf.setTitle(q.Titulo());
    pdf.setCreator(QStringLiteral("Quodrel"));
    pdf.setResolution(300);
    pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(10, 10, 10, 10),
                                  QPageLayout::Millimeter));
    DesenharRanking(q, pdf);
    return bytes.data().toStdString();
}

}  // namespace quodrel
