#pragma once
#include <cstdint>
#include <string>

#include "TDataSetMemoria.h"

namespace quodrel {

// The dataset of the module's queries, with the settings of the web-server
// exchange that a query copies from its connection before each request.
class TKIVAppDataSet : public TDataSetMemoria {
public:
    std::string URL;
    std::string WebServer = "ikivwebserver.dll";
    std::string AltWebServer = "kivwebserver.exe";
    std::string DataBaseName;
    std::string User;
    std::string Password;
    bool Compressed = false;
    std::string ProxyHost;
    int32_t ProxyPort = 0;
    std::string ProxyUser;
    std::string ProxyPass;
    bool UseProxy = false;
};

}  // namespace quodrel
