#pragma once
// The ranking leaves the screen: a workbook with one sheet per view and a
// legend, a CSV of the view in force, a PDF or a printout of the grid with the
// summary panel, the totals and the legend. Every one reads the session's
// rows where they are, a row (or a page of rows) at a time.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <QStringList>

#include "report/TabelaRanking.h"

class QPagedPaintDevice;
class QPdfWriter;

namespace quodrel {

class SessaoTrimestre;

enum class FormatoExportacao { Xlsx, Csv, Pdf };

// "xlsx", "csv" or "pdf"; none for any other name.
std::optional<FormatoExportacao> FormatoDoNome(std::string_view nome);

// The session's quarter as it stands (the workbook's views calculated in
// turn, the view in force back afterwards), the summary rectangles in the
// given colours or those an opening from white gives them. Writes the file
// whole under a temporary name in its folder and gives it its name only when
// complete (ArquivoTemporario); EErroArquivo when it cannot, leaving what was
// there as it was.
void ExportarRanking(SessaoTrimestre& sessao, FormatoExportacao formato, const std::string& caminho,
                     const CoresResumo* cores = nullptr);

// The CSV: UTF-8 with BOM, semicolons, comma decimals, one header row, then
// the rows as they are read, handed to escrever a block at a time.
void EscreverCsv(const VisaoRanking& visao, const std::function<void(std::string_view)>& escrever);
// The same of a table read whole, as one text.
std::string TextoCsv(const TabelaRanking& tabela);
void GravarXlsx(const QuadroRanking& quadro, SessaoTrimestre& sessao, const std::string& caminho);
// The grid in colour at a legible size, the firm, the title, the summary
// panel, the totals, the legend and a footer with the moment, the user and
// the page number on every page. When the columns do not fit across the page
// they go on as many pages side by side, each starting with "Pos." and "Loja".
void DesenharRanking(const QuadroRanking& quadro, const VisaoRanking& visao, QPagedPaintDevice& dispositivo);
// The PDF's bytes, drawn in memory: QPdfWriter says nothing of a write that
// fails on a file, so the bytes reach the disk where every write is checked.
std::string PdfDoRanking(const QuadroRanking& quadro, const VisaoRanking& visao);
// The ranking PDF's pages: A4 landscape, 10 mm margins, drawn at 300 dpi.
void PrepararPaginasPdf(QPdfWriter& pdf);

// Any one table of cells (a simulation's comparison, say) with a title and
// lines of notes above it: a workbook of one sheet, or the CSV of the table
// alone (TextoCsv). Written whole as ExportarRanking writes; a
// PDF is not offered for it (EErroArquivo).
void ExportarTabela(const TabelaRanking& tabela, const QString& titulo, const QStringList& notas,
                    FormatoExportacao formato, const std::string& caminho);
void GravarXlsxTabela(const TabelaRanking& tabela, const QString& titulo, const QStringList& notas,
                      const std::string& caminho);

}  // namespace quodrel
