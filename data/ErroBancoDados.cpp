#include "ErroBancoDados.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

namespace quodrel {

std::string NomeTipoErro(const std::exception& e) {
    const char* bruto = typeid(e).name();
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> nome(abi::__cxa_demangle(bruto, nullptr, nullptr, &status),
                                                std::free);
    std::string s = status == 0 && nome ? nome.get() : bruto;
    // The log names the kind, not the namespace it lives in.
    if (const auto p = s.rfind("::"); p != std::string::npos) s = s.substr(p + 2);
    return s;
}

}  // namespace quodrel
