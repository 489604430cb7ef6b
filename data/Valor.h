#pragma once
// A single database value as the in-memory dataset and the parameters hold it.
#include <array>
#include <cstdint>
#include <cstring>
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

// Sixteen bytes whatever it holds: a dataset keeps one per field and row,
// and a reload visits them all, so their size is what a load costs beyond
// the reading. A text of up to 14 bytes lives inside; a longer one on the
// heap, owned alone.
class Valor {
public:
    // The value as a variant, for visits.
    using Variante = std::variant<std::monostate, int64_t, double, std::string, Data, DataHora, Hora>;

    Valor() noexcept = default;
    Valor(int64_t v) noexcept : tipo_(kInteiro) { Por(v); }
    Valor(int v) noexcept : Valor(int64_t{v}) {}
    Valor(double v) noexcept : tipo_(kReal) { Por(v); }
    Valor(const std::string& v) { PorTexto(v); }
    Valor(const char* v) { PorTexto(v); }
    explicit Valor(std::string_view v) { PorTexto(v); }
    Valor(Data v) noexcept : tipo_(kData) { Por(v.serial); }
    Valor(DataHora v) noexcept : tipo_(kDataHora) { Por(v.valor); }
    Valor(Hora v) noexcept : tipo_(kHora) { Por(v.decimilesimos); }

    Valor(const Valor& o) : b_(o.b_), tipo_(o.tipo_) {
        if (tipo_ == kTextoLongo) PorTexto(o.TextoBruto());
    }
    Valor(Valor&& o) noexcept : b_(o.b_), tipo_(o.tipo_) { o.tipo_ = kNulo; }
    Valor& operator=(const Valor& o) {
        if (this != &o) *this = Valor(o);
        return *this;
    }
    Valor& operator=(Valor&& o) noexcept {
        if (this != &o) {
            Limpar();
            b_ = o.b_;
            tipo_ = o.tipo_;
            o.tipo_ = kNulo;
        }
        return *this;
    }
    ~Valor() { Limpar(); }

    bool Nulo() const { return tipo_ == kNulo; }
    bool Inteiro() const { return tipo_ == kInteiro; }
    bool Real() const { return tipo_ == kReal; }
    bool Texto() const { return tipo_ == kTextoCurto || tipo_ == kTextoLongo; }
    bool EhData() const { return tipo_ == kData; }
    bool EhDataHora() const { return tipo_ == kDataHora; }
    bool EhHora() const { return tipo_ == kHora; }

    // Typed reads: a null reads as 0 or empty text. A text that is no number
    // raises std::invalid_argument when read as a number.
    double ComoReal() const;
    int64_t ComoInteiro() const;
    std::string ComoTexto() const;
    Data ComoData() const;
    DataHora ComoDataHora() const;

    // The text held, valid while the value is; empty when it holds no text.
    std::string_view TextoBruto() const {
        if (tipo_ == kTextoCurto) return {b_.data(), static_cast<size_t>(static_cast<unsigned char>(b_[kCurto]))};
        if (tipo_ == kTextoLongo) {
            const char* p = Ponteiro();
            size_t n;
            std::memcpy(&n, p, sizeof n);
            return {p + sizeof n, n};
        }
        return {};
    }
    Variante Bruto() const;
    void Limpar() noexcept {
        if (tipo_ == kTextoLongo) delete[] Ponteiro();
        tipo_ = kNulo;
    }

    friend bool operator==(const Valor& a, const Valor& b);

private:
    enum : uint8_t { kNulo, kInteiro, kReal, kTextoCurto, kTextoLongo, kData, kDataHora, kHora };
    static constexpr size_t kCurto = 14;  // bytes of a text kept inside; the next one is its length

    template <class T>
    T Ler() const {
        T v;
        std::memcpy(&v, b_.data(), sizeof v);
        return v;
    }
    template <class T>
    void Por(T v) {
        std::memcpy(b_.data(), &v, sizeof v);
    }
    char* Ponteiro() const { return Ler<char*>(); }
    void PorTexto(std::string_view t);

    // The payload first (a short text and its length, or eight bytes), the kind last.
    alignas(8) std::array<char, 15> b_{};
    uint8_t tipo_ = kNulo;
};
static_assert(sizeof(Valor) == 16);

// Total order used by the dataset's indexes: null first, numbers (and dates)
// by value, texts byte-wise, optionally folding ASCII case.
int CompararValores(const Valor& a, const Valor& b, bool ignorarCaixa);

// Shortest decimal text with a point that reads back to the same double.
std::string RealParaTextoCurto(double v);

}  // namespace quodrel
