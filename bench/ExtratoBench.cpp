// The branch statements of a quarter of 500 branches, one PDF file each, the
// calculation's traces and the quarter before included, against a bare loop
// in the same run: the same texts, rectangles, lines and shapes (recorded
// from the statements' own pages beforehand, untimed, each with its pen,
// brush, font and place) drawn on 500 one-page files with the same PDF
// writer, without any layout, reading or formatting.
// Five repetitions, min and median of the ratio; the goal is at most 2.
//
// And the process's peak memory above where it stood before the batch (the
// quarter's rows already loaded), for 100 and for 500 branches: a batch that
// kept its documents would grow by a statement's size (~35 KB) per branch.
#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <algorithm>
#include <chrono>
#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "data/Texto.h"
#include "data/Valor.h"
#include "export/ExtratosFiliais.h"
#include "session/SessaoTrimestre.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/LinhasTeste.h"
#include "tests/support/SessaoTeste.h"

namespace quodrel {
namespace {

namespace fs = std::filesystem;

std::string Numero(double v) { return RealParaTextoCurto(v); }

// The 1st and 2nd quarters of 2024 of n branches, every indicator scored.
std::string Banco(int n) {
    const auto b = teste::NovoBancoCentral();
    std::vector<std::string> sql;
    for (const int q : {1, 2}) {
        for (size_t k = 0; k < kChavesLimites.size(); ++k) {
            // Indexes 1, 4, 7 and so on take the small limits (2, 4, 6) and the others the large
            // ones (80 to 100), so both kinds occur among the keys.
            const bool cai = k % 3 == 1;  // some falling, some rising, made tidy either way
            teste::InserirLimites(b, q, 2024, std::string(kChavesLimites[k]), cai ? 2 : 100, cai ? 2 : 90,
                                  cai ? 4 : 100, cai ? 4 : 80, cai ? 6 : 90, cai ? 6 : 80);
        }
        teste::Colunas pesos = {{"VARIACAO1", 10}, {"VARIACAO2", 50}, {"VARIACAO3", 80}, {"VARIACAO4", 100}};
        for (int s = 1; s <= kNumSlots; ++s) {
            pesos["PESO" + std::to_string(s)] = 5;
            pesos["SALARIO" + std::to_string(s)] = s <= 5 ? 1 : 250;
        }
        teste::InserirPesos(b, q, 2024, pesos);
        for (int i = 0; i < n; ++i) {
            // Grows with the branch and with the quarter, so no two rows of a quarter have the
            // same sales: branch 0 in quarter 1 gets 1.01 and a bike sale of 70,700, branch 499 in
            // quarter 2 gets 1.519 and 106,330.
            const double f = 1 + 0.001 * i + 0.01 * q;
            const teste::Colunas c = {{"TRIMESTRE_ATUAL_BIKE", 70000 * f},
                                      {"META_VENDA_BIKE", 80000},
                                      {"TRIMESTRE_ATUAL_MOTO", 50000 * f},
                                      {"META_VENDA_MOTO", 60000},
                                      {"TRIMESTRE_ATUAL_BALCAO", 9000},
                                      {"META_VENDA_BALCAO", 10000},
                                      {"TRIMESTRE_ATUAL_GERAL", 120000 * f},
                                      {"META_VENDA", 130000},
                                      {"RENTABILIDADE", 30000},
                                      {"INADIMPLENCIA_TRIMESTRE", 3000},
                                      {"INADIMPLENCIA_ACUMULADA", 9000},
                                      {"VENDA_TOTAL", 900000},
                                      {"PERDIDOS", 310},
                                      {"PERDIDOS_ANTERIOR", 300},
                                      {"ENDIV_QUELVA", 140000 + 40.0 * i},
                                      {"ENDIV__VENCIDO_QUELVA", i % 7 ? 0 : 150},
                                      {"CAPITAL_GIRO", 7000},
                                      {"CAPITAL_GIRO_ANTERIOR", 6500},
                                      {"DESPESAS", 4000 * f},
                                      {"VARIEDADE", 300},
                                      {"VARIEDADE_ANTERIOR", 290},
                                      {"LINHAS", 900},
                                      {"LINHAS_ANTERIOR", 850},
                                      {"DEV_ITENS", 9},
                                      {"DEV_PEDIDOS", 3},
                                      {"DEV_TOTAL", 1500},
                                      {"FOLHA_FATURAMENTO", 12000},
                                      {"FATURAMENTO_FUNC", 9000}};
            // Names run from FILIAL 1000 upwards, four digits for up to 9,000 branches, so their
            // order as text is their order as numbers. Every fourth branch, from the first on,
            // carries the note.
            std::string nomes = "FILIAL, TRIMESTRE, ANO, OBS",
                        valores = LiteralSQL("FILIAL " + std::to_string(1000 + i)) + ", " + std::to_string(q) +
                                  ", 2024, " + LiteralSQL(i % 4 ? "" : "Reforma da loja no trimestre.");
            // Column and value are appended in the same step, which keeps the two lists of the
            // INSERT paired whatever order the map yields.
            for (const auto& [coluna, v] : c) {
                nomes += ", " + coluna;
                valores += ", " + Numero(v);
            }
            sql.push_back("INSERT INTO QUODREL (" + nomes + ") VALUES (" + valores + ")");
        }
    }
    teste::ExecutarTodos(b, sql);
    return b;
}

// One open session per n, built on the first call and kept until the process ends. The benchmarks
// call it before their measured loops, so making the database costs them nothing there. It opens
// the 2nd quarter, which leaves the 1st that Banco also filled as the quarter before.
SessaoTrimestre& Sessao(int n) {
    static std::map<int, std::unique_ptr<SessaoTrimestre>> sessoes;
    auto& s = sessoes[n];
    if (!s) {
        s = std::make_unique<SessaoTrimestre>();
        teste::Configurar(*s, Banco(n));
        s->DefinirUsuario("SYSDBA");
        s->Conectar();
        s->AbrirResultados(2, 2024);
    }
    return *s;
}

// The steady clock is used because a change of the system's time during a batch cannot move it.
double Segundos(const std::function<void()>& f) {
    const auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Creates the folder as well as naming it. Whoever asks for it removes it after measuring.
std::string NovaPasta(const char* nome) {
    const std::string p = teste::NovoCaminho(nome);
    fs::create_directories(p);
    return p;
}

// What a drawing made, each with the state it was made in, to be made again
// without the code that decided it.
struct Primitiva {
    // The kind decides which of the fields below hold anything: Texto uses ponto, texto and fonte,
    // Retangulos and Linhas their own lists, Caminho its path, Poligono and Polilinha the polygon.
    // The pen, brush, transform, opacity and hints are set for every kind.
    enum Tipo { Texto, Retangulos, Linhas, Caminho, Poligono, Polilinha } tipo = Texto;
    QTransform transformacao;
    QPen caneta;
    QBrush pincel;
    QFont fonte;
    qreal opacidade = 1;
    QPainter::RenderHints dicas;
    QPointF ponto;
    QString texto;
    std::vector<QRectF> retangulos;
    std::vector<QLineF> linhas;
    QPainterPath caminho;
    QPolygonF poligono;
    // Read back only for Poligono, because a QPainterPath carries its own fill rule and a polyline
    // is not filled.
    Qt::FillRule regra = Qt::OddEvenFill;
};

// A paint engine that draws nothing and keeps a list instead. QPainter reports state changes
// through updateState and shapes through the draw calls, and each shape is stored with a copy of
// the state in force at that moment, so the list can be replayed without the code that produced
// it.
class MotorGravador : public QPaintEngine {
public:
    // Claiming every feature stops QPainter from emulating the missing ones. Shapes therefore
    // arrive in the coordinates they were drawn in, with the transform reported apart, and
    // Reproduzir can apply it again.
    MotorGravador() : QPaintEngine(QPaintEngine::AllFeatures) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }
    // Only what is flagged as changed is copied. The other members keep their last value, which is
    // still in force.
    void updateState(const QPaintEngineState& s) override {
        if (s.state() & DirtyTransform) t_ = s.transform();
        if (s.state() & DirtyPen) caneta_ = s.pen();
        if (s.state() & DirtyBrush) pincel_ = s.brush();
        if (s.state() & DirtyFont) fonte_ = s.font();
        if (s.state() & DirtyOpacity) opacidade_ = s.opacity();
        if (s.state() & DirtyHints) dicas_ = s.renderHints();
    }
    // The arrays belong to the caller and last only for the call, hence the copies. The base class
    // turns integer rectangles and lines into these overloads, and ellipses into paths, so they
    // are recorded too.
    void drawRects(const QRectF* r, int n) override { Nova(Primitiva::Retangulos).retangulos.assign(r, r + n); }
    void drawLines(const QLineF* l, int n) override { Nova(Primitiva::Linhas).linhas.assign(l, l + n); }
    void drawPath(const QPainterPath& c) override { Nova(Primitiva::Caminho).caminho = c; }
    void drawPolygon(const QPointF* p, int n, PolygonDrawMode m) override {
        // A polyline comes through the same call as filled polygons and must stay apart, or the
        // replay would close and fill it. Of the remaining modes only WindingMode needs the
        // winding rule.
        Primitiva& x = Nova(m == PolylineMode ? Primitiva::Polilinha : Primitiva::Poligono);
        x.poligono = QPolygonF(QList<QPointF>(p, p + n));
        x.regra = m == WindingMode ? Qt::WindingFill : Qt::OddEvenFill;
    }
    void drawTextItem(const QPointF& p, const QTextItem& t) override {
        Primitiva& x = Nova(Primitiva::Texto);
        x.ponto = p;
        x.texto = t.text();
        // Replaces the font Nova copied from the state with the one this piece of text was laid
        // out in. The text is kept as a string, so the floor still pays for shaping it when
        // drawText runs again.
        x.fonte = t.font();
    }
    // The base class leaves this one pure, so it has to exist. Images are not recorded and would
    // not be part of the floor.
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}

    std::vector<Primitiva> primitivas;

private:
    // The returned reference points into the vector and is good only until the next shape is
    // added, so each caller fills it at once.
    Primitiva& Nova(Primitiva::Tipo tipo) {
        Primitiva& x = primitivas.emplace_back();
        x.tipo = tipo;
        x.transformacao = t_;
        x.caneta = caneta_;
        x.pincel = pincel_;
        x.fonte = fonte_;
        x.opacidade = opacidade_;
        x.dicas = dicas_;
        return x;
    }
    QTransform t_;
    QPen caneta_;
    QBrush pincel_;
    QFont fonte_;
    qreal opacidade_ = 1;
    QPainter::RenderHints dicas_;
};

// An A4 page in points that keeps what is drawn on it.
class PaginaGravada : public QPaintDevice {
public:
    QPaintEngine* paintEngine() const override { return &motor_; }
    // Not const, so that the caller can move the whole list out once the painter has ended.
    std::vector<Primitiva>& Primitivas() { return motor_.primitivas; }

protected:
    // At 72 dpi one unit is one point: 595 / 72 * 25.4 gives about 210 mm, and 842 gives 297 mm.
    // Pixels, millimetres and dpi have to agree, since a layout may derive its sizes from any of
    // them.
    int metric(PaintDeviceMetric m) const override {
        switch (m) {
            case PdmWidth: return 595;
            case PdmHeight: return 842;
            case PdmWidthMM: return 210;
            case PdmHeightMM: return 297;
            case PdmDpiX:
            case PdmDpiY:
            case PdmPhysicalDpiX:
            case PdmPhysicalDpiY: return 72;
            case PdmDepth: return 32;
            case PdmNumColors: return INT_MAX;
            case PdmDevicePixelRatio: return 1;
            // Qt divides this value by the same scale to get the pixel ratio, so this yields 1,
            // where the default branch would yield 0.
            case PdmDevicePixelRatioScaled: return static_cast<int>(QPaintDevice::devicePixelRatioFScale());
            default: return 0;
        }
    }

private:
    // Mutable because paintEngine() is const in Qt and yet has to hand out an engine that can be
    // written to.
    mutable MotorGravador motor_;
};

void Reproduzir(QPainter& p, const std::vector<Primitiva>& v, const QTransform& base) {
    for (const Primitiva& x : v) {
        // The recorded transform applies first and base after it. A point at (10, 20) recorded
        // under a shift of 5 to the right becomes (15, 20) on the page, and only then is scaled to
        // the writer's units. The reverse order would leave the shift unscaled.
        p.setTransform(x.transformacao * base);
        p.setPen(x.caneta);
        p.setBrush(x.pincel);
        p.setOpacity(x.opacidade);
        p.setRenderHints(x.dicas);
        switch (x.tipo) {
            case Primitiva::Texto:
                p.setFont(x.fonte);
                p.drawText(x.ponto, x.texto);
                break;
            case Primitiva::Retangulos: p.drawRects(x.retangulos.data(), static_cast<int>(x.retangulos.size())); break;
            case Primitiva::Linhas: p.drawLines(x.linhas.data(), static_cast<int>(x.linhas.size())); break;
            case Primitiva::Caminho: p.drawPath(x.caminho); break;
            case Primitiva::Poligono: p.drawPolygon(x.poligono, x.regra); break;
            case Primitiva::Polilinha: p.drawPolyline(x.poligono); break;
        }
    }
}

// The floor: pages already drawn, made again on a PDF writer set as the
// statements' and written out, one file each.
void GravarPisos(const std::vector<std::vector<Primitiva>>& paginas, const std::string& pasta) {
    for (size_t i = 0; i < paginas.size(); ++i) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        {
            // The inner block ends the painter first and then the writer, and that completes the
            // PDF in bytes. Writing the file before the block closes would save a truncated
            // document.
            QPdfWriter pdf(&buffer);
            pdf.setResolution(1200);
            pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                                          QPageLayout::Point));
            QPainter p(&pdf);
            // Takes the recorded points to the writer's units, about 16.7 of them per point at
            // 1200 dpi.
            const double escala = pdf.width() / 595.276;
            Reproduzir(p, paginas[i], QTransform::fromScale(escala, escala));
        }
        // The stream is a temporary, closed at the end of this statement, so the write to the file
        // falls inside the time measured for the floor.
        std::ofstream(pasta + "/piso-" + std::to_string(i) + ".pdf", std::ios::binary)
            .write(bytes.constData(), bytes.size());
    }
}

// The process's resident set now and its peak, in KB (/proc/self/status).
long LerStatus(const char* chave) {
    // Finds the line that starts with the key, colon included, and reads the number after it: stol
    // skips the blanks and stops at the unit, so "VmRSS:   52340 kB" gives 52340. Without such a
    // line the result is -1.
    std::ifstream f("/proc/self/status");
    std::string linha;
    while (std::getline(f, linha))
        if (linha.rfind(chave, 0) == 0) return std::stol(linha.substr(std::string(chave).size()));
    return -1;
}

// The peak above the start, in KB, of one batch of n branches.
long PicoDoLote(int n) {
    SessaoTrimestre& s = Sessao(n);
    const std::string pasta = NovaPasta("memoria");
    // A warm-up batch: fonts, the PDF writer's tables, the allocator's pools.
    {
        // One statement is enough to make the allocations that happen only once. They then count
        // in the starting point and not in the growth, which would otherwise weigh on whichever
        // size is measured first.
        const LeitorExtratos leitor(s);
        GravarExtratos(leitor, {leitor.Filiais().front()}, pasta, OpcoesExtrato{});
    }
    // Writing 5 here makes Linux lower VmHWM to the present resident set. Without it the peak
    // would still be that of an earlier, larger batch or of filling the database.
    std::ofstream("/proc/self/clear_refs") << "5";  // the peak starts again from now
    const long antes = LerStatus("VmRSS:");
    {
        const LeitorExtratos leitor(s);
        GravarExtratos(leitor, leitor.Filiais(), pasta, OpcoesExtrato{});
    }
    // VmHWM keeps the highest value reached, so it can be read after the reader is gone.
    const long pico = LerStatus("VmHWM:");
    fs::remove_all(pasta);
    return pico - antes;
}

void BM_MemoriaDoLote100Contra500(benchmark::State& st) {
    // Both sessions exist before the first measurement, so the rows of both are in the starting
    // point of either batch.
    Sessao(100);
    Sessao(500);
    for (auto _ : st) {
        const long p100 = PicoDoLote(100), p500 = PicoDoLote(500);
        // Manual timing needs a value for each iteration. The results here are the counters, so a
        // constant does.
        st.SetIterationTime(1);
        st.counters["pico100_KB"] = static_cast<double>(p100);
        st.counters["pico500_KB"] = static_cast<double>(p500);
        // The 400 is 500 - 100. Peaks of 4,000 KB and 18,000 KB would give 35 KB per extra branch,
        // the mark of a batch that keeps its documents, while one that lets them go stays near 0.
        st.counters["KB_por_filial_a_mais"] = static_cast<double>(p500 - p100) / 400;
    }
}
BENCHMARK(BM_MemoriaDoLote100Contra500)->Iterations(1)->Repetitions(3)->UseManualTime()->ReportAggregatesOnly(true);

void BM_Extratos500ContraOPiso(benchmark::State& st) {
    SessaoTrimestre& s = Sessao(500);
    // What the floor draws: every statement's page, recorded once.
    std::vector<std::vector<Primitiva>> paginas;
    {
        const LeitorExtratos leitor(s);
        for (const std::string& f : leitor.Filiais()) {
            const PaginasExtrato e(leitor.Ler(f), OpcoesExtrato{});
            // The floor writes one page per file, so a longer statement would make the two sides
            // draw different things. The benchmark stops here, before anything is timed.
            if (e.Total() != 1) {
                st.SkipWithError("a statement of more than one page");
                return;
            }
            PaginaGravada pagina;
            QPainter p(&pagina);
            e.Desenhar(p, 0);
            // The painter has to finish with the page before its list is moved away.
            p.end();
            paginas.push_back(std::move(pagina.Primitivas()));
        }
    }
    for (auto _ : st) {
        const std::string pasta = NovaPasta("extratos"), pastaPiso = NovaPasta("piso");
        size_t gravados = 0;
        // The reader is built inside the clock, so whatever it reads on construction counts as
        // part of the batch.
        const double lote = Segundos([&] {
            const LeitorExtratos leitor(s);
            gravados = GravarExtratos(leitor, leitor.Filiais(), pasta, OpcoesExtrato{}).size();
        });
        // Timed right after the batch in the same iteration, so both sides meet much the same
        // machine load and their ratio is steadier than either time.
        const double piso = Segundos([&] { GravarPisos(paginas, pastaPiso); });
        if (gravados != 500) st.SkipWithError("not every statement was written");
        st.SetIterationTime(lote);
        st.counters["lote_s"] = lote;
        st.counters["piso_s"] = piso;
        // A batch of 3 s over a floor of 2 s gives 1.5, within the goal of 2.
        st.counters["razao"] = lote / piso;
        fs::remove_all(pasta);
        fs::remove_all(pastaPiso);
    }
}
// One iteration is already a whole batch of 500 files, so the spread comes from the repetitions.
// The added minimum is computed for the counters as well, which is how razao gets its own.
BENCHMARK(BM_Extratos500ContraOPiso)
    ->Iterations(1)
    ->Repetitions(5)
    ->UseManualTime()
    ->Unit(benchmark::kSecond)
    ->ReportAggregatesOnly(true)
    ->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); });

}  // namespace
}  // namespace quodrel
