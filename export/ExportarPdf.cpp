#include <QBuffer>
#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QStaticText>
#include <QTextOption>
#include <algorithm>
#include <deque>

#include "ExportarRanking.h"
#include "PaginasRanking.h"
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

// The legend's items laid out once for every page: the band or cell's colour,
// its name in bold, what it means, wrapped within its share of the width.
class Legenda {
public:
    Legenda(const std::vector<ItemLegenda>& itens, double largura) {
        largura_ = largura / kItensLegendaPorLinha;
        const double texto = largura_ - kAmostra - 8;
        for (const ItemLegenda& i : itens) {
            QStaticText t(QStringLiteral("<b>%1</b> — %2").arg(i.titulo.toHtmlEscaped(), i.texto.toHtmlEscaped()));
            t.setTextFormat(Qt::RichText);
            t.setTextWidth(texto);
            t.prepare(QTransform(), Arial<kMenorFonte>());
            altura_ = std::max(altura_, t.size().height());
            itens_.push_back({CorQt(i.cor), std::move(t)});
        }
    }
    double Altura() const {
        const auto linhas = (itens_.size() + kItensLegendaPorLinha - 1) / kItensLegendaPorLinha;
        return static_cast<double>(linhas) * (altura_ + 3);
    }
    void Desenhar(QPainter& p, double y) const {
        p.setFont(Arial<kMenorFonte>());
        p.setPen(Qt::black);
        for (size_t i = 0; i < itens_.size(); ++i) {
            const double x = static_cast<double>(i % kItensLegendaPorLinha) * largura_;
            const double topo = y + static_cast<double>(i / kItensLegendaPorLinha) * (altura_ + 3);
            const QRectF amostra(x, topo + 1, kAmostra, 9);
            p.fillRect(amostra, itens_[i].cor);
            p.setPen(QColor(128, 128, 128));
            p.drawRect(amostra);
            p.setPen(Qt::black);
            p.drawStaticText(QPointF(x + kAmostra + 4, topo), itens_[i].texto);
        }
    }

private:
    static constexpr double kAmostra = 16;
    struct Item {
        QColor cor;
        QStaticText texto;
    };
    std::vector<Item> itens_;
    double largura_ = 0, altura_ = 0;
};

class Desenho {
public:
    Desenho(QPainter& p, const QuadroRanking& q, const VisaoRanking& v, double largura, double altura)
        : p_(p), q_(q), v_(v), largura_(largura), altura_(altura), legenda_(q.legenda, largura),
          celula_(Arial<kMenorFonte>()), negrito_(Arial<kMenorFonte>(true)), metrica_(celula_),
          metricaNegrito_(negrito_) {
        topo_ = kMargem + (q.empresa.isEmpty() ? 0 : kAlturaEmpresa) + kAlturaTitulo + kAlturaResumo + kMargem;
        base_ = metrica_.ascent() + (kAlturaLinha - metrica_.height()) / 2;
    }
    double Topo() const { return topo_; }
    // Rows of the grid that a page holds below its header, above the legend and the footer.
    int Cabem() const {
        const double livre =
            altura_ - topo_ - kAlturaCabecalho - kEspacoLegenda - legenda_.Altura() - kMargem - kAlturaRodape;
        return std::max(3, static_cast<int>(livre / kAlturaLinha));
    }

    void Pagina(const std::vector<int>& colunas, const std::vector<std::vector<CelulaRanking>>& linhas, size_t n,
                const std::array<std::vector<CelulaRanking>, 2>* totais, int parte, int partes, int numero,
                int total) {
        Cabeca(parte, partes);
        double y = topo_;
        Titulos(colunas, y);
        y += kAlturaCabecalho;
        const double inicio = y;
        // The grid is drawn by kind rather than cell by cell: every
        // background of a colour at once, the lines, then the texts of a
        // colour at once, since each change of colour or font costs the page
        // more than a cell does.
        Limpar();
        for (size_t r = 0; r < n; ++r, y += kAlturaLinha) Linha(colunas, linhas[r], y, metrica_, false);
        if (totais)
            for (const auto& t : *totais) {
                Linha(colunas, t, y, metricaNegrito_, true);
                y += kAlturaLinha;
            }
        Fundos();
        Linhas(colunas, inicio, y);
        Textos(false);
        if (totais) Textos(true);
        legenda_.Desenhar(p_, altura_ - kAlturaRodape - kMargem - legenda_.Altura());
        Rodape(numero, total);
    }

private:
    void Cabeca(int parte, int partes) {
        double y = kMargem;
        if (!q_.empresa.isEmpty()) {
            p_.setFont(Arial<12>(true));
            p_.setPen(Qt::black);
            p_.drawText(QRectF(0, y, largura_, kAlturaEmpresa), Qt::AlignLeft | Qt::AlignVCenter, q_.empresa);
            y += kAlturaEmpresa;
        }
        const QRectF titulo(0, y, largura_, kAlturaTitulo);
        p_.setFont(Arial<15>(true));
        p_.setPen(CorQt(kCorTitulo));
        p_.drawText(titulo, Qt::AlignLeft | Qt::AlignVCenter, q_.Titulo(v_.Modo()));
        if (partes > 1) {
            // Which of the pages side by side this is.
            p_.setFont(Arial<kMenorFonte>());
            p_.setPen(Qt::black);
            p_.drawText(titulo, Qt::AlignRight | Qt::AlignVCenter,
                        QStringLiteral("Colunas: parte %1 de %2").arg(parte).arg(partes));
        }
        Resumo(y + kAlturaTitulo);
    }

    void Resumo(double y) {
        const auto r = q_.Resumo();
        double x = 0;
        p_.setFont(Arial<11>(true));
        const QFontMetricsF m(p_.font());
        for (size_t i = 0; i < r.size(); ++i) {
            p_.setPen(Qt::black);
            const double lLegenda = m.horizontalAdvance(r[i].legenda) + 6;
            p_.drawText(QRectF(x, y, lLegenda, kAlturaResumo - 4), Qt::AlignLeft | Qt::AlignVCenter, r[i].legenda);
            x += lLegenda;
            const QRectF caixa(x, y, kLarguraCaixaResumo, kAlturaResumo - 4);
            p_.fillRect(caixa, CorQt(r[i].cor));
            p_.setPen(QColor(128, 128, 128));
            p_.drawRect(caixa);
            p_.setPen(i >= 2 ? QColor(Qt::blue) : QColor(Qt::black));
            p_.drawText(caixa.adjusted(2, 0, -4, 0), Qt::AlignRight | Qt::AlignVCenter, r[i].texto);
            x += kLarguraCaixaResumo + 14;
        }
    }

    void Titulos(const std::vector<int>& colunas, double y) {
        p_.setFont(Arial<kMenorFonte>(true));
        double x = 0;
        for (const int c : colunas) {
            const ColunaRanking& col = v_.Colunas()[static_cast<size_t>(c)];
            const QRectF r(x, y, col.largura, kAlturaCabecalho);
            p_.fillRect(r, CorQt(kCorTitulo));
            p_.setPen(kCorBordaTitulo);
            p_.drawRect(r);
            p_.setPen(Qt::white);
            p_.drawText(r.adjusted(1, 0, -1, 0), Qt::AlignCenter | Qt::TextWordWrap, col.legenda);
            x += col.largura;
        }
    }

    // A row's cells, put aside for the page: the background where it is not
    // the page's white, the text where it sits in its cell, cut to the cell's
    // width as the grid cuts it.
    void Linha(const std::vector<int>& colunas, const std::vector<CelulaRanking>& linha, double y,
               const QFontMetricsF& m, bool negrito) {
        double x = 0;
        for (const int c : colunas) {
            const double w = v_.Colunas()[static_cast<size_t>(c)].largura;
            const CelulaRanking& cel = linha[static_cast<size_t>(c)];
            if (cel.cores.fundo != kCorBranca) DaCor(fundos_, cel.cores.fundo).push_back(QRectF(x, y, w, kAlturaLinha));
            if (!cel.texto.isEmpty()) {
                const double area = w - 4;
                double avanco = m.horizontalAdvance(cel.texto);
                const QString* texto = &cel.texto;
                if (avanco > area) {
                    cortados_.push_back(m.elidedText(cel.texto, Qt::ElideRight, area));
                    texto = &cortados_.back();
                    avanco = m.horizontalAdvance(*texto);
                }
                double tx = x + 2;
                if (cel.alinhamento & Qt::AlignRight) tx = x + w - 2 - avanco;
                else if (cel.alinhamento & Qt::AlignHCenter) tx = x + (w - avanco) / 2;
                DaCor(negrito ? textosNegrito_ : textos_, cel.cores.fonte).push_back({QPointF(tx, y + base_), texto});
            }
            x += w;
        }
    }

    template <class T>
    static std::vector<T>& DaCor(std::vector<std::pair<uint32_t, std::vector<T>>>& porCor, uint32_t cor) {
        for (auto& [c, itens] : porCor)
            if (c == cor) return itens;
        porCor.emplace_back(cor, std::vector<T>());
        return porCor.back().second;
    }

    void Limpar() {
        for (auto* porCor : {&textos_, &textosNegrito_})
            for (auto& [c, itens] : *porCor) itens.clear();
        for (auto& [c, itens] : fundos_) itens.clear();
        cortados_.clear();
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

    void Textos(bool negrito) {
        p_.setFont(negrito ? negrito_ : celula_);
        for (const auto& [cor, textos] : negrito ? textosNegrito_ : textos_) {
            if (textos.empty()) continue;
            p_.setPen(CorQt(cor));
            for (const Texto& t : textos) p_.drawText(t.ponto, *t.texto);
        }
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

    void Rodape(int numero, int total) {
        p_.setFont(Arial<kMenorFonte>());
        p_.setPen(Qt::black);
        const QRectF r(0, altura_ - kAlturaRodape, largura_, kAlturaRodape);
        p_.drawText(r, Qt::AlignLeft | Qt::AlignVCenter, q_.Emissao());
        p_.drawText(r, Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("Página %1 de %2").arg(numero).arg(total));
    }

    QPainter& p_;
    const QuadroRanking& q_;
    const VisaoRanking& v_;
    double largura_, altura_;
    Legenda legenda_;
    QFont celula_, negrito_;
    QFontMetricsF metrica_, metricaNegrito_;
    double topo_ = 0, base_ = 0;
    // What a page's grid draws, by colour.
    struct Texto {
        QPointF ponto;
        const QString* texto;
    };
    std::vector<std::pair<uint32_t, std::vector<QRectF>>> fundos_;
    std::vector<std::pair<uint32_t, std::vector<Texto>>> textos_, textosNegrito_;
    std::deque<QString> cortados_;  // the texts cut to their cells, where the page's texts point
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
    Desenho desenho(p, q, v, largura, altura);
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
            desenho.Pagina(partes[parte], linhas, static_cast<size_t>(fim - inicio),
                           b + 1 == blocos.size() ? &totais : nullptr, static_cast<int>(parte + 1),
                           static_cast<int>(partes.size()), numero, paginas);
            p.restore();
        }
    }
    if (!p.end()) throw EErroArquivo("Não foi possível concluir o desenho do ranking");
}

std::string PdfDoRanking(const QuadroRanking& q, const VisaoRanking& v) {
    QBuffer bytes;
    bytes.open(QIODevice::WriteOnly);
    QPdfWriter pdf(&bytes);
    pdf.setTitle(q.Titulo());
    pdf.setCreator(QStringLiteral("Quodrel"));
    pdf.setResolution(300);
    pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(10, 10, 10, 10),
                                  QPageLayout::Millimeter));
    DesenharRanking(q, v, pdf);
    return bytes.data().toStdString();
}

}  // namespace quodrel
