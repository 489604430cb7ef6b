/*
 * Converts between plain bytes and zlib streams, inflating piece by piece under a size cap and
 * deflating in a single call, with zlib's failures raised as EErroPacote.
 */
#include "Compactacao.h"

#include <zlib.h>

#include "Erros.h"
#include "Texto.h"

namespace quodrel {

std::string Descompactar(std::string_view zlib, size_t limite) {
    // Empty input counts as an empty result, not as a cut stream.
    if (zlib.empty()) return {};
    z_stream z{};
    if (inflateInit(&z) != Z_OK) throw EErroPacote("Não foi possível iniciar a descompactação");
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zlib.data()));
    z.avail_in = static_cast<uInt>(zlib.size());
    std::string saida;
    char buf[65536];
    int r;
    do {
        z.next_out = reinterpret_cast<Bytef*>(buf);
        z.avail_out = sizeof buf;
        r = inflate(&z, Z_NO_FLUSH);
        // A cut stream ends here too: with no input left and no progress possible, inflate returns
        // Z_BUF_ERROR, so the loop cannot spin.
        if (r != Z_OK && r != Z_STREAM_END) {
            const std::string msg = z.msg ? z.msg : (r == Z_BUF_ERROR ? "fluxo incompleto" : "erro " + std::to_string(r));
            inflateEnd(&z);
            throw EErroPacote("Resposta compactada inválida: " + msg);
        }
        const size_t n = sizeof buf - z.avail_out;
        // saida never exceeds limite, so the subtraction cannot wrap; the check precedes the
        // append.
        if (n > limite - saida.size()) {
            inflateEnd(&z);
            throw EErroPacote("A resposta compactada do servidor web passa do limite de " + FormatarTamanho(limite) +
                              " depois de descompactada");
        }
        saida.append(buf, n);
    } while (r != Z_STREAM_END);
    inflateEnd(&z);
    return saida;
}

std::string Compactar(std::string_view dados) {
    // The worst-case size, so one call suffices; compress2 then puts the real length in tam.
    uLongf tam = compressBound(static_cast<uLong>(dados.size()));
    std::string saida(tam, '\0');
    if (compress2(reinterpret_cast<Bytef*>(saida.data()), &tam, reinterpret_cast<const Bytef*>(dados.data()),
                  static_cast<uLong>(dados.size()), Z_DEFAULT_COMPRESSION) != Z_OK)
        throw EErroPacote("Falha ao compactar");
    saida.resize(tam);
    return saida;
}

}  // namespace quodrel
