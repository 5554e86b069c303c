// Workbooks (.xlsx and .ods) as the results export opens them: the look at
// the zip directory that chooses where the workbook is held, then the zip,
// the parts, the sheets, a few cells and the named range it looks for.
#include "fuzz/FuzzInput.h"
#include "picking/export/UnitTableurClasseur.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const FuzzInput in(data, size);
  (void)infoArchive(in.rest());
  std::unique_ptr<t_Classeur> book;
  try {
    book = chargerClasseur(in.rest());
  } catch (const ErreurClasseur&) {
    return 0;
  }
  for (std::size_t s = 0; s < book->nombreFeuilles(); ++s) {
    (void)book->nomFeuille(s);
    if (!book->feuilleDeCellules(s)) continue;
    for (int r = 0; r < 4; ++r) {
      for (int c = 0; c < 4; ++c) {
        try {
          (void)book->lire(s, t_PositionCellule{r, c});
        } catch (const ErreurClasseur&) {
        }
      }
    }
  }
  (void)book->nomDefini("Results");
  return 0;
}
