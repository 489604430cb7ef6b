#pragma once
// The XML data packet of the in-memory dataset engine, as the host's web
// server application answers a read (see PACOTE-XML.md beside this file).
#include <memory>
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

// A packet read in one pass: its fields first, so that the caller can lay
// out its storage, then its rows straight from the packet's bytes into that
// storage.
class LeitorPacoteXml {
public:
    // Reads up to the rows; anything malformed raises EErroPacote. The bytes
    // must outlive the reader.
    explicit LeitorPacoteXml(std::string_view bytes);
    ~LeitorPacoteXml();
    LeitorPacoteXml(const LeitorPacoteXml&) = delete;
    LeitorPacoteXml& operator=(const LeitorPacoteXml&) = delete;

    const std::vector<CampoPacote>& Campos() const;
    // Appends every row that is not marked deleted: one value per field, then
    // `extras` nulls. On a bad value, or a packet malformed further on,
    // destino is left as it was and EErroPacote is raised.
    void LerLinhas(std::vector<Valor>& destino, size_t extras);
    // The same rows into celulas from its start, reusing the cells an
    // earlier read left there; celulas ends with these rows alone, or empty
    // when EErroPacote is raised. ocupadas says, one flag per position of a
    // row of this width, which positions may hold a value in some row of
    // celulas (any other size: every position may); on return it says so of
    // the rows read.
    void LerLinhasSobre(std::vector<Valor>& celulas, size_t extras, std::vector<uint8_t>& ocupadas);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Reads a packet tolerantly (a BOM, UTF-8, or 8-bit Windows-1252 text without
// a declared encoding; numeric entities; type names in any case). Anything
// malformed raises EErroPacote; nothing is returned half read.
PacoteDados LerPacoteXml(std::string_view bytes);

}  // namespace quodrel
