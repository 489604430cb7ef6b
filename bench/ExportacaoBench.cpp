// Exporting a quarter of 200 branches: the workbook (three views) and the PDF,
// against the CSV of the same rows and the reading of the three views that
// every export starts from.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>

#include "export/ExportarRanking.h"
#include "session/SessaoTrimestre.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/SessaoTeste.h"
#include "tests/support/LinhasTeste.h"

namespace quodrel {
namespace {

double Minimo(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

SessaoTrimestre& Sessao200() {
    static SessaoTrimestre* s = [] {
        const auto b = teste::NovoBancoCentral();
        teste::InserirLimites(b, 1, 2024, "VENDAS_BIKE", 100, 90, 100, 80, 90, 80);
        teste::InserirLimites(b, 1, 2024, "CONCEITO", 10, 8, 10, 5, 8, 5);
        teste::InserirPesos(b, 1, 2024, {{"PESO1", 10}, {"VARIACAO2", 50}, {"VARIACAO4", 100}, {"SALARIO1", 1}});
        for (int i = 0; i < 200; ++i)
            teste::InserirResultado(b, "FILIAL " + std::to_string(1000 + i), 1, 2024,
                                    {{"TRIMESTRE_ATUAL_BIKE", 70000 + 250 * i}, {"META_VENDA_BIKE", 100000},
                                     {"TRIMESTRE_ATUAL_MOTO", 1}, {"META_VENDA_MOTO", 1}, {"TRIMESTRE_ATUAL_GERAL", 1000},
                                     {"META_VENDA", 1000}, {"VENDA_TOTAL", 1}, {"PERDIDOS_ANTERIOR", 1},
                                     {"VARIEDADE_ANTERIOR", 1}, {"LINHAS", 1}, {"LINHAS_ANTERIOR", 1}},
                                    i % 7 ? "" : "observação");
        auto* r = new SessaoTrimestre;
        teste::Configurar(*r, b);
        r->Conectar();
        r->AbrirTrimestre(1, 2024);
        return r;
    }();
    return *s;
}

std::string Saida(const char* ext) { return teste::PastaTemporaria() + "/bench-ranking." + ext; }

void BM_LerAsTresVisoes200(benchmark::State& st) {
    Sessao200();  // the database made before the clock runs
    for (auto _ : st) benchmark::DoNotOptimize(MontarQuadro(Sessao200()).tabelas[2].linhas.size());
}
BENCHMARK(BM_LerAsTresVisoes200)->Repetitions(3)->ComputeStatistics("min", Minimo)->Unit(benchmark::kMillisecond);

void Exportar(benchmark::State& st, FormatoExportacao f, const char* ext) {
    const std::string caminho = Saida(ext);
    Sessao200();
    for (auto _ : st) ExportarRanking(MontarQuadro(Sessao200()), f, caminho);
    st.counters["bytes"] = static_cast<double>(std::filesystem::file_size(caminho));
}
void BM_ExportarCsv200(benchmark::State& st) { Exportar(st, FormatoExportacao::Csv, "csv"); }
void BM_ExportarXlsx200(benchmark::State& st) { Exportar(st, FormatoExportacao::Xlsx, "xlsx"); }
void BM_ExportarPdf200(benchmark::State& st) { Exportar(st, FormatoExportacao::Pdf, "pdf"); }
BENCHMARK(BM_ExportarCsv200)->Repetitions(3)->ComputeStatistics("min", Minimo)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportarXlsx200)->Repetitions(3)->ComputeStatistics("min", Minimo)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportarPdf200)->Repetitions(3)->ComputeStatistics("min", Minimo)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quodrel
