#include "ModeloPremiacao.h"

#include <QDate>

#include "ui/FormatoNumero.h"
#include "data/TDataSetMemoria.h"

namespace quodrel {

ModeloPremiacao::ModeloPremiacao(TDataSetMemoria& ds, QObject* pai) : QAbstractTableModel(pai), ds_(ds) {
    observador_ = ds_.Observar([this](TDataSetMemoria::Mudanca m) {
        switch (m) {
            case TDataSetMemoria::Mudanca::Linhas:
                beginResetModel();
                local_ = QLocale();
                locais_ = LocaisNumero(local_);
                resolvido_ = false;
                endResetModel();
                break;
            case TDataSetMemoria::Mudanca::Ordem:
                emit layoutAboutToBeChanged();
                emit layoutChanged();
                break;
            case TDataSetMemoria::Mudanca::Valores:
                if (rowCount() > 0 && columnCount() > 0)
                    emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
                break;
        }
    });
}

ModeloPremiacao::~ModeloPremiacao() { ds_.DeixarDeObservar(observador_); }

void ModeloPremiacao::DefinirCampos(std::vector<std::string> campos) {
    primarios_ = std::move(campos);
    Reconstruir();
}

void ModeloPremiacao::DefinirCamposSecundarios(std::vector<std::string> campos) {
    secundarios_ = std::move(campos);
    Reconstruir();
}

void ModeloPremiacao::Reconstruir() {
    beginResetModel();
    campos_ = primarios_;
    campos_.insert(campos_.end(), secundarios_.begin(), secundarios_.end());
    colunas_.clear();
    for (const auto& c : primarios_) {
        const ColunaGrade* g = nullptr;
        for (const auto& k : kColunasGrade)
            if (k.campoNormal == c || k.campoCalculado == c) g = &k;
        colunas_.push_back(g);
    }
    colunas_.resize(campos_.size(), nullptr);  // the second grid's columns are not the results grid's
    resolvido_ = false;
    endResetModel();
}

void ModeloPremiacao::ResolverCampos() const {
    indiceCampo_.clear();
    for (const auto& c : campos_) {
        const TCampo* campo = ds_.FindField(c);
        indiceCampo_.push_back(campo ? campo->Index() : -1);
    }
    const TCampo* obs = ds_.FindField("OBS");
    indiceObs_ = obs ? obs->Index() : -1;
    estrutura_ = ds_.Estrutura();
    resolvido_ = true;
}

const TCampo* ModeloPremiacao::CampoDaColuna(int coluna) const {
    if (!resolvido_ || estrutura_ != ds_.Estrutura()) ResolverCampos();
    if (coluna < 0 || static_cast<size_t>(coluna) >= indiceCampo_.size()) return nullptr;
    const int i = indiceCampo_[static_cast<size_t>(coluna)];
    // A closed dataset keeps its structure number but has no fields.
    if (i < 0 || static_cast<size_t>(i) >= ds_.FieldCount()) return nullptr;
    return &ds_.Fields(static_cast<size_t>(i));
}

bool ModeloPremiacao::TemObservacao(int linha) const {
    if (!resolvido_ || estrutura_ != ds_.Estrutura()) ResolverCampos();
    if (indiceObs_ < 0 || static_cast<size_t>(indiceObs_) >= ds_.FieldCount() || linha < 0 || linha >= ds_.RecordCount())
        return false;
    return !ds_.Celula(ds_.LinhaFisica(linha + 1), indiceObs_).Nulo();
}

int ModeloPremiacao::Alinhamento(int coluna) const {
    if (campos_[static_cast<size_t>(coluna)] == "Posicao") return int(Qt::AlignCenter);
    const TCampo* c = CampoDaColuna(coluna);
    if (c && (c->DataType() == TipoCampo::Real || c->DataType() == TipoCampo::Inteiro))
        return int(Qt::AlignRight | Qt::AlignVCenter);
    return int(Qt::AlignLeft | Qt::AlignVCenter);
}

int ModeloPremiacao::rowCount(const QModelIndex& pai) const {
    return pai.isValid() || !ds_.Active() ? 0 : ds_.RecordCount();
}

int ModeloPremiacao::columnCount(const QModelIndex& pai) const {
    return pai.isValid() ? 0 : static_cast<int>(campos_.size());
}

QString ModeloPremiacao::Texto(int linha, int coluna) const {
    const TCampo* campo = CampoDaColuna(coluna);
    if (!campo || linha < 0 || linha >= ds_.RecordCount()) return {};
    const Valor& v = ds_.Celula(ds_.LinhaFisica(linha + 1), campo->Index());
    if (v.Nulo()) return {};
    switch (campo->DataType()) {
        case TipoCampo::Real:
            if (!campo->DisplayFormat().empty()) return FormatarNumero(v.ComoReal(), campo->DisplayFormat(), locais_);
            return local_.toString(v.ComoReal(), 'g', 15);
        case TipoCampo::Inteiro:
            if (!campo->DisplayFormat().empty())
                return FormatarNumero(static_cast<double>(v.ComoInteiro()), campo->DisplayFormat(), locais_);
            return QString::number(v.ComoInteiro());
        case TipoCampo::Data: {
            const auto c = Civil(v.ComoData());
            return local_.toString(QDate(c.ano, c.mes, c.dia), QLocale::ShortFormat);
        }
        case TipoCampo::Memo:
            return {};  // the cell's colour tells whether there is an observation
        default:
            return QString::fromStdString(v.ComoTexto());
    }
}

QVariant ModeloPremiacao::data(const QModelIndex& indice, int papel) const {
    if (!indice.isValid()) return {};
    const std::string& nome = campos_[static_cast<size_t>(indice.column())];
    if (papel == Qt::DisplayRole) return Texto(indice.row(), indice.column());
    if (papel == kPapelCampo) return QString::fromStdString(nome);
    if (papel == Qt::ToolTipRole && nome == "OBS") {
        const TCampo* c = ds_.FindField("OBS");
        if (c) return QString::fromStdString(ds_.Celula(ds_.LinhaFisica(indice.row() + 1), c->Index()).ComoTexto());
    }
    if (papel == Qt::TextAlignmentRole) return Alinhamento(indice.column());
    return {};
}

QVariant ModeloPremiacao::headerData(int secao, Qt::Orientation orientacao, int papel) const {
    if (orientacao != Qt::Horizontal || secao < 0 || secao >= columnCount()) return {};
    if (papel == Qt::DisplayRole) {
        const std::string& nome = campos_[static_cast<size_t>(secao)];
        if (const TCampo* c = ds_.FindField(nome)) return QString::fromStdString(c->DisplayLabel());
        for (const auto& d : ds_.Definicoes())
            if (d.nome == nome) return QString::fromStdString(d.rotulo.empty() ? d.nome : d.rotulo);
        return QString::fromStdString(nome);
    }
    return {};
}

}  // namespace quodrel
