#pragma once
// Internal to the panel list's readers of cutting files (panels/reader):
// the paths of a file sorted into panels, an outline each with the paths
// it holds. Not for other callers.

#include "geometry/splines/qb_bezier.h"
#include "geometry/splines/qb_liste_bezier.h"
#include "geometry/text/TextTools.h"
#include "geometry/vectors/VectorMath.h"
#include "panels/marking/qb_config_export.h"
#include "panels/marking/qb_ecriturelaize.h"
#include "panels/reader/qb_LectureNombres.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace lecture_laizes {

// How the paths are sorted into panels.
enum class t_regle { Hpgl, HpglPlume, Dxf, Points };

// A panel built aside before it enters the list.
struct t_laizeLue {
  std::unique_ptr<t_bezier> contour;
  std::unique_ptr<t_liste_bezier> decoupes = std::make_unique<t_liste_bezier>();
  std::unique_ptr<t_liste_bezier> traces = std::make_unique<t_liste_bezier>();
  std::vector<t_ecriture> ecritures;
};

// The paths and, in step with them, their layer names (empty names when
// the reader keeps none).
struct t_chemins {
  std::vector<std::unique_ptr<t_bezier>> chemins;
  std::vector<std::string> layers;

  void ajouter(t_liste_bezier& p_liste, const std::vector<std::string>& p_layers) {
    std::vector<std::unique_ptr<t_bezier>> c = p_liste.viderSansDetruire();
    for (std::size_t i = 0; i < c.size(); ++i) {
      chemins.push_back(std::move(c[i]));
      layers.push_back(i < p_layers.size() ? p_layers[i] : std::string());
    }
  }
};

// The layer (DXF) or pen (HPGL) of the internal cuts in the built-in
// export settings ("ISO gen", "DXF AAMA gen"), the traces' being "8".
inline constexpr std::string_view kCalqueDecoupes = "11";

inline bool layerHorsContour(const std::string& p_layer) {
  const std::string_view l = trimmer(p_layer);
  return l == kCalqueDecoupes || l == "8" || l == "plot";
}

// The path ends where it starts, within p_jonction.
inline bool fermeA(const t_bezier& p_chemin, float p_jonction) {
  return p_chemin.Count() > 0 && distance2d(p_chemin.GetPoint(0), p_chemin.GetPoint(1)) < p_jonction;
}

// The paths, taken from p_chemins, sorted into panels by the reader's rule,
// with the joining distance p_eps and the outline pen p_plume (-1: none):
// given to an HPGL reader, or in a point file named by our UC writer.
// p_pas: the steps the file's numbers were written in (pen and point
// files), none when they are not known. p_plumes: the paths' layers are
// the pens they were drawn with (HPGL, UC), not a point file's groups.
// p_outils: the export settings that wrote the file (HPGL, DXF), whose
// tools tell outlines, cuts and traces apart; none where the file's own
// evidence decides.
std::vector<t_laizeLue> assemblerLaizes(t_chemins& p_chemins, t_regle p_regle, float p_eps, int p_plume,
                                        const t_pasPoints* p_pas = nullptr, bool p_plumes = false,
                                        const t_config_export* p_outils = nullptr);

}  // namespace lecture_laizes
