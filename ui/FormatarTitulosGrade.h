#pragma once
class QTableView;

namespace quodrel {

// Every column title of the grid: colour 11566422 (RGB 86, 125, 176), white bold text.
void FormatarTitulosGrade(QTableView* grade);

}  // namespace quodrel
