#pragma once
// The comparison window: the quarter on screen under a rulebook tried,
// branch by branch against today (position, concept, award, the indicators
// whose band changes), the quarter's totals, who gains and who loses, a
// budget as an aid to the decision, the table's export, and the previous
// quarter's stored rulebook one click away. It writes nothing.
#include <QDialog>
#include <QString>
#include <functional>
#include <optional>

#include "export/ExportarRanking.h"
#include "report/ComparacaoSimulacao.h"
#include "scoring/TParametrosTrimestre.h"

class QLabel;
class QPushButton;
class QTableView;
class QToolButton;

namespace quodrel {

class ModeloTabela;
class SessaoTrimestre;
class TEditCurrencyXP;

class TFormSimulacao : public QDialog {
    Q_OBJECT
public:
    // fonte: where the values came from, as the window names it ("os valores
    // digitados na janela Configurações, ainda não gravados").
    TFormSimulacao(SessaoTrimestre& sessao, const TParametrosTrimestre& valores, QString fonte, QWidget* pai = nullptr);

    const ComparacaoSimulacao& Comparacao() const { return comparacao_; }
    // The file an export goes to; an empty name exports nothing. By default
    // the system's save dialog asks.
    std::function<QString(FormatoExportacao)> EscolherArquivo;

    QLabel* LFonte;
    QTableView* GradeSimulacao;
    ModeloTabela* Modelo;
    QLabel* LMudancas;
    QTableView* GradeMudancas;
    ModeloTabela* ModeloMudancas;
    QLabel* LTotais;
    QLabel* LGanhos;
    TEditCurrencyXP* EOrcamento;
    QLabel* LOrcamento;
    QPushButton* BtTrimestreAnterior;
    QToolButton* BtExportar;
    QPushButton* BtFechar;

private:
    // The rows compared again under the source in force, the budget as typed.
    void Simular();
    void Mostrar();
    void MostrarMudancas(int linha);
    // Whether the simulated total fits the budget typed, or how to type one.
    void MostrarOrcamento();
    void AlternarFonte();
    void Exportar(FormatoExportacao formato);
    std::optional<double> Orcamento() const;

    SessaoTrimestre& sessao_;
    TParametrosTrimestre valores_;
    QString fonteValores_;
    // The previous quarter's stored rulebook, read at the first click.
    std::optional<TParametrosTrimestre> anterior_;
    bool doAnterior_ = false;
    Simulacao simulacao_;
    ComparacaoSimulacao comparacao_;
    int linhaMudancas_ = -1;
};

}  // namespace quodrel
