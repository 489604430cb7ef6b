// Generates the demo databases:
//   quodrel-demo-dados --pasta DIR [--semente N] [--pedidos N] [--anos N] [--trimestres N] [--hoje AAAA-MM-DD]
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

#include "DadosDemo.h"
#include "collection/ColetarTrimestre.h"

// Exit code 2, with the usage text, is for a bad command line; 1 is for a failure while
// generating; 0 is success.
int main(int argc, char** argv) {
    using namespace quodrel;
    demo::OpcoesDemo o;
    // Set before parsing, so that --hoje replaces it.
    o.hoje = HojeLocal();
    const char* uso =
        "uso: quodrel-demo-dados --pasta PASTA [--semente N] [--pedidos N] [--anos N] [--trimestres N] "
        "[--hoje AAAA-MM-DD]\n";
    try {
        for (int i = 1; i < argc; ++i) {
            const std::string a = argv[i];
            // Every option takes a value, so this check comes before the name is looked at: a lone
            // unknown option is reported as lacking its value.
            if (i + 1 >= argc) throw std::invalid_argument("falta o valor de " + a);
            const std::string v = argv[++i];
            auto inteiro = [&](int min) {
                char* fim = nullptr;
                const long n = std::strtol(v.c_str(), &fim, 10);
                // strtol stops at the first character it can't use, so *fim rejects "12x"; an
                // empty value leaves *fim at the terminator and needs its own test.
                if (v.empty() || *fim || n < min) throw std::invalid_argument("valor inválido para " + a);
                return static_cast<int>(n);
            };
            if (a == "--pasta") o.pasta = v;
            else if (a == "--semente") o.semente = std::strtoull(v.c_str(), nullptr, 10);
            else if (a == "--pedidos") o.pedidosPorAno = inteiro(1);
            else if (a == "--anos") o.anos = inteiro(1);
            else if (a == "--trimestres") o.trimestresColetados = inteiro(0);
            else if (a == "--hoje") {
                int y = 0, m = 0, d = 0;
                // The month is checked before DiasNoMes is called with it. 2023-02-30 fails
                // because 30 exceeds February's 28 days.
                if (std::sscanf(v.c_str(), "%d-%d-%d", &y, &m, &d) != 3 || m < 1 || m > 12 || d < 1 ||
                    d > DiasNoMes(y, m))
                    throw std::invalid_argument("data inválida: " + v);
                o.hoje = DataDe(y, m, d);
            } else
                throw std::invalid_argument("opção desconhecida: " + a);
        }
        if (o.pasta.empty()) throw std::invalid_argument("falta --pasta");
    } catch (const std::exception& e) {
        std::cerr << "quodrel-demo-dados: " << e.what() << "\n" << uso;
        return 2;
    }
    try {
        // Progress goes to stderr, leaving stdout with only the generator's result.
        o.progresso = [](const std::string& s) { std::cerr << "quodrel-demo-dados: " << s << "\n"; };
        std::cout << demo::GerarDadosDemo(o) << "\n";
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "quodrel-demo-dados: " << e.what() << "\n";
        return 1;
    }
}
