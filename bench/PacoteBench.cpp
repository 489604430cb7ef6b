// Loading a 10,000-row packet into the dataset (closed first, as a read
// through the web server does, or over the rows still open) against
// pugixml's parse alone of the same bytes, for the packet as the results
// table fills it (sparse) and with every figure filled, each with the rows'
// attributes in the fields' order and reversed. A bare pass over the bytes
// and the dataset's storage alone for those rows are the floors; the
// tree-walking reader that the one-pass one replaced is measured beside it.
// At the end the ratios are printed from the minimum and from the median of
// the repetitions (5 unless --benchmark_repetitions says otherwise).
//
// The allocator's thresholds are fixed before anything runs: with glibc's
// defaults a freed block of a few megabytes moves the mmap threshold and
// trims the heap, so that one iteration maps fresh pages and the next does
// not, and pugixml's time wanders by a third between runs. Fixing them is
// what GLIBC_TUNABLES=glibc.malloc.mmap_threshold=...:glibc.malloc.trim_threshold=...
// does; it is done here so that every run of this program measures alike.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <pugixml.hpp>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>

#include "data/Isc.h"
#include "data/PacoteXml.h"
#include "data/TKIVAppDataSet.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/LeitorPacoteDom.h"
#include "tests/support/PacotesTeste.h"
#include "tools/EscritaPacote.h"

namespace quodrel {
namespace {

const std::string& Banco() {
    static const std::string banco = teste::NovoBancoCentralDezMilLinhas();
    return banco;
}

// Rows as the benchmark's table holds them (a dozen columns filled), or with
// every number filled as a collected quarter has them.
std::string EscreverPacoteDoBanco(bool cheio) {
    auto cx = isc::Conexao::Anexar(Banco(), teste::CredenciaisEmbarcado());
    auto tr = isc::Transacao::Iniciar(cx);
    auto cmd = isc::Comando::Preparar(cx, tr, "SELECT QUODREL.* FROM QUODREL ORDER BY QUODREL.FILIAL");
    cmd.Executar(tr, {});
    std::vector<std::vector<Valor>> linhas;
    std::vector<Valor> l;
    while (cmd.Buscar(l)) {
        if (cheio)
            for (size_t c = 0; c < l.size(); ++c) {
                if (!l[c].Nulo()) continue;
                const auto t = cmd.Colunas()[c].tipo;
                if (t == isc::TipoColuna::Inteiro) l[c] = Valor(static_cast<int64_t>(linhas.size() % 977 + c));
                else if (t == isc::TipoColuna::Real || t == isc::TipoColuna::Decimal)
                    l[c] = Valor(12345.67 * static_cast<double>(c) + static_cast<double>(linhas.size()) / 8);
            }
        linhas.push_back(l);
    }
    return EscreverPacoteXml(cmd.Colunas(), linhas);
}

struct Forma {
    const char* nome;
    bool cheio;
    bool invertido;
};
constexpr Forma kFormas[] = {
    {"esparso", false, false}, {"esparso_invertido", false, true}, {"cheio", true, false}, {"cheio_invertido", true, true}};

// Each packet is made on first use, before the clock starts.
const std::string& Pacote(const Forma& f) {
    static std::map<std::string, std::string> pacotes;
    auto it = pacotes.find(f.nome);
    if (it == pacotes.end()) {
        std::string p = EscreverPacoteDoBanco(f.cheio);
        if (f.invertido) p = teste::InverterAtributos(p);
        it = pacotes.emplace(f.nome, std::move(p)).first;
    }
    return it->second;
}

// The load as a read through the web server makes it: the dataset closed
// before the request, then the packet loaded; or loaded again over the rows
// still open.
void Carregar(benchmark::State& st, const Forma& f, bool fecharAntes) {
    const std::string& pacote = Pacote(f);
    TKIVAppDataSet ds;
    ds.CarregarDados(pacote);  // the heap's pages touched once before the clock starts
    for (auto _ : st) {
        if (fecharAntes) ds.Close();
        ds.CarregarDados(pacote);
        benchmark::DoNotOptimize(ds.RecordCount());
    }
    if (ds.RecordCount() != 10000) st.SkipWithError("o pacote não tem 10.000 linhas");
    st.SetBytesProcessed(static_cast<int64_t>(st.iterations() * pacote.size()));
}

// The reader alone, and the tree-walking reader it replaced, on the same bytes.
void Ler(benchmark::State& st, const Forma& f, PacoteDados (*ler)(std::string_view)) {
    const std::string& pacote = Pacote(f);
    size_t linhas = ler(pacote).Linhas();
    for (auto _ : st) benchmark::DoNotOptimize(ler(pacote).valores.data());
    if (linhas != 10000) st.SkipWithError("o pacote não tem 10.000 linhas");
    st.SetBytesProcessed(static_cast<int64_t>(st.iterations() * pacote.size()));
}
PacoteDados LerNovo(std::string_view b) { return LerPacoteXml(b); }
PacoteDados LerNaArvore(std::string_view b) { return teste::LerPacoteXmlDom(b); }

// The yardstick: pugixml building its tree of the same bytes, with the
// options the reader reads them with.
void Pugixml(benchmark::State& st, const Forma& f) {
    const std::string& pacote = Pacote(f);
    size_t linhas = 0;
    pugi::xml_document().load_buffer(pacote.data(), pacote.size());  // as the load's warm-up
    for (auto _ : st) {
        pugi::xml_document doc;
        const auto r = doc.load_buffer(pacote.data(), pacote.size(), pugi::parse_escapes | pugi::parse_declaration,
                                       pugi::encoding_utf8);
        benchmark::DoNotOptimize(r.status);
        if (linhas == 0)
            for (auto l : doc.child("DATAPACKET").child("ROWDATA").children()) linhas += static_cast<bool>(l);
    }
    if (linhas != 10000) st.SkipWithError("o pugixml não leu 10.000 linhas");
    st.SetBytesProcessed(static_cast<int64_t>(st.iterations() * pacote.size()));
}

// The floor: every byte passed over once (the C library's memchr, sixteen
// or more at a time), nothing decoded.
void LacoNu(benchmark::State& st, const Forma& f) {
    const std::string& pacote = Pacote(f);
    for (auto _ : st) {
        size_t menores = 0;
        const char* p = pacote.data();
        const char* const fim = p + pacote.size();
        while ((p = static_cast<const char*>(std::memchr(p, '<', static_cast<size_t>(fim - p)))) != nullptr) {
            ++menores;
            ++p;
        }
        benchmark::DoNotOptimize(menores);
    }
    if (Pacote(f).find("<ROW") == std::string::npos) st.SkipWithError("o pacote não tem linhas");
    st.SetBytesProcessed(static_cast<int64_t>(st.iterations() * pacote.size()));
}

// What the dataset's storage alone costs for those rows: each row's cells
// made as the load makes them, then all of them let go as the next load
// does. The load cannot be cheaper than this, whatever the reader.
void Celulas(benchmark::State& st, const Forma& f) {
    const std::string& pacote = Pacote(f);
    const size_t largura = LerPacoteXml(pacote).campos.size();
    for (auto _ : st) {
        std::vector<Valor> celulas;
        celulas.reserve(10000 * largura);
        for (int linha = 0; linha < 10000; ++linha) celulas.resize(celulas.size() + largura);
        benchmark::DoNotOptimize(celulas.data());
    }
}

// The console's report, then each ratio from the repetitions' minimum and
// median (statistics of each benchmark, so that they arrive whatever the
// display options).
class RelatorioRazoes : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& r : runs)
            if (r.run_type == Run::RT_Aggregate && !r.error_occurred) {
                Tempos& t = tempos_[r.run_name.function_name];
                if (r.aggregate_name == "min") t.minimo = r.GetAdjustedRealTime();
                else if (r.aggregate_name == "median") t.mediana = r.GetAdjustedRealTime();
                else if (r.aggregate_name == "max") t.maximo = r.GetAdjustedRealTime();
                t.repeticoes = static_cast<size_t>(r.repetitions);
            }
        ConsoleReporter::ReportRuns(runs);
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("\n%-56s %8s %8s %5s\n", "razão", "mínimo", "mediana", "reps");
        for (const Forma& f : kFormas) {
            const std::string n = f.nome;
            Razao("Carregar/" + n, "Pugixml/" + n);
            Razao("Recarregar/" + n, "Pugixml/" + n);
            Razao("LacoNu/" + n, "Pugixml/" + n);
            Razao("Celulas/" + n, "Pugixml/" + n);
            Razao("Ler/" + n, "LerNaArvore/" + n);
        }
        Razao("Carregar/esparso_invertido", "Carregar/esparso");
        Razao("Carregar/cheio_invertido", "Carregar/cheio");
        Razao("LerNaArvore/esparso_invertido", "LerNaArvore/esparso");
        Razao("LerNaArvore/cheio_invertido", "LerNaArvore/cheio");
        // How far the yardstick's slowest repetition is from its fastest.
        for (const Forma& f : kFormas) {
            const auto it = tempos_.find("Pugixml/" + std::string(f.nome));
            if (it != tempos_.end() && it->second.minimo > 0)
                std::printf("%-56s %8.3f %8s %5zu\n", (it->first + " máx / mín").c_str(),
                            it->second.maximo / it->second.minimo, "", it->second.repeticoes);
        }
    }

private:
    struct Tempos {
        double minimo = 0, mediana = 0, maximo = 0;
        size_t repeticoes = 0;
    };
    void Razao(const std::string& a, const std::string& b) {
        const auto ia = tempos_.find(a), ib = tempos_.find(b);
        if (ia == tempos_.end() || ib == tempos_.end() || ib->second.minimo <= 0 || ib->second.mediana <= 0) return;
        std::printf("%-56s %8.3f %8.3f %5zu\n", (a + " / " + b).c_str(), ia->second.minimo / ib->second.minimo,
                    ia->second.mediana / ib->second.mediana, std::min(ia->second.repeticoes, ib->second.repeticoes));
    }
    std::map<std::string, Tempos> tempos_;
};

}  // namespace
}  // namespace quodrel

int main(int argc, char** argv) {
    // Every block below 32 MiB from the heap, and the heap never trimmed.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    mallopt(M_TOP_PAD, 64 << 20);
    using namespace quodrel;
    const auto minimo = [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); };
    const auto maximo = [](const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); };
    auto registrar = [&](benchmark::internal::Benchmark* b) {
        b->Unit(benchmark::kMillisecond)->ComputeStatistics("min", minimo)->ComputeStatistics("max", maximo);
    };
    for (const Forma& f : kFormas) {
        const std::string n = f.nome;
        registrar(benchmark::RegisterBenchmark(("Carregar/" + n).c_str(), Carregar, f, true));
        registrar(benchmark::RegisterBenchmark(("Recarregar/" + n).c_str(), Carregar, f, false));
        registrar(benchmark::RegisterBenchmark(("Pugixml/" + n).c_str(), Pugixml, f));
        registrar(benchmark::RegisterBenchmark(("LacoNu/" + n).c_str(), LacoNu, f));
        registrar(benchmark::RegisterBenchmark(("Celulas/" + n).c_str(), Celulas, f));
        registrar(benchmark::RegisterBenchmark(("Ler/" + n).c_str(), Ler, f, LerNovo));
        registrar(benchmark::RegisterBenchmark(("LerNaArvore/" + n).c_str(), Ler, f, LerNaArvore));
    }
    // Five repetitions unless told otherwise, interleaved so that a busy
    // moment of the machine does not fall on one side of a ratio alone.
    std::vector<char*> args(argv, argv + argc);
    std::string repeticoes = "--benchmark_repetitions=5", intercalar = "--benchmark_enable_random_interleaving=true";
    bool temRepeticoes = false;
    for (int i = 1; i < argc; ++i) temRepeticoes |= std::string(argv[i]).rfind("--benchmark_repetitions", 0) == 0;
    if (!temRepeticoes) args.push_back(repeticoes.data());
    args.push_back(intercalar.data());
    int n = static_cast<int>(args.size());
    benchmark::Initialize(&n, args.data());
    RelatorioRazoes relatorio;
    benchmark::RunSpecifiedBenchmarks(&relatorio);
    benchmark::Shutdown();
}
