#pragma once
// What one branch's statement says: the firm, the branch, the quarter and its
// standing, every indicator as the calculation scored it (its own trace, so
// that every number is the engine's), the awards, the previous quarter, the
// observation and the quarter's bands. Read from the session, writing nothing.
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "scoring/Colocacao.h"
#include "scoring/ConferenciaFiguras.h"
#include "scoring/RastroCalculo.h"

namespace quodrel {

class SessaoTrimestre;

struct Extrato {
    QString empresa;  // the firm's name; empty: the header leaves it out
    QString filial;
    int trimestre = 0, ano = 0;
    int posicao = 0, filiais = 0;  // its position among that many branches, by concept
    RastroLinha rastro;
    TParametrosTrimestre parametros;  // the quarter's, for the legend of the bands
    // The quarter before, and the branch's standing there (none: no row of it).
    int trimestreAnterior = 0, anoAnterior = 0;
    std::optional<ColocacaoFilial> anterior;
    int filiaisAnterior = 0;
    QString obs;
    QString usuario;  // who issues it
    QDateTime emitidoEm;
    // Remarks on an indicator's figures, one line each under its row: what the
    // check of the collected figures found in them.
    std::array<std::vector<QString>, kNumIndicadores> observacoes{};
};

// The statements of the quarter a session has loaded: the standings of every
// branch, in this quarter and the one before, read once, then each branch's
// statement by the calculation's trace of its row.
class LeitorExtratos {
public:
    explicit LeitorExtratos(SessaoTrimestre& sessao);

    int Trimestre() const { return trimestre_; }
    int Ano() const { return ano_; }
    // The branches of the quarter, in load order (by name).
    std::vector<std::string> Filiais() const;
    // EErroEntrada when the quarter has no row of the branch.
    // Its remarks' numbers are written in local, as the statement writes its own.
    Extrato Ler(const std::string& filial, const QDateTime& agora = QDateTime::currentDateTime(),
                const QLocale& local = QLocale()) const;
    // EErroEntrada naming the first of these the quarter has no row of.
    void Conferir(const std::vector<std::string>& filiais) const;

private:
    // The branch's row in load order, or EErroEntrada.
    int Linha(const std::string& filial) const;

    SessaoTrimestre& sessao_;
    int trimestre_, ano_;
    QString empresa_;
    std::vector<ColocacaoFilial> atual_;
    std::vector<ColocacaoFilial> anterior_;
    ConferenciaTrimestre conferencia_;
};

}  // namespace quodrel
