/*
 * Builds the history dialog and reloads its table whenever a filter changes. The constructor lays
 * out the filters, notice and grid, sets the filters from the session, loads once and only then
 * connects the signals. From there each change runs Filtrar(), which turns the widgets' state into
 * a filter, asks the session for the matching rows and hands them to the model. The session is
 * held by reference, so it has to outlive the dialog.
 */
#include "TFormHistorico.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QVBoxLayout>
#include <set>

#include "DelegadoNomeGuardado.h"
#include "ModeloHistorico.h"
#include "session/SessaoTrimestre.h"
#include "ui/TratadorErros.h"

namespace quodrel {

TFormHistorico::TFormHistorico(SessaoTrimestre& sessao, QWidget* pai) : QDialog(pai), sessao_(sessao) {
    setObjectName(QStringLiteral("FormHistorico"));
    setWindowTitle(QStringLiteral("Histórico de alterações"));
    resize(900, 480);
    auto* raiz = new QVBoxLayout(this);
    auto* filtros = new QHBoxLayout;
    raiz->addLayout(filtros);

    CTrimestre = new QComboBox(this);
    CTrimestre->setObjectName(QStringLiteral("CTrimestre"));
    // The position in the list is the quarter's number, with 0 for no quarter filter; Filtrar()
    // and the initial selection both rely on it.
    CTrimestre->addItems({QStringLiteral("Todos"), QStringLiteral("1º Trimestre"), QStringLiteral("2º Trimestre"),
                          QStringLiteral("3º Trimestre"), QStringLiteral("4º Trimestre")});
    SAno = new QSpinBox(this);
    SAno->setObjectName(QStringLiteral("SAno"));
    // Set before any value: a spin box starts with a maximum of 99 and would clamp a year such as
    // 2024.
    SAno->setRange(1, 9999);
    CFilial = new QComboBox(this);
    CFilial->setObjectName(QStringLiteral("CFilial"));
    CFilial->addItem(QStringLiteral("Todas"));
    // The set drops repeated branch names and sorts them by their bytes. The list is taken once,
    // from the results loaded when the dialog opens.
    std::set<std::string> nomes;
    auto& ds = sessao_.Resultados();
    if (const TCampo* f = ds.FindField("FILIAL"))
        for (int i = 1; i <= ds.RecordCount(); ++i) nomes.insert(ds.Celula(ds.LinhaFisica(i), f->Index()).ComoTexto());
    for (const auto& n : nomes) CFilial->addItem(QString::fromStdString(n));
    CAcao = new QComboBox(this);
    CAcao->setObjectName(QStringLiteral("CAcao"));
    CAcao->addItem(QStringLiteral("Todas"));
    for (const auto a : kAcoesHistorico) CAcao->addItem(QString::fromUtf8(a.data(), static_cast<qsizetype>(a.size())));
    const std::pair<const char*, QWidget*> campos[] = {
        {"Trimestre:", CTrimestre}, {"Ano:", SAno}, {"Filial:", CFilial}, {"Ação:", CAcao}};
    for (const auto& [legenda, w] : campos) {
        filtros->addWidget(new QLabel(QString::fromUtf8(legenda), this));
        filtros->addWidget(w);
    }
    filtros->addStretch(1);

    LAviso = new QLabel(this);
    LAviso->setObjectName(QStringLiteral("LAviso"));
    LAviso->setWordWrap(true);
    LAviso->hide();
    raiz->addWidget(LAviso);

    Modelo = new ModeloHistorico(this);
    Grade = new QTableView(this);
    Grade->setObjectName(QStringLiteral("GradeHistorico"));
    Grade->setModel(Modelo);
    Grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grade->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grade->verticalHeader()->hide();
    Grade->horizontalHeader()->setStretchLastSection(true);
    // Keys and columns in words, with their stored names in small under them.
    Grade->setItemDelegate(new DelegadoNomeGuardado(ModeloHistorico::kPapelNomeGuardado, Grade));
    raiz->addWidget(Grade, 1);

    auto* fechar = new QPushButton(QStringLiteral("Fechar"), this);
    fechar->setObjectName(QStringLiteral("BtFechar"));
    connect(fechar, &QPushButton::clicked, this, &QDialog::accept);
    auto* baixo = new QHBoxLayout;
    baixo->addStretch(1);
    baixo->addWidget(fechar);
    raiz->addLayout(baixo);

    // A session quarter of 0 means there is none: the list stays on its first entry and only the
    // year is filled in, from today's date.
    if (sessao_.Trimestre()) {
        CTrimestre->setCurrentIndex(sessao_.Trimestre());
        SAno->setValue(sessao_.Ano());
    } else {
        SAno->setValue(Civil(sessao_.Hoje()).ano);
    }
    // Reads every filter widget as well as the notice, grid and model, so it can run only once all
    // of them exist.
    Filtrar();
    // activated comes only from a choice by the user, not from setCurrentIndex, so code that
    // changes a filter has to call Filtrar() itself. The year waits for editing to finish, which
    // avoids a read for each digit typed.
    ConectarProtegido(CTrimestre, &QComboBox::activated, this, [this](int) { Filtrar(); });
    ConectarProtegido(SAno, &QSpinBox::editingFinished, this, [this] { Filtrar(); });
    ConectarProtegido(CFilial, &QComboBox::activated, this, [this](int) { Filtrar(); });
    ConectarProtegido(CAcao, &QComboBox::activated, this, [this](int) { Filtrar(); });
}

void TFormHistorico::Filtrar() {
    // The year counts only together with a quarter, so it is greyed out while all quarters are
    // shown.
    SAno->setEnabled(CTrimestre->currentIndex() > 0);
    // With the history off, the notice takes the grid's place and the session is not asked for
    // rows.
    if (!sessao_.HistoricoAtivo()) {
        LAviso->setText(QString::fromUtf8(kHistoricoDesativado.data(), static_cast<qsizetype>(kHistoricoDesativado.size())));
        LAviso->show();
        Grade->hide();
        Modelo->DefinirLinhas({});
        return;
    }
    FiltroHistorico f;
    if (CTrimestre->currentIndex() > 0) {
        f.trimestre = CTrimestre->currentIndex();
        f.ano = SAno->value();
    }
    // Tested by position, not text, so a branch that happened to be called "Todas" could still be
    // chosen.
    if (CFilial->currentIndex() > 0) f.filial = CFilial->currentText().toStdString();
    if (CAcao->currentIndex() > 0) f.acao = CAcao->currentText().toStdString();
    Modelo->DefinirLinhas(sessao_.LerHistorico(f));
    // Fitted after the load, since both calls measure the rows now in the model; row heights
    // follow the delegate's size hints, which differ between one-line and two-line cells.
    Grade->resizeColumnsToContents();
    Grade->resizeRowsToContents();
}

}  // namespace quodrel
