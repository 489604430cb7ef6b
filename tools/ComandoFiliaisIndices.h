#pragma once
// quodrel-cli filiais indices: for every branch database of FILIAIS_PF, the
// expression indexes its statements would use and whether each exists; with
// aplicar, the missing ones are created and the statistics of every index
// recomputed. Without it nothing in the branch databases changes.
#include <iosfwd>
#include <string>

namespace quodrel {

struct OpcoesFiliaisIndices {
    std::string database;  // the central database
    std::string usuario, senha;
    bool aplicar = false;
};

// The report on saida, each branch's failure on erros (the other branches
// are still done). 0 when every branch was checked (and changed, if asked),
// 1 when one could not be, or the central database could not be read.
int FiliaisIndices(const OpcoesFiliaisIndices& o, std::ostream& saida, std::ostream& erros);

}  // namespace quodrel
