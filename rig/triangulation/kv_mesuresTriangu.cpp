/*
 * Shared work of the sail kinds that derive their corners from measurements: text items, the
 * common record and the computation around each kind's own points. calculer_triangulation asks the
 * kind for its points, replaces values that are not finite, converts older head angles, adds the
 * peak and stores the two triangles. invalider and EndUpdate start that cycle again after a
 * change. The kind supplies its points, description items, error message and field table through
 * virtual methods, and must call initialiser before mesures() is used.
 */
#include "rig/triangulation/kv_mesuresTriangu.h"

#include "rig/triangulation/PlanTriangu.h"
#include "rig/triangulation/kv_cordesTriangu.h"

#include "geometry/matrices/Transform44.h"
#include "geometry/text/TextTools.h"
#include "geometry/vectors/PlacementCoin.h"
#include "geometry/vectors/VectorMath.h"
#include "platform/system/Dialogs.h"
#include "scene/objects/Unit_SupportTriangu.h"
#include "scene/objects/kv_objetsBase.h"

#include <cmath>
#include <numbers>
#include <stdexcept>

using namespace triangu;

std::string itemReel(float x) { return reelVersChaine(x); }
// The inverse of lireItemDegres, so an angle held in radians goes out in degrees and comes back in
// radians.
std::string itemDegres(float radians) { return reelVersChaine(radians / kDegre); }
std::string itemEntier(std::int32_t n) { return entierVersChaine(n); }

// Separators go only between items, so "a" and "b" give "a,b"; an empty list gives an empty text.
std::string joindreItems(const std::vector<std::string>& p_items) {
  std::string texte;
  for (std::size_t i = 0; i < p_items.size(); ++i) {
    if (i > 0) texte += ",";
    texte += p_items[i];
  }
  return texte;
}

float lireItemReel(std::string& p_ligne) { return lireReelApresEgal(p_ligne, 0.0f); }
float lireItemDegres(std::string& p_ligne) { return lireReelApresEgal(p_ligne, 0.0f) * kDegre; }
// The text holds a percentage and memory a fraction: 25 is read as 0.25.
float lireItemPourcentage(std::string& p_ligne) { return lireReelApresEgal(p_ligne, 0.0f) / 100; }
std::int32_t lireItemEntier(std::string& p_ligne) { return lireEntierApresEgalTrim(p_ligne, false); }
std::string lireItemTexte(std::string& p_ligne) { return majusculesAscii(extraireJeton(p_ligne)); }

bool pointFini(const t_vect3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool pointFini(const t_vect2& v) { return std::isfinite(v.x) && std::isfinite(v.y); }

// One bad coordinate resets the whole point, so no finite coordinate survives beside a replaced
// one.
bool origineSiNonFini(t_vect3& v) {
  if (pointFini(v)) return false;
  v = {};
  return true;
}

bool origineSiNonFini(t_vect2& v) {
  if (pointFini(v)) return false;
  v = {};
  return true;
}

// ---------------------------------------------------------------------------
// Record

t_ptri_mesures::t_ptri_mesures() { nom = "NewGenoaGeometry"; }

t_ptri_mesures::t_ptri_mesures(const t_ptri_mesures& p_pElt) : t_pElt(p_pElt) { copie(p_pElt); }

// Fields added to the record have to be listed here, since the copy constructor relies on this
// method too. A source that is not a measurement record passes on only the base part.
void t_ptri_mesures::copie(const t_pElt& p_pElt) {
  if (&p_pElt == this) return;
  t_pElt::copie(p_pElt);
  const auto* r = dynamic_cast<const t_ptri_mesures*>(&p_pElt);
  if (!r) return;
  f_longueur_corne = r->f_longueur_corne;
  f_angle_corne = r->f_angle_corne;
  f_twist_corne = r->f_twist_corne;
  f_LuffTapeOffset = r->f_LuffTapeOffset;
  f_ModeCalculCorne = r->f_ModeCalculCorne;
}

// ---------------------------------------------------------------------------
// Element

t_tri_mesures::t_tri_mesures(const t_tri_mesures& p_elt) : t_triangulation(p_elt) { f_positionnementGlobal = false; }

// p_code should equal what codeType() returns: f_genre is named from the first, the written
// keyword from the second. Nothing is computed here.
void t_tri_mesures::initialiser(std::unique_ptr<t_ptri_mesures> p_pTri, std::uint8_t p_code) {
  if (!p_pTri) throw std::invalid_argument("A measurement geometry needs its parameter record");
  f_pTri = std::move(p_pTri);
  f_positionnementGlobal = false;
  f_centre_local = {};
  f_rayon_Englobant = 0.0f;
  f_genre = GetNomTypeElement(p_code);
  f_NomTypeTriangulation = "Genoa geometry";
}

void t_tri_mesures::copie(const t_element3D& p_elt) {
  t_triangulation::copie(p_elt);
  // The base copy may bring over a set flag, but the nodes of these kinds are in local
  // coordinates.
  f_positionnementGlobal = false;
}

// The layout is common to the kinds; only the keyword's code and the description items come from
// virtual calls.
void t_tri_mesures::Ecrire_DansStringList(std::vector<std::string>& p_StringList, const std::string& p_destPath) {
  p_StringList.push_back("[" + GetNomTypeElement(codeType()));
  t_element3D::Ecrire_DansStringList(p_StringList, p_destPath);
  lignesPlacement(mesures(), p_StringList);
  p_StringList.push_back("description=(" + itemsDescription() + ")");
  p_StringList.emplace_back("]");
}

void t_tri_mesures::Ecrire_DansfichierDes(std::ostream& p_fichier) {
  std::vector<std::string> lignes;
  Ecrire_DansStringList(lignes, "");
  EcrireLignesFichierDes(p_fichier, lignes);
}

void t_tri_mesures::invalider() {
  t_triangulation::invalider();
  // Skipped inside an update bracket, where several fields may be half changed; EndUpdate then
  // calls invalider for all of them.
  if (!get_IsInUpdate()) ReInitFromParams(false);
}

void t_tri_mesures::EndUpdate() {
  t_triangulation::EndUpdate();
  invalider();
}

// Unlike the record, which changes only on success, the corners are stored in both cases, and
// f_valide tells which one it was.
void t_tri_mesures::calculer_triangulation() {
  if (f_calcul_ok) return;
  t_ptri_mesures& r = mesures();
  t_coinsMesures c = calculerPoints();
  // A kind's point that is not finite fails the computation even where the
  // corners came out finite.
  bool erreur = remettreNonFinisAOrigine();
  // remettreNonFinisAOrigine has already run on its own line, so its resets happen whatever these
  // tests give. The corners in c are a separate copy and need their own check.
  erreur = erreur || !pointFini(c.amure) || !pointFini(c.drisse) || !pointFini(c.ecoute) ||
                !pointFini(c.ancrageAmure) || !pointFini(c.ancrageDrisse) || !pointFini(c.ancrageEcoute);
  t_vect3 corne{};
  if (!erreur) try {
    float angle = r.f_angle_corne;
    float twist = r.f_twist_corne;
    int mode = r.f_ModeCalculCorne;
    // The older angles are converted in locals, on the edge or not as the kind decides. Any mode
    // other than 0 goes unchanged to DecalerPointCoin.
    if (mode == 0) {
      if (conversionSurArete()) {
        DecalerEtMesurerCoinSurArete(c.amure, c.drisse, c.ecoute, r.f_longueur_corne, angle, twist, angle, twist);
      } else {
        DecalerEtMesurerCoin(c.amure, c.drisse, c.ecoute, r.f_longueur_corne, angle, twist, angle, twist);
      }
      mode = 1;
    }
    corne = DecalerPointCoin(c.amure, c.drisse, c.ecoute, r.f_longueur_corne, angle, twist, mode);
    erreur = !pointFini(corne) || !std::isfinite(angle) || !std::isfinite(twist);
    // After a failure the mode and angles stay as they were, so an older record is converted from
    // its original values at the next attempt.
    if (!erreur) {
      // The record is rewritten once, in the current convention.
      r.f_angle_corne = angle;
      r.f_twist_corne = twist;
      r.f_ModeCalculCorne = mode;
    }
  } catch (const std::invalid_argument&) {
    erreur = true;  // a corner measured on points that are not finite
  }
  if (erreur) {
    // Only points that are not finite are replaced; the others keep their computed place. A peak
    // that was never reached is already at the origin.
    for (t_vect3* p : {&c.amure, &c.drisse, &c.ecoute, &c.ancrageAmure, &c.ancrageDrisse, &c.ancrageEcoute, &corne}) {
      origineSiNonFini(*p);
    }
    dialogs().showMessage(messageErreur());
  }
  f_tri = {c.amure, c.drisse, c.ecoute, corne};
  f_ancragesTri = {c.ancrageAmure, c.ancrageDrisse, c.ancrageEcoute, corne};
  // Corners stood in for by the origin are no sail: the element says so.
  f_valide = !erreur;
  // Also set after a failure, which keeps the message to one per invalidation.
  f_calcul_ok = true;
}

void t_tri_mesures::GetInfosTetieres(float& pv_longueurCorne, float& pv_angleCorne, float& pv_twistCorne) {
  pv_longueurCorne = mesures().f_longueur_corne;
  pv_angleCorne = mesures().f_angle_corne;
  pv_twistCorne = mesures().f_twist_corne;
}

float t_tri_mesures::GetParamIndice(int p_index) const {
  // The cast is needed because champIndice also serves SetParamIndice; nothing is written through
  // the pointer here.
  const float* champ = const_cast<t_tri_mesures*>(this)->champIndice(p_index);
  return champ ? *champ : 0.0f;
}

void t_tri_mesures::SetParamIndice(int p_index, float p_valeur) {
  if (float* champ = champIndice(p_index)) *champ = p_valeur;
  // Has to follow the store: outside an update bracket it recomputes at once from the record.
  invalider();
}

void t_tri_mesures::noeudsCoins() {
  for (const t_vect3& p : {f_tri.ecoute, f_tri.corne, f_tri.drisse, f_tri.amure}) Allouer_Noeud(p);
}

// With the clew at the origin, the head at (0, 14, 0) and the tack at (10, 0, 0), the marks fall
// at y = 1 and y = 13 on the leech and at x = 1 and x = 9 on the foot.
void t_tri_mesures::noeudsMarquesCoins() {
  const t_triangle& t = f_tri;
  const t_vect3 versTete = difference3d(t.ecoute, t.drisse);
  const t_vect3 versAmure = difference3d(t.ecoute, t.amure);
  Allouer_Noeud(somme3d(t.ecoute, multScalaire3d(versTete, 1.0f / 14)));
  Allouer_Noeud(somme3d(t.drisse, multScalaire3d(versTete, -1.0f / 14)));
  Allouer_Noeud(somme3d(t.ecoute, multScalaire3d(versAmure, 0.1f)));
  Allouer_Noeud(somme3d(t.amure, multScalaire3d(versAmure, -0.1f)));
}

// p_refSupport is only tested for being empty; the support itself is the first element this one
// depends on, as SupportQualifie finds it. p_repere is written only when a support is returned, so
// callers must test the pointer before using it.
t_SupportTriangu* t_tri_mesures::supportDePlacement(const std::string& p_refSupport, t_mat44& p_repere) {
  f_positionnementGlobal = false;
  if (p_refSupport.empty()) return nullptr;
  if (!f_calcul_ok) calculer_triangulation();
  t_SupportTriangu* s = SupportQualifie(*this);
  if (!s) return nullptr;
  f_positionnementGlobal = true;
  // Starts as the identity, which stands when the element has no scene.
  p_repere = matriceTranslation({});
  if (f_scene) f_scene->trouve_chgt_repere_elem(s, f_scene->position(), p_repere);
  return s;
}
