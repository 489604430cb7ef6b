/*
 * Sends each form as one blocking POST and turns its outcome into the reply body or one exception.
 * PostarFormulario borrows a handle through UsoDoCurl, resets it, sets its options and runs the
 * transfer, during which libcurl calls Receber for the body and Progresso for the clock. Both
 * callbacks write to locals of that call, Destino and Vigia, and note there why they stopped a
 * transfer, since libcurl's result code alone does not tell. The tests after the transfer go from
 * the most specific cause to the most general, so their order decides which message the caller
 * gets.
 */
#include "ClienteHttp.h"

#include <curl/curl.h>

#include <chrono>
#include <mutex>
#include <stdexcept>

#include "Cancelamento.h"
#include "Erros.h"
#include "PaginaErroWeb.h"
#include "Texto.h"
#include "Url.h"

namespace quodrel {

namespace {
// Global initialisation must happen once in the process and before the first handle; call_once
// also makes threads that arrive together wait for it to finish.
void IniciarCurl() {
    static std::once_flag flag;
    std::call_once(flag, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The thread's libcurl handle and its connection cache, owned by the thread.
struct CurlDaThread {
    CURL* curl = nullptr;
    // True while a UsoDoCurl on this thread holds the handle. It needs no lock, as no other thread
    // sees it.
    bool emUso = false;
    // Runs when the thread ends, and closes the connections kept open with the handle.
    ~CurlDaThread() {
        if (curl) curl_easy_cleanup(curl);
    }
};

// Never returns null: a failure is raised here, so callers use the handle unchecked.
CURL* NovoCurl() {
    IniciarCurl();
    CURL* c = curl_easy_init();
    if (!c) throw EErroTransporte("Não foi possível iniciar o cliente HTTP");
    return c;
}

// The thread's handle for one request; should a request start while the
// thread's is in use (from a callback), it gets one of its own.
class UsoDoCurl {
public:
    // The handle is made on the thread's first request. emUso is set only after NovoCurl has
    // succeeded, so a throw there leaves the thread's entry free for the next attempt.
    UsoDoCurl() {
        thread_local CurlDaThread daThread;
        if (!daThread.emUso) {
            if (!daThread.curl) daThread.curl = NovoCurl();
            daThread.emUso = true;
            daThread_ = &daThread;
            curl_ = daThread.curl;
        } else {
            curl_ = NovoCurl();
        }
    }
    // daThread_ tells the two cases apart: set, the handle goes back to the thread with its
    // connections open; null, the handle was made for this request alone and is destroyed.
    ~UsoDoCurl() {
        if (daThread_) daThread_->emUso = false;
        else curl_easy_cleanup(curl_);
    }
    // A copy would give the same handle back, or destroy it, twice.
    UsoDoCurl(const UsoDoCurl&) = delete;
    UsoDoCurl& operator=(const UsoDoCurl&) = delete;
    CURL* Handle() const { return curl_; }

private:
    CurlDaThread* daThread_ = nullptr;
    CURL* curl_ = nullptr;
};

// The reply, counted as it arrives: past the cap the transfer is abandoned
// (the declared size is refused before that, but a reply need not declare one).
struct Destino {
    std::string* resposta;
    uint64_t limite;
    bool excedeu = false;
};

// libcurl's write callback; it may run many times for one reply, each call bringing a piece of tam
// * n bytes.
size_t Receber(char* dados, size_t tam, size_t n, void* d) {
    auto* destino = static_cast<Destino*>(d);
    const size_t bytes = tam * n;
    // The body never grows past limite, so the subtraction cannot wrap, while a sum could. With a
    // limit of 100 and 90 bytes held, a piece of 10 is kept and one of 11 is refused whole.
    if (bytes > destino->limite - destino->resposta->size()) {
        destino->excedeu = true;
        // Any count other than the one delivered makes libcurl end the transfer with a write
        // error; excedeu then says that the cap was the cause.
        return 0;
    }
    destino->resposta->append(dados, bytes);
    return bytes;
}

// Abandons a transfer when no byte went either way for too long, or when
// the whole request has run past its deadline.
struct Vigia {
    // Must stay declared before ultimo, which is initialised from it.
    std::chrono::steady_clock::time_point inicio = std::chrono::steady_clock::now();
    std::chrono::steady_clock::time_point ultimo = inicio;
    // No real count is -1, so the first call of Progresso always sees a change and starts the idle
    // clock there.
    curl_off_t enviados = -1, recebidos = -1;
    // Seconds allowed without a byte moving; zero turns this watch off, as it does for prazo.
    int limite = 0;
    int prazo = 0;
    bool parado = false;
    bool prazoEsgotado = false;
    // The calling thread's cancellation: a cancel aborts the transfer.
    const TCancelamento* cancelamento = nullptr;

    bool PassouDoPrazo(std::chrono::steady_clock::time_point agora) const {
        return prazo > 0 && agora - inicio >= std::chrono::seconds(prazo);
    }
};

// Called by libcurl during the transfer, also while nothing arrives. Returning non-zero ends it
// with CURLE_ABORTED_BY_CALLBACK. A cancel sets no flag here, because PostarFormulario asks the
// cancellation object again afterwards.
int Progresso(void* dados, curl_off_t, curl_off_t recebidos, curl_off_t, curl_off_t enviados) {
    auto* v = static_cast<Vigia*>(dados);
    if (v->cancelamento && v->cancelamento->Cancelado()) return 1;
    const auto agora = std::chrono::steady_clock::now();
    // Tested before the byte counts, so a server that keeps sending a little at a time cannot put
    // the deadline off.
    if (v->PassouDoPrazo(agora)) {
        v->prazoEsgotado = true;
        return 1;
    }
    if (recebidos != v->recebidos || enviados != v->enviados) {
        v->recebidos = recebidos;
        v->enviados = enviados;
        v->ultimo = agora;
        return 0;
    }
    if (v->limite > 0 && agora - v->ultimo > std::chrono::seconds(v->limite)) {
        v->parado = true;
        return 1;
    }
    return 0;
}

bool ErroDeCertificado(CURLcode r) {
    return r == CURLE_PEER_FAILED_VERIFICATION || r == CURLE_SSL_CONNECT_ERROR || r == CURLE_SSL_CERTPROBLEM ||
           r == CURLE_SSL_CACERT_BADFILE || r == CURLE_SSL_ISSUER_ERROR || r == CURLE_SSL_PINNEDPUBKEYNOTMATCH;
}

// Tests plain ASCII ranges, independent of the locale. These bytes stand for themselves in a form;
// others, "~" included, are escaped, except the space, which becomes "+".
bool NaoReservado(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
           c == '.' || c == '*';
}
}  // namespace

ClienteHttp::ClienteHttp() { IniciarCurl(); }
// The client owns no handle, so destroying or moving one leaves the thread's connections open.
ClienteHttp::~ClienteHttp() = default;
ClienteHttp::ClienteHttp(ClienteHttp&& o) noexcept = default;
ClienteHttp& ClienteHttp::operator=(ClienteHttp&& o) noexcept = default;

// Works byte by byte and keeps the order and duplicates of campos. The pair "a b", "1&2" gives
// "a+b=1%262"; an empty value still leaves "name=", and an empty list gives an empty body.
std::string ClienteHttp::CodificarFormulario(const Campos& campos) {
    static const char hex[] = "0123456789ABCDEF";
    std::string r;
    for (size_t i = 0; i < campos.size(); ++i) {
        if (i) r += '&';
        for (int parte = 0; parte < 2; ++parte) {
            const std::string& s = parte == 0 ? campos[i].first : campos[i].second;
            // The byte must be unsigned: 0xE7 gives the digits 14 and 7, "%E7", whereas a negative
            // char would index before the start of hex.
            for (unsigned char c : s) {
                if (NaoReservado(c)) r += static_cast<char>(c);
                else if (c == ' ') r += '+';
                else {
                    r += '%';
                    r += hex[c >> 4];
                    r += hex[c & 15];
                }
            }
            if (parte == 0) r += '=';
        }
    }
    return r;
}

std::string ClienteHttp::PostarFormulario(const std::string& url, const Campos& campos) {
    const TCancelamento* cancelamento = CancelamentoAtual();
    if (cancelamento) cancelamento->Verificar();
    const UsoDoCurl uso;
    CURL* c = uso.Handle();
    // Back to libcurl's defaults, which check the peer's certificate and host
    // name on https; nothing here turns that off. The reset keeps the
    // handle's open connections.
    curl_easy_reset(c);
    // libcurl does not copy the POST data, so corpo has to live until the transfer is over.
    const std::string corpo = CodificarFormulario(campos);
    std::string resposta;
    Destino destino{&resposta, respostaMaxima};
    // Starts empty, so that an empty text afterwards means libcurl had nothing to add and its
    // general description of the code is used.
    char erro[CURL_ERROR_SIZE] = {};
    curl_slist* cabecalhos = curl_slist_append(nullptr, "Content-Type: application/x-www-form-urlencoded");
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    curl_easy_setopt(c, CURLOPT_POST, 1L);
    curl_easy_setopt(c, CURLOPT_POSTFIELDS, corpo.data());
    curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(corpo.size()));
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, cabecalhos);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, Receber);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &destino);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, erro);
    // Keeps libcurl from using signals for its timeouts, which would not do with several threads.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, static_cast<long>(tempoConexao));
    curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(respostaMaxima));
    if (velocidadeMinima > 0 && tempoSemDados > 0) {
        curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, velocidadeMinima);
        curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, static_cast<long>(tempoSemDados));
    }
    // The deadline is watched below, to the second; libcurl's own timeout is
    // only a backstop should the watch not be called.
    if (tempoTotal > 0) curl_easy_setopt(c, CURLOPT_TIMEOUT, static_cast<long>(tempoTotal) + 5);
    if (!certificados.empty()) curl_easy_setopt(c, CURLOPT_CAINFO, certificados.c_str());
    Vigia vigia;
    vigia.limite = tempoSemDados;
    vigia.cancelamento = cancelamento;
    vigia.prazo = tempoTotal;
    // Progress calls are off by default; without this line Progresso would never run, and neither
    // cancellation nor the idle watch would work.
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, Progresso);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &vigia);
    if (!proxy_.host.empty()) {
        curl_easy_setopt(c, CURLOPT_PROXY, proxy_.host.c_str());
        curl_easy_setopt(c, CURLOPT_PROXYPORT, static_cast<long>(proxy_.porta));
        if (!proxy_.usuario.empty()) {
            curl_easy_setopt(c, CURLOPT_PROXYAUTH, static_cast<long>(CURLAUTH_BASIC));
            // Name and password go in separately, so a colon in the name is not taken for the
            // separator between them.
            curl_easy_setopt(c, CURLOPT_PROXYUSERNAME, proxy_.usuario.c_str());
            curl_easy_setopt(c, CURLOPT_PROXYPASSWORD, proxy_.senha.c_str());
        }
    } else {
        // An empty string, unlike leaving the option unset, also overrides a proxy named in the
        // environment variables.
        curl_easy_setopt(c, CURLOPT_PROXY, "");
    }
    const CURLcode r = curl_easy_perform(c);
    long status = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    // Freed before the first throw below, so no error path leaks the list.
    curl_slist_free_all(cabecalhos);
    // The deadline and the idle watch abort with the same code, hence the second question to the
    // cancellation object.
    if (r == CURLE_ABORTED_BY_CALLBACK && cancelamento && cancelamento->Cancelado()) throw EErroCancelado();
    // Neither the address nor libcurl's text may carry the URL's password out.
    const std::string onde = " (" + MascararCredenciaisUrl(url) + ")";
    const std::string detalhe = MascararCredenciaisUrl(erro[0] ? erro : curl_easy_strerror(r));
    // Covers the watch and the backstop: with tempoTotal at 300, Progresso stops at 300 s and
    // libcurl at 305 s. A timeout before the deadline falls through to the tests below.
    if (vigia.prazoEsgotado || (r == CURLE_OPERATION_TIMEDOUT && vigia.PassouDoPrazo(std::chrono::steady_clock::now())))
        throw EErroTransporte("O servidor web não concluiu a resposta no prazo de " + std::to_string(tempoTotal) +
                              " s" + onde);
    if (destino.excedeu || r == CURLE_FILESIZE_EXCEEDED)
        throw EErroTransporte("A resposta do servidor web passa do limite de " + FormatarTamanho(respostaMaxima) + onde);
    // A libcurl timeout with no body received means a connection or a reply that never came; with
    // part of the body in hand it is the low-speed rule, reported next.
    if ((r == CURLE_ABORTED_BY_CALLBACK && vigia.parado) || (r == CURLE_OPERATION_TIMEDOUT && resposta.empty()))
        throw EErroTransporte("O servidor web não respondeu a tempo" + onde);
    if (r == CURLE_OPERATION_TIMEDOUT)
        throw EErroTransporte("O servidor web envia a resposta devagar demais (menos de " +
                              std::to_string(velocidadeMinima) + " bytes por segundo durante " +
                              std::to_string(tempoSemDados) + " s)" + onde);
    if (r == CURLE_COULDNT_CONNECT || r == CURLE_COULDNT_RESOLVE_HOST || r == CURLE_COULDNT_RESOLVE_PROXY)
        throw EErroTransporte("Não foi possível conectar ao servidor web" + onde + ": " + detalhe);
    if (ErroDeCertificado(r))
        throw EErroTransporte("O certificado do servidor web não foi aceito" + onde + ": " + detalhe);
    if (r != CURLE_OK) throw EErroTransporte("Falha na comunicação com o servidor web" + onde + ": " + detalhe);
    // Comes before the general status test, so that no content of the body can let a 407 through
    // as a reply.
    if (status == 407) throw EErroTransporte("O proxy recusou a autenticação (HTTP 407)", status);
    // The host's server answers its error page with a failure status; the
    // caller recognises that page by its content.
    if (status >= 400 && !EhPaginaErroWeb(resposta))
        throw EErroTransporte("O servidor web respondeu com o código HTTP " + std::to_string(status) + onde, status);
    return resposta;
}

}  // namespace quodrel
