// DXF drawings read, saved, read and saved again: the two saves are the
// same lines (every block, insert, layer and entity the reader kept is
// written back as it reads; colours settle a save later, see below), and
// the read drawings extract the same polylines.
#include "fuzz/FuzzInput.h"
#include "fuzz/Trip.h"
#include "geometry/dxf/qb_dxf2005.h"
#include "geometry/polylists/kv_polygonesListes.h"

#include <algorithm>
#include <stdexcept>

namespace {

t_limitesDxf limits() {
  t_limitesDxf l;
  l.octetsMax = std::size_t{4} << 20;
  l.memoireMax = std::size_t{16} << 20;
  l.elementsExtractionMax = 200'000;
  return l;
}

// Two saves line for line; the values of colour codes (62) too unless
// `colours` is false.
void compareSaves(const std::vector<std::string>& a, const std::vector<std::string>& b, bool colours,
                  const char* which) {
  for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
    if (a[i] == b[i] || (!colours && i > 0 && a[i - 1] == " 62")) continue;
    std::string before;
    for (std::size_t k = i < 8 ? 0 : i - 8; k < i; ++k) before += a[k] + "|";
    tripFail("line " + std::to_string(i) + " of the " + which + " save (" + before + a[i] + " then " + b[i] + ")");
  }
  tripSame(a.size() == b.size(), std::string("the line count of the ") + which + " save");
}

// The drawing's save, and the drawing read from it; false when the writer
// refuses the drawing.
bool saveAndRead(const t_fichierDxf2005& drawing, std::vector<std::string>& lines, t_fichierDxf2005& again) {
  const std::filesystem::path file = tripFolder() / "drawing.dxf";
  try {
    drawing.SaveToDXFStringList(lines);
    drawing.SaveToDXFFile(file);
  } catch (const std::invalid_argument&) {
    return false;  // an entity the file cannot hold, refused before writing
  }
  const t_resultatLectureDxf r = again.LireDXFFromOctets(tripReadFile(file), limits());
  tripSame(static_cast<bool>(r), "a drawing of our own refused: " + r.description);
  return true;
}

// The polylines of a drawing and of its save: the same counts, and points
// within the file's six decimals (and the float's own precision).
void compareExtractions(const t_liste_polygone_2d& a, const t_liste_polygone_2d& b) {
  tripSame(a.Count() == b.Count(), "the polylines extracted from the first save (" + std::to_string(a.Count()) +
                                       " then " + std::to_string(b.Count()) + ")");
  for (int i = 0; i < a.Count(); ++i) {
    const t_polygone_2d& p = a.GET_element(i);
    const t_polygone_2d& q = b.GET_element(i);
    tripSame(p.Count() == q.Count(), "the point count of polyline " + std::to_string(i) + " (" +
                                         std::to_string(p.Count()) + " then " + std::to_string(q.Count()) + ")");
    for (int k = 0; k < p.Count(); ++k) {
      tripSame(tripNear(p[k].x, q[k].x, 2e-6, 1e-6) && tripNear(p[k].y, q[k].y, 2e-6, 1e-6),
               "point " + std::to_string(k) + " of polyline " + std::to_string(i));
    }
  }
}

}  // namespace

// Colours: the writer gives each colour the index of the nearest colour of
// its own table (black 7, white 255) and the reader gives each index the
// colour of another table (7 white), as CAD programs expect; a colour
// settles on the second save, every other line on the first.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const FuzzInput in(data, size);
  t_fichierDxf2005 first;
  if (!first.LireDXFFromOctets(in.rest(), limits())) return 0;
  std::vector<std::string> once, twice, thrice;
  t_fichierDxf2005 second, third, fourth;
  if (!saveAndRead(first, once, second)) return 0;
  tripSame(saveAndRead(second, twice, third), "a drawing read from our own file into one the writer refuses");
  compareSaves(once, twice, false, "second");
  tripSame(saveAndRead(third, thrice, fourth), "a drawing read from our own file into one the writer refuses");
  compareSaves(twice, thrice, true, "third");
  // A drawing whose blocks nothing places is saved with each at its
  // holder's placement, so that it is drawn: from the first save on, the
  // drawing extracts the same polylines. A drawing of entities only (no
  // block but the default one) extracts on the first read what its save
  // extracts, within the file's six decimals.
  t_liste_polygone_2d a, b;
  (void)second.ExtraireListePolyLines2D(a, limits());
  (void)third.ExtraireListePolyLines2D(b, limits());
  tripSame(a.Count() == b.Count(), "the polylines extracted");
  if (first.listeBloc().Count() == 1 && first.listeInstanceBloc().Count() == 0) {
    t_liste_polygone_2d before;
    if (first.ExtraireListePolyLines2D(before, limits())) compareExtractions(before, a);
  }
  return 0;
}
