#pragma once
// The zlib format (RFC 1950) of the web server's compressed replies.
#include <cstddef>
#include <limits>
#include <string>
#include <string_view>

namespace quodrel {

// A whole zlib stream inflated; a damaged or cut stream raises EErroPacote,
// and so does an output that would pass limite bytes (a small stream can
// inflate to gigabytes).
std::string Descompactar(std::string_view zlib, size_t limite = std::numeric_limits<size_t>::max());
std::string Compactar(std::string_view dados);

}  // namespace quodrel
