#pragma once
// quodrel-cli's commands, in one table: a new command is a file of its own
// (ComandoX.cpp, its function) and one row of kComandos.
#include <string>
#include <string_view>
#include <vector>

#include "Argumentos.h"

namespace quodrel::cli {

struct Comando {
    // "ranking"; a command with actions has a row per action: "parametros exportar".
    std::string_view nome;
    // The options it takes ("password" brings "password-file" with it).
    std::vector<std::string> opcoes;
    // Its lines of the usage text, from "quodrel-cli" on.
    std::string_view uso;
    int (*executar)(const Argumentos&);
    // A bad call is said with the usage text after it, or alone.
    bool comUso = true;
    // For a command with actions: what is said of a missing or unknown action;
    // by default its actions are named.
    std::string_view semAcao = {};
    // The options that stand alone, without a value ("--aplicar").
    std::vector<std::string> bandeiras = {};
};

extern const std::vector<Comando> kComandos;

// Every command's usage lines, in the table's order.
std::string TextoDeUso();

// The command argv[1] (and its action, argv[2]) names, run; ErroUso or
// ErroPedido for a call that names none or reads badly.
int Executar(int argc, char** argv);

}  // namespace quodrel::cli
