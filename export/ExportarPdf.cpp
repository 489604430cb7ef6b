#include <QBuffer>
#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <algorithm>

#include "ExportarRanking.h"
#include "PaginasRanking.h"
#include "TextosImpressos.h"
#include "data/Erros.h"
#include "report/Cores.h"
#include "report/TotaisRanking.h"
#include "scoring/CorCelula.h"

namespace quodrel {

namespace {

// The page is laid out in the grid's own pixels, each 0.8 pt on paper: the
// grid's 9-pixel text prints at 7.2 pt, and nothing is smaller than that.
constexpr double kPontosPorPixel = 0.8;
constexpr int kMenorFonte = 9;
static_assert(kMenorFonte * kPontosPorPixel >= 7.0, "no text under 7 pt on paper");

constexpr double kMargem = 4;
constexpr double kAlturaEmpresa = 15;
constexpr double kAlturaTitulo = 22;
constexpr double kAlturaResumo = 22;
constexpr double kAlturaCabecalho = 22;
constexpr double kAlturaLinha = 17;
constexpr double kAlturaRodape = 14;
constexpr double kLarguraCaixaResumo = 130;
constexpr double kEspacoLegenda = 10;  // between the grid and the legend
constexpr int kItensLegendaPorLinha = 4;

// Every font of the page, in the grid's pixels; none below the smallest.
template <int pixels>
QFont Arial(bool negrito = false) {
    static_assert(pixels >= kMenorFonte, "text under the smallest size of the page");
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(pixels);
    f.setBold(negrito);
    return f;
}

const QColor kCorGrade(192, 192, 192);
const QColor kCorBordaTitulo(60, 90, 130);
constexpr uint32_t kCorAzulTexto = 0xFF0000;  // the summary's Conceito and Premiação, as the window writes them

// The legend's items laid out once for every page: the band or cell's colour,
// its name in bold, what it means, wrapped within its share of the width.
class LegendaDaPagina {
public:
    LegendaDaPagina(const std::vector<ItemLegenda>& itens, double largura) : largura_(largura / kItensLegendaPorLinha) {
        const QRectF caixa(0, 0, largura_ - kAmostra - 8, 1000);
        for (const ItemLegenda& i : itens) {
            const QString texto = i.titulo + QStringLiteral(" — ") + i.texto;
            textos_.emplace_back(texto, Arial<kMenorFonte>(), caixa, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                                 kCorPreta, 0, static_cast<int>(i.titulo.size()));
            cores_.push_back(CorQt(i.cor));
            altura_ = std::max(altura_, textos_.back().Altura());
        }
    }
    double Altura() const {
        const auto linhas = (textos_.size() + kItensLegendaPorLinha - 1) / kItensLegendaPorLinha;
        return static_cast<double>(linhas) * (altura_ + 3);
    }
    void Desenhar(QPainter& p, double y) const {
        for (size_t i = 0; i < textos_.size(); ++i) {
            const double x = static_cast<double>(i % kItensLegendaPorLinha) * largura_;
            const double topo = y + static_cast<double>(i / kItensLegendaPorLinha) * (altura_ + 3);
            const QRectF amostra(x, topo + 1, kAmostra, 9);
            p.fillRect(amostra, cores_[i]);
            p.setPen(QColor(128, 128, 128));
            p.drawRect(amostra);
            p.save();
            p.translate(x + kAmostra + 4, topo);
            textos_[i].Desenhar(p);
            p.restore();
        }
    }

private:
    static constexpr double kAmostra = 16;
    double largura_;
    std::vector<TextoFixo> textos_;
    std::vector<QColor> cores_;
    double altura_ = 0;
};

// What every page of a part repeats, laid out once: the firm, the title, the
// summary panel, which part it is and the column captions.
struct CabecaDaParte {
    std::vector<TextoFixo> textos;
    std::vector<std::pair<QRectF, QColor>> caixas;  // the summary's rectangles, then the captions'
    size_t caixasResumo = 0;
};

class Desenho {
public:
    Desenho(QPainter& p, const QuadroRanking& q, const VisaoRanking& v, double largura, double altura,
            const std::vector<std::vector<int>>& partes)
        : p_(p), q_(q), v_(v), largura_(largura), altura_(altura), legenda_(q.legenda, largura),
          rodape_(q.Emissao(), Arial<kMenorFonte>(), QRectF(0, altura - kAlturaRodape, largura, kAlturaRodape),
                  Qt::AlignLeft | Qt::AlignVCenter, kCorPreta),
          textos_(Arial<kMenorFonte>()), negrito_(Arial<kMenorFonte>(true)) {
        topo_ = kMargem + (q.empresa.isEmpty() ? 0 : kAlturaEmpresa) + kAlturaTitulo + kAlturaResumo + kMargem;
        const QFontMetricsF m(Arial<kMenorFonte>());
        base_ = m.ascent() + (kAlturaLinha - m.height()) / 2;
        for (size_t i = 0; i < partes.size(); ++i)
            cabecas_.push_back(Cabeca(partes[i], static_cast<int>(i + 1), static_cast<int>(partes.size())));
    }
    // Rows of the grid that a page holds below its header, above the legend and the footer.
    int Cabem() const {
        const double livre =
            altura_ - topo_ - kAlturaCabecalho - kEspacoLegenda - legenda_.Altura() - kMargem - kAlturaRodape;
        return std::max(3, static_cast<int>(livre / kAlturaLinha));
    }

    // parte: from 0.
    void Pagina(const std::vector<int>& colunas, size_t parte, const std::vector<std::vector<CelulaRanking>>& linhas,
                size_t n, const std::array<std::vector<CelulaRanking>, 2>* totais, int numero, int total) {
        const CabecaDaParte& cabeca = cabecas_[parte];
        for (size_t i = 0; i < cabeca.caixas.size(); ++i) {
            p_.fillRect(cabeca.caixas[i].first, cabeca.caixas[i].second);
            p_.setPen(i < cabeca.caixasResumo ? QColor(128, 128, 128) : kCorBordaTitulo);
            p_.drawRect(cabeca.caixas[i].first);
        }
        for (const TextoFixo& t : cabeca.textos) t.Desenhar(p_);
        double y = topo_ + kAlturaCabecalho;
        const double inicio = y;
        // The grid is drawn by kind rather than cell by cell: every
        // background of a colour at once, the lines, then the texts of a
        // colour at once, since each change of colour or font costs the page
        // more than a cell does.
        for (auto& [c, itens] : fundos_) itens.clear();
        for (size_t r = 0; r < n; ++r, y += kAlturaLinha) Linha(colunas, linhas[r], y, textos_);
        if (totais)
            for (const auto& t : *totais) {
                Linha(colunas, t, y, negrito_);
                y += kAlturaLinha;
            }
        Fundos();
        Linhas(colunas, inicio, y);
        textos_.Desenhar(p_);
        negrito_.Desenhar(p_);
        legenda_.Desenhar(p_, altura_ - kAlturaRodape - kMargem - legenda_.Altura());
        rodape_.Desenhar(p_);
        p_.setFont(Arial<kMenorFonte>());
        p_.setPen(Qt::black);
        p_.drawText(QRectF(0, altura_ - kAlturaRodape, largura_, kAlturaRodape), Qt::AlignRight | Qt::AlignVCenter,
                    QStringLiteral("Página %1 de %2").arg(numero).arg(total));
    }

private:
    CabecaDaParte Cabeca(const std::vector<int>& colunas, int parte, int partes) const {
        CabecaDaParte c;
        double y = kMargem;
        if (!q_.empresa.isEmpty()) {
            c.textos.emplace_back(q_.empresa, Arial<12>(true), QRectF(0, y, largura_, kAlturaEmpresa),
                                  Qt::AlignLeft | Qt::AlignVCenter, kCorPreta);
            y += kAlturaEmpresa;
        }
        const QRectF titulo(0, y, largura_, kAlturaTitulo);
        c.textos.emplace_back(q_.Titulo(v_.Modo()), Arial<15>(true), titulo, Qt::AlignLeft | Qt::AlignVCenter,
                              kCorTitulo);
        // Which of the pages side by side this is.
        if (partes > 1)
            c.textos.emplace_back(QStringLiteral("Colunas: parte %1 de %2").arg(parte).arg(partes),
                                  Arial<kMenorFonte>(), titulo, Qt::AlignRight | Qt::AlignVCenter, kCorPreta);
        y += kAlturaTitulo;
        // The summary panel: each caption, then its figure on the rectangle's colour.
        const auto r = q_.Resumo();
        const QFontMetricsF m(Arial<11>(true));
        double x = 0;
        for (size_t i = 0; i < r.size(); ++i) {
            const double lLegenda = m.horizontalAdvance(r[i].legenda) + 6;
            c.textos.emplace_back(r[i].legenda, Arial<11>(true), QRectF(x, y, lLegenda, kAlturaResumo - 4),
                                  Qt::AlignLeft | Qt::AlignVCenter, kCorPreta);
            x += lLegenda;
            const QRectF caixa(x, y, kLarguraCaixaResumo, kAlturaResumo - 4);
            c.caixas.emplace_back(caixa, CorQt(r[i].cor));
            c.textos.emplace_back(r[i].texto, Arial<11>(true), caixa.adjusted(2, 0, -4, 0),
                                  Qt::AlignRight | Qt::AlignVCenter, i >= 2 ? kCorAzulTexto : kCorPreta);
            x += kLarguraCaixaResumo + 14;
        }
        c.caixasResumo = c.caixas.size();
        // The column captions, on the grid titles' colour.
        x = 0;
        for (const int col : colunas) {
            const ColunaRanking& coluna = v_.Colunas()[static_cast<size_t>(col)];
            const QRectF caixa(x, topo_, coluna.largura, kAlturaCabecalho);
            c.caixas.emplace_back(caixa, CorQt(kCorTitulo));
            c.textos.emplace_back(coluna.legenda, Arial<kMenorFonte>(true), caixa.adjusted(1, 0, -1, 0),
                                  Qt::AlignCenter | Qt::TextWordWrap, kCorBranca);
            x += coluna.largura;
        }
        return c;
    }

    // A row's cells, put aside for the page: the background where it is not
    // the page's white, the text where it sits in its cell, cut to the cell's
    // width as the grid cuts it.
    void Linha(const std::vector<int>& colunas, const std::vector<CelulaRanking>& linha, double y, TextosEmLote& textos) {
        double x = 0;
        for (const int c : colunas) {
            const double w = v_.Colunas()[static_cast<size_t>(c)].largura;
            const CelulaRanking& cel = linha[static_cast<size_t>(c)];
            if (cel.cores.fundo != kCorBranca) DaCor(cel.cores.fundo).push_back(QRectF(x, y, w, kAlturaLinha));
            textos.Colocar(cel.texto, x + 2, w - 4, y + base_, cel.alinhamento, cel.cores.fonte);
            x += w;
        }
    }

    std::vector<QRectF>& DaCor(uint32_t cor) {
        for (auto& [c, itens] : fundos_)
            if (c == cor) return itens;
        fundos_.emplace_back(cor, std::vector<QRectF>());
        return fundos_.back().second;
    }

    void Fundos() {
        p_.setPen(Qt::NoPen);
        for (const auto& [cor, retangulos] : fundos_) {
            if (retangulos.empty()) continue;
            p_.setBrush(CorQt(cor));
            p_.drawRects(retangulos.data(), static_cast<int>(retangulos.size()));
        }
        p_.setBrush(Qt::NoBrush);
    }

    // The cells' lines, drawn once for the page over the backgrounds.
    void Linhas(const std::vector<int>& colunas, double inicio, double fim) {
        linhas_.clear();
        double largura = 0;
        for (const int c : colunas) largura += v_.Colunas()[static_cast<size_t>(c)].largura;
        for (double y = inicio; y <= fim + 0.5; y += kAlturaLinha) linhas_.emplace_back(0, y, largura, y);
        double x = 0;
        linhas_.emplace_back(x, inicio, x, fim);
        for (const int c : colunas) {
            x += v_.Colunas()[static_cast<size_t>(c)].largura;
            linhas_.emplace_back(x, inicio, x, fim);
        }
        p_.setPen(kCorGrade);
        p_.drawLines(linhas_.data(), static_cast<int>(linhas_.size()));
    }

    QPainter& p_;
    const QuadroRanking& q_;
    const VisaoRanking& v_;
    double largura_, altura_;
    LegendaDaPagina legenda_;
    TextoFixo rodape_;
    std::vector<CabecaDaParte> cabecas_;
    double topo_ = 0, base_ = 0;
    // What a page's grid draws: the backgrounds by colour, the cells' texts
    // (the totals' in bold).
    std::vector<std::pair<uint32_t, std::vector<QRectF>>> fundos_;
    TextosEmLote textos_, negrito_;
    std::vector<QLineF> linhas_;
};

}  // namespace

void DesenharRanking(const QuadroRanking& q, const VisaoRanking& v, QPagedPaintDevice& dispositivo) {
    QPainter p;
    if (!p.begin(&dispositivo)) throw EErroArquivo("Não foi possível começar a desenhar o ranking");
    p.setRenderHint(QPainter::TextAntialiasing);
    // Device pixels per grid pixel at the smallest legible size.
    double escala = dispositivo.logicalDpiX() / 72.0 * kPontosPorPixel;
    std::vector<int> larguras;
    for (const ColunaRanking& c : v.Colunas()) larguras.push_back(c.largura);
    const auto partes = DividirColunas(larguras, 2, dispositivo.width() / escala);
    // A grid that fits across one page fills its width.
    if (partes.size() == 1) {
        double total = 0;
        for (const int l : larguras) total += l;
        if (total > 0) escala = std::max(escala, dispositivo.width() / total);
    }
    const double largura = dispositivo.width() / escala, altura = dispositivo.height() / escala;
    Desenho desenho(p, q, v, largura, altura, partes);
    const auto blocos = DividirLinhas(v.Linhas(), desenho.Cabem(), 2);
    const auto totais = LinhasTotais(q, v.Colunas());
    const int paginas = static_cast<int>(blocos.size() * partes.size());
    // One page of rows is held at a time, for the pages side by side that show it.
    std::vector<std::vector<CelulaRanking>> linhas(static_cast<size_t>(desenho.Cabem()));
    int numero = 0;
    for (size_t b = 0; b < blocos.size(); ++b) {
        const auto [inicio, fim] = blocos[b];
        for (int r = inicio; r < fim; ++r) v.LerLinha(r, linhas[static_cast<size_t>(r - inicio)]);
        for (size_t parte = 0; parte < partes.size(); ++parte) {
            if (numero > 0 && !dispositivo.newPage()) throw EErroArquivo("Não foi possível começar uma nova página");
            ++numero;
            p.save();
            p.scale(escala, escala);
            desenho.Pagina(partes[parte], parte, linhas, static_cast<size_t>(fim - inicio),
                           b + 1 == blocos.size() ? &totais : nullptr, numero, paginas);
            p.restore();
        }
    }
    if (!p.end()) throw EErroArquivo("Não foi possível concluir o desenho do ranking");
}

void PrepararPaginasPdf(QPdfWriter& pdf) {
    pdf.setResolution(300);
    pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(10, 10, 10, 10),
                                  QPageLayout::Millimeter));
}

std::string PdfDoRanking(const QuadroRanking& q, const VisaoRanking& v) {
    QBuffer bytes;
    bytes.open(QIODevice::WriteOnly);
    QPdfWriter pdf(&bytes);
    pdf.setTitle(q.Titulo());
    pdf.setCreator(QStringLiteral("Quodrel"));
    PrepararPaginasPdf(pdf);
    DesenharRanking(q, v, pdf);
    return bytes.data().toStdString();
}

}  // namespace quodrel
