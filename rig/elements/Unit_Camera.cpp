/*
 * Reads, writes and places a viewpoint whose eye and target may follow other elements. The record
 * is filled from one description line and written back in the same order. placerReference is the
 * step shared by the binding and the position queries: it updates the referenced element, then
 * gives its anchor in scene coordinates. lierOeil turns that point into the parent group's
 * coordinates and stores it in the record, so it has to run before the placement matrix is
 * computed. Two flags cut the recursion when elements refer to each other.
 */
#include "rig/elements/Unit_Camera.h"

#include "geometry/matrices/Transform44.h"
#include "geometry/text/TextTools.h"
#include "geometry/vectors/VectorMath.h"
#include "scene/objects/kv_objetsBase.h"
#include "scene/elements/kv_gardeConstruction.h"

#include <stdexcept>

namespace {

const t_mat44 kIdentite = matriceTranslation({});

// The token is taken off the line even when it does not read as a number, so the values after it
// keep their places.
float reelOu(std::string& p_ligne, float p_defaut) {
  int erreur = 0;
  const double v = chaineVersReel(trimmer(extraireJeton(p_ligne)), erreur, p_defaut);
  return erreur == 0 ? static_cast<float>(v) : p_defaut;
}
t_vect3 tripletLu(std::string& p_ligne) {
  // Declarators are evaluated from left to right, so x leaves the line before y, and z is taken
  // last.
  const float x = reelOu(p_ligne, 0), y = reelOu(p_ligne, 0);
  return {x, y, reelOu(p_ligne, 0)};
}
std::string nomLu(std::string& p_ligne) { return majusculesAscii(trimmer(extraireJeton(p_ligne))); }

// A name as one token of the description: its separators become blanks.
std::string jeton(std::string p_texte) {
  // A comma left in a name would shift every later value when the line is read back.
  for (char& c : p_texte)
    if (c == ',' || c == ';' || c == '\t' || c == '(' || c == ')') c = ' ';
  return p_texte;
}
std::string triplet(const t_vect3& v) {
  return reelVersChaine(v.x) + "," + reelVersChaine(v.y) + "," + reelVersChaine(v.z);
}

// The point of the frame's origin seen from inside it (inverse(R) E), or E
// when R cannot be inverted.
t_vect3 dansRepere(const t_mat44& R, const t_vect3& E) {
  try {
    return transformerPoint3d(inverserMat44(R), E);
  } catch (const EMat44NonInversible&) {
    return E;
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// Record

t_pCamera::t_pCamera(const t_pCamera& p_pElt) : t_pElt(p_pElt) { copierChamps(p_pElt); }

void t_pCamera::copie(const t_pElt& p_pElt) {
  if (&p_pElt == this) return;
  t_pElt::copie(p_pElt);
  if (const auto* c = dynamic_cast<const t_pCamera*>(&p_pElt)) copierChamps(*c);
}

// Copy construction, get_copy and copie all come through here: a field added to the record but not
// to this list is lost in copies.
void t_pCamera::copierChamps(const t_pCamera& s) {
  f_ptOeil = s.f_ptOeil;
  f_RefPtOeil = s.f_RefPtOeil;
  f_RefInternePtOeil = s.f_RefInternePtOeil;
  f_ptViseeOuDir = s.f_ptViseeOuDir;
  f_RefPtVisee = s.f_RefPtVisee;
  f_RefInternePtVisee = s.f_RefInternePtVisee;
  f_vectHaut = s.f_vectHaut;
  f_angleVision = s.f_angleVision;
  f_DirectionInsteadOfTarget = s.f_DirectionInsteadOfTarget;
  f_largeurChampOrtho = s.f_largeurChampOrtho;
}

std::unique_ptr<t_pElt> t_pCamera::get_copy() const { return std::make_unique<t_pCamera>(*this); }

// The order of these reads is the format itself and has to match the description line built in
// t_Camera::Ecrire_DansStringList.
void t_pCamera::DES_InitFromLigneDescription(std::string& p_ligne) {
  sauterParenthese(p_ligne);
  f_ptOeil = tripletLu(p_ligne);
  f_RefPtOeil = nomLu(p_ligne);
  f_RefInternePtOeil = nomLu(p_ligne);
  f_ptViseeOuDir = tripletLu(p_ligne);
  f_RefPtVisee = nomLu(p_ligne);
  f_RefInternePtVisee = nomLu(p_ligne);
  f_vectHaut = tripletLu(p_ligne);
  f_angleVision = static_cast<float>(static_cast<long double>(reelOu(p_ligne, 0)) * kPiEtendu / 180.0L);
  // Only the exact text "1" selects direction mode; another word, or none, leaves target mode.
  f_DirectionInsteadOfTarget = trimmer(extraireJeton(p_ligne)) == "1";
  f_largeurChampOrtho = reelOu(p_ligne, 10.0f);
}

// ---------------------------------------------------------------------------
// Camera

t_Camera::t_Camera(std::unique_ptr<t_pCamera> p_pCamera) : f_pCamera(std::move(p_pCamera)) {
  // The methods dereference the record unchecked, so a null one is refused before the start-up
  // call.
  if (!f_pCamera) throw std::invalid_argument("A camera needs its parameter record");
  DemarrerDepuisRecord("CAMERA");
}

// Each camera owns its own record, since the eye binding writes into it. The two recursion flags
// are not copied and start false.
t_Camera::t_Camera(const t_Camera& p_elt)
    : t_ElementRig(p_elt), f_pCamera(std::make_unique<t_pCamera>(*p_elt.f_pCamera)) {}

void t_Camera::copie(const t_element3D& p_elt) {
  if (&p_elt == this) return;
  t_ElementRig::copie(p_elt);
  // The former record is destroyed here: a pointer or reference obtained earlier from record() or
  // get_pElt() no longer holds.
  if (const auto* c = dynamic_cast<const t_Camera*>(&p_elt)) f_pCamera = std::make_unique<t_pCamera>(*c->f_pCamera);
}

std::unique_ptr<t_element3D> t_Camera::get_copy() const { return std::make_unique<t_Camera>(*this); }

void t_Camera::Ecrire_DansStringList(std::vector<std::string>& p_StringList, const std::string& p_destPath) {
  const t_pCamera& r = *f_pCamera;
  p_StringList.emplace_back("[CAMERA");
  t_element3D::Ecrire_DansStringList(p_StringList, p_destPath);
  lignesPlacement(r, p_StringList);
  // Only the last line is tested, so this has to come directly after lignesPlacement.
  if (p_StringList.back() == "code=Symetrique") p_StringList.pop_back();  // not a code of this kind
  const float degres = static_cast<float>(static_cast<long double>(r.f_angleVision) * 180.0L / kPiEtendu);
  p_StringList.push_back("description=(" + triplet(r.f_ptOeil) + "," + jeton(r.f_RefPtOeil) + "," +
                         jeton(r.f_RefInternePtOeil) + "," + triplet(r.f_ptViseeOuDir) + "," + jeton(r.f_RefPtVisee) +
                         "," + jeton(r.f_RefInternePtVisee) + "," + triplet(r.f_vectHaut) + "," +
                         reelVersChaine(degres) + "," + (r.f_DirectionInsteadOfTarget ? "1" : "0") + "," +
                         reelVersChaine(r.f_largeurChampOrtho) + ")");
  p_StringList.emplace_back("]");
}

void t_Camera::ReInitFromParams(bool p_recurse) {
  t_ElementRig::ReInitFromParams(p_recurse);
  // The binding comes before the matrix because it overwrites posi. When it fails, the matrix is
  // built from the posi already in the record.
  if (f_scene) (void)lierOeil();
  f_position = matriceRotationEuler(f_pCamera->angles, f_pCamera->posi);
}

void t_Camera::Scale(float p_facteur, t_element3D* p_elemPosFixe) {
  t_ElementRig::Scale(p_facteur, p_elemPosFixe);
  t_pCamera& r = *f_pCamera;
  // With a factor of 2, posi (1, 2, 3) becomes (2, 4, 6). For a bound eye the binding run by
  // ReInitFromParams then replaces this value with the element's place.
  if (p_elemPosFixe != this) r.posi = {r.posi.x * p_facteur, r.posi.y * p_facteur, r.posi.z * p_facteur};
  ReInitFromParams(true);
}

void t_Camera::GetRefElementDependants(std::vector<std::string>& p_liste_refs, bool) {
  // Empty names are pushed too, so that index 0 stays the eye and 1 the target, as
  // SetNomRefElementDependant and elementDependant expect.
  p_liste_refs.push_back(f_pCamera->f_RefPtOeil);
  p_liste_refs.push_back(f_pCamera->f_RefPtVisee);
}

void t_Camera::GetRefInterneElementDependants(std::vector<std::string>& p_liste_refsInternes, bool) {
  p_liste_refsInternes.push_back(f_pCamera->f_RefInternePtOeil);
  p_liste_refsInternes.push_back(f_pCamera->f_RefInternePtVisee);
}

void t_Camera::SetNomRefElementDependant(int p_index, const std::string& p_nouveauNom) {
  if (p_index == 0) f_pCamera->f_RefPtOeil = p_nouveauNom;
  else if (p_index == 1) f_pCamera->f_RefPtVisee = p_nouveauNom;
}

t_element3D* t_Camera::elementDependant(int p_index) {
  t_liste_refs_elements_3d dependants;
  GetElementDependants(dependants);
  return p_index < dependants.Count() ? dependants.lire_element(p_index) : nullptr;
}

bool t_Camera::placerReference(t_element3D* p_elt, const std::string& p_refInterne, t_mat44& p_M,
                               t_vect3& p_point) {
  // A camera bound to itself would build without end.
  if (!p_elt || !f_scene || p_elt == this) return false;
  // The update comes before the frame and the anchors are read, as a rebuild may change them.
  p_elt->RecalculerSiNecessaire();
  if (!f_scene->trouve_chgt_repere_elem(p_elt, f_scene->position(), p_M)) return false;
  t_vect3 local;
  if (auto* rig = dynamic_cast<t_ElementRig*>(p_elt)) {
    if (const int k = rig->IndiceAncrageInduitSansCasse(p_refInterne); k >= 0) local = rig->get_AncragesInduits()[k];
  }
  // With M a translation by (10, 0, 0), an anchor at (1, 2, 0) gives (11, 2, 0). An unknown anchor
  // name leaves the element's own origin.
  p_point = transformerPoint3d(p_M, local);
  return true;
}

bool t_Camera::lierOeil() {
  t_pCamera& r = *f_pCamera;
  if (r.f_RefPtOeil.empty() || f_enLiaison) return false;
  // Updating the eye's element can lead back to this camera; the flag makes the nested call return
  // at once.
  const t_gardeConstruction garde(f_enLiaison);
  t_mat44 M;
  t_vect3 E;
  if (!placerReference(elementDependant(0), r.f_RefInternePtOeil, M, E)) return false;
  auto* scene = dynamic_cast<t_elt3d_complexe*>(f_scene);
  t_elt3d_complexe* groupe = scene ? scene->parent_element(this) : nullptr;
  t_mat44 M2;
  if (!groupe || !f_scene->trouve_chgt_repere_elem(groupe, f_scene->position(), M2)) return false;
  try {
    // E is in scene coordinates but posi is relative to the parent group, hence the inverse. For a
    // group moved by (10, 0, 0), E = (12, 1, 0) is stored as (2, 1, 0). A group matrix without an
    // inverse leaves the record untouched.
    r.f_ptOeil = transformerPoint3d(inverserMat44(M2), E);
  } catch (const EMat44NonInversible&) {
    return false;
  }
  r.posi = r.f_ptOeil;
  return true;
}

t_vect3 t_Camera::GetPosOeil(t_mat44& p_repOeil) {
  p_repOeil = kIdentite;
  const t_pCamera& r = *f_pCamera;
  if (r.f_RefPtOeil.empty() || f_enLiaison) return {};
  // Filled apart from p_repOeil, which stays the identity if placing fails halfway.
  t_mat44 M;
  t_vect3 E;
  if (!placerReference(elementDependant(0), r.f_RefInternePtOeil, M, E)) return {};
  p_repOeil = M;
  return E;
}

t_vect3 t_Camera::GetPosVisee(bool& p_RefFound) {
  const t_pCamera& r = *f_pCamera;
  t_vect3 V = r.f_ptViseeOuDir;
  p_RefFound = false;
  if (!r.f_RefPtVisee.empty()) {
    V = {};
    t_mat44 M;
    t_vect3 P;
    if (placerReference(elementDependant(1), r.f_RefInternePtVisee, M, P)) {
      V = P;
      p_RefFound = true;
    }
  }
  if (r.f_DirectionInsteadOfTarget && !p_RefFound) {
    t_mat44 R;
    const t_vect3 E = GetPosOeil(R);
    // The direction is added inside the eye's frame, so the frame turns and scales it. With R a
    // quarter turn from x to y plus a move to E = (5, 0, 0), the direction (1, 0, 0) gives the
    // target (5, 1, 0).
    V = transformerPoint3d(R, dansRepere(R, E) + V);
  }
  return V;
}

t_vect3 t_Camera::GetVectHaut() {
  const t_pCamera& r = *f_pCamera;
  t_vect3 U = r.f_vectHaut;
  if (r.f_DirectionInsteadOfTarget) {
    t_mat44 R;
    const t_vect3 E = GetPosOeil(R);
    // Subtracting E leaves a vector, not a point: in the frame of the GetPosVisee example, up (0,
    // 1, 0) becomes (-1, 0, 0). It is not normalised, so a scaled frame changes its length.
    U = transformerPoint3d(R, dansRepere(R, E) + U) - E;
  }
  return U;
}

bool t_Camera::GetPosEtRefOeil(const std::string& p_ref, const std::string& p_refInterne, t_mat44& p_repOeil,
                               t_vect3& p_pos) {
  p_repOeil = kIdentite;
  p_pos = {};
  if (p_ref.empty() || !f_scene) return false;
  auto* scene = dynamic_cast<t_elt3d_complexe*>(f_scene);
  t_elt3d_complexe* groupe = scene ? scene->parent_element(this) : nullptr;
  t_element3D* e = groupe ? groupe->trouve_element(p_ref) : nullptr;
  // Reached also when the camera has no parent group, so the name is still searched in the whole
  // scene.
  if (!e) e = f_scene->trouve_element(p_ref);
  t_mat44 M;
  t_vect3 P;
  if (!placerReference(e, p_refInterne, M, P)) return false;
  p_repOeil = M;
  p_pos = P;
  return true;
}

void t_Camera::CalculerMaillage() {
  // Cameras bound to each other bring each other up to date: one build at
  // a time.
  if (f_enConstruction) return;
  const t_gardeConstruction garde(f_enConstruction);
  invalider();
  // The matrix is rebuilt only when the binding has moved posi; otherwise the one set by
  // ReInitFromParams still holds.
  if (lierOeil()) f_position = matriceRotationEuler(f_pCamera->angles, f_pCamera->posi);
  ViderAncragesInduits();
  Allouer_PointInt({0, 0, 0});
  f_maillage_Ok = true;
}
