/*
 * Stands a group of scene elements on a point of another element, and reads, copies and writes
 * that link as a description. The record keeps the two names and the orientation flag; the frame
 * owns it and derives its translation, and with the flag its rotation, from it. ReInitFromParams
 * lets the base frame place itself first, then PositionnerSurReference overrides that result when
 * the reference is found. invalider and Recalculer both lead back to ReInitFromParams without
 * recursion.
 */
#include "rig/mast/Unit_RepereMat.h"

#include "rig/mast/kv_placementReference.h"

#include "geometry/matrices/Transform44.h"
#include "geometry/text/TextTools.h"
#include "scene/objects/Unit_ElementRig.h"

#include <algorithm>
#include <stdexcept>

// ---------------------------------------------------------------------------
// Record

t_pRepere_Mat::t_pRepere_Mat(const t_pRepere_Mat& p_pElt) : t_pElt(p_pElt) { copie(p_pElt); }

void t_pRepere_Mat::copie(const t_pElt& p_pElt) {
  if (&p_pElt == this) return;
  t_pElt::copie(p_pElt);
  // A record of another kind has only the base part to give; the fields below then keep their
  // values.
  if (const auto* r = dynamic_cast<const t_pRepere_Mat*>(&p_pElt)) {
    f_pt1 = r->f_pt1;
    f_RefPt1 = r->f_RefPt1;
    f_RefInternePt1 = r->f_RefInternePt1;
    f_UseRefOrientation = r->f_UseRefOrientation;
  }
}

std::unique_ptr<t_pElt> t_pRepere_Mat::get_copy() const { return std::make_unique<t_pRepere_Mat>(*this); }

void t_pRepere_Mat::DES_InitFromLigneDescription(std::string& p_ligne) {
  sauterParenthese(p_ligne);
  f_RefPt1 = majusculesAscii(extraireJeton(p_ligne));
  f_RefInternePt1 = majusculesAscii(extraireJeton(p_ligne));
  // Trimmed first, so a "1" with spaces around it still sets the flag, while "true" or "01" leaves
  // it false.
  f_UseRefOrientation = trimmer(extraireJeton(p_ligne)) == "1";
}

// ---------------------------------------------------------------------------
// Frame

t_repere_mat::t_repere_mat(std::unique_ptr<t_pRepere_Mat> p_pRepere) : f_pRepere_Mat(std::move(p_pRepere)) {
  // The other methods dereference the record without a test, so a null one has to stop here,
  // before the base start-up uses it.
  if (!f_pRepere_Mat) throw std::invalid_argument("A mast frame needs its parameter record");
  DemarrerDepuisRecord("REPEREMAT", false);
}

// The copy gets a record of its own, so editing one frame leaves the other alone.
// f_enPositionnement is not copied and starts false, even if the source is placing itself.
t_repere_mat::t_repere_mat(const t_repere_mat& p_elt)
    : t_repere_cplx(p_elt), f_pRepere_Mat(std::make_unique<t_pRepere_Mat>(*p_elt.f_pRepere_Mat)) {}

void t_repere_mat::copie(const t_element3D& p_elt) {
  if (&p_elt == this) return;
  t_repere_cplx::copie(p_elt);
  if (const auto* r = dynamic_cast<const t_repere_mat*>(&p_elt)) {
    // This replaces the record object: a reference or pointer taken earlier from record() or
    // get_pElt() is dangling afterwards.
    f_pRepere_Mat = std::make_unique<t_pRepere_Mat>(*r->f_pRepere_Mat);
  }
}

std::unique_ptr<t_element3D> t_repere_mat::get_copy() const { return std::make_unique<t_repere_mat>(*this); }

void t_repere_mat::ReInitFromParams(bool p_recurse) {
  t_repere_cplx::ReInitFromParams(p_recurse);
  // PositionnerSurReference changes only the rotation and translation, so the matrix is rebuilt
  // from them here. If it answers false, the base frame's matrix stands.
  if (!f_pRepere_Mat->f_RefPt1.empty() && f_scene && PositionnerSurReference()) {
    f_position = matriceRotationEuler(f_rotation, f_translation);
  }
}

// The frame places itself again once its children are done.
void t_repere_mat::invalider() {
  invaliderPuis([this] { ReInitFromParams(false); });
}

void t_repere_mat::Recalculer() {
  RecalculerPuis([this] { ReInitFromParams(false); });
}

void t_repere_mat::GetRefElementDependants(std::vector<std::string>& p_liste_refs, bool p_recurse) {
  // Pushed even when empty, so this frame's own reference is the first entry the call adds, the
  // index 0 of SetNomRefElementDependant.
  p_liste_refs.push_back(f_pRepere_Mat->f_RefPt1);
  t_repere_cplx::GetRefElementDependants(p_liste_refs, p_recurse);
}

void t_repere_mat::GetRefInterneElementDependants(std::vector<std::string>& p_liste_refsInternes, bool p_recurse) {
  p_liste_refsInternes.push_back(f_pRepere_Mat->f_RefInternePt1);
  t_repere_cplx::GetRefInterneElementDependants(p_liste_refsInternes, p_recurse);
}

void t_repere_mat::SetNomRefElementDependant(int p_index, const std::string& p_nouveauNom) {
  // The name is stored as given, without upper-casing, and the frame moves only at its next
  // ReInitFromParams.
  if (p_index == 0) f_pRepere_Mat->f_RefPt1 = p_nouveauNom;
}

void t_repere_mat::Ecrire_DebutDansStringList(std::vector<std::string>& p_StringList, const std::string& /*p_destPath*/) {
  p_StringList.emplace_back("{REPEREMAT");
}

void t_repere_mat::Ecrire_ContenuDansStringList(std::vector<std::string>& p_StringList, const std::string& p_destPath) {
  t_repere_cplx::Ecrire_ContenuDansStringList(p_StringList, p_destPath);
  const t_pRepere_Mat& r = *f_pRepere_Mat;
  p_StringList.push_back("description=(" + r.f_RefPt1 + "," + r.f_RefInternePt1 + "," +
                         (r.f_UseRefOrientation ? "1" : "0") + ")");
}

bool t_repere_mat::PositionnerSurReference() {
  const t_pRepere_Mat& r = *f_pRepere_Mat;
  return placerSurAncrageReference(*this, f_enPositionnement, r.f_RefPt1, r.f_RefInternePt1,
                                   [&](const t_ancrageReference& p_ancrage) {
                                     t_mat44 Pinv;
                                     // Tested before anything is assigned, so a failure leaves
                                     // translation and rotation as they were.
                                     if (!inverseRepereGroupe(*this, Pinv)) return false;
                                     const t_mat44 R =
                                         produitMat44(p_ancrage.repere, matriceRotation3Angles(p_ancrage.rotation));
                                     // Anchor to scene, then scene to group. With a group shifted
                                     // by (10,0,0) and an anchor at (12,3,0) in the scene, the
                                     // translation becomes (2,3,0).
                                     f_translation =
                                         transformerPoint3d(Pinv, transformerPoint3d(p_ancrage.repere, p_ancrage.position));
                                     if (r.f_UseRefOrientation) f_rotation = anglesEulerDepuisMat44(produitMat44(Pinv, R));
                                     return true;
                                   });
}
