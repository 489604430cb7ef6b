#pragma once
// The in-memory dataset: every row held in memory, a cursor, named indexes,
// calculated fields and a switch for the views that show it.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Valor.h"

namespace quodrel {

class TDataSetMemoria;

enum class TipoCampo : uint8_t { Texto, Inteiro, Real, Data, DataHora, Hora, Memo, Binario };

// What a caller may declare before opening: display properties of stored
// fields and the calculated fields themselves.
struct DefinicaoCampo {
    std::string nome;
    TipoCampo tipo = TipoCampo::Real;
    bool calculado = false;
    std::string rotulo;
    std::string formato;
    int tamanho = 0;
};

class TCampo {
public:
    const std::string& FieldName() const { return nome_; }
    TipoCampo DataType() const { return tipo_; }
    int Size() const { return tamanho_; }
    bool Calculated() const { return calculado_; }
    int Index() const { return indice_; }
    const std::string& DisplayLabel() const { return rotulo_.empty() ? nome_ : rotulo_; }
    const std::string& DisplayFormat() const { return formato_; }
    void SetDisplayLabel(std::string s) { rotulo_ = std::move(s); }
    void SetDisplayFormat(std::string s) { formato_ = std::move(s); }

    // Reads of the current row; a null reads as 0 or empty.
    const Valor& Value() const;
    bool IsNull() const { return Value().Nulo(); }
    double AsFloat() const { return Value().ComoReal(); }
    int32_t AsInteger() const;
    int64_t AsLargeInt() const { return Value().ComoInteiro(); }
    std::string AsString() const { return Value().ComoTexto(); }
    Data AsDate() const { return Value().ComoData(); }
    DataHora AsDateTime() const { return Value().ComoDataHora(); }

    // Writes to the current row: calculated fields while the calculation
    // handler runs; stored fields only through TDataSetMemoria::AtribuirArmazenado.
    void SetAsFloat(double v);
    void SetAsInteger(int64_t v);
    void Clear();

private:
    friend class TDataSetMemoria;
    TDataSetMemoria* ds_ = nullptr;
    std::string nome_;
    TipoCampo tipo_ = TipoCampo::Texto;
    int tamanho_ = 0;
    bool calculado_ = false;
    int indice_ = 0;
    std::string rotulo_;
    std::string formato_;
};

enum TIndexOption : unsigned { ixDescending = 1u, ixCaseInsensitive = 2u };

struct TIndexDef {
    std::string Name;
    std::string Fields;  // one field or several joined by ";"
    unsigned Options = 0;
};

class TDataSetMemoria {
public:
    TDataSetMemoria();
    virtual ~TDataSetMemoria();
    TDataSetMemoria(const TDataSetMemoria&) = delete;
    TDataSetMemoria& operator=(const TDataSetMemoria&) = delete;

    // Declared fields survive Close and every load.
    void DefinirCampo(DefinicaoCampo d);
    void LimparDefinicoes();
    const std::vector<DefinicaoCampo>& Definicoes() const { return definicoes_; }

    bool Active() const { return ativo_; }
    virtual void Close();

    size_t FieldCount() const { return campos_.size(); }
    TCampo& Fields(size_t i) { return *campos_.at(i); }
    const TCampo& Fields(size_t i) const { return *campos_.at(i); }
    TCampo& FieldByName(std::string_view nome);
    const TCampo& FieldByName(std::string_view nome) const;
    TCampo* FindField(std::string_view nome);
    const TCampo* FindField(std::string_view nome) const;

    int RecordCount() const { return static_cast<int>(ordem_.size()); }
    int RecNo() const { return ordem_.empty() ? 0 : cursor_ + 1; }
    bool Eof() const { return eof_; }
    bool Bof() const { return bof_; }
    void First();
    void Last();
    void Next();
    void Prior();
    // Moves to the row at that 1-based position of the current order.
    void SetRecNo(int recNo);
    // First row, in the current order, whose field equals the value exactly.
    bool Locate(std::string_view campo, const Valor& valor);

    // Index machinery: definitions, the active named index, or a list of
    // fields (ascending). Activating either re-sorts the rows, stably.
    std::vector<TIndexDef>& IndexDefs() { return indices_; }
    void ClearIndexDefs() { indices_.clear(); }
    void AddIndexDef(TIndexDef d) { indices_.push_back(std::move(d)); }
    const std::string& IndexName() const { return nomeIndice_; }
    void SetIndexName(std::string_view nome);
    const std::string& IndexFieldNames() const { return camposIndice_; }
    void SetIndexFieldNames(std::string_view nomes);

    // Runs for every row, with that row current, whenever rows are loaded or
    // re-ordered; it fills the calculated fields, which are emptied before.
    std::function<void(TDataSetMemoria&)> OnCalcFields;

    // While disabled, views are not told of changes; enabling again tells them once.
    void DisableControls();
    void EnableControls();
    bool ControlsDisabled() const { return desabilitados_ > 0; }
    // What a view must do: new rows (rebuild), the same rows in another order,
    // or the same rows in place with other values.
    enum class Mudanca : uint8_t { Valores, Ordem, Linhas };
    using Observador = std::function<void(Mudanca)>;
    int Observar(Observador o);
    void DeixarDeObservar(int id);

    // Sets a stored value in the current row of the in-memory copy only.
    void AtribuirArmazenado(std::string_view campo, Valor v);
    // Cell of a row in load order (for views that read without moving the cursor).
    const Valor& Celula(int linhaFisica, int campo) const {
        return dados_[static_cast<size_t>(linhaFisica) * campos_.size() + static_cast<size_t>(campo)];
    }
    int LinhaFisica(int recNo) const { return static_cast<int>(ordem_.at(static_cast<size_t>(recNo - 1))); }
    int LinhaAtual() const { return ordem_.empty() ? -1 : static_cast<int>(ordem_[static_cast<size_t>(cursor_)]); }
    // Runs the calculation of every row again (after its inputs changed).
    void Recalcular();
    // Changes whenever the fields are built anew (at every load), so that a
    // handler can keep field positions between rows.
    unsigned Estrutura() const { return estrutura_; }

    struct ColunaCarga {
        std::string nome;
        TipoCampo tipo;
        int tamanho = 0;
    };
    // Loads rows built by the caller (each in column order) as a query's
    // result would be: declared fields checked, calculated fields computed.
    void CarregarLinhas(const std::vector<ColunaCarga>& colunas, const std::vector<std::vector<Valor>>& linhas);

protected:
    // A load: declare the stored columns, append each row's stored values
    // (in column order) with AnexarLinha or through DadosParaCarga, then conclude.
    void IniciarCarga(const std::vector<ColunaCarga>& colunas);
    size_t ColunasArmazenadas() const { return armazenados_; }
    // The calculated slots that follow each row's stored values.
    size_t CamposCalculadosNaCarga() const { return campos_.size() - armazenados_; }
    // The same before IniciarCarga: the calculated fields defined.
    size_t CamposCalculadosDefinidos() const;
    // Closes the dataset and hands over the cells of the rows it held (or
    // held when last closed), for a load to reuse; ocupadas says which
    // positions of a row may hold a value in some row (empty: any may).
    std::vector<Valor> TomarCelulas(std::vector<uint8_t>& ocupadas);
    // Whatever is written through it, the dataset no longer knows which
    // positions hold values, until ConhecerOcupadas tells it.
    std::vector<Valor>& DadosParaCarga() {
        ocupadas_.clear();
        return dados_;
    }
    // After a load through DadosParaCarga: the positions of a row that may
    // hold a value in some row, one flag per field.
    void ConhecerOcupadas(std::vector<uint8_t> ocupadas) { ocupadas_ = std::move(ocupadas); }
    // After the stored values of one row were appended to DadosParaCarga.
    void FecharLinhaCarga();
    void ConcluirCarga();
    void Notificar(Mudanca m);

private:
    friend class TCampo;
    const Valor& ValorAtual(int campo) const;
    Valor& CelulaAtual(int campo);
    void Ordenar(const std::vector<std::pair<int, unsigned>>& chaves);
    void OrdemDeCarga();
    std::vector<std::pair<int, unsigned>> ChavesDe(std::string_view campos, unsigned opcoes) const;
    void CalcularLinhas();

    std::vector<DefinicaoCampo> definicoes_;
    std::vector<std::unique_ptr<TCampo>> campos_;
    size_t armazenados_ = 0;
    std::vector<Valor> dados_;
    // The cells of the rows last closed, for the next load of a packet to
    // clear where they stand instead of letting them go and making them anew
    // (a reload is a close and a load); any other load lets them go.
    std::vector<Valor> sobras_;
    // For dados_ and for sobras_: which positions of a row may hold a value
    // in some row, so that a reload clears only those; empty when unknown.
    // Every write after a load goes through CelulaAtual, which marks its field.
    std::vector<uint8_t> ocupadas_, ocupadasSobras_;
    std::vector<uint32_t> ordem_;
    int cursor_ = 0;
    bool eof_ = true, bof_ = true;
    bool ativo_ = false;
    bool calculando_ = false;
    std::vector<TIndexDef> indices_;
    std::string nomeIndice_;
    std::string camposIndice_;
    unsigned estrutura_ = 0;
    int desabilitados_ = 0;
    std::vector<std::pair<int, Observador>> observadores_;
    int proximoObservador_ = 1;
    // The widest change held back while controls are disabled; -1 for none.
    int pendente_ = -1;
    static const Valor kNulo;
};

}  // namespace quodrel
