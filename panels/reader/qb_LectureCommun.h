#pragma once
// Internal to the panel list's readers of cutting files (panels/reader):
// what the parsers of the formats share. Not for other callers.

#include "geometry/vectors/Kv_decla.h"
#include "panels/dxf/qb_dxf.h"
#include "panels/list/qb_ListeLaizes.h"
#include "panels/reader/qb_LectureAssemblage.h"
#include "panels/reader/qb_LectureNombres.h"

#include <istream>
#include <string>
#include <vector>

namespace lecture_laizes {

// The panels read enter the list: the first one's curves replaced, the
// others appended. Gives back the panels read, in order.
std::vector<t_ImageBase_canvas*> poser(t_ListeImageBaseCanvas& p_liste, std::vector<t_laizeLue> p_lues);

// The lines of a text stream without their ends.
std::vector<std::string> lignes(std::istream& p_flux);

// The whole text of a stream, line ends and all.
std::string texteEntier(std::istream& p_flux);

// A stroke of the file, as a line entity on its layer.
inline t_element_dxf trait(const t_vect2& p_de, const t_vect2& p_a, const std::string& p_layer, bool p_apresLevee = false) {
  t_element_dxf e;
  e.fonction = t_fonction::F_LINE;
  e.layer = p_layer;
  e.pt1 = p_de;
  e.pt2 = p_a;
  e.apresLevee = p_apresLevee;
  return e;
}

// The strokes of a point format joined and sorted.
void poserTraits(t_ListeImageBaseCanvas& p_liste, t_liste_dxf& p_traits, t_pasPoints& p_pas);

}  // namespace lecture_laizes
