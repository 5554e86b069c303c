/*
 * Finds the anchor that an element's reference names and turns it into a position for that
 * element. placerSurAncrageReference does the search and passes the anchor to a callback, which
 * decides what to set. The other functions bring scene coordinates into the frame of the element's
 * group.
 */
#include "rig/mast/kv_placementReference.h"

#include "geometry/matrices/Transform44.h"
#include "geometry/text/TextTools.h"
#include "scene/objects/Unit_ElementRig.h"
#include "scene/elements/kv_gardeConstruction.h"

#include <algorithm>

bool placerSurAncrageReference(t_element3D& p_elt, bool& p_enPositionnement, const std::string& p_reference,
                               const std::string& p_nomAncrage,
                               const std::function<bool(const t_ancrageReference&)>& p_placer) {
  if (p_reference.empty() || p_enPositionnement || !p_elt.scene()) return false;
  t_element3D* e = p_elt.GetPremierElementDependant();
  if (!e) return false;
  // The reference may lead back to this element while it places itself.
  const t_gardeConstruction garde(p_enPositionnement);
  // Refreshed before its frame and anchors are read, so they are current. The guard comes first:
  // if this call leads back to p_elt, the test at the top answers false and the recursion ends.
  e->RecalculerSiNecessaire();
  t_ancrageReference a;
  if (!p_elt.scene()->trouve_chgt_repere_elem(e, matriceTranslation({}), a.repere)) return false;
  if (auto* rig = dynamic_cast<t_ElementRig*>(e)) {
    // An unknown anchor name is not a failure: the position stays at the origin and p_placer still
    // runs.
    if (const int i = rig->IndiceAncrageInduit(p_nomAncrage); i >= 0) {
      a.position = rig->get_AncragesInduits()[i];
      // The rotation list may be shorter than the anchor list.
      if (i < rig->get_RotAncragesInduits().Count()) a.rotation = rig->get_RotAncragesInduits()[i];
    }
  }
  return p_placer(a);
}

bool inverseRepereGroupe(t_element3D& p_elt, t_mat44& p_inverse) {
  auto* scene = dynamic_cast<t_elt3d_complexe*>(p_elt.scene());
  t_elt3d_complexe* groupe = scene ? scene->parent_element(&p_elt) : nullptr;
  t_mat44 P;
  if (!groupe || !p_elt.scene()->trouve_chgt_repere_elem(groupe, matriceTranslation({}), P)) return false;
  try {
    // Assigned only once the inversion has succeeded; a singular frame is reported as false, not
    // as an exception.
    p_inverse = inverserMat44(P);
  } catch (const EMat44NonInversible&) {
    return false;
  }
  return true;
}

t_vect3 positionDansGroupe(t_element3D& p_elt, const t_ancrageReference& p_ancrage) {
  const t_vect3 p = transformerPoint3d(p_ancrage.repere, p_ancrage.position);
  t_mat44 inverse;
  // Falling back to the scene position means a missing group never makes the placement fail,
  // unlike the mast frame, which then stays put.
  if (p_elt.positionnementGlobal() || !inverseRepereGroupe(p_elt, inverse)) return p;
  return transformerPoint3d(inverse, p);
}

bool placerPointSurAncrageReference(t_element3D& p_elt, bool& p_enPositionnement, const std::string& p_reference,
                                    const std::string& p_nomAncrage, t_vect3& p_point, t_vect3& p_position) {
  return placerSurAncrageReference(p_elt, p_enPositionnement, p_reference, p_nomAncrage,
                                   [&](const t_ancrageReference& p_ancrage) {
                                     // Both outputs are written only here, so they keep their
                                     // values when no reference is found.
                                     p_point = positionDansGroupe(p_elt, p_ancrage);
                                     p_position = p_point;
                                     return true;
                                   });
}
