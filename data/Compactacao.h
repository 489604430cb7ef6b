#pragma once
// The zlib format (RFC 1950) of the web server's compressed replies.
#include <string>
#include <string_view>

namespace quodrel {

// A whole zlib stream inflated; a damaged or cut stream raises EErroPacote.
std::string Descompactar(std::string_view zlib);
std::string Compactar(std::string_view dados);

}  // namespace quodrel
