#pragma once
// "Histórico de alterações": who changed what in the quarter's goals,
// observations, expectations and parameters, and each collection run,
// newest first, filtered by quarter, branch and action.
#include <QDialog>

class QComboBox;
class QLabel;
class QSpinBox;
class QTableView;

namespace quodrel {

class ModeloHistorico;
class SessaoTrimestre;

class TFormHistorico : public QDialog {
    Q_OBJECT
public:
    // Opens on the session's quarter, every branch and action.
    TFormHistorico(SessaoTrimestre& sessao, QWidget* pai);

    // Reads the rows again for the filters as they stand.
    void Filtrar();

private:
    SessaoTrimestre& sessao_;
    QComboBox* CTrimestre;
    QSpinBox* SAno;
    QComboBox* CFilial;
    QComboBox* CAcao;
    QTableView* Grade;
    QLabel* LAviso;
    ModeloHistorico* Modelo;
};

}  // namespace quodrel
