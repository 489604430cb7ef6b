/*
 * Prepares and runs the pieces that branch benchmarks share. Demo generates a set of databases
 * once per combination of options, Copias multiplies branch files into a folder, and the resulting
 * entries feed ComandoDaFilial, whose SQL LerComUmComando runs against one database. EmParalelo
 * spreads such work over threads, and MinEMediana sets how a benchmark repeats and reports. The
 * fixed date and quarter keep runs on different days comparable.
 */
#include "FilialBench.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <map>
#include <thread>

#include "collection/ComandosFilial.h"
#include "data/TVumoIBDatabase.h"
#include "tests/support/BancoTeste.h"
#include "tools/DadosDemo.h"

namespace quodrel::bancada {

const std::string& Demo(const OpcoesDemoBench& o) {
    static std::map<std::tuple<int, int, bool>, std::string> feitas;
    // An empty path means this combination has not been generated yet. Later calls get the same
    // databases, so a benchmark must not alter them.
    auto& central = feitas[{o.anos, o.pedidosPorAno, o.crescimentoAteHoje}];
    if (central.empty()) {
        demo::OpcoesDemo d;
        d.pasta = teste::NovoCaminho("demo");
        d.hoje = kHoje;
        d.anos = o.anos;
        d.pedidosPorAno = o.pedidosPorAno;
        d.crescimentoAteHoje = o.crescimentoAteHoje;
        d.trimestresColetados = 0;
        central = demo::GerarDadosDemo(d);
    }
    return central;
}

std::vector<FilialCadastro> Copias(const std::vector<FilialCadastro>& filiais, const std::string& pasta, int vezes) {
    namespace fs = std::filesystem;
    fs::create_directories(pasta);
    std::vector<FilialCadastro> r;
    for (int v = 0; v < vezes; ++v)
        for (const auto& f : filiais) {
            // The number is added only when there are several copies: "Loja Sul" taken twice gives
            // "Loja Sul 1" in Loja-Sul-1.fdb and "Loja Sul 2" in Loja-Sul-2.fdb.
            const std::string nome = f.nome + (vezes > 1 ? " " + std::to_string(v + 1) : std::string());
            std::string arquivo = nome + ".fdb";
            std::replace(arquivo.begin(), arquivo.end(), ' ', '-');
            const std::string destino = (fs::absolute(pasta) / arquivo).string();
            fs::copy_file(f.db, destino, fs::copy_options::overwrite_existing);
            r.push_back({nome, destino, f.rentCusto});
        }
    return r;
}

double Segundos(const std::function<void()>& f) {
    const auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void MinEMediana(benchmark::internal::Benchmark* b) {
    b->Iterations(1)->Repetitions(3)->UseManualTime()->Unit(benchmark::kSecond)->ReportAggregatesOnly(true);
    b->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); });
}

std::string ComandoDaFilial(const FilialCadastro& f) {
    return ComandoUnico(ComandosFilial(CalcularPeriodo(kTrimestre, kAno), f.rentCusto));
}

void LerComUmComando(const std::string& banco, const isc::Credenciais& c, const std::string& sql) {
    auto cx = isc::Conexao::Anexar(banco, c);
    auto tr = isc::Transacao::IniciarLeitura(cx);
    auto cmd = isc::Comando::Preparar(cx, tr, sql);
    cmd.Executar(tr, {});
    std::vector<Valor> linha;
    if (!cmd.Buscar(linha)) throw std::runtime_error("sem linha: " + banco);
    benchmark::DoNotOptimize(linha.data());
    // The cursor is closed before the transaction it reads in is committed.
    cmd.FecharCursor();
    tr.Confirmar();
}

// Threads draw the next index from a shared counter, so each index is handled once and a slow one
// holds up only its own thread. An exception leaving f would end the process.
void EmParalelo(size_t total, int leitores, const std::function<void(size_t)>& f) {
    std::atomic<size_t> proxima{0};
    std::vector<std::thread> t;
    for (int i = 0; i < leitores; ++i)
        t.emplace_back([&] {
            for (size_t k; (k = proxima.fetch_add(1)) < total;) f(k);
        });
    for (auto& x : t) x.join();
}

OpcoesColeta OpcoesDaBancada() {
    OpcoesColeta o;
    o.hoje = [] { return kHoje; };
    return o;
}

}  // namespace quodrel::bancada
