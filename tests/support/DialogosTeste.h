#pragma once
// Answers the module's modal message boxes as a user would, and keeps what
// they said.
#include <QApplication>
#include <QAbstractButton>
#include <QMessageBox>
#include <QString>
#include <QTimer>
#include <deque>
#include <functional>
#include <vector>

namespace quodrel::teste {

class DialogosTeste {
public:
    struct Dialogo {
        QMessageBox::Icon icone;
        QString texto;
        QStringList botoes;  // as shown, without the mnemonic's &
    };

    DialogosTeste() {
        relogio_.setInterval(10);
        QObject::connect(&relogio_, &QTimer::timeout, [this] { Responder(); });
        relogio_.start();
    }

    std::vector<Dialogo> vistos;
    std::deque<QMessageBox::StandardButton> respostas;  // then OK or No
    std::function<void()> aoVer;                         // run as each box is seen, before it is answered

    QStringList Textos() const {
        QStringList r;
        for (const auto& d : vistos) r << d.texto;
        return r;
    }

private:
    void Responder() {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* caixa = qobject_cast<QMessageBox*>(w);
            if (!caixa || !caixa->isVisible() || caixa->property("respondida").toBool()) continue;
            caixa->setProperty("respondida", true);
            QStringList botoes;
            for (QAbstractButton* b : caixa->buttons()) botoes << b->text().remove('&');
            vistos.push_back({caixa->icon(), caixa->text(), botoes});
            if (aoVer) aoVer();
            QMessageBox::StandardButton b = caixa->standardButtons() & QMessageBox::Ok ? QMessageBox::Ok : QMessageBox::No;
            if (!respostas.empty()) {
                b = respostas.front();
                respostas.pop_front();
            }
            caixa->done(b);
        }
    }
    QTimer relogio_;
};

}  // namespace quodrel::teste
