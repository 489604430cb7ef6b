#pragma once
#include <cstdint>
#include <string>

namespace quodrel {

// The web-server settings of a connection (read from the host's ini file).
struct TVumoMultiTierProps {
    bool Active = false;
    std::string URL;
    std::string WebServer = "ikivwebserver.dll";
    std::string AltWebServer = "kivwebserver.exe";
    bool Compressed = false;
    std::string ProxyHost;
    std::string ProxyPass;
    int32_t ProxyPort = 0;
    std::string ProxyUser;
    bool UseProxy = false;
    bool ShowWait = false;
};

}  // namespace quodrel
