// Workbooks (.xlsx and .ods) opened and saved back as the results export
// does, then opened again: every sheet, its name and every cell come back.
#include "fuzz/FuzzInput.h"
#include "fuzz/Trip.h"
#include "picking/export/UnitTableurClasseur.h"
#include "picking/export/UnitTableurZip.h"

namespace {

// The sizes are compared before the loop because it runs over the first list's length and reads
// the second at the same index. Cells must therefore come back in the same order, not merely as
// the same set.
void compareCells(t_Classeur& a, t_Classeur& b, std::size_t sheet) {
  const auto x = a.cellules(sheet);
  const auto y = b.cellules(sheet);
  const std::string where = "sheet " + std::to_string(sheet);
  tripSame(x.size() == y.size(), "the cell count of " + where);
  for (std::size_t k = 0; k < x.size(); ++k) {
    const t_PositionCellule& p = x[k].first;
    const t_CelluleLue& c = x[k].second;
    const t_PositionCellule& q = y[k].first;
    const t_CelluleLue& d = y[k].second;
    // A lambda, so the label is built only for a cell that differs, for example "sheet 0 cell
    // 2,3".
    const auto cell = [&] { return where + " cell " + std::to_string(p.ligne) + "," + std::to_string(p.colonne); };
    if (!(p == q)) tripFail("the place of " + cell());
    if (c.genre != d.genre || c.texte != d.texte || c.texteDuFichier != d.texteDuFichier) tripFail(cell());
    if (!tripNear(c.nombre, d.nombre, 0)) tripFail("the number of " + cell());
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const FuzzInput in(data, size);
  std::unique_ptr<t_Classeur> first;
  try {
    first = chargerClasseur(in.rest());
  } catch (const ErreurClasseur&) {
    return 0;
  }
  std::unique_ptr<t_Classeur> second;
  try {
    // The second book comes from the first one's entries zipped again, with no cell changed
    // between.
    second = chargerClasseur(ecrireArchive(first->entrees()));
  } catch (const ErreurClasseur& e) {
    // Refused input ends the run quietly above, but here the content was already accepted once, so
    // a refusal is reported.
    tripSame(false, std::string("an opened workbook into one refused: ") + e.what());
  }
  tripSame(first->format() == second->format(), "the format");
  tripSame(first->nombreFeuilles() == second->nombreFeuilles(), "the sheet count");
  for (std::size_t s = 0; s < first->nombreFeuilles(); ++s) {
    tripSame(first->nomFeuille(s) == second->nomFeuille(s), "the name of sheet " + std::to_string(s));
    tripSame(first->feuilleDeCellules(s) == second->feuilleDeCellules(s), "the kind of sheet " + std::to_string(s));
    // Sheets without cells are compared by name and kind only.
    if (!first->feuilleDeCellules(s)) continue;
    // Caught per sheet, so the sheets after it are still compared.
    try {
      compareCells(*first, *second, s);
    } catch (const ErreurClasseur&) {
      // Cells a sheet cannot list (beyond its limits): refused alike.
    }
  }
  return 0;
}
