#pragma once
// The ranking leaves the screen: a workbook with one sheet per view, a CSV of
// the view in force, a PDF or a printout of the grid with the summary panel.
#include <optional>
#include <string>
#include <string_view>

#include <QStringList>

#include "report/TabelaRanking.h"

class QPagedPaintDevice;

namespace quodrel {

enum class FormatoExportacao { Xlsx, Csv, Pdf };

// "xlsx", "csv" or "pdf"; none for any other name.
std::optional<FormatoExportacao> FormatoDoNome(std::string_view nome);

// Writes the file whole under a temporary name in its folder and gives it its
// name only when complete (ArquivoTemporario); EErroArquivo when it cannot,
// leaving what was there as it was.
void ExportarRanking(const QuadroRanking& quadro, FormatoExportacao formato, const std::string& caminho);

// The CSV's bytes: UTF-8 with BOM, semicolons, comma decimals, one header row.
std::string TextoCsv(const TabelaRanking& tabela);
void GravarXlsx(const QuadroRanking& quadro, const std::string& caminho);
// The grid in colour across the page's width, the title, the summary panel
// and a footer with the date and the page number, on as many pages as it takes.
void DesenharRanking(const QuadroRanking& quadro, QPagedPaintDevice& dispositivo);
// The PDF's bytes, drawn in memory: QPdfWriter says nothing of a write that
// fails on a file, so the bytes reach the disk where every write is checked.
std::string PdfDoRanking(const QuadroRanking& quadro);

// Any one table of cells (a simulation's comparison, say) with a title and
// lines of notes above it: a workbook of one sheet, or the CSV of the table
// alone (as TextoCsv writes it). Written whole as ExportarRanking writes; a
// PDF is not offered for it (EErroArquivo).
void ExportarTabela(const TabelaRanking& tabela, const QString& titulo, const QStringList& notas,
                    FormatoExportacao formato, const std::string& caminho);
void GravarXlsxTabela(const TabelaRanking& tabela, const QString& titulo, const QStringList& notas,
                      const std::string& caminho);

}  // namespace quodrel
