#pragma once
// What every command of quodrel-cli reads the same way: its options, the
// numbers among them, the credentials, the connection and the quarter asked for.
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "data/Erros.h"
#include "scoring/CalculoPremiacao.h"
#include "scoring/TrimestreVizinho.h"

namespace quodrel {

class SessaoTrimestre;
class TVumoIBDatabase;

namespace cli {

// A bad argument: said with the usage text after it; the exit code follows
// the error's kind (CodigoDeSaida).
using ErroUso = EErroUso;
// A request that cannot be answered as asked (a branch not in the quarter, a
// file that cannot be read): the same exit as a bad argument, without the usage text.
using ErroPedido = EErroEntrada;

struct Argumentos {
    std::string comando;
    std::map<std::string, std::string> opcoes;
    char** argv = nullptr;  // the program's own, for a library that wants them
};

// The options from argv[inicio] on, as --nome valor or --nome=valor, each one
// of permitidas (where "password" is, "password-file" is too), or --nome alone
// for one of bandeiras; the numbers among them checked against their bounds.
Argumentos Ler(int argc, char** argv, std::vector<std::string> permitidas, int inicio = 2,
               const std::vector<std::string>& bandeiras = {});
// Whether a flag option (one of Ler's bandeiras) was given.
bool Bandeira(const Argumentos& a, const std::string& nome);

// The years a quarter may have: a year before 1900 has no dates of the host's in it.
inline constexpr int kAnoMinimo = 1900, kAnoMaximo = 9999;

// A number written as plain digits (no blank, no sign) within the bounds.
bool NumeroEntre(const std::string& v, int min, int max, int& n);
// A required number option within the bounds.
int Inteiro(const Argumentos& a, const std::string& nome, int min, int max);
// --quarter (1 to 4) and --year (kAnoMinimo to kAnoMaximo), both required.
TrimestreAno LerTrimestre(const Argumentos& a);
// An option's text; without it the environment variable's, then the default;
// without a default, a missing option is a bad argument.
std::string Texto(const Argumentos& a, const std::string& nome, const char* ambiente, const char* padrao);
// "B,M,V,G": four numbers.
Expectativas LerExpectativas(const std::string& s);

// The locale of what a command writes, by the host's rule: --locale NOME
// where the command takes it, else the system's, and pt_BR where the system
// has none (C/POSIX). Every command runs under it (Comandos.cpp); a name that
// names no locale is a bad argument.
void AplicarLocale(const Argumentos& a);

std::string Usuario(const Argumentos& a);
std::string Senha(const Argumentos& a);
void Conectar(SessaoTrimestre& sessao, const Argumentos& a);

// The quarter as the window opens it, in the view asked for.
struct PedidoTrimestre {
    int q, y;
    std::string vista;
    std::optional<Expectativas> dadas;
};
PedidoTrimestre LerPedido(const Argumentos& a);
void Abrir(SessaoTrimestre& sessao, const Argumentos& a, const PedidoTrimestre& p);

}  // namespace cli
}  // namespace quodrel
