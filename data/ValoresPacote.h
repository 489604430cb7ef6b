#pragma once
// The field types of a data packet and their values read from the packet's
// text (numbers with a point, dates yyyymmdd, times hh:nn:ss plus
// milliseconds, base64 for binary fields).
#include <string>
#include <string_view>

#include "TDataSetMemoria.h"
#include "Valor.h"

namespace quodrel {

enum class TipoPacote : uint8_t { Texto, Inteiro, Real, Booleano, Data, Hora, DataHora, Memo, Binario };

// From FIELD's fieldtype (any case) and SUBTYPE; an unknown type raises EErroPacote.
TipoPacote TipoDoPacote(std::string tipo, std::string subtipo);
TipoCampo TipoDoCampo(TipoPacote t);

// A value of that type from its text, into destino; a bad one raises
// EErroPacote naming the field and leaves destino as it was.
void LerValorPacote(TipoPacote t, std::string_view texto, const std::string& campo, Valor& destino);

// The message of every malformed packet.
[[noreturn]] void PacoteInvalido(const std::string& motivo);

}  // namespace quodrel
