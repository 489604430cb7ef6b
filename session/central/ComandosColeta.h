#pragma once
// The collection's statements on the central database, in the layout they
// have always had.
#include <string>
#include <string_view>
#include <vector>

namespace quodrel::central {

// FILIAIS_PF's holding columns take each branch's observation, goals and
// expectations of the quarter (:xTRIMESTRE, :xANO, nine times each).
std::vector<std::string> LinhasGuardarNasFiliais();

// The insert's columns in its order: the quarter, the year and the branch,
// then every collected figure, with the run's date after PERDIDOS.
const std::vector<std::string_view>& ColunasInsercao();
// The insert of one branch's row: the columns line by line, then the
// parameters (each :x and its column) in the same layout.
const std::vector<std::string>& LinhasInserir();

// The holding columns back onto the rows of :xTRIMESTRE, :xANO.
std::vector<std::string> LinhasRestaurarDasFiliais();

}  // namespace quodrel::central
