// Exporting a quarter of 10,000 branches (the demo's five, each copied with
// its sales spread so that every band and rank occurs), against the ranking's
// own read in the same run:
//  - LerTresVisoes: the three views read whole, every cell's text, value,
//    colours, band and tooltip, each view calculated in turn: what the
//    workbook reads, and what every export read before it streamed;
//  - LerVisao: the view in force read whole, what the PDF and the CSV read;
//  - ExportarXlsx, ExportarPdf, ExportarCsv: the files, written whole;
//  - PdfNu, XlsxNu: the writers' own floors, the same cells drawn or written
//    with the same library and nothing else.
// At the end the ratios from the repetitions' minimum and median, and the
// CSV's peak of heap (above what the session held before it) against its
// file's size, by the allocator's own counters.
#include <benchmark/benchmark.h>
#include <xlsxwriter.h>

#include <QBuffer>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QRawFont>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <tuple>

#include "ContadorAlocacoes.h"
#include "export/ExportarRanking.h"
#include "report/Cores.h"
#include "schema/Colunas.h"
#include "session/SessaoTrimestre.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/SessaoTeste.h"
#include "tools/DadosDemo.h"

namespace quodrel {
namespace {

constexpr int kFiliais = 10000;
constexpr int kTrimestre = 4, kAno = 2026;

// The demo's quarter, its five branches copied until there are kFiliais.
std::string BancoDezMil() {
    demo::OpcoesDemo o;
    o.pasta = teste::NovoCaminho("demo-exportacao");
    o.pedidosPorAno = 400;
    o.anos = 2;
    o.trimestresColetados = 1;
    o.hoje = DataDe(kAno, 11, 15);
    const std::string central = demo::GerarDadosDemo(o);
    std::string colunas, valores, nomes;
    for (const std::string_view c : schema::kColunasQuodrel) {
        if (c == "FILIAL") continue;
        colunas += ", " + std::string(c);
        // The sales spread from 84 % to 116 % of the original's.
        valores += c.rfind("TRIMESTRE_ATUAL_", 0) == 0 ? ", " + std::string(c) + " * (0.84 + MOD(:I, 97) / 300e0)"
                                                        : ", " + std::string(c);
    }
    for (const auto& n : demo::NomesFiliais()) nomes += (nomes.empty() ? "'" : ", '") + n + "'";
    const int copias = kFiliais / static_cast<int>(demo::NomesFiliais().size());
    teste::Executar(central, "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I < " + std::to_string(copias) +
                                 ") DO BEGIN INSERT INTO QUODREL (FILIAL" + colunas + ") SELECT FILIAL || ' ' || :I" +
                                 valores + " FROM QUODREL WHERE TRIMESTRE = " + std::to_string(kTrimestre) +
                                 " AND ANO = " + std::to_string(kAno) + " AND FILIAL IN (" + nomes +
                                 "); I = I + 1; END END");
    return central;
}

SessaoTrimestre& Sessao() {
    static SessaoTrimestre* s = [] {
        auto* r = new SessaoTrimestre;
        teste::Configurar(*r, BancoDezMil());
        r->DefinirUsuario("SYSDBA");
        r->Conectar();
        r->AbrirTrimestre(kTrimestre, kAno);
        if (r->Resultados().RecordCount() != kFiliais) std::fprintf(stderr, "ExportacaoBench: not %d rows\n", kFiliais);
        return r;
    }();
    return *s;
}

std::string Saida(const char* ext) { return teste::PastaTemporaria() + "/bench-ranking." + ext; }

void BM_LerTresVisoes(benchmark::State& st) {
    Sessao();  // the database made before the clock runs
    for (auto _ : st) benchmark::DoNotOptimize(LerTresVisoes(Sessao())[2].linhas.size());
}
void BM_LerVisao(benchmark::State& st) {
    Sessao();
    for (auto _ : st) benchmark::DoNotOptimize(LerTabela(Sessao()).linhas.size());
}

// The PDF writer's own floor: the same cells' texts and backgrounds (read
// and laid out beforehand, outside the clock, each page's texts of a colour
// as one glyph run, the cheapest way the writer takes glyphs) drawn with the
// same writer on as many pages, two side by side for every block of rows:
// no reading, no layout, no header, no legend.
void BM_PdfNu(benchmark::State& st) {
    struct Pagina {
        std::vector<std::pair<QColor, std::vector<QRectF>>> fundos;
        std::vector<std::pair<QColor, QGlyphRun>> textos;
        std::vector<std::vector<quint32>> glifos;
        std::vector<std::vector<QPointF>> posicoes;
    };
    QFont fonte(QStringLiteral("Arial"));
    fonte.setPixelSize(9);
    static const std::vector<Pagina> paginas = [&] {
        const TabelaRanking t = LerTabela(Sessao());
        const QRawFont bruta = QRawFont::fromFont(fonte);
        constexpr int kLinhas = 30, kMeio = 14;
        std::vector<Pagina> r;
        for (size_t inicio = 0; inicio < t.linhas.size(); inicio += kLinhas)
            for (int parte = 0; parte < 2; ++parte) {
                Pagina& pagina = r.emplace_back();
                std::map<uint32_t, size_t> fundos, textos;
                for (size_t l = inicio; l < std::min(t.linhas.size(), inicio + kLinhas); ++l) {
                    const double y = 80 + 17.0 * static_cast<double>(l - inicio);
                    double x = 0;
                    for (size_t c = 0; c < t.colunas.size(); ++c) {
                        if (c >= 2 && (parte == 0) != (c < kMeio)) continue;
                        const CelulaRanking& cel = t.linhas[l][c];
                        if (cel.cores.fundo != kCorBranca) {
                            auto [f, novo] = fundos.emplace(cel.cores.fundo, pagina.fundos.size());
                            if (novo) pagina.fundos.emplace_back(CorQt(cel.cores.fundo), std::vector<QRectF>());
                            pagina.fundos[f->second].second.emplace_back(x, y - 12, t.colunas[c].largura, 17);
                        }
                        auto [g, novo] = textos.emplace(cel.cores.fonte, pagina.glifos.size());
                        if (novo) {
                            pagina.glifos.emplace_back();
                            pagina.posicoes.emplace_back();
                        }
                        const auto indices = bruta.glyphIndexesForString(cel.texto);
                        const auto avancos = bruta.advancesForGlyphIndexes(indices, QRawFont::KernedAdvances);
                        double gx = x + 2;
                        for (qsizetype i = 0; i < indices.size(); ++i) {
                            pagina.glifos[g->second].push_back(indices[i]);
                            pagina.posicoes[g->second].emplace_back(gx, y);
                            gx += avancos[i].x();
                        }
                        x += t.colunas[c].largura;
                    }
                }
                for (const auto& [cor, i] : textos) {
                    QGlyphRun corrida;
                    corrida.setRawFont(bruta);
                    corrida.setRawData(pagina.glifos[i].data(), pagina.posicoes[i].data(),
                                       static_cast<int>(pagina.glifos[i].size()));
                    pagina.textos.emplace_back(CorQt(cor), corrida);
                }
            }
        return r;
    }();
    for (auto _ : st) {
        QBuffer bytes;
        bytes.open(QIODevice::WriteOnly);
        QPdfWriter pdf(&bytes);
        PrepararPaginasPdf(pdf);
        QPainter p(&pdf);
        for (size_t i = 0; i < paginas.size(); ++i) {
            if (i) pdf.newPage();
            p.save();
            p.scale(300 / 72.0 * 0.8, 300 / 72.0 * 0.8);
            p.setPen(Qt::NoPen);
            for (const auto& [cor, retangulos] : paginas[i].fundos) {
                p.setBrush(cor);
                p.drawRects(retangulos.data(), static_cast<int>(retangulos.size()));
            }
            for (const auto& [cor, corrida] : paginas[i].textos) {
                p.setPen(cor);
                p.drawGlyphRun(QPointF(0, 0), corrida);
            }
            p.restore();
        }
        p.end();
        benchmark::DoNotOptimize(bytes.data().size());
    }
}

// The workbook writer's own floor: the three views' cells (read beforehand,
// outside the clock) written with the same library as numbers, texts and
// blanks on their fill and number format, one sheet per view: no reading,
// no summary, no totals, no legend, no print settings.
void BM_XlsxNu(benchmark::State& st) {
    static const std::array<TabelaRanking, 3> visoes = LerTresVisoes(Sessao());
    const std::string caminho = Saida("nu.xlsx");
    for (auto _ : st) {
        lxw_workbook* w = workbook_new(caminho.c_str());
        std::map<std::tuple<uint32_t, uint32_t, std::string>, lxw_format*> formatos;
        for (const TabelaRanking& t : visoes) {
            lxw_worksheet* ws = workbook_add_worksheet(w, nullptr);
            for (size_t r = 0; r < t.linhas.size(); ++r)
                for (size_t c = 0; c < t.linhas[r].size(); ++c) {
                    const CelulaRanking& cel = t.linhas[r][c];
                    lxw_format*& f = formatos[{cel.cores.fundo, cel.cores.fonte, t.colunas[c].formato}];
                    if (!f) {
                        f = workbook_add_format(w);
                        format_set_bg_color(f, cel.cores.fundo);
                        format_set_pattern(f, LXW_PATTERN_SOLID);
                        format_set_font_color(f, cel.cores.fonte);
                        if (!t.colunas[c].formato.empty()) format_set_num_format(f, t.colunas[c].formato.c_str());
                    }
                    const auto linha = static_cast<lxw_row_t>(r);
                    const auto coluna = static_cast<lxw_col_t>(c);
                    if (cel.valor.Nulo()) worksheet_write_blank(ws, linha, coluna, f);
                    else if (cel.valor.Inteiro() || cel.valor.Real())
                        worksheet_write_number(ws, linha, coluna, cel.valor.ComoReal(), f);
                    else worksheet_write_string(ws, linha, coluna, cel.valor.ComoTexto().c_str(), f);
                }
        }
        workbook_close(w);
    }
}

// What the last CSV export held at its peak above what was held before it, and its file's size.
struct MemoriaCsv {
    int64_t pico = 0, arquivo = 0;
} gMemoriaCsv;

void Exportar(benchmark::State& st, FormatoExportacao f, const char* ext) {
    const std::string caminho = Saida(ext);
    Sessao();
    for (auto _ : st) {
        const int64_t antes = bench::BytesEmUso();
        bench::ReiniciarPico();
        ExportarRanking(Sessao(), f, caminho);
        if (f == FormatoExportacao::Csv) gMemoriaCsv.pico = std::max(gMemoriaCsv.pico, bench::PicoDeBytes() - antes);
    }
    const auto bytes = static_cast<int64_t>(std::filesystem::file_size(caminho));
    st.counters["bytes"] = static_cast<double>(bytes);
    if (f == FormatoExportacao::Csv) gMemoriaCsv.arquivo = bytes;
}
void BM_ExportarCsv(benchmark::State& st) { Exportar(st, FormatoExportacao::Csv, "csv"); }
void BM_ExportarXlsx(benchmark::State& st) { Exportar(st, FormatoExportacao::Xlsx, "xlsx"); }
void BM_ExportarPdf(benchmark::State& st) { Exportar(st, FormatoExportacao::Pdf, "pdf"); }

// The console's report, then the ratios of the minima and of the medians.
class Razoes : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& r : runs) {
            if (r.run_type != Run::RT_Aggregate || r.error_occurred) continue;
            auto& t = tempos_[r.run_name.function_name];
            if (r.aggregate_name == "min") t.first = r.GetAdjustedRealTime();
            if (r.aggregate_name == "median") t.second = r.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("\n%-40s %8s %8s\n", "razão (10.000 filiais)", "mínimo", "mediana");
        const std::pair<const char*, const char*> pares[] = {{"BM_ExportarPdf", "BM_LerTresVisoes"},
                                                             {"BM_ExportarPdf", "BM_LerVisao"},
                                                             {"BM_ExportarPdf", "BM_PdfNu"},
                                                             {"BM_PdfNu", "BM_LerTresVisoes"},
                                                             {"BM_ExportarXlsx", "BM_LerTresVisoes"},
                                                             {"BM_ExportarXlsx", "BM_XlsxNu"},
                                                             {"BM_ExportarCsv", "BM_LerVisao"}};
        for (const auto& [a, b] : pares) {
            const auto ia = tempos_.find(a), ib = tempos_.find(b);
            if (ia == tempos_.end() || ib == tempos_.end() || ib->second.first <= 0) continue;
            std::printf("%-40s %8.2f %8.2f\n", (std::string(a + 3) + " / " + (b + 3)).c_str(),
                        ia->second.first / ib->second.first, ia->second.second / ib->second.second);
        }
        if (bench::ContandoAlocacoes() && gMemoriaCsv.arquivo > 0)
            std::printf("%-40s %8.3f   (pico %.1f MiB, arquivo %.1f MiB)\n", "CSV: pico do heap / arquivo",
                        static_cast<double>(gMemoriaCsv.pico) / static_cast<double>(gMemoriaCsv.arquivo),
                        static_cast<double>(gMemoriaCsv.pico) / (1 << 20),
                        static_cast<double>(gMemoriaCsv.arquivo) / (1 << 20));
    }

private:
    std::map<std::string, std::pair<double, double>> tempos_;  // min, median
};

}  // namespace
}  // namespace quodrel

int main(int argc, char** argv) {
    using namespace quodrel;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const auto minimo = [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); };
    for (auto* b : {benchmark::RegisterBenchmark("BM_LerTresVisoes", BM_LerTresVisoes),
                    benchmark::RegisterBenchmark("BM_LerVisao", BM_LerVisao),
                    benchmark::RegisterBenchmark("BM_ExportarCsv", BM_ExportarCsv),
                    benchmark::RegisterBenchmark("BM_ExportarXlsx", BM_ExportarXlsx),
                    benchmark::RegisterBenchmark("BM_ExportarPdf", BM_ExportarPdf),
                    benchmark::RegisterBenchmark("BM_PdfNu", BM_PdfNu),
                    benchmark::RegisterBenchmark("BM_XlsxNu", BM_XlsxNu)})
        b->Repetitions(5)->Iterations(1)->ComputeStatistics("min", minimo)->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    Razoes relatorio;
    benchmark::RunSpecifiedBenchmarks(&relatorio);
    benchmark::Shutdown();
    return 0;
}
