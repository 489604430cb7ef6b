#pragma once
// The module's main window: one quarter's ranking in the colour-coded grid,
// the summary panel, the quarter and view choices, and the collection run.
// It presents the quarter session it is given; the rules live below it.
#include <QPersistentModelIndex>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "IExportacaoRanking.h"
#include "IJanelaModulo.h"
#include "session/SessaoTrimestre.h"

class QAction;
class QPrinter;
class QComboBox;
class QModelIndex;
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
class FaixaConferencia;
class IMensageiro;
class ModeloPremiacao;
class PainelLegenda;
class TPaginaEstatistica;
class TPaginaGrafico;
class TShape;

class TFormPrincipal : public QWidget, public IJanelaModulo {
    Q_OBJECT
public:
    TFormPrincipal(QWidget* pai, std::unique_ptr<SessaoTrimestre> sessao, std::unique_ptr<IMensageiro> mensageiro);
    ~TFormPrincipal() override;

    // IJanelaModulo
    QWidget* Widget() override { return this; }
    SessaoTrimestre& Sessao() override { return *sessao_; }
    void SetCaption(const QString& legenda) override;
    void AbrirTrimestreAtual() override;
    void Exibir() override;
    void MostrarMaximizado() override;
    void AoFechar(std::function<void()> f) override { onFechar_ = std::move(f); }

    void SelecionarTrimestreAtual();
    void AbrirTrimestre(int trimestre, int ano);
    int TrimestreSelecionado() const;
    int AnoSelecionado() const;
    bool Coletando() const { return coletando_; }
    IMensageiro& Mensagens() { return *mensageiro_; }
    void TratarExcecao(const std::exception& e);

    // Explaining a cell, exporting and printing the ranking.
    // The exports come from the composition root; without them "Exportar" is off.
    void DefinirExportacao(std::unique_ptr<IExportacaoRanking> e);
    // Where to write an export (empty: the user gave up); a save dialog unless replaced.
    std::function<QString(FormatoExportacao)> EscolherArquivo;
    // Sets the printer up for printing (false: the user gave up); the print dialog unless replaced.
    std::function<bool(QPrinter&)> ConfigurarImpressora;
    void Exportar(FormatoExportacao formato);
    void Imprimir();
    // The folder the branches' statements go into (empty: the user gave up); a folder dialog unless replaced.
    std::function<QString()> EscolherPasta;
    // The statement of the branch of a Grade1 row, and those of every branch.
    void ExtratoDaFilial(const QModelIndex& indice);
    void ExtratosDasFiliais();
    // Opens the explanation panel of a Grade1 cell; returns it (owned by the window, deleted on close).
    QWidget* ExplicarCelula(const QModelIndex& indice);
    // The list of what the check of the figures found in the quarter on screen ("Ver").
    void AbrirConferencia();

    // Closing the selected quarter for payment, after a question with its
    // totals (and what the check of its figures found), and reopening it.
    void FecharTrimestre();
    void ReabrirTrimestre();
    // The reason a reopening records (none: the user gave up); an input
    // dialog unless replaced.
    std::function<std::optional<std::string>(const QString& pergunta)> PedirMotivo;

protected:
    bool event(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void FormCreate();
    void FormClose();
    void MontarBarraSuperior(QWidget* barra);
    void MontarBarraInferior(QWidget* barra);
    void SincronizarEntradas();
    void CTrimestreClick();
    void VisualizacaoClick(QAction* item);
    void ConfigurarColunas(int modo);
    void Grade1TitleBtnClick(int coluna);
    void BtAtualizarClick();
    void HabilitarControles(bool sim);
    void MostrarProgresso(const ProgressoColeta& p);
    void EncerrarColeta();
    void AbrirHistorico();
    void MostrarTrimestreVazio(int trimestre, int ano);
    // Whether the quarter on screen is closed, at a glance, and its write
    // controls off while it is; a signature that no longer matches said once.
    void MostrarFechamento();
    bool TrimestreFechado() const;
    QString MotivoSomenteLeitura() const;
    // The quarter on screen checked: the line under the grid and the cells' marks.
    void ConferirTrimestre();
    // The summary panel's four figures and rectangles.
    void MostrarResumo(const ResumoTrimestre& r, const CoresResumo& cores);
    // ---- Parameter maintenance
    void BtConfigClick();
    void BtCopiarClick();
    void Anterior1Click();
    void Posterior1Click();
    void CopiarIndices(Sentido para);

    // ---- editing a branch's quarter: goals, observation, growth expectations ----
    void Grade1CellClick(const QModelIndex& indice);
    void AbrirDetalhar(int recNo);
    void AbrirObs(int recNo);
    void ECrescimentoExit();
    void Button2Click();

    std::unique_ptr<SessaoTrimestre> sessao_;
    std::unique_ptr<IMensageiro> mensageiro_;
    std::function<void()> onFechar_;
    bool coletando_ = false;
    TCancelamento* cancelamento_ = nullptr;  // the running collection's
    std::vector<std::pair<QWidget*, bool>> travados_;
    bool fecharPedido_ = false;
    std::optional<std::pair<int, int>> vazioAvisado_;
    std::optional<std::pair<int, int>> assinaturaAvisada_;

    QLabel* FCaption;
    QWidget* PVendedores;
    QComboBox* CTrimestre;
    QSpinBox* SAno;
    QPushButton* BtAtualizar;
    QPushButton* BtFechar;
    QPushButton* BtReabrir;
    QLabel* LFechamento;
    QPushButton* BtConfig;
    QPushButton* BtCopiar;
    QTabWidget* PageControl1;
    QTableView* Grade1;
    FaixaConferencia* PConferencia;
    ModeloPremiacao* Modelo;
    DelegadoGrade1* Delegado;
    TPaginaGrafico* Grafico;
    TPaginaEstatistica* Estatistica;
    QWidget* Panel1;
    QToolButton* BtVisualizacao;
    QMenu* PopupMenu1;
    QMenu* MenuGrade1;
    QAction* HistoricoAlteracoes;
    QPushButton* BtHistorico;
    QAction* Normal1;
    QAction* ndices1;
    QAction* Pontos1;
    TShape* Shape1;  // Trim. Atual
    TShape* Shape2;  // Premiação
    TShape* Shape3;  // Meta
    TShape* Shape4;  // Conceito
    std::array<TShape*, 4> retangulosResumo_{};  // in the panel's order: Meta, Trim. Atual, Conceito, Premiação
    QLabel* LMeta;
    QLabel* LTrimestre;
    QLabel* LConceito;
    QLabel* LPremiacao;
    QProgressBar* P1;
    // ---- Parameter maintenance
    QMenu* PopupMenu2;
    QAction* Anterior1;
    QAction* Posterior1;

    void MontarExplicacaoEExportacao();
    // The columns kept in sight at the grid's edges.
    void MontarColunasFixas();
    // The "Legenda" button beside the summary panel and what it opens.
    void MontarLegenda();
    void BtLegendaClick();
    QToolButton* BtLegenda = nullptr;
    PainelLegenda* Legenda1 = nullptr;
    CoresResumo CoresDoResumo() const;
    // The row in load order and the branch of a Grade1 cell; -1 for none.
    std::pair<int, QString> FilialDaCelula(const QModelIndex& indice) const;
    void PrepararMenuGrade1(const QModelIndex& indice);
    void GravarExtratos(const std::vector<std::string>& filiais);
    std::unique_ptr<IExportacaoRanking> exportacao_;
    QToolButton* BtExportar;
    QMenu* MenuExportar;
    QAction* ExplicarCelula1;
    QAction* ExtratoFilial1;
    QPersistentModelIndex celulaMenu_;
};

// The progress bar's text during a run: the branches being read, or the writing.
QString TextoProgresso(const ProgressoColeta& p);
// The progress bar's text while the statements are written: the branch being written.
QString TextoProgresso(const ProgressoExtratos& p);

}  // namespace quodrel
