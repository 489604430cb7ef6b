// Painting the whole results grid of 200 branches (26 columns) once, and the
// colour handler alone per cell.
//
// The grid is painted into an image made once, so that what is timed is the
// painting and not a new 1 MB-per-row pixmap at each iteration. Four ways in
// the same run:
//  - Direta: every cell painted from scratch the plain way (colours asked,
//    text formatted, cut and drawn) on a plain item view (the application's
//    style, the viewport's own fill): the grid as it was, the yardstick;
//  - Guardada: the grid's delegate with what it kept from the paint before;
//  - PrimeiraPintura: the grid's delegate after every cell was dropped, as
//    after a recalculation (the model's dataChanged);
//  - PrimeiraPinturaNovaVisao: the same after the model's layout changed, as
//    after a change of view or a ranking, which drops what was kept whole;
//  - SoAGrade: cells that paint nothing: what the view itself costs (titles,
//    lines, one option per cell), below which no delegate can go.
// Each run checks that all 5200 cells (and the 400 of "Pos." and "Loja" kept
// in sight over them; the awards kept at the right are not, the grid being
// wide enough for every column) were painted at every iteration and that
// Direta and Guardada give the same pixels. Allocations are counted inside
// the cells' painting and over the whole paint.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QHeaderView>
#include <QPainter>
#include <QTableView>
#include <algorithm>
#include <functional>
#include <optional>

#include "ContadorAlocacoes.h"
#include "data/TVumoIBDatabase.h"
#include "scoring/CorCelula.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/SessaoTeste.h"
#include "tests/support/LinhasTeste.h"
#include "tests/support/PinturaDireta.h"
#include "ui/FormatarTitulosGrade.h"
#include "ui/MensageiroDialogos.h"
#include "ui/main/DelegadoGrade1.h"
#include "ui/main/ModeloPremiacao.h"
#include "ui/main/TFormPrincipal.h"

namespace quodrel {
namespace {

constexpr int kFiliais = 200;

const std::string& Banco() {
    static const std::string banco = [] {
        const auto b = teste::NovoBancoCentral();
        for (const char* k : {"VENDAS_BIKE", "VENDAS_MOTO", "VENDAS_GERAL", "CONCEITO"})
            teste::InserirLimites(b, 1, 2024, k, 100, 90, 100, 80, 90, 80);
        teste::InserirPesos(b, 1, 2024, {{"PESO1", 50}, {"PESO4", 50}, {"VARIACAO1", 25}, {"VARIACAO2", 50},
                                         {"VARIACAO3", 75}, {"VARIACAO4", 100}});
        for (int i = 0; i < kFiliais; ++i)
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

// Counts the cells painted and the allocations made while painting them.
template <class Base>
class Contado : public Base {
public:
    using Base::Base;
    void paint(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& i) const override {
        const int64_t antes = bench::Alocacoes();
        Base::paint(p, o, i);
        alocacoes += bench::Alocacoes() - antes;
        ++celulas;
    }
    mutable long celulas = 0;
    mutable int64_t alocacoes = 0;
};

class SemCelulas : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter*, const QStyleOptionViewItem&, const QModelIndex&) const override {}
};

struct Janela {
    Janela() {
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        host.resize(1400, 3800);
        auto sessao = std::make_unique<SessaoTrimestre>([] { return DataDe(2024, 3, 20); });
        teste::Configurar(*sessao, Banco());
        janela = new TFormPrincipal(&host, std::move(sessao), std::make_unique<MensageiroDialogos>(&host));
        janela->Sessao().Conectar();
        janela->AbrirTrimestre(1, 2024);
        janela->MostrarMaximizado();
        grade = janela->findChild<QTableView*>(QStringLiteral("Grade1"));
        modelo = qobject_cast<ModeloPremiacao*>(grade->model());
        int largura = 0;
        for (int c = 0; c < modelo->columnCount(); ++c) largura += grade->columnWidth(c);
        // The titles as the user sees them.
        FormatarTitulosGrade(grade);
        grade->setFixedSize(largura + 4, kFiliais * 17 + grade->horizontalHeader()->height() + 4);
        QApplication::processEvents();
        fixas = grade->findChildren<QTableView*>();
        guardada = std::make_unique<Contado<DelegadoGrade1>>(*modelo, janela->Sessao());
        direta = std::make_unique<Contado<teste::PinturaDireta>>(*guardada);
        vazia = std::make_unique<Contado<SemCelulas>>();
        imagem = QImage(grade->size(), grade->grab().toImage().format());
    }
    ~Janela() {
        Usar(nullptr);
        delete janela;
    }
    // The grid and the columns kept in sight over it paint with the same delegate.
    void Usar(QAbstractItemDelegate* d) {
        grade->setItemDelegate(d);
        for (QTableView* f : fixas) f->setItemDelegate(d);
    }
    // The grid's cells, and those of the columns kept in sight painted again over them.
    long CelulasPorPintura() const {
        // The model carries the growth page's columns too; the grid hides them.
        long n = 0;
        for (int c = 0; c < modelo->columnCount(); ++c) n += grade->isColumnHidden(c) ? 0 : kFiliais;
        for (const QTableView* f : fixas)
            if (!f->isHidden())
                for (int c = 0; c < modelo->columnCount(); ++c) n += f->isColumnHidden(c) ? 0 : kFiliais;
        return n;
    }
    // The grid paints every one of its pixels; the image is cleared only
    // where pixels are compared, so that a pixel left unpainted shows.
    const QImage& Pintar() {
        grade->render(&imagem);
        return imagem;
    }
    QImage PintarDoZero() {
        imagem.fill(Qt::black);
        return Pintar().copy();
    }
    QWidget host;
    TFormPrincipal* janela;
    QTableView* grade;
    QList<QTableView*> fixas;
    ModeloPremiacao* modelo;
    std::unique_ptr<Contado<DelegadoGrade1>> guardada;
    std::unique_ptr<Contado<teste::PinturaDireta>> direta;
    std::unique_ptr<Contado<SemCelulas>> vazia;
    QImage imagem;
};

enum class Modo { Direta, Guardada, PrimeiraPintura, PrimeiraPinturaNovaVisao, SoAGrade };

void BM_PintarGrade200Filiais(benchmark::State& st, Modo modo) {
    Janela j;
    const long celulasPorPintura = j.CelulasPorPintura();
    // Both ways must give the same grid, or the comparison means nothing.
    QImage esperada;
    {
        teste::GradeComum comum(*j.grade, *j.direta);
        if (!comum.Completa()) {
            st.SkipWithError("the grid has no background of its own to set aside");
            return;
        }
        esperada = j.PintarDoZero();
    }
    j.Usar(j.guardada.get());
    j.PintarDoZero();
    if (j.PintarDoZero() != esperada) {
        st.SkipWithError("the grid's delegate and the plain painting differ");
        return;
    }
    long celulas = 0;
    int64_t naCelula = 0;
    std::optional<teste::GradeComum> comum;
    auto contarDe = [&](auto& d) {
        if (!comum) j.Usar(d.get());
        // One paint before timing: what it works out is kept and not timed;
        // PrimeiraPintura drops it again at every iteration.
        j.Pintar();
        d->celulas = 0;
        d->alocacoes = 0;
        return [&d, &celulas, &naCelula] {
            celulas = d->celulas;
            naCelula = d->alocacoes;
        };
    };
    std::function<void()> colher;
    switch (modo) {
        case Modo::Direta:
            comum.emplace(*j.grade, *j.direta);
            colher = contarDe(j.direta);
            break;
        case Modo::Guardada:
        case Modo::PrimeiraPintura:
        case Modo::PrimeiraPinturaNovaVisao: colher = contarDe(j.guardada); break;
        case Modo::SoAGrade: colher = contarDe(j.vazia); break;
    }
    const QModelIndex primeira = j.modelo->index(0, 0);
    const QModelIndex ultima = j.modelo->index(j.modelo->rowCount() - 1, j.modelo->columnCount() - 1);
    int64_t total = 0;
    long iteracoes = 0;
    for (auto _ : st) {
        if (modo == Modo::PrimeiraPintura) emit j.modelo->dataChanged(primeira, ultima);
        if (modo == Modo::PrimeiraPinturaNovaVisao) {
            // The views' and titles' own handling of the new layout is not the paint's.
            st.PauseTiming();
            emit j.modelo->layoutAboutToBeChanged();
            emit j.modelo->layoutChanged();
            st.ResumeTiming();
        }
        const int64_t antes = bench::Alocacoes();
        benchmark::DoNotOptimize(j.Pintar().constBits());
        total += bench::Alocacoes() - antes;
        ++iteracoes;
    }
    colher();
    if (celulas != celulasPorPintura * iteracoes) {
        st.SkipWithError("not every cell was painted at every iteration");
        return;
    }
    st.counters["celulas"] = static_cast<double>(celulasPorPintura);
    if (bench::ContandoAlocacoes()) {
        st.counters["alocacoes_por_celula"] = static_cast<double>(naCelula) / static_cast<double>(celulas);
        st.counters["alocacoes_por_pintura"] = static_cast<double>(total) / static_cast<double>(iteracoes);
    }
}

double Minimo(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

BENCHMARK_CAPTURE(BM_PintarGrade200Filiais, Direta, Modo::Direta)
    ->Unit(benchmark::kMillisecond)->Repetitions(5)->ComputeStatistics("min", Minimo);
BENCHMARK_CAPTURE(BM_PintarGrade200Filiais, Guardada, Modo::Guardada)
    ->Unit(benchmark::kMillisecond)->Repetitions(5)->ComputeStatistics("min", Minimo);
BENCHMARK_CAPTURE(BM_PintarGrade200Filiais, PrimeiraPintura, Modo::PrimeiraPintura)
    ->Unit(benchmark::kMillisecond)->Repetitions(5)->ComputeStatistics("min", Minimo);
BENCHMARK_CAPTURE(BM_PintarGrade200Filiais, PrimeiraPinturaNovaVisao, Modo::PrimeiraPinturaNovaVisao)
    ->Unit(benchmark::kMillisecond)->Repetitions(5)->ComputeStatistics("min", Minimo);
BENCHMARK_CAPTURE(BM_PintarGrade200Filiais, SoAGrade, Modo::SoAGrade)
    ->Unit(benchmark::kMillisecond)->Repetitions(5)->ComputeStatistics("min", Minimo);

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
