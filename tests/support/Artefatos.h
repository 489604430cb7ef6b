#pragma once
// Where the tests leave what a person looks at afterwards (screenshots,
// exported files): QUODREL_ARTEFATOS, or artefatos/ in the working folder.
#include <cstdlib>
#include <filesystem>
#include <string>

namespace quodrel::teste {

// The path of a file of that name in the artefacts' folder (made if missing).
inline std::string Artefato(const std::string& nome) {
    const char* pasta = std::getenv("QUODREL_ARTEFATOS");
    const std::string p = pasta ? pasta : "artefatos";
    std::filesystem::create_directories(p);
    return p + "/" + nome;
}

inline std::string ArtefatoPng(const std::string& nome) { return Artefato(nome + ".png"); }

}  // namespace quodrel::teste
