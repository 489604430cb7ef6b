/*
 * Keeps a table in memory as one flat run of cells, row after row, and shows it through a separate
 * list of row numbers, so sorting moves numbers and not cells. The cursor is a position in that
 * list, and fields read and write the row it points to. A load goes through IniciarCarga, the
 * cells, FecharLinhaCarga for a row that still lacks its calculated cells, and ConcluirCarga,
 * which applies the kept index and computes the calculated fields. Changes reach the observers
 * through Notificar, which holds them back while controls are disabled.
 */
#include "TDataSetMemoria.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Erros.h"
#include "Texto.h"

namespace quodrel {

const Valor TDataSetMemoria::kNulo;

// ---------------------------------------------------------------- TCampo

const Valor& TCampo::Value() const { return ds_->ValorAtual(indice_); }

// A value outside 32 bits raises instead of wrapping: 3000000000 is refused, not turned negative.
int32_t TCampo::AsInteger() const {
    const int64_t v = Value().ComoInteiro();
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
        throw EErroDataSet("Valor fora da faixa de inteiros no campo " + nome_);
    return static_cast<int32_t>(v);
}

// Writable only for a calculated field, and only while CalcularLinhas is visiting the rows, since
// that is when calculando_ is set. The same guard protects the other setters; stored fields are
// changed through AtribuirArmazenado.
void TCampo::SetAsFloat(double v) {
    if (!calculado_ || !ds_->calculando_)
        throw EErroDataSet("O campo " + nome_ + " não pode ser alterado");
    ds_->CelulaAtual(indice_) = Valor(v);
}

void TCampo::SetAsInteger(int64_t v) {
    if (!calculado_ || !ds_->calculando_)
        throw EErroDataSet("O campo " + nome_ + " não pode ser alterado");
    ds_->CelulaAtual(indice_) = Valor(v);
}

void TCampo::Clear() {
    if (!calculado_ || !ds_->calculando_)
        throw EErroDataSet("O campo " + nome_ + " não pode ser alterado");
    ds_->CelulaAtual(indice_).Limpar();
}

// ---------------------------------------------------------------- TDataSetMemoria

TDataSetMemoria::TDataSetMemoria() = default;
TDataSetMemoria::~TDataSetMemoria() = default;

// A name already defined, in any letter case, is replaced in its old place, so the order of the
// definitions holds. Open fields do not change until the next IniciarCarga.
void TDataSetMemoria::DefinirCampo(DefinicaoCampo d) {
    for (auto& e : definicoes_)
        if (IguaisSemCaixa(e.nome, d.nome)) {
            e = std::move(d);
            return;
        }
    definicoes_.push_back(std::move(d));
}

void TDataSetMemoria::LimparDefinicoes() { definicoes_.clear(); }

void TDataSetMemoria::Close() {
    // Both conditions count: a load that failed halfway has fields but is not yet active, and must
    // still be cleaned up.
    if (!ativo_ && campos_.empty()) return;
    ativo_ = false;
    campos_.clear();
    // The cells are set aside for TomarCelulas together with their flags. An empty table leaves
    // the earlier leftovers alone, so closing twice does not lose them.
    if (!dados_.empty()) {
        sobras_ = std::move(dados_);
        ocupadasSobras_ = std::move(ocupadas_);
    }
    dados_.clear();
    ocupadas_.clear();
    ordem_.clear();
    cursor_ = 0;
    eof_ = bof_ = true;
    armazenados_ = 0;
    Notificar(Mudanca::Linhas);
}

TCampo* TDataSetMemoria::FindField(std::string_view nome) {
    for (auto& c : campos_)
        if (IguaisSemCaixa(c->nome_, nome)) return c.get();
    return nullptr;
}

const TCampo* TDataSetMemoria::FindField(std::string_view nome) const {
    return const_cast<TDataSetMemoria*>(this)->FindField(nome);
}

TCampo& TDataSetMemoria::FieldByName(std::string_view nome) {
    if (auto* c = FindField(nome)) return *c;
    throw EErroDataSet("Campo '" + std::string(nome) + "' não encontrado");
}

const TCampo& TDataSetMemoria::FieldByName(std::string_view nome) const {
    return const_cast<TDataSetMemoria*>(this)->FieldByName(nome);
}

// The cell is found by stored row times width plus field: with 7 fields, field 3 of stored row 2
// is cell 17. An empty dataset reads as null here, while CelulaAtual raises.
const Valor& TDataSetMemoria::ValorAtual(int campo) const {
    if (ordem_.empty()) return kNulo;
    return dados_[static_cast<size_t>(ordem_[static_cast<size_t>(cursor_)]) * campos_.size() +
                  static_cast<size_t>(campo)];
}

Valor& TDataSetMemoria::CelulaAtual(int campo) {
    if (ordem_.empty()) throw EErroDataSet("O conjunto de dados está vazio");
    // The flag tells whoever reuses these cells that this position may hold a value and needs
    // clearing. An empty list means nothing is known of any position, so there is nothing to mark.
    if (!ocupadas_.empty()) ocupadas_[static_cast<size_t>(campo)] = 1;
    return dados_[static_cast<size_t>(ordem_[static_cast<size_t>(cursor_)]) * campos_.size() +
                  static_cast<size_t>(campo)];
}

void TDataSetMemoria::First() {
    cursor_ = 0;
    bof_ = true;
    eof_ = ordem_.empty();
}

void TDataSetMemoria::Last() {
    cursor_ = ordem_.empty() ? 0 : static_cast<int>(ordem_.size()) - 1;
    eof_ = true;
    bof_ = ordem_.empty();
}

// The end is met by trying to pass the last row, not by reaching it: with 3 rows, two calls after
// First stand on the last row with eof_ false, and the third sets eof_ without moving. A loop
// until eof_ therefore visits that row too.
void TDataSetMemoria::Next() {
    if (cursor_ + 1 < static_cast<int>(ordem_.size())) {
        ++cursor_;
        bof_ = false;
        eof_ = false;
    } else {
        eof_ = true;
    }
}

void TDataSetMemoria::Prior() {
    if (cursor_ > 0) {
        --cursor_;
        eof_ = false;
        bof_ = false;
    } else {
        bof_ = true;
    }
}

void TDataSetMemoria::SetRecNo(int recNo) {
    // Record numbers start at 1; one out of range is ignored and the cursor stays.
    if (recNo < 1 || recNo > static_cast<int>(ordem_.size())) return;
    cursor_ = recNo - 1;
    eof_ = bof_ = false;
}

// Searches in the current order and stops at the first match. A null matches nothing, not even
// another null, and a failed search leaves the cursor and its flags as they were.
bool TDataSetMemoria::Locate(std::string_view campo, const Valor& valor) {
    const TCampo& c = FieldByName(campo);
    for (size_t i = 0; i < ordem_.size(); ++i) {
        const Valor& v = dados_[static_cast<size_t>(ordem_[i]) * campos_.size() + static_cast<size_t>(c.indice_)];
        if (!v.Nulo() && !valor.Nulo() && CompararValores(v, valor, false) == 0) {
            cursor_ = static_cast<int>(i);
            eof_ = bof_ = false;
            return true;
        }
    }
    return false;
}

// Names are looked up among the fields of the present load, so on a closed dataset every name
// raises. Empty pieces are skipped: "A;;B" gives two keys.
std::vector<std::pair<int, unsigned>> TDataSetMemoria::ChavesDe(std::string_view campos, unsigned opcoes) const {
    std::vector<std::pair<int, unsigned>> chaves;
    size_t ini = 0;
    while (ini <= campos.size()) {
        const size_t fim = std::min(campos.find(';', ini), campos.size());
        const std::string nome = Aparar(campos.substr(ini, fim - ini));
        if (!nome.empty()) {
            const TCampo* c = FindField(nome);
            if (!c) throw EErroDataSet("Campo '" + nome + "' não encontrado");
            // Sorting runs before the calculated cells are filled, so they cannot serve as keys.
            if (c->calculado_)
                throw EErroDataSet("O campo '" + nome + "' é calculado e não pode fazer parte de um índice");
            chaves.emplace_back(c->indice_, opcoes);
        }
        ini = fim + 1;
    }
    return chaves;
}

void TDataSetMemoria::SetIndexName(std::string_view nome) {
    if (nome.empty()) {
        nomeIndice_.clear();
        if (camposIndice_.empty() && ativo_) OrdemDeCarga();
        return;
    }
    const TIndexDef* def = nullptr;
    for (const auto& d : indices_)
        if (IguaisSemCaixa(d.Name, nome)) def = &d;
    if (!def) throw EErroDataSet("Índice '" + std::string(nome) + "' não encontrado");
    // The keys are resolved before anything is assigned, so a bad field raises with the previous
    // index still in force. An index by name and one by fields exclude each other: setting either
    // clears the other.
    const auto chaves = ChavesDe(def->Fields, def->Options);
    nomeIndice_ = std::string(nome);
    camposIndice_.clear();
    if (ativo_) Ordenar(chaves);
}

void TDataSetMemoria::SetIndexFieldNames(std::string_view nomes) {
    if (nomes.empty()) {
        camposIndice_.clear();
        if (nomeIndice_.empty() && ativo_) OrdemDeCarga();
        return;
    }
    const auto chaves = ChavesDe(nomes, 0);
    camposIndice_ = std::string(nomes);
    nomeIndice_.clear();
    if (ativo_) Ordenar(chaves);
}

void TDataSetMemoria::Ordenar(const std::vector<std::pair<int, unsigned>>& chaves) {
    // The stored row number is remembered, not the position, so the cursor can follow its row to
    // wherever the sort puts it.
    const uint32_t atual = ordem_.empty() ? 0 : ordem_[static_cast<size_t>(cursor_)];
    const size_t largura = campos_.size();
    // Rows with equal keys keep the order they had before this sort, which may come from the
    // previous index and not from the load.
    std::stable_sort(ordem_.begin(), ordem_.end(), [&](uint32_t a, uint32_t b) {
        for (const auto& [campo, opcoes] : chaves) {
            const Valor& va = dados_[static_cast<size_t>(a) * largura + static_cast<size_t>(campo)];
            const Valor& vb = dados_[static_cast<size_t>(b) * largura + static_cast<size_t>(campo)];
            int r = CompararValores(va, vb, (opcoes & ixCaseInsensitive) != 0);
            if (opcoes & ixDescending) r = -r;
            if (r != 0) return r < 0;
        }
        return false;
    });
    // Done after the sort and in its order, so that a calculation that depends on the order of
    // rows, such as a running total, fits what is shown.
    CalcularLinhas();
    const auto it = std::find(ordem_.begin(), ordem_.end(), atual);
    cursor_ = it == ordem_.end() ? 0 : static_cast<int>(it - ordem_.begin());
    Notificar(Mudanca::Ordem);
}

void TDataSetMemoria::OrdemDeCarga() {
    const uint32_t atual = ordem_.empty() ? 0 : ordem_[static_cast<size_t>(cursor_)];
    for (size_t i = 0; i < ordem_.size(); ++i) ordem_[i] = static_cast<uint32_t>(i);
    CalcularLinhas();
    // In load order a row's position equals its stored number, so no search is needed.
    cursor_ = ordem_.empty() ? 0 : static_cast<int>(atual);
    Notificar(Mudanca::Ordem);
}

// Moves the cursor over every row so that OnCalcFields finds it as the current one and the field
// setters write into it. The cursor and calculando_ are put back even when the handler raises; no
// observer is told, which is left to the callers.
void TDataSetMemoria::CalcularLinhas() {
    const size_t largura = campos_.size();
    bool temCalculados = false;
    for (size_t c = armazenados_; c < largura; ++c) temCalculados = true;
    if (!temCalculados) return;
    const int salvo = cursor_;
    calculando_ = true;
    try {
        for (size_t i = 0; i < ordem_.size(); ++i) {
            cursor_ = static_cast<int>(i);
            Valor* linha = &dados_[static_cast<size_t>(ordem_[i]) * largura];
            // Cleared first, so a field the handler does not set is null and not left with its
            // former value.
            for (size_t c = armazenados_; c < largura; ++c) linha[c].Limpar();
            if (OnCalcFields) OnCalcFields(*this);
        }
    } catch (...) {
        calculando_ = false;
        cursor_ = salvo;
        throw;
    }
    calculando_ = false;
    cursor_ = salvo;
}

void TDataSetMemoria::Recalcular() {
    if (!ativo_) return;
    CalcularLinhas();
    Notificar(Mudanca::Valores);
}

// Closing first turns the live cells into leftovers, which are then handed over with their flags.
// Call it before IniciarCarga, which throws leftovers away.
std::vector<Valor> TDataSetMemoria::TomarCelulas(std::vector<uint8_t>& ocupadas) {
    TDataSetMemoria::Close();
    std::vector<Valor> r = std::move(sobras_);
    sobras_.clear();
    ocupadas = std::move(ocupadasSobras_);
    ocupadasSobras_.clear();
    return r;
}

void TDataSetMemoria::IniciarCarga(const std::vector<ColunaCarga>& colunas) {
    TDataSetMemoria::Close();
    sobras_ = {};
    ocupadasSobras_.clear();
    // Checked before any field is made: a required column missing from the result raises with the
    // dataset closed and without fields. Columns nobody defined are accepted and become fields
    // too.
    for (const auto& d : definicoes_) {
        if (d.calculado) continue;
        const bool presente = std::any_of(colunas.begin(), colunas.end(),
                                          [&](const ColunaCarga& c) { return IguaisSemCaixa(c.nome, d.nome); });
        if (!presente) throw EErroDataSet("Campo '" + d.nome + "' não encontrado no resultado");
    }
    auto novo = [this](const std::string& nome, TipoCampo tipo, int tamanho, bool calculado) {
        auto c = std::make_unique<TCampo>();
        c->ds_ = this;
        c->nome_ = nome;
        c->tipo_ = tipo;
        c->tamanho_ = tamanho;
        c->calculado_ = calculado;
        c->indice_ = static_cast<int>(campos_.size());
        for (const auto& d : definicoes_)
            if (IguaisSemCaixa(d.nome, nome)) {
                c->rotulo_ = d.rotulo;
                c->formato_ = d.formato;
            }
        campos_.push_back(std::move(c));
    };
    for (const auto& c : colunas) {
        if (FindField(c.nome)) throw EErroDataSet("Campo '" + c.nome + "' repetido no resultado");
        novo(c.nome, c.tipo, c.tamanho, false);
    }
    // Stored fields come first and calculated ones after them, so this count alone separates the
    // two kinds in each row.
    armazenados_ = campos_.size();
    for (const auto& d : definicoes_)
        if (d.calculado) novo(d.nome, d.tipo, d.tamanho, true);
    ++estrutura_;
}

size_t TDataSetMemoria::CamposCalculadosDefinidos() const {
    return static_cast<size_t>(std::count_if(definicoes_.begin(), definicoes_.end(), [](const auto& d) { return d.calculado; }));
}

// Adds the null cells of the calculated fields after a row's stored values: with 5 columns and 2
// calculated fields, the fifth cell is followed by two more. Left out, the following rows would be
// read at shifted positions.
void TDataSetMemoria::FecharLinhaCarga() {
    dados_.resize(dados_.size() + (campos_.size() - armazenados_));
}

void TDataSetMemoria::ConcluirCarga() {
    const size_t largura = campos_.size();
    const size_t linhas = largura ? dados_.size() / largura : 0;
    ordem_.resize(linhas);
    for (size_t i = 0; i < linhas; ++i) ordem_[i] = static_cast<uint32_t>(i);
    // Flags for a row of another width say nothing about these cells; emptied, they mean that any
    // position may hold a value.
    if (ocupadas_.size() != largura) ocupadas_.clear();
    // Set before the index is applied, because the index setters sort only an active dataset.
    ativo_ = true;
    cursor_ = 0;
    // A load keeps the active index, as the platform's dataset does.
    try {
        if (!nomeIndice_.empty()) {
            const std::string n = nomeIndice_;
            SetIndexName(n);
        } else if (!camposIndice_.empty()) {
            const std::string n = camposIndice_;
            SetIndexFieldNames(n);
        } else {
            // The other two branches compute the calculated fields inside Ordenar; without an
            // index it has to be asked for here.
            CalcularLinhas();
        }
    } catch (...) {
        // An index field absent from the new columns, or a handler that raises, closes the dataset
        // instead of leaving it half loaded.
        TDataSetMemoria::Close();
        throw;
    }
    // Needed after a sort, which keeps the cursor on the row it had and not on the first one
    // shown.
    First();
    Notificar(Mudanca::Linhas);
}

void TDataSetMemoria::CarregarLinhas(const std::vector<ColunaCarga>& colunas,
                                     const std::vector<std::vector<Valor>>& linhas) {
    IniciarCarga(colunas);
    try {
        dados_.reserve(linhas.size() * campos_.size());
        for (const auto& l : linhas) {
            // A short or long row would shift all those after it, so it ends the load and closes
            // the dataset.
            if (l.size() != colunas.size())
                throw EErroDataSet("Linha com " + std::to_string(l.size()) + " valores para " +
                                   std::to_string(colunas.size()) + " colunas");
            dados_.insert(dados_.end(), l.begin(), l.end());
            FecharLinhaCarga();
        }
    } catch (...) {
        TDataSetMemoria::Close();
        throw;
    }
    ConcluirCarga();
}

// Changes one cell of the current row only: the row is not sorted anew, and calculated fields keep
// their values until Recalcular or the next ordering.
void TDataSetMemoria::AtribuirArmazenado(std::string_view campo, Valor v) {
    TCampo& c = FieldByName(campo);
    CelulaAtual(c.indice_) = std::move(v);
    Notificar(Mudanca::Valores);
}

void TDataSetMemoria::DisableControls() { ++desabilitados_; }

void TDataSetMemoria::EnableControls() {
    // Calls nest, and only the one that brings the count to zero delivers the held notice; surplus
    // calls do nothing. -1 means that none is held.
    if (desabilitados_ > 0 && --desabilitados_ == 0 && pendente_ >= 0) {
        const auto m = static_cast<Mudanca>(pendente_);
        // Emptied before the delivery, so an observer that disables and enables controls again
        // does not receive the same notice twice.
        pendente_ = -1;
        Notificar(m);
    }
}

int TDataSetMemoria::Observar(Observador o) {
    observadores_.emplace_back(proximoObservador_, std::move(o));
    // Numbers only grow, so one that was given up is not handed to a later observer.
    return proximoObservador_++;
}

void TDataSetMemoria::DeixarDeObservar(int id) {
    std::erase_if(observadores_, [id](const auto& p) { return p.first == id; });
}

void TDataSetMemoria::Notificar(Mudanca m) {
    if (desabilitados_ > 0) {
        // Several changes merge into one notice, the one of highest value in Mudanca, whatever
        // order they came in.
        pendente_ = std::max(pendente_, static_cast<int>(m));
        return;
    }
    for (auto& [id, o] : observadores_) o(m);
}

}  // namespace quodrel
