#pragma once
// Named statement parameters, one entry per occurrence in the text.
#include <string>
#include <string_view>
#include <vector>

#include "Valor.h"

namespace quodrel {

enum class TFieldType {
    ftUnknown, ftString, ftFixedChar, ftWideString, ftMemo, ftFmtMemo, ftBlob, ftVariant,
    ftSmallint, ftInteger, ftWord, ftLargeint, ftBytes, ftVarBytes,
    ftFloat, ftCurrency, ftBCD, ftBoolean, ftDate, ftDateTime, ftTimeStamp, ftTime
};

class TParam {
public:
    explicit TParam(std::string nome) : nome_(std::move(nome)) {}

    const std::string& Name() const { return nome_; }
    TFieldType DataType() const { return tipo_; }
    void SetDataType(TFieldType t) { tipo_ = t; }
    const Valor& Value() const { return valor_; }
    bool IsNull() const { return valor_.Nulo(); }

    void AsInteger(int v) { Definir(TFieldType::ftInteger, int64_t{v}); }
    void AsSmallInt(int v) { Definir(TFieldType::ftSmallint, int64_t{v}); }
    void AsLargeInt(int64_t v) { Definir(TFieldType::ftLargeint, v); }
    void AsFloat(double v) { Definir(TFieldType::ftFloat, v); }
    void AsCurrency(double v) { Definir(TFieldType::ftCurrency, v); }
    void AsString(std::string v) { Definir(TFieldType::ftString, std::move(v)); }
    void AsMemo(std::string v) { Definir(TFieldType::ftMemo, std::move(v)); }
    void AsDate(Data v) { Definir(TFieldType::ftDate, v); }
    void AsDateTime(DataHora v) { Definir(TFieldType::ftDateTime, v); }
    void AsTime(Hora v) { Definir(TFieldType::ftTime, v); }
    // Null value; the data type stays.
    void Clear() { valor_.Limpar(); }
    void AssignValue(TFieldType t, Valor v) { Definir(t, std::move(v)); }

private:
    void Definir(TFieldType t, Valor v) {
        tipo_ = t;
        valor_ = std::move(v);
    }
    std::string nome_;
    TFieldType tipo_ = TFieldType::ftUnknown;
    Valor valor_;
};

class TParams {
public:
    size_t Count() const { return itens_.size(); }
    TParam& operator[](size_t i) { return itens_.at(i); }
    const TParam& operator[](size_t i) const { return itens_.at(i); }
    // The first parameter of that name, ignoring case; an unknown name is an error.
    TParam& ParamByName(std::string_view nome);
    TParam* FindParam(std::string_view nome);
    void Clear() { itens_.clear(); }
    void Add(std::string nome) { itens_.emplace_back(std::move(nome)); }
    auto begin() { return itens_.begin(); }
    auto end() { return itens_.end(); }
    auto begin() const { return itens_.begin(); }
    auto end() const { return itens_.end(); }

private:
    std::vector<TParam> itens_;
};

// The statement with every ":name" outside literals, quoted identifiers and
// comments turned into "?", and the names in order of appearance.
struct SqlAnalisado {
    std::string posicional;
    std::vector<std::string> nomes;
};
SqlAnalisado AnalisarParametros(std::string_view sql);

}  // namespace quodrel
