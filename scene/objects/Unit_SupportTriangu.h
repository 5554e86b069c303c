#pragma once
// A simple mast and foretriangle for when no detailed mast is modelled
// (scene kind GEOCOMBINATION): from a few rig dimensions it builds the
// mast's outlines in the centre plane, seven named anchors and, on
// request, a tube mesh of the mast.
//
// Frame: x fore and aft (forward positive, the genoa tack at the origin,
// the mast at x = -J), y up (the deck at y = 0), z athwartships.

#include "geometry/vectors/Kv_decla.h"
#include "geometry/polylines/kv_polygones2d.h"
#include "scene/objects/Unit_ElementRig.h"
#include "scene/elements/kv_compiDecla.h"
#include "scene/objects/kv_objetsBase.h"

#include <memory>
#include <string>
#include <vector>

// The rig dimensions.
struct t_cotesSupportTriangu {
  float quete = 0.08726646f;  // mast rake, radians; positive leans aft
  float J = 1.7f;             // genoa tack to mast axis
  float BAS = 1.0f;           // below the hoist: the mast axis ends at P + BAS
  bool MatPresent = true;     // build the tube mesh
  float diamBasMat = 0.1f;
  float diamHautMat = 0.08f;
  float P = 10.0f;            // hoist
  float vaCintreMat = 0.01f;  // bend depth of the mast's parabola
  float poCintreMat = 0.55f;  // where the bend is deepest, a fraction
  friend bool operator==(const t_cotesSupportTriangu&, const t_cotesSupportTriangu&) = default;
};

// GEOCOMBINATION: DESCRIPTION=(quete, J, BAS, mast 1/0, diamBasMat,
// diamHautMat, P, vaCintreMat, poCintreMat).
class t_pSupportTriangu : public t_pElt {
 public:
  t_pSupportTriangu() = default;
  t_pSupportTriangu(const t_pSupportTriangu& p_pElt);
  void copie(const t_pElt& p_pElt) override;
  std::unique_ptr<t_pElt> get_copy() const override;
  // Values missing from the line read 0 (the mast then absent).
  void DES_InitFromLigneDescription(std::string& p_ligne) override;
  // The nodes and facets of the mast the mesh draws (none without it).
  std::int64_t borneMaillage() const;

  t_cotesSupportTriangu cotes;
};

// The nodes and facets of a support's mesh with its mast, the most it draws.
std::int64_t maillageSupportTrianguMax();

// Anchors: "GenoaTack", "MastFoot", "MastFootFront", "MastFootBack",
// "MastHead", "MastHeadFront", "MastHeadBack".
class t_SupportTriangu : public t_elementAvecRecord<t_pSupportTriangu, t_ElementRig> {
 public:
  explicit t_SupportTriangu(std::unique_ptr<t_pSupportTriangu> p_pSupportTriangu);
  t_SupportTriangu(const t_SupportTriangu& p_elt) = default;

  std::unique_ptr<t_element3D> get_copy() const override;
  void Ecrire_DansStringList(std::vector<std::string>& p_StringList, const std::string& p_destPath) override;
  // J, BAS, P and both diameters times p_facteur (the rake and the bend
  // ratios kept), the position too unless this is p_elemPosFixe.
  void Scale(float p_facteur, t_element3D* p_elemPosFixe) override;
  // The outlines (30 points each, deck to top), the anchors and, with
  // MatPresent, 30 rings of 37 nodes, 37 lines along the mast with facets
  // between them, and a deck line from the tack to (-2J, 0, 0).
  void CalculerMaillage() override;

  // Each rebuilds the whole geometry first, every time; the caller keeps
  // its own copy.
  t_polygone_2d get_polygoneAvantMat();
  t_polygone_2d get_polygoneArriereMat();
  t_polygone_2d get_polygoneAvantMatProlongeEnHaut();

 private:
  t_polygone_2d f_polygoneAvantMat;
  t_polygone_2d f_polygoneAvantMatProlongeEnHaut;  // nothing fills it
  t_polygone_2d f_polygoneArriereMat;
};
