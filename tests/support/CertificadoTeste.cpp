/*
 * Generates a P-256 key and a short-lived certificate signed with that same key, then writes both
 * as PEM files under fresh names. The signature comes after all the fields and extensions, since
 * it covers them, and any failure that is checked ends in an exception.
 */
#include "CertificadoTeste.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <memory>
#include <stdexcept>

#include "BancoTeste.h"

namespace quodrel::teste {

namespace {
void Extensao(X509* x, int nid, const char* valor) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    // The certificate is passed as both issuer and subject because it signs itself.
    X509V3_set_ctx(&ctx, x, x, nullptr, nullptr, 0);
    X509_EXTENSION* e = X509V3_EXT_conf_nid(nullptr, &ctx, nid, valor);
    if (!e) throw std::runtime_error("extensão do certificado");
    // X509_add_ext stores a copy, at the end for -1, so the extension is still ours to free.
    X509_add_ext(x, e, -1);
    X509_EXTENSION_free(e);
}

// escrever receives the open file and returns whether it wrote; the file is closed on either
// outcome.
template <typename F>
void Gravar(const std::string& caminho, F escrever) {
    std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(caminho.c_str(), "wb"), std::fclose);
    if (!f || !escrever(f.get())) throw std::runtime_error("não foi possível gravar " + caminho);
}
}  // namespace

Certificado NovoCertificado() {
    std::unique_ptr<EVP_PKEY, void (*)(EVP_PKEY*)> chave(EVP_EC_gen("P-256"), EVP_PKEY_free);
    std::unique_ptr<X509, void (*)(X509*)> x(X509_new(), X509_free);
    if (!chave || !x) throw std::runtime_error("chave ou certificado");
    // The field counts from zero, so 2 means X.509 v3, the version that allows extensions.
    X509_set_version(x.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(x.get()), 1);
    // Validity starts an hour back, which tolerates small clock differences, and ends 24 hours
    // ahead.
    X509_gmtime_adj(X509_getm_notBefore(x.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(x.get()), 24 * 3600);
    X509_set_pubkey(x.get(), chave.get());
    // This name belongs to the certificate and must not be freed here.
    X509_NAME* nome = X509_get_subject_name(x.get());
    X509_NAME_add_entry_by_txt(nome, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1,
                               -1, 0);
    X509_set_issuer_name(x.get(), nome);
    Extensao(x.get(), NID_basic_constraints, "critical,CA:TRUE");
    // Clients that connect by IP address match it against this entry.
    Extensao(x.get(), NID_subject_alt_name, "IP:127.0.0.1");
    if (!X509_sign(x.get(), chave.get(), EVP_sha256())) throw std::runtime_error("assinatura do certificado");
    Certificado c{NovoCaminho("certificado") + ".pem", NovoCaminho("chave") + ".pem"};
    Gravar(c.certificado, [&](FILE* f) { return PEM_write_X509(f, x.get()) == 1; });
    // The null cipher writes the key unencrypted, so it loads without a password.
    Gravar(c.chave, [&](FILE* f) {
        return PEM_write_PrivateKey(f, chave.get(), nullptr, nullptr, 0, nullptr, nullptr) == 1;
    });
    return c;
}

}  // namespace quodrel::teste
