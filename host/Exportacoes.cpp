#include "Quodrel.h"

#include <QApplication>
#include <QDateTime>
#include <QLocale>
#include <QPointer>
#include <QTabWidget>
#include <QWidget>

#include "platform/LogErros.h"
#include "platform/Plataforma.h"
#include "data/Erros.h"
#include "data/Mensageiro.h"
#include "data/Texto.h"
#include "host/ExportacaoJanela.h"
#include "ui/MensageiroDialogos.h"
#include "ui/TraducaoQt.h"
#include "ui/TratadorErros.h"
#include "ui/main/TFormPrincipal.h"

using namespace quodrel;

namespace {
// The module's state: the newest main window and the host value of the
// newest CallProc, which every close reports back.
QPointer<QWidget> gJanela;
int32_t gValorHospedeiro = 0;

std::string Texto8Bits(const char* s) { return s ? Win1252ParaUtf8(s) : std::string(); }

// What went wrong inside an entry point where no window can take it (before
// one is open, or when even the start-up notice failed) goes into the error
// log, since nothing may cross into the host. Called inside a handler.
void RegistrarFalha(const char* pontoDeEntrada) noexcept {
    try {
        std::string mensagem, tipo;
        try {
            throw;
        } catch (const std::exception& e) {
            mensagem = e.what();
            tipo = NomeTipoErro(e);
        } catch (...) {
            mensagem = "Erro desconhecido";
        }
        const QDateTime agora = QDateTime::currentDateTime();
        const QString quando = QLocale().toString(agora.date(), QLocale::ShortFormat) + " " +
                               agora.time().toString(QStringLiteral("HH:mm:ss"));
        GravarLogErro(mensagem, tipo, "Quodrel", pontoDeEntrada, quando.toStdString());
    } catch (...) {
        // Not even the record could be made (no memory left): there is nowhere
        // else to tell it, and the host must not receive an exception.
    }
}

void GuardarTextoLargo(char16_t** variavel, std::u16string_view texto) {
    if (!variavel) return;
    plataforma::LiberarTextoLargo(*variavel);
    *variavel = plataforma::AlocarTextoLargo(texto);
}
}  // namespace

void CallProc(const char* legenda, uint64_t janelaPai, int32_t valorHospedeiro, uint32_t, const char* banco,
              const char* usuario, const char* senha, const char*) noexcept {
    try {
        if (!qApp) return;  // widgets need the host's application object
        const std::string caption = Texto8Bits(legenda), db = Texto8Bits(banco), user = Texto8Bits(usuario),
                          pass = Texto8Bits(senha);
        try {
            InstalarTraducaoQt();
            QWidget* pai = QWidget::find(static_cast<WId>(janelaPai));
            auto* form = new TFormPrincipal(pai, std::make_unique<SessaoTrimestre>(HojeLocal),
                                            std::make_unique<MensageiroDialogos>(pai));
            form->DefinirExportacao(CriarExportacaoRanking());
            IJanelaModulo* janela = form;
            gJanela = janela->Widget();
            gValorHospedeiro = valorHospedeiro;
            janela->AoFechar([] {
                plataforma::ChamarHospedeiro("ResetLibOpen", gValorHospedeiro);
                plataforma::ChamarHospedeiroBooleano("EnabledL1", true);
            });
            plataforma::ChamarHospedeiro("SetLibOpen", gValorHospedeiro);
            janela->SetCaption(QString::fromStdString(caption));
            janela->Sessao().DefinirUsuario(user);
            janela->Sessao().Conectar(db, user, pass);
            try {
                janela->AbrirTrimestreAtual();
            } catch (...) {
                // The window shows what the opening loaded before the error.
            }
            janela->Exibir();
        } catch (...) {
            MensageiroDialogos(gJanela).Informacao("Módulo iniciando com recursos limitados.");
        }
    } catch (...) {
        RegistrarFalha("CallProc");
    }
}

void Description(char16_t** variavel) noexcept {
    try {
        GuardarTextoLargo(variavel, u"Quodrel");
    } catch (...) {
        RegistrarFalha("Description");
    }
}

void Category(char16_t** variavel) noexcept {
    try {
        GuardarTextoLargo(variavel, u"Premiações");
    } catch (...) {
        RegistrarFalha("Category");
    }
}

int32_t SelectIcon() noexcept { return 14; }

int32_t CategoryIcon() noexcept { return 34; }

void NewPosition() noexcept {
    // The window is open: what goes wrong reaches its handler, as in its own events.
    Protegido([] {
        auto* janela = dynamic_cast<IJanelaModulo*>(gJanela.data());
        if (!janela) return;
        gJanela->hide();
        janela->MostrarMaximizado();
    });
}
