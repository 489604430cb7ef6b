#pragma once
// A self-signed certificate for 127.0.0.1, for the loopback server's https.
#include <string>

namespace quodrel::teste {

struct Certificado {
    std::string certificado;  // PEM file of the certificate (also its own authority)
    std::string chave;        // PEM file of its private key
};

// Made fresh in the run's folder.
Certificado NovoCertificado();

}  // namespace quodrel::teste
