// Painting the whole results grid of 200 branches (26 columns) once, and the
// colour handler alone per cell.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QHeaderView>
#include <QTableView>

#include "data/TVumoIBDatabase.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/LinhasTeste.h"
#include "scoring/CorCelula.h"
#include "ui/MensageiroDialogos.h"
#include "ui/main/ModeloPremiacao.h"
#include "ui/main/TFormPrincipal.h"

namespace quodrel {
namespace {

const std::string& Banco() {
    static const std::string banco = [] {
        const auto b = teste::NovoBancoCentral();
        for (const char* k : {"VENDAS_BIKE", "VENDAS_MOTO", "VENDAS_GERAL", "CONCEITO"})
            teste::InserirLimites(b, 1, 2024, k, 100, 90, 100, 80, 90, 80);
        teste::InserirPesos(b, 1, 2024, {{"PESO1", 50}, {"PESO4", 50}, {"VARIACAO1", 25}, {"VARIACAO2", 50},
                                         {"VARIACAO3", 75}, {"VARIACAO4", 100}});
        for (int i = 0; i < 200; ++i)
            teste::InserirResultado(b, "FILIAL " + std::to_string(1000 + i), 1, 2024,
                                    {{"TRIMESTRE_ATUAL_BIKE", 70000 + 300.0 * i}, {"META_VENDA_BIKE", 100000},
                                     {"TRIMESTRE_ATUAL_MOTO", 50000}, {"META_VENDA_MOTO", 60000},
                                     {"TRIMESTRE_ATUAL_GERAL", 120000 + 300.0 * i}, {"META_VENDA", 160000},
                                     {"VENDA_TOTAL", 900000}, {"PERDIDOS_ANTERIOR", 300}, {"CAPITAL_GIRO", 7000},
                                     {"CAPITAL_GIRO_ANTERIOR", 6500}, {"VARIEDADE_ANTERIOR", 290}, {"LINHAS", 900},
                                     {"LINHAS_ANTERIOR", 850}, {"ENDIV_QUELVA", 140000 + 100.0 * i}},
                                    i % 3 ? "" : "nota");
        teste::Executar(b, "UPDATE QUODREL SET ATUALIZADO = '2024-03-20'");
        return b;
    }();
    return banco;
}

struct Janela {
    Janela() {
        host.resize(1400, 3800);
        auto sessao = std::make_unique<SessaoTrimestre>([] { return DataDe(2024, 3, 20); });
        teste::Configurar(sessao->AIBKIV, Banco());
        janela = new TFormPrincipal(&host, std::move(sessao), std::make_unique<MensageiroDialogos>(&host));
        janela->Sessao().AIBKIV.SetConnected(true);
        janela->AbrirTrimestre(1, 2024);
        janela->MostrarMaximizado();
        grade = janela->findChild<QTableView*>(QStringLiteral("Grade1"));
        modelo = qobject_cast<ModeloPremiacao*>(grade->model());
        int largura = 0;
        for (int c = 0; c < modelo->columnCount(); ++c) largura += grade->columnWidth(c);
        grade->setFixedSize(largura + 4, 200 * 17 + grade->horizontalHeader()->height() + 4);
        QApplication::processEvents();
    }
    ~Janela() { delete janela; }
    QWidget host;
    TFormPrincipal* janela;
    QTableView* grade;
    ModeloPremiacao* modelo;
};

void BM_PintarGrade200Filiais(benchmark::State& st) {
    Janela j;
    for (auto _ : st) benchmark::DoNotOptimize(j.grade->grab());
    st.counters["celulas"] = 200.0 * 26;
}
BENCHMARK(BM_PintarGrade200Filiais)->Unit(benchmark::kMillisecond);

void BM_CorPorCelula(benchmark::State& st) {
    Janela j;
    const SessaoTrimestre& sessao = j.janela->Sessao();
    const auto& ds = sessao.Resultados();
    const int colunas = j.modelo->columnCount();
    long celulas = 0;
    for (auto _ : st) {
        for (int r = 1; r <= ds.RecordCount(); ++r)
            for (int c = 0; c < colunas; ++c) {
                uint32_t fundo = 16777215, fonte = 0;
                if (const ColunaGrade* coluna = j.modelo->Coluna(c))
                    if (const ResultadoLinha* res = sessao.Resultado(ds.LinhaFisica(r)))
                        CorCelula(*res, *coluna, true, false, fundo, fonte);
                benchmark::DoNotOptimize(fundo);
                ++celulas;
            }
    }
    st.SetItemsProcessed(celulas);
}
BENCHMARK(BM_CorPorCelula);

}  // namespace
}  // namespace quodrel

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
