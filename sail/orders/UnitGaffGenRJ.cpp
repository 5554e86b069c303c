/*
 * Reads a four-sided mainsail record from XML, summarises it, and supplies either its measured
 * edges or a rig drawing. f_ISBOATMEASUREMENT chooses between the last two: 0 gives edges from the
 * sail's own measurements, 1 draws the rig from the boat dimensions. Loading finds fields through
 * one table of keys.
 */
#include "sail/orders/UnitGaffGenRJ.h"

#include "geometry/vectors/VectorMath.h"
#include "sail/orders/ChampsRJ.h"
#include "sail/rigtext/BlocsDES.h"

#include <array>

namespace {

using R = t_GaffGenRJ;
using C = t_champRJ<R>;

// Each key is the exact name looked up in the document; renaming one makes values stored under the
// old name be skipped.
const std::array kCles{
    C{"COMMENT", &R::f_COMMENT},
    C{"ISBOATMEASUREMENT", &R::f_ISBOATMEASUREMENT},
    C{"ISMEASUREDSAIL", &R::f_ISMEASUREDSAIL},
    C{"B_P", &R::f_B_P},
    C{"B_E", &R::f_B_E},
    C{"B_MAXLEECH", &R::f_B_MAXLEECH},
    C{"B_CLEWMARGIN", &R::f_B_CLEWMARGIN},
    C{"B_HEADMARGIN", &R::f_B_HEADMARGIN},
    C{"B_CRANE", &R::f_B_CRANE},
    C{"B_TACKBACKSTAY", &R::f_B_TACKBACKSTAY},
    C{"B_DISTPTOTOPMAST", &R::f_B_DISTPTOTOPMAST},
    C{"S_LUFF", &R::f_S_LUFF},
    C{"S_LEECH", &R::f_S_LEECH},
    C{"S_FOOT", &R::f_S_FOOT},
    C{"S_HEAD", &R::f_S_HEAD},
    C{"M_88", &R::f_M_88},
    C{"M_78", &R::f_M_78},
    C{"M_34", &R::f_M_34},
    C{"M_12", &R::f_M_12},
    C{"M_14", &R::f_M_14},
};

}  // namespace

void t_GaffGenRJ::LoadFromNodeXML(const pugi::xml_node& p_Node) {
  // Starting from a copy also keeps the current value of fields that the document does not
  // mention.
  t_GaffGenRJ lu(*this);  // taken over only when every value converted
  parcourirInfosRJ(p_Node, [&](std::string_view nom, std::string_view data) {
    if (const auto* c = trouverChampRJ<R>(kCles, nom)) affecterChampRJ(lu, *c, data);
  });
  *this = std::move(lu);
}

void t_GaffGenRJ::SaveInfoComplementaires(std::vector<std::string>& p_dest) const {
  p_dest.clear();
  p_dest.push_back("Comment: " + f_COMMENT);
  lignesMesuresGrandVoileRJ(p_dest, f_ISBOATMEASUREMENT, f_ISMEASUREDSAIL, {f_S_LUFF, f_S_LEECH, f_S_FOOT, f_S_HEAD},
                            {f_M_88, f_M_78, f_M_34, f_M_12, f_M_14});
}

t_sailEdgesMeasurements t_GaffGenRJ::getSailEdgesMeasurements() const {
  if (f_ISBOATMEASUREMENT != 0) return aretesParDefautRJ();
  t_sailEdgesMeasurements a = aretesMesureesRJ(f_S_LUFF, f_S_LEECH, f_S_FOOT);
  // aretesMesureesRJ takes only three edges, so the head, the fourth side, is added afterwards.
  a.headLength = f_S_HEAD;
  return a;
}

void t_GaffGenRJ::SaveToDES(const std::string& p_ident, std::vector<std::string>& p_stringList) {
  if (f_ISBOATMEASUREMENT != 1) return;
  t_lignesDES& l = p_stringList;
  // The clew is found from the luff, leech and foot lengths. With P 4, E 3 and leech 5, h is 3 and
  // a is 4, so the clew lies at (-3, 0): aft is negative x.
  const float h = hauteurTriangle(f_B_P, f_B_E, f_B_MAXLEECH, f_B_P);
  const float a = catheteDES(h, f_B_MAXLEECH);
  const t_vect3 tetiere{0, f_B_P, 0};
  const t_vect3 sommet{0, f_B_P + f_B_DISTPTOTOPMAST, 0};
  ouvrirRepereDES(l, "REF_mainsail");
  ouvrirRepereDES(l, "REF_mainsail_elements");
  ancrageDES(l, "TackAnc", {0, 0, 0});
  ancrageDES(l, "HeadAnc", tetiere);
  ancrageDES(l, "Clew", {-h, f_B_P - a, 0});
  ancrageDES(l, "CraneFwd", sommet);
  ancrageDES(l, "CraneAft", {-f_B_CRANE, sommet.y, 0});
  ancrageDES(l, "BackstayAnc", {-f_B_TACKBACKSTAY, 0, 0});
  // Cables refer to anchors by name, so these names must match the anchors above.
  cableDES(l, "BACKSTAY", "255,0,255", "CraneAft", "BackstayAnc");
  cableDES(l, "CRANE", "255,0,255", "CraneFwd", "CraneAft");
  // Two closings balance the two nested frames, before the sail itself is written.
  fermerRepereDES(l);
  fermerRepereDES(l);
  trianguDES(l, p_ident,
             descriptionTrianguDES("TackAnc, HeadAnc, Clew,", {0.1f, 0, 10, 0, f_B_HEADMARGIN, f_B_CLEWMARGIN, 0, 0}));
}
