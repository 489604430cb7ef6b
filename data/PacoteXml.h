#pragma once
// The XML data packet of the in-memory dataset engine, as the host's web
// server application answers a read (see PACOTE-XML.md beside this file).
#include <string>
#include <string_view>
#include <vector>

#include "TDataSetMemoria.h"
#include "Valor.h"

namespace quodrel {

struct CampoPacote {
    std::string nome;
    TipoCampo tipo;
    int tamanho = 0;
};

struct PacoteDados {
    std::vector<CampoPacote> campos;
    std::vector<Valor> valores;  // row after row, one value per field
    size_t Linhas() const { return campos.empty() ? 0 : valores.size() / campos.size(); }
};

// Reads a packet tolerantly (a BOM, UTF-8, or 8-bit Windows-1252 text without
// a declared encoding; numeric entities; type names in any case). Anything
// malformed raises EErroDataSet; nothing is returned half read.
PacoteDados LerPacoteXml(std::string_view bytes);

// A whole zlib stream (RFC 1950) inflated; a damaged or cut stream raises EErroDataSet.
std::string Descompactar(std::string_view zlib);
std::string Compactar(std::string_view dados);

}  // namespace quodrel
