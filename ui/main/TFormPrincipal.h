#pragma once
// The module's main window: one quarter's ranking in the colour-coded grid,
// the summary panel, the quarter and view choices, and the collection run.
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <string>

#include "collection/ColetarTrimestre.h"
#include "data/TVumoIBDatabase.h"
#include "scoring/TPremiacao.h"

class QAction;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QMenu;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTableView;
class QToolButton;

namespace quodrel {

class DelegadoGrade1;
class IMensageiro;
class ModeloPremiacao;
class TShape;

class TFormPrincipal : public QWidget {
    Q_OBJECT
public:
    // hoje: today's date (the quarter selected at start, the 30-day warning, the collection).
    explicit TFormPrincipal(QWidget* pai, Relogio hoje = HojeLocal);
    ~TFormPrincipal() override;

    TVumoIBDatabase AIBKIV;
    TPremiacao& Premiacao() { return *premiacao_; }
    TColeta& Coleta() { return *coleta_; }

    QLabel* FCaption;
    QWidget* PVendedores;
    QComboBox* CTrimestre;
    QSpinBox* SAno;
    QPushButton* BtAtualizar;
    QPushButton* BtConfig;
    QPushButton* BtCopiar;
    QTabWidget* PageControl1;
    QTableView* Grade1;
    ModeloPremiacao* Modelo;
    DelegadoGrade1* Delegado;
    QWidget* Panel1;
    QToolButton* BtVisualizacao;
    QMenu* PopupMenu1;
    QAction* Normal1;
    QAction* ndices1;
    QAction* Pontos1;
    TShape* Shape1;  // Trim. Atual
    TShape* Shape2;  // Premiação
    TShape* Shape3;  // Meta
    TShape* Shape4;  // Conceito
    QLabel* LMeta;
    QLabel* LTrimestre;
    QLabel* LConceito;
    QLabel* LPremiacao;
    QProgressBar* P1;
    std::array<QDoubleSpinBox*, 4> ECrescimento{};  // Bike, Moto, Balcao, Geral

    void SetCaption(const QString& legenda);
    void SelecionarTrimestreAtual();
    void AbrirTrimestre(int trimestre, int ano);
    void CTrimestreClick();
    void ConfigurarColunas(int modo);
    void Grade1TitleBtnClick(int coluna);
    void BtAtualizarClick();
    void TratarExcecao(const std::exception& e);
    // Fills the parent's client area (the window is a child of a host window).
    void MostrarMaximizado();
    bool Coletando() const { return coletando_; }
    IMensageiro& Mensagens() { return *mensageiro_; }

    int TrimestreSelecionado() const;
    int AnoSelecionado() const;

    // Run by FormClose after the connection is closed (the host calls).
    std::function<void()> OnFechar;

protected:
    bool event(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    void FormCreate();
    void FormClose();
    void MontarBarraSuperior(QWidget* barra);
    void MontarBarraInferior(QWidget* barra);
    void MontarEstatistica(QWidget* pagina);
    void SincronizarEntradas();
    void VisualizacaoClick(QAction* item);
    void HabilitarControles(bool sim);

    Relogio hoje_;
    std::unique_ptr<TPremiacao> premiacao_;
    std::unique_ptr<TColeta> coleta_;
    std::unique_ptr<IMensageiro> mensageiro_;
    bool coletando_ = false;
};

// The fields of Grade1's columns: "Normal" (mode 0) or the calculated ones (mode 1).
std::vector<std::string> CamposGrade1(int modo);

}  // namespace quodrel
