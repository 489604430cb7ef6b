#pragma once
// URLs in texts that users or the error log see.
#include <string>
#include <string_view>

namespace quodrel {

// The text with the password of every URL in it ("scheme://user:secret@host")
// replaced by "***", so that a URLBase with credentials never reaches a
// message or a log. Everything else is left as it is.
std::string MascararCredenciaisUrl(std::string_view texto);

}  // namespace quodrel
