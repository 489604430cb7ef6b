#pragma once
// A single database value as the in-memory dataset and the parameters hold it.
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace quodrel {

// Calendar date as a day count from 30 December 1899, so that date arithmetic
// ("30 or more days ago") is a subtraction.
struct Data {
    int32_t serial = 0;
    friend bool operator==(Data, Data) = default;
    friend auto operator<=>(Data, Data) = default;
};

// Date and time of day in days from 30 December 1899; the fraction is the time.
struct DataHora {
    double valor = 0;
    friend bool operator==(DataHora, DataHora) = default;
    friend auto operator<=>(DataHora, DataHora) = default;
};

// Time of day in ten-thousandths of a second, the resolution of the server.
struct Hora {
    int32_t decimilesimos = 0;
    friend bool operator==(Hora, Hora) = default;
    friend auto operator<=>(Hora, Hora) = default;
};

struct DataCivil {
    int ano = 0, mes = 0, dia = 0;
};

Data DataDe(int ano, int mes, int dia);
DataCivil Civil(Data d);
bool AnoBissexto(int ano);
int DiasNoMes(int ano, int mes);
// Day of the year counted from 1 (1 January is 1).
int DiaDoAno(Data d);
DataHora ParaDataHora(Data d, Hora h = {});
Data DataDeDataHora(DataHora dh);
Hora HoraDeDataHora(DataHora dh);
// "mm/dd/yyyy", the form the server accepts inside statements.
std::string FormatarDataSQL(Data d);
// "yyyy-mm-dd".
std::string FormatarDataISO(Data d);

class Valor {
public:
    using Variante = std::variant<std::monostate, int64_t, double, std::string, Data, DataHora, Hora>;

    Valor() = default;
    Valor(int64_t v) : v_(v) {}
    Valor(int v) : v_(int64_t{v}) {}
    Valor(double v) : v_(v) {}
    Valor(std::string v) : v_(std::move(v)) {}
    Valor(const char* v) : v_(std::string(v)) {}
    Valor(Data v) : v_(v) {}
    Valor(DataHora v) : v_(v) {}
    Valor(Hora v) : v_(v) {}

    bool Nulo() const { return v_.index() == 0; }
    bool Inteiro() const { return std::holds_alternative<int64_t>(v_); }
    bool Real() const { return std::holds_alternative<double>(v_); }
    bool Texto() const { return std::holds_alternative<std::string>(v_); }
    bool EhData() const { return std::holds_alternative<Data>(v_); }
    bool EhDataHora() const { return std::holds_alternative<DataHora>(v_); }
    bool EhHora() const { return std::holds_alternative<Hora>(v_); }

    // Typed reads: a null reads as 0 or empty text. A text that is no number
    // raises std::invalid_argument when read as a number.
    double ComoReal() const;
    int64_t ComoInteiro() const;
    std::string ComoTexto() const;
    Data ComoData() const;
    DataHora ComoDataHora() const;

    const Variante& Bruto() const { return v_; }
    void Limpar() { v_ = std::monostate{}; }

    friend bool operator==(const Valor&, const Valor&) = default;

private:
    Variante v_;
};

// Total order used by the dataset's indexes: null first, numbers (and dates)
// by value, texts byte-wise, optionally folding ASCII case.
int CompararValores(const Valor& a, const Valor& b, bool ignorarCaixa);

// Shortest decimal text with a point that reads back to the same double.
std::string RealParaTextoCurto(double v);

}  // namespace quodrel
