#pragma once
// Free functions that the whole module shares.
#include <cstdint>
#include <exception>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quodrel {

class IMensageiro;
class TVumoIBDatabase;

// Options of LocalizarPalavra and SubstituirPalavra.
enum OpcaoPalavra : unsigned { rfReplaceAll = 1u, rfIgnoreCase = 2u };

// A set of 8-bit characters.
struct Delimitadores {
    bool tem[256] = {};
    Delimitadores() = default;
    explicit Delimitadores(std::string_view chars) {
        for (unsigned char c : chars) tem[c] = true;
    }
    bool operator()(char c) const { return tem[static_cast<unsigned char>(c)]; }
};

// Tab, line feed, carriage return, blank, ! ( ) , . ?
const Delimitadores& DelimitadoresPadrao();

// 1-based StartPos and EndPos of the first whole-word occurrence.
bool LocalizarPalavra(std::string_view texto, std::string_view palavra, unsigned opcoes,
                      const Delimitadores& delimitadores, int& inicio, int& fim);
std::string SubstituirPalavra(std::string_view texto, std::string_view palavra, std::string_view novo,
                              const Delimitadores& delimitadores, unsigned opcoes);
// Appends the parts to lista (not cleared first).
std::vector<std::string>& Separar(std::string_view texto, std::string_view separador,
                                  std::vector<std::string>& lista);
// "0.0000" with a point whatever the locale.
std::string FloatParaTextoSQL(double valor);
// Largest value, never below 0.
double MaiorValor(std::span<const double> valores);

// One value from a statement run on a private copy of the connection (its
// name and parameters); 0 for no row or a null. The given connection is only read.
double ConsultarFloat(const TVumoIBDatabase& banco, const std::string& sql);
int32_t ConsultarInteiro(const TVumoIBDatabase& banco, const std::string& sql);

// A null refused by a NOT NULL column (as the server's codes said when the
// error was built): tells the user which column and returns true; any other
// error: false, nothing shown.
bool MensagemCampoNulo(const std::exception& erro, IMensageiro& avisos);

}  // namespace quodrel
