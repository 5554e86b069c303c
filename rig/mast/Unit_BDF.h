#pragma once
// The spreader (scene kind BDF): two mirrored arms, each a tube tapering
// from an elliptic root section to an elliptic tip section, placed on an
// anchor of another element. Anchors: "Anc_0" and "Anc_1" at the arm tips,
// "Anc_C" at the centre. Arm 0 runs along +z, arm 1 along -z.

#include "geometry/vectors/Kv_decla.h"
#include "scene/elements/kv_compiDecla.h"
#include "scene/objects/Unit_ElementRig.h"

#include <memory>
#include <string>
#include <vector>

// DESCRIPTION=(Longueur, base x, y, tip x, y, Npoints, Ecartement, turns x,
// y, z in degrees, element, anchor, attachment mode, deformation mode,
// excluded flag, orientation flag).
class t_pBdf : public t_pElt {
 public:
  t_pBdf() = default;
  t_pBdf(const t_pBdf& p_pElt);
  void copie(const t_pElt& p_pElt) override;
  std::unique_ptr<t_pElt> get_copy() const override;
  void DES_InitFromLigneDescription(std::string& p_ligne) override;
  // The nodes and facets of the spreader's mesh.
  std::int64_t borneMaillage() const;

  float Longueur = 1.0f;
  t_vect2 SectionBase;
  t_vect2 SectionSommet;
  // Points per ring as read, at most kMaxPointsBdf (a description asking
  // more is refused at its line); rings are built with at least 3.
  std::int32_t Npoints = 8;
  float Ecartement = 0.0f;
  t_vect3 DecalageAngulaire;  // radians
  std::int32_t f_StructureAttachmentMode = 0;
  std::int32_t f_StructureDeformationMode = 0;
  bool f_ExcludedFromTrimmingPreProcess = false;
  t_vect3 f_pt1;
  std::string f_RefPt1;
  std::string f_RefInternePt1;
  bool f_UseRefOrientation = false;
};

constexpr std::int32_t kMaxPointsBdf = 10000;

class t_Bdf : public t_ElementRig {
 public:
  // Takes the record (not null: std::invalid_argument) and applies it.
  explicit t_Bdf(std::unique_ptr<t_pBdf> p_pBdf);
  t_Bdf(const t_Bdf& p_elt);

  t_pBdf& record() { return *f_pBdf; }

  void copie(const t_element3D& p_elt) override;
  t_pElt* get_pElt() override { return f_pBdf.get(); }
  std::unique_ptr<t_element3D> get_copy() const override;
  void Ecrire_DansStringList(std::vector<std::string>& p_StringList, const std::string& p_destPath) override;
  void ReInitFromParams(bool p_recurse) override;
  // Length, sections, spacing, and the position unless fixed, times the factor.
  void Scale(float p_facteur, t_element3D* p_elemPosFixe) override;
  // Two beams, or in the beam model with attachment mode 1 two pairs of
  // cables, in the one pass its flag names.
  void CompleterListeElementCSTFile(const t_mat44& p_repere, t_suiviCST* p_suiviCST,
                                    t_elt3d_complexe* p_CurrentListeObj, bool p_forTrimmingPreProcess) override;
  void GetRefElementDependants(std::vector<std::string>& p_liste_refs, bool p_recurse) override;
  void GetRefInterneElementDependants(std::vector<std::string>& p_liste_refsInternes, bool p_recurse) override;
  void SetNomRefElementDependant(int p_index, const std::string& p_nouveauNom) override;
  // Two zones of two lines when developed.
  t_infosZones GetInfosZones() override { return {2, 2}; }
  void CalculerMaillage() override;

  // Stands the spreader on the reference anchor (and its rotation with the
  // flag); false when there is none.
  bool PositionnerSurReference();
  // A point of arm p_bras (0 or 1) in the spreader's frame.
  t_vect3 TransformerPointBras(const t_vect3& p_point, int p_bras) const;

 private:
  std::unique_ptr<t_pBdf> f_pBdf;
  bool f_enPositionnement = false;
};
