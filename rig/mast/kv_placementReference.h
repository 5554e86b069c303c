#pragma once
// Placing an element on an anchor of another: the mast, the wing, the
// spreader and the mast frame all stand on the anchor their reference names.

#include "geometry/vectors/Kv_decla.h"
#include "scene/elements/kv_Elements_3D.h"

#include <functional>
#include <string>

// The anchor an element stands on, as its reference element gives it.
struct t_ancrageReference {
  t_mat44 repere;    // the reference element's frame in the scene
  t_vect3 position;  // the anchor in that frame; the origin when no anchor has the name
  t_vect3 rotation;  // the anchor's rotation angles; zero when it has none
};

// Finds the anchor p_nomAncrage (case folded) of p_elt's reference element
// and hands it to p_placer, whose answer is returned. While it runs,
// p_enPositionnement is held: a reference that leads back to p_elt finds it
// already placing itself. False without a reference name, a reference
// element, a scene or a frame for the reference, or while p_elt is already
// placing itself.
bool placerSurAncrageReference(t_element3D& p_elt, bool& p_enPositionnement, const std::string& p_reference,
                               const std::string& p_nomAncrage,
                               const std::function<bool(const t_ancrageReference&)>& p_placer);

// The inverse of the frame of the group that holds p_elt in its scene, into
// p_inverse; false (p_inverse untouched) when there is no such group, it has
// no frame, or the frame has no inverse.
bool inverseRepereGroupe(t_element3D& p_elt, t_mat44& p_inverse);

// The anchor's position in the scene, brought into the frame of p_elt's
// group unless p_elt's coordinates are global (or the group frame has no
// inverse).
t_vect3 positionDansGroupe(t_element3D& p_elt, const t_ancrageReference& p_ancrage);

// The placement of the mast and the wing: the anchor, brought into the
// element's group, becomes both p_point (the reference point kept) and
// p_position. What placerSurAncrageReference answers.
bool placerPointSurAncrageReference(t_element3D& p_elt, bool& p_enPositionnement, const std::string& p_reference,
                                    const std::string& p_nomAncrage, t_vect3& p_point, t_vect3& p_position);
