#pragma once
// A branch's statement on A4 portrait pages: the header (firm, branch,
// quarter, position), the concept and the awards, the comparison with the
// previous quarter, the nineteen indicators with a ruler each, the legend of
// the bands, the observation and a footer on every page, and a stamp across
// every page (the word "PRÉVIA" while the quarter is open, when and by whom it
// was closed once it is). Usually one page;
// a long observation goes on over more, each with the header again.
#include <QByteArray>
#include <QLocale>
#include <QString>
#include <memory>

#include "report/Extrato.h"
#include "report/TextoFechamento.h"

class QPagedPaintDevice;
class QPainter;

namespace quodrel {

struct OpcoesExtrato {
    QLocale local;                      // numbers and dates
    QString carimbo = CarimboPrevia();  // across every page; empty for none
};

// The statement laid out once, in points (1/72 inch) from the top left of
// an A4 page.
class PaginasExtrato {
public:
    PaginasExtrato(const Extrato& extrato, const OpcoesExtrato& opcoes);
    ~PaginasExtrato();
    PaginasExtrato(const PaginasExtrato&) = delete;
    PaginasExtrato& operator=(const PaginasExtrato&) = delete;

    int Total() const;
    // Page n (from 0), the painter drawing in points.
    void Desenhar(QPainter& p, int pagina) const;

    struct Composicao;  // the pages' contents, in ExtratoPdf.cpp

private:
    std::unique_ptr<Composicao> c_;
};

// Every page on the device, which the statement's pages fill (A4 portrait).
void DesenharExtrato(const Extrato& extrato, QPagedPaintDevice& dispositivo, const OpcoesExtrato& opcoes);
// The statement as a whole PDF document.
QByteArray PdfDoExtrato(const Extrato& extrato, const OpcoesExtrato& opcoes);

}  // namespace quodrel
