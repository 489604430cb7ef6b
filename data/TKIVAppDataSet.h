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

    // One exchange for one statement. A value that cannot travel as written
    // (see VerificarTextoParaServidorWeb) raises EErroValor and nothing is
    // sent. The web server's error page raises EErroServidorWeb with the
    // page's text, a reply that does not load (or inflates past the client's
    // reply cap) EErroPacote; the dataset then stays closed.
    void ExecutarNoServidorWeb(const std::string& sql, bool mostrarEspera);
    // The same for a statement whose values are written in already (it is
    // sent as it is, line breaks inside its literals too).
    void EnviarAoServidorWeb(const std::string& texto, bool mostrarEspera);
    void AplicarProxy();
    // The statement in one line with every ":name" outside quotes, as a whole
    // word, replaced by its parameter's literal; what is written in is never
    // read again.
    std::string MontarSQLComParametros(const std::string& sql) const;
    // The page's message, decoded from the server's code page.
    static std::string ExtrairMensagemErroWeb(const std::string& resposta);
    // Inflates a compressed reply, within the same cap as the reply itself.
    std::string DescompactarStream(std::string_view origem) const;
    // Loads a data packet (XML, or the engine's binary form, which is refused).
    void CarregarDados(std::string_view pacote);

    ClienteHttp& Http() { return http_; }

protected:
    TParams params_;

private:
    ClienteHttp http_;
};

// Longest text value written into a statement as a literal, in characters.
// Firebird 3 and later take a literal of at most 65,535 bytes counted in the
// attachment's character set: 16,383 characters at UTF-8's four bytes each,
// the most that travels whatever character set the web server attaches with
// (and within the 32,767 bytes of older servers in a one-byte character set).
inline constexpr size_t kMaximoLiteralServidorWeb = 16383;

// A text that would reach the web server changed is refused with EErroValor,
// its message beginning with quem: bytes that are no UTF-8, a NUL (it ends
// the statement on the server), a character outside Windows-1252 (the
// server's code page), more than maximo characters.
void VerificarTextoParaServidorWeb(std::string_view texto, const std::string& quem, size_t maximo);

// The literal that stands for a parameter's value in a statement sent as
// text; a value that cannot travel raises EErroValor naming the parameter.
std::string LiteralDoParametro(const TParam& p);

}  // namespace quodrel
