#pragma once
// The branch statements written into a folder, one file per branch
// ("Extrato 4-2026 CADORIM.pdf"), each whole under a temporary name and
// given its name once complete.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "ExtratoPdf.h"

namespace quodrel {

// "Extrato 4-2026 CADORIM.pdf", the characters a file system refuses in a
// name (/, \ and NUL; on Windows also : * ? " < > | and control characters)
// replaced by "_".
std::string NomeArquivoExtrato(int trimestre, int ano, std::string_view filial);
// The names of a batch, in its order, none twice: a branch whose name would
// give the file of one before it (names that differ only in those characters
// or in case) gets " (2)", " (3)", ... before ".pdf".
std::vector<std::string> NomesArquivosExtratos(int trimestre, int ano, const std::vector<std::string>& filiais);

// The folder, made if missing, tried with a file of its own that is removed
// at once; EErroArquivo when it cannot be made or written.
void PrepararPasta(const std::string& pasta);

struct ProgressoExtratos {
    int gravados = 0, total = 0;
    std::string filial;  // the branch being written; empty once all are
};

// The statements of these branches of the reader's quarter, in this order,
// into the folder; the paths written. Nothing is written when a branch is
// not in the quarter (EErroEntrada) or the folder cannot take a file
// (EErroArquivo). A failure on the way leaves no partial file: the error
// says which branches were written before it.
std::vector<std::string> GravarExtratos(const LeitorExtratos& leitor, const std::vector<std::string>& filiais,
                                        const std::string& pasta, const OpcoesExtrato& opcoes,
                                        const std::function<void(const ProgressoExtratos&)>& progresso = {});

}  // namespace quodrel
