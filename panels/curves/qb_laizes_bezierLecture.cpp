// The curve view's readers: a DXF drawing straight into curves, and the
// flat panel's readers and binary writers with the conversion between the
// typed points and the curves around each call.

#include "panels/curves/qb_laizes_bezier.h"

#include "panels/dxf/qb_dxf.h"

#include <fstream>
#include <stdexcept>

namespace {

// Drops the typed points when it goes, however the write ended.
struct t_sansPoints {
  // Held by reference, so the guard must not outlive the panel; both writers bind it to *this as a
  // local.
  t_ImageBase& p;
  ~t_sansPoints() { p.vider(); }
};

}  // namespace

// A file that cannot be opened throws here, whereas a drawing that cannot be drawn comes back from
// LireFluxDXF as a failed result. Callers have both to handle.
t_resultatLectureLaize t_ImageBase_canvas::LireFicDXF(const std::string& p_nomFic, bool p_vectoriseTexte,
                                                      bool p_sortPolyPoints) {
  std::ifstream f(p_nomFic, std::ios::binary);
  if (!f) throw std::runtime_error("The file \"" + p_nomFic + "\" cannot be opened");
  return LireFluxDXF(f, p_vectoriseTexte, p_sortPolyPoints);
}

t_resultatLectureLaize t_ImageBase_canvas::LireFluxDXF(std::istream& p_flux, bool p_vectoriseTexte,
                                                       bool p_sortPolyPoints) {
  // Parsed before any member is touched, so an exception thrown by the parser leaves the panel as
  // it was.
  const std::unique_ptr<t_liste_dxf> entites = lireEntitesDxf(p_flux);
  // Built in place, so kept to be put back when the drawing cannot be taken
  // whole (a text so tall its strokes leave the numbers).
  std::unique_ptr<t_bezier> contour = std::move(f_contour);
  // Moving out leaves the members null, so the extraction starts with no curves. The texts on the
  // other hand are copied, and f_liste_ecriture still holds its earlier content when it is handed
  // over.
  std::unique_ptr<t_liste_bezier> decoupes = std::move(f_decoupes_internes);
  std::unique_ptr<t_liste_bezier> traces = std::move(f_traces_internes);
  const t_liste_ecriture ecritures = f_liste_ecriture;
  try {
    entites->extraire(f_contour, f_decoupes_internes, f_traces_internes, 1, &f_liste_ecriture, p_sortPolyPoints);
    // Kept inside the try because turning texts into strokes can also throw; the restore below
    // then undoes the extraction as well.
    if (p_vectoriseTexte) VectoriserEcritures(0, true, false);
  } catch (const std::invalid_argument& e) {
    f_contour = std::move(contour);
    f_decoupes_internes = std::move(decoupes);
    f_traces_internes = std::move(traces);
    f_liste_ecriture = ecritures;
    return {false, 0, std::string("The drawing cannot be drawn: ") + e.what()};
  }
  // Reached only when extraction and stroking both succeeded, so it works on the new curves and
  // not on the restored ones.
  InitDessin();
  return {};
}

// The base class reads the file into typed points, then LireFromTypePoint turns them into curves.
// The conversion is skipped when the result tests false, and that result goes back unchanged. The
// Dorvan and 3DP readers follow the same two steps.
t_resultatLectureLaize t_ImageBase_canvas::LireLectra(const std::string& p_nomFic, const std::string& p_Ext) {
  t_resultatLectureLaize r = t_ImageBase::LireLectra(p_nomFic, p_Ext);
  if (r) LireFromTypePoint();
  return r;
}

t_resultatLectureLaize t_ImageBase_canvas::LireLaizeDorvan(std::istream& p_fichier, std::int32_t p_selecteur,
                                                           float& p_angle, float& p_x, float& p_y) {
  t_resultatLectureLaize r = t_ImageBase::LireLaizeDorvan(p_fichier, p_selecteur, p_angle, p_x, p_y);
  if (r) LireFromTypePoint();
  return r;
}

t_resultatLectureLaize t_ImageBase_canvas::LireFic3DP(const std::string& p_nomFic) {
  t_resultatLectureLaize r = t_ImageBase::LireFic3DP(p_nomFic);
  if (r) LireFromTypePoint();
  return r;
}

t_resultatLectureLaize t_ImageBase_canvas::lire_Laizes_ntv(std::istream& p_fichier, std::int32_t p_inutilise,
                                                           bool p_marquesEnCroix, bool& p_finFichier,
                                                           bool p_vectoriseTextes) {
  t_resultatLectureLaize r =
      t_ImageBase::lire_Laizes_ntv(p_fichier, p_inutilise, p_marquesEnCroix, p_finFichier, p_vectoriseTextes);
  if (!r) return r;
  // The flag is set by the base call, so it can only be tested after it. At the end of the file
  // the panel is reset instead of converted.
  if (p_finFichier) {
    initialise();
  } else {
    LireFromTypePoint();
  }
  if (p_vectoriseTextes) VectoriserEcritures(0, true, false);
  return r;
}

// The export settings and the minimum angle are used up by the conversion; the base writer gets
// just the file name and works from the typed points.
void t_ImageBase_canvas::EcrireLectraFLI(const std::string& p_nomFic, const t_config_export& p_configExport,
                                         float p_angleMin) {
  EcrireToTypePoint(p_configExport, p_angleMin);
  // The guard needs a name: an unnamed temporary would be destroyed at the end of this statement
  // and empty the points before the base writer runs.
  const t_sansPoints sansPoints{*this};
  t_ImageBase::EcrireLectraFLI(p_nomFic);
}

void t_ImageBase_canvas::EcrireLectraFOR(const std::string& p_nomFic, const t_config_export& p_configExport,
                                         float p_angleMin) {
  EcrireToTypePoint(p_configExport, p_angleMin);
  const t_sansPoints sansPoints{*this};
  t_ImageBase::EcrireLectraFOR(p_nomFic);
}
