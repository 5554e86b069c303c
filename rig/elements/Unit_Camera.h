#pragma once
// A stored viewpoint of the scene (scene kind CAMERA): an eye, a target
// point or a viewing direction, an up vector, a vertical vision angle for
// perspective views and a field width for orthographic ones. The eye and
// the target may each be bound to a named element, or to a named anchor of
// a rig element, and then follow it. The camera has no body: its mesh is
// one interior point at its own origin.
//
// Angles are radians here, degrees in the scene description.

#include "geometry/vectors/Kv_decla.h"
#include "scene/elements/kv_compiDecla.h"
#include "scene/objects/Unit_ElementRig.h"

#include <memory>
#include <string>
#include <vector>

// CAMERA: DESCRIPTION=(eye x, y, z, EYE ELEMENT, EYE ANCHOR, target x, y, z,
// TARGET ELEMENT, TARGET ANCHOR, up x, y, z, vision angle in degrees,
// direction flag, orthographic field width); the other keys are the common
// ones.
class t_pCamera : public t_pElt {
 public:
  t_pCamera() = default;
  t_pCamera(const t_pCamera& p_pElt);
  void copie(const t_pElt& p_pElt) override;
  std::unique_ptr<t_pElt> get_copy() const override;
  // The values in the written order; names upper-cased, numbers that do not
  // read 0, but a field width that does not read 10.
  void DES_InitFromLigneDescription(std::string& p_ligne) override;

  t_vect3 f_ptOeil;                 // overwritten by the eye binding
  std::string f_RefPtOeil;          // upper case
  std::string f_RefInternePtOeil;   // upper case
  t_vect3 f_ptViseeOuDir;           // target, or direction from the eye
  std::string f_RefPtVisee;         // upper case
  std::string f_RefInternePtVisee;  // upper case
  t_vect3 f_vectHaut{0, 1, 0};
  float f_angleVision = 0.87266463f;  // 50 degrees
  bool f_DirectionInsteadOfTarget = false;
  float f_largeurChampOrtho = 10.0f;

 private:
  void copierChamps(const t_pCamera& p_source);
};

class t_Camera : public t_ElementRig {
 public:
  // Takes the record (not null: std::invalid_argument) and applies it.
  explicit t_Camera(std::unique_ptr<t_pCamera> p_pCamera);
  t_Camera(const t_Camera& p_elt);

  t_pCamera& record() { return *f_pCamera; }
  const t_pCamera& record() const { return *f_pCamera; }

  void copie(const t_element3D& p_elt) override;
  t_pElt* get_pElt() override { return f_pCamera.get(); }
  std::unique_ptr<t_element3D> get_copy() const override;
  // "[CAMERA", the common lines, placement, at most one code line (never
  // "code=Symetrique"), "description=(", "]".
  void Ecrire_DansStringList(std::vector<std::string>& p_StringList, const std::string& p_destPath) override;
  // The record's values, the eye binding (within a scene), the placement.
  void ReInitFromParams(bool p_recurse) override;
  // The position times p_facteur unless this camera is p_elemPosFixe; the
  // eye, target, up vector and field width keep their values.
  void Scale(float p_facteur, t_element3D* p_elemPosFixe) override;
  // The eye's element, then the target's.
  void GetRefElementDependants(std::vector<std::string>& p_liste_refs, bool p_recurse) override;
  void GetRefInterneElementDependants(std::vector<std::string>& p_liste_refsInternes, bool p_recurse) override;
  // 0 renames the eye's element, 1 the target's; other indexes nothing.
  void SetNomRefElementDependant(int p_index, const std::string& p_nouveauNom) override;
  // One interior point at the origin, after the eye binding.
  void CalculerMaillage() override;

  // The eye in scene coordinates and the frame it is given in: the bound
  // element's frame change applied to its anchor; the origin and the
  // identity when the eye is not bound or its element cannot be placed.
  t_vect3 GetPosOeil(t_mat44& p_repOeil);
  // The target: the bound element's anchor in scene coordinates
  // (p_RefFound then true), else f_ptViseeOuDir; in direction mode without
  // a found target, the eye plus that direction taken in the eye's frame.
  t_vect3 GetPosVisee(bool& p_RefFound);
  // The up vector, turned into the eye's frame in direction mode.
  t_vect3 GetVectHaut();
  // Any named element (its parent group searched first, then the scene)
  // and anchor: its point and frame in scene coordinates; false, origin and
  // identity, when it is not found or cannot be placed.
  bool GetPosEtRefOeil(const std::string& p_ref, const std::string& p_refInterne, t_mat44& p_repOeil,
                       t_vect3& p_pos);

 private:
  // The element's frame change M (the scene's placement included) and its
  // anchor of that name (the origin without one); false when it cannot be
  // placed. The element is brought up to date first, never this camera.
  bool placerReference(t_element3D* p_elt, const std::string& p_refInterne, t_mat44& p_M, t_vect3& p_point);
  // The dependant element at p_index (0 eye, 1 target), or null.
  t_element3D* elementDependant(int p_index);
  bool lierOeil();

  std::unique_ptr<t_pCamera> f_pCamera;
  bool f_enLiaison = false;
  bool f_enConstruction = false;
};
