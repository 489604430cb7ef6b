#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "ClienteHttp.h"
#include "TDataSetMemoria.h"
#include "TParams.h"

namespace quodrel {

// The dataset of the module's queries. In web-server mode it posts the
// statement, with the parameter values written in, to the host's web server
// application and loads the data packet it answers.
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

    TParams& Params() { return params_; }
    const TParams& Params() const { return params_; }

    // One exchange for one statement. The web server's error page raises
    // EErroServidorWeb with the page's text, a reply that does not load
    // EErroPacote; the dataset then stays closed.
    void ExecutarNoServidorWeb(const std::string& sql, bool mostrarEspera);
    void AplicarProxy();
    // The statement in one line with every ":name" outside quotes, as a whole
    // word, replaced by its parameter's literal; what is written in is never
    // read again.
    std::string MontarSQLComParametros(const std::string& sql) const;
    static std::string ExtrairMensagemErroWeb(const std::string& resposta);
    static std::string DescompactarStream(std::string_view origem);
    // Loads a data packet (XML, or the engine's binary form, which is refused).
    void CarregarDados(std::string_view pacote);

    ClienteHttp& Http() { return http_; }

protected:
    TParams params_;

private:
    ClienteHttp http_;
};

// The literal that stands for a parameter's value in a statement sent as text.
std::string LiteralDoParametro(const TParam& p);

}  // namespace quodrel
