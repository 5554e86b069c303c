#pragma once
// The rigid wing (scene kind WING): parts (main element, flaps) given by
// cross-sections at span levels, lofted along a parabolic bend curve into
// stacks of 72-point contours joined by triangle strips. Anchors "Anc_0"
// (foot), "Anc_1" (head) and named points in section coordinates; the
// position may be bound to an anchor of another element; a picture may be
// mapped on the plan shape as texture.
//
// Local frame: the span runs up y from the first level, the bend bows
// toward +x; after the build the foot of the span is the origin.

#include "geometry/curves/kv_CourbeParabole.h"
#include "rig/bodies/PictureTexture.h"
#include "rig/bodies/Unit_Wing.h"
#include "rig/mast/kv_cintreEspar.h"
#include "scene/elements/kv_compiDecla.h"
#include "scene/objects/Unit_ElementRig.h"

#include <memory>
#include <string>
#include <vector>

// WING: CINTRE=(va %, po %), SECTIONS=(h)..., SECTIONSCUSTOM=(section)...,
// ANCRAGESINDUITS=(NAME, x, y, z)..., TAILLEANCRAGESINDUITS, DESCRIPTION.
// List keys go on in the next line after a "/"; a key's first line empties
// its list.
class t_pWing : public t_pElt {
 public:
  t_pWing();
  t_pWing(const t_pWing& p_pElt);
  void copie(const t_pElt& p_pElt) override;
  std::unique_ptr<t_pElt> get_copy() const override;
  // The values in the writer's order; the picture name keeps no folder.
  void DES_InitFromLigneDescription(std::string& p_ligne) override;
  bool LireParamValueFromLigneFichierDES(t_parametre p_param, std::string& p_ligne, bool& p_suiteSaisie) override;
  // Every field of this kind, not the common ones.
  void TransfererFrom(const t_pWing& p_source);
  // The nodes and facets of the wing's mesh.
  std::int64_t borneMaillage() const;

  t_WingSectionList f_sections;
  float f_vaCintre = 0.0f;
  float f_poCintre = 0.0f;
  float diago = 0.01f;
  std::vector<t_vect3> listePoints;    // x, y in section coordinates, z the span height
  std::vector<std::string> listeNoms;  // upper case
  bool f_SpecificLowerConnection = false;
  bool f_SpecificUpperConnection = false;
  t_vect3 f_LowerConnection;
  t_vect3 f_UpperConnection;
  std::string f_SpecificLowerConnectionRef;
  std::string f_SpecificUpperConnectionRef;
  t_vect3 f_pt1;
  std::string f_RefPt1;
  std::string f_RefInternePt1;
  bool SmoothSections = true;
  t_polygone_2d CadreMappedOnPicture;
  std::string PictureFilename;
  std::string chemin;
  bool PictureChanged = true;

 private:
  bool f_suiteSections = false;
  bool f_suiteAncrages = false;
  bool f_suiteCustom = false;
};

class t_Wing : public t_ElementRig, public t_cintreConnexions {
 public:
  // Takes the record (not null: std::invalid_argument) and applies it.
  explicit t_Wing(std::unique_ptr<t_pWing> p_pWing);
  t_Wing(const t_Wing& p_elt);

  t_pWing& record() { return *f_pWing; }
  const std::vector<t_polygone_2d>& polySectionsProjetees() const { return f_listePolySectionProjete; }

  void copie(const t_element3D& p_elt) override;
  t_pElt* get_pElt() override { return f_pWing.get(); }
  std::unique_ptr<t_element3D> get_copy() const override;
  void Ecrire_DansStringList(std::vector<std::string>& p_StringList, const std::string& p_destPath) override;
  void ReInitFromParams(bool p_recurse) override;
  void Scale(float p_facteur, t_element3D* p_elemPosFixe) override;
  void GetRefElementDependants(std::vector<std::string>& p_liste_refs, bool p_recurse) override;
  void GetRefInterneElementDependants(std::vector<std::string>& p_liste_refsInternes, bool p_recurse) override;
  void SetNomRefElementDependant(int p_index, const std::string& p_nouveauNom) override;
  bool HasTexture() override { return !f_pWing->PictureFilename.empty(); }
  std::istream* GetStreamTexture() override { return f_texture.flux(); }
  const std::string& TextureBytes() const { return f_texture.octets(); }
  void CalculerMaillage() override;

  // Bend-curve parameter at developed length s, in [0, 1].
  float ParametreCintreALongueur(float p_s) const;

 private:
  void construireCintre();
  bool PositionnerSurReference();
  void placerAncrage(const t_vect3& p_point, float p_L, t_vect3& p_position, t_vect3& p_rotation) const;
  void chargerTexture();

  std::unique_ptr<t_pWing> f_pWing;
  t_imageTexture f_texture;
  std::vector<t_polygone_2d> f_listePolySectionProjete;
  bool f_enConstruction = false;
  bool f_enPositionnement = false;
};
