/*
 * Keeps a sail's corner triangle and its rig anchors current on demand, places the element's
 * frame, and stores such placements in an owning list. The getters go through get_Triangle, which
 * runs the kind's calculer_triangulation while f_calcul_ok is false; invalidating or copying
 * clears that flag, so the next read computes again. ReInitFromParams tries the support first and
 * otherwise builds the position from parameters, scene frame and foot angle. List entries can be
 * null after SetElemToNil, so the list's copy and name search test each one.
 */
#include "scene/objects/kv_triangu.h"

#include "geometry/text/TextTools.h"
#include "geometry/matrices/Transform44.h"
#include "geometry/vectors/VectorMath.h"

#include <cmath>
#include <stdexcept>

// ---------------------------------------------------------------------------
// Placement base

t_triangulation::t_triangulation() {
  f_genre = "Triangulation";
  f_positionnementGlobal = true;
}

t_triangulation::t_triangulation(const t_triangulation& p_elt)
    : t_ElementRig(p_elt),
      f_tri(p_elt.f_tri),
      f_ancragesTri(p_elt.f_ancragesTri),
      f_pTri(p_elt.f_pTri ? p_elt.f_pTri->get_copy() : nullptr),
      f_calcul_ok(false),
      f_angleBo(p_elt.f_angleBo),
      f_NomTypeTriangulation(p_elt.f_NomTypeTriangulation),
      f_valide(p_elt.f_valide) {
  // Set after the base copy, so a source with another value does not change it; initPosition looks
  // for the scene's change of frame only while this is true.
  f_positionnementGlobal = true;
}

void t_triangulation::copie(const t_element3D& p_elt) {
  if (&p_elt == this) return;
  t_ElementRig::copie(p_elt);
  f_calcul_ok = false;
  if (const auto* t = dynamic_cast<const t_triangulation*>(&p_elt)) {
    f_tri = t->f_tri;
    f_ancragesTri = t->f_ancragesTri;
    // The old record is freed here, so a pointer taken earlier from get_pTri or get_pElt no longer
    // holds.
    f_pTri = t->f_pTri ? t->f_pTri->get_copy() : nullptr;
    f_angleBo = t->f_angleBo;
    f_NomTypeTriangulation = t->f_NomTypeTriangulation;
    f_valide = t->f_valide;
  }
  f_positionnementGlobal = true;
}

void t_triangulation::ReInitFromParams(bool p_recurse) {
  t_ElementRig::ReInitFromParams(p_recurse);
  if (!PositionnerSurSupport() && f_scene) initPosition();
}

void t_triangulation::invalider() {
  t_ElementRig::invalider();
  // The stored corners keep their old values until a getter computes them; IsSymmetrical reads
  // them as they are.
  f_calcul_ok = false;
}

float t_triangulation::valeurParam(const std::string& /*p_param*/) { return 0.0f; }
void t_triangulation::modifParam(const std::string& /*p_param*/, float /*p_val*/) {}
void t_triangulation::UpdateAngleBordure(float /*p_AngleBordureDegre*/) {}

void t_triangulation::AffecterTriangle(const t_vect3& p_amure, const t_vect3& p_drisse, const t_vect3& p_corne,
                                       const t_vect3& p_ecoute) {
  // The last two arguments swap places because t_triangle declares ecoute before corne; passing
  // them straight through would exchange clew and peak.
  f_tri = {p_amure, p_drisse, p_ecoute, p_corne};
}

void t_triangulation::AffecterAncragesTriangle(const t_vect3& p_amure, const t_vect3& p_drisse,
                                               const t_vect3& p_corne, const t_vect3& p_ecoute) {
  f_ancragesTri = {p_amure, p_drisse, p_ecoute, p_corne};
}

t_triangle t_triangulation::get_Triangle() {
  // calculer_triangulation must set f_calcul_ok itself; a kind that leaves it false is computed
  // again at every read.
  if (!f_calcul_ok) calculer_triangulation();
  return f_tri;
}
t_vect3 t_triangulation::get_Amure() { return get_Triangle().amure; }
t_vect3 t_triangulation::get_Drisse() { return get_Triangle().drisse; }
t_vect3 t_triangulation::get_Ecoute() { return get_Triangle().ecoute; }
t_vect3 t_triangulation::get_Corne() { return get_Triangle().corne; }
t_vect3 t_triangulation::get_AncrageAmure() {
  get_Triangle();
  return f_ancragesTri.amure;
}
t_vect3 t_triangulation::get_AncrageDrisse() {
  get_Triangle();
  return f_ancragesTri.drisse;
}
t_vect3 t_triangulation::get_AncrageEcoute() {
  get_Triangle();
  return f_ancragesTri.ecoute;
}
t_vect3 t_triangulation::get_AncrageCorne() {
  get_Triangle();
  return f_ancragesTri.corne;
}
bool t_triangulation::get_Valide() {
  get_Triangle();
  return f_valide;
}

void t_triangulation::initPosition() {
  const t_vect3 angles = f_pTri ? f_pTri->angles : t_vect3{};
  const t_vect3 posi = f_pTri ? f_pTri->posi : t_vect3{};
  set_position(matriceRotationEuler(angles, posi));
  t_mat44 repere;
  if (f_scene && f_positionnementGlobal && f_scene->trouve_chgt_repere_elem(this, f_scene->position(), repere)) {
    set_position(produitMat44(f_position, repere));
  }
  // The getters may run calculer_triangulation at this point, so the position set above is already
  // in place when the kind computes.
  t_vect3 guindant = difference3d(get_Amure(), get_Drisse());
  normerVect3(guindant);
  set_position(produitMat44(f_position, matriceRotationAxe(guindant, f_angleBo)));
}

bool t_triangulation::IsSymmetrical(float p_seuil) const {
  const t_vect3& t = f_tri.amure;
  const t_vect3& h = f_tri.drisse;
  const t_vect3& c = f_tri.ecoute;
  const t_vect3& p = f_tri.corne;
  bool resultat = true;
  if (std::fabs(distance3d(t, h) - distance3d(c, p)) > p_seuil) resultat = false;
  const float a = angleVecteurs3d(difference3d(t, c), difference3d(h, p));
  if (std::fabs(a) > 0.017453292519943295f) resultat = false;
  const float corne = distance3d(h, p);
  // The angle alone lets a long gaff drift: at 0.5 degrees a gaff of 2 ends about 0.017 out of
  // line, which fails a p_seuil of 0.01.
  if (corne > p_seuil && std::fabs(corne * std::sin(a)) > p_seuil) resultat = false;
  // With tack (0,0,0), clew (4,0,0), head (0,10,0) and peak (4,10,0), D is (-4,0,0), the foot's
  // middle (2,0,0) projects at 8/16 of D, and F is (2,10,0), the gaff's middle. When head and peak
  // coincide DD is 0 and the test is skipped, which avoids the division.
  const t_vect3 D = difference3d(p, h);
  const float DD = produitScalaire3d(D, D);
  if (DD > 0) {
    const t_vect3 m = milieu3d(t, c);
    const t_vect3 F = somme3d(p, multScalaire3d(D, produitScalaire3d(difference3d(p, m), D) / DD));
    if (distance3d(F, milieu3d(p, h)) > p_seuil) resultat = false;
  }
  return resultat;
}

// ---------------------------------------------------------------------------
// List of placements

std::unique_ptr<t_liste_triangu> t_liste_triangu::copie(const t_liste_triangu& p_source) {
  auto l = std::make_unique<t_liste_triangu>();
  l->f_items.reserve(p_source.f_items.size());
  for (const auto& e : p_source.f_items) {
    if (!e) {
      l->f_items.emplace_back();
      continue;
    }
    std::unique_ptr<t_element3D> c = e->get_copy();
    // The reserve above means emplace_back does not allocate, so the released pointer cannot be
    // lost to an exception. The cast is unchecked: get_copy of a placement has to return a
    // placement.
    l->f_items.emplace_back(static_cast<t_triangulation*>(c.release()));
  }
  return l;
}

t_triangulation* t_liste_triangu::lire_triangu(int p_index) const {
  if (p_index < 0 || p_index >= Count()) {
    throw std::out_of_range("Placement " + std::to_string(p_index) + " outside a list of " + std::to_string(Count()));
  }
  return f_items[static_cast<std::size_t>(p_index)].get();
}

void t_liste_triangu::mettre_triangu(int p_index, std::unique_ptr<t_triangulation> p_item) {
  // An index past the end lands at the end: 10 in a list of 3 becomes entry 3.
  if (p_index >= Count()) f_items.push_back(std::move(p_item));
  else if (p_index >= 0) f_items[static_cast<std::size_t>(p_index)] = std::move(p_item);
  else throw std::out_of_range("Placement " + std::to_string(p_index) + " outside a list of " + std::to_string(Count()));
}

std::unique_ptr<t_triangulation> t_liste_triangu::SetElemToNil(int p_indice) {
  if (p_indice < 0 || p_indice >= Count()) return nullptr;
  // The moved-from entry stays as null, so Count and the other indices do not change.
  return std::move(f_items[static_cast<std::size_t>(p_indice)]);
}

int t_liste_triangu::IndexNomTriangu(const std::string& p_nomTriangu) const {
  const std::string nom = majusculesAscii(p_nomTriangu);
  for (int i = 0; i < Count(); ++i) {
    const auto& e = f_items[static_cast<std::size_t>(i)];
    if (e && majusculesAscii(e->identificateur()) == nom) return i;
  }
  return -1;
}

void t_liste_triangu::supprimer_element(int p_indice) {
  lire_triangu(p_indice);  // checks the index
  f_items.erase(f_items.begin() + p_indice);
}

void t_liste_triangu::vider() {
  while (!f_items.empty()) supprimer_element(Count() - 1);
}

std::vector<std::unique_ptr<t_triangulation>> t_liste_triangu::vider_sans_detruire() {
  std::vector<std::unique_ptr<t_triangulation>> r = std::move(f_items);
  f_items.clear();
  return r;
}
