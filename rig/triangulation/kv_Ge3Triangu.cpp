/*
 * Solves a genoa's side view from measured lengths and keeps the result for drawing the sail and
 * placing it on a mast. The record holds the lengths and is read from a description line; the
 * element writes the same items back and derives the stay, the track, the clew and the sheet lead
 * from them. Accessors and the mesh go through calculer_triangulation, which returns at once while
 * f_calcul_ok is set, so a changed parameter has to invalidate the element. calculerPoints fills
 * the plan fields that the angles, the mesh and the placement read, so it must have run before
 * them.
 */
#include "rig/triangulation/kv_Ge3Triangu.h"

#include "geometry/matrices/Transform44.h"
#include "geometry/text/TextTools.h"
#include "geometry/vectors/VectorMath.h"
#include "rig/triangulation/PlanTriangu.h"
#include "rig/triangulation/kv_cordesTriangu.h"
#include "scene/objects/Unit_SupportTriangu.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

using namespace triangu;

namespace {

// Sine of the angle below which the track and the LP line count as parallel.
constexpr float kParalleleMax = 1e-5f;
// The shroud base counts as off the deck anchor beyond this squared distance.
constexpr float kCadenesMin2 = 1e-10f;

// Height over the base b of the triangle of sides a, b, c; not a number
// when they close no triangle or b is 0.
double hauteurTriangle(double a, double b, double c) {
  // Heron's formula gives the area, and twice the area over b is the height: sides 3, 4, 5 give s
  // = 6, an area of 6 and 2 * 6 / 4 = 3. Lengths that close no triangle make the product negative;
  // the square root is then not a number and spreads through the later sums until
  // remettreNonFinisAOrigine finds it.
  const double s = (a + b + c) / 2;
  return 2 * std::sqrt(s * (s - a) * (s - b) * (s - c)) / b;
}

}  // namespace

// ---------------------------------------------------------------------------
// Record

t_ptri_genois3::t_ptri_genois3(const t_ptri_genois3& p_pElt) : t_ptri_mesures(p_pElt) { copie(p_pElt); }

// Copies the shared part first, then the genoa's own fields if the source is also a
// t_ptri_genois3. A source of another record type leaves the fields below as they were. A new
// field has to be added here, since the copy constructor relies on this method too.
void t_ptri_genois3::copie(const t_pElt& p_pElt) {
  if (&p_pElt == this) return;
  t_ptri_mesures::copie(p_pElt);
  const auto* r = dynamic_cast<const t_ptri_genois3*>(&p_pElt);
  if (!r) return;
  f_Amure_RailAvant = r->f_Amure_RailAvant;
  f_Amure_RailArriere = r->f_Amure_RailArriere;
  f_capelage_RailAvant = r->f_capelage_RailAvant;
  f_capelage_RailArriere = r->f_capelage_RailArriere;
  f_longueur_etais = r->f_longueur_etais;
  f_marge_Amure = r->f_marge_Amure;
  f_marge_Drisse = r->f_marge_Drisse;
  f_hauteur_ecoute = r->f_hauteur_ecoute;
  f_Lp = r->f_Lp;
  f_Amure_BasHaubans = r->f_Amure_BasHaubans;
  f_AngleTire = r->f_AngleTire;
  f_incidence = r->f_incidence;
  f_RefSupport = r->f_RefSupport;
  f_angleTireMode = r->f_angleTireMode;
}

std::unique_ptr<t_pElt> t_ptri_genois3::get_copy() const { return std::make_unique<t_ptri_genois3>(*this); }

// Each call takes the next item off p_ligne, so the order of these lines is the file format and
// has to match itemsDescription item for item. It differs from the property numbers: the clew
// height comes before the LP here, but they are properties 7 and 6.
void t_ptri_genois3::DES_InitFromLigneDescription(std::string& p_ligne) {
  sauterParenthese(p_ligne);
  f_Amure_RailAvant = lireItemReel(p_ligne);
  f_Amure_RailArriere = lireItemReel(p_ligne);
  f_capelage_RailAvant = lireItemReel(p_ligne);
  f_capelage_RailArriere = lireItemReel(p_ligne);
  f_longueur_etais = lireItemReel(p_ligne);
  f_hauteur_ecoute = lireItemReel(p_ligne);
  f_Lp = lireItemReel(p_ligne);
  f_marge_Amure = lireItemReel(p_ligne);
  f_marge_Drisse = lireItemReel(p_ligne);
  f_Amure_BasHaubans = lireItemReel(p_ligne);
  f_longueur_corne = lireItemReel(p_ligne);
  f_angle_corne = lireItemDegres(p_ligne);
  f_twist_corne = lireItemDegres(p_ligne);
  f_incidence = lireItemDegres(p_ligne);
  f_RefSupport = lireItemTexte(p_ligne);
  f_ModeCalculCorne = lireItemEntier(p_ligne);
  // The aim is written as a percentage and held as a fraction: 40 in the line becomes 0.4, and
  // itemsDescription multiplies by 100 again.
  f_AngleTire = lireReelApresEgal(p_ligne, 40.0f) / 100;
  f_angleTireMode = lireItemEntier(p_ligne);
}

// ---------------------------------------------------------------------------
// Element

t_tri_genois3::t_tri_genois3(std::unique_ptr<t_ptri_genois3> p_pTri) {
  // The record must be in place before ReInitFromParams, which reads it through record(). The
  // virtual codeType() resolves to this class's version in this constructor's body.
  initialiser(std::move(p_pTri), codeType());
  ReInitFromParams(true);
}

std::unique_ptr<t_element3D> t_tri_genois3::get_copy() const { return std::make_unique<t_tri_genois3>(*this); }

std::string t_tri_genois3::itemsDescription() const {
  const t_ptri_genois3& r = record();
  return joindreItems({itemReel(r.f_Amure_RailAvant), itemReel(r.f_Amure_RailArriere),
                       itemReel(r.f_capelage_RailAvant), itemReel(r.f_capelage_RailArriere),
                       itemReel(r.f_longueur_etais), itemReel(r.f_hauteur_ecoute), itemReel(r.f_Lp),
                       itemReel(r.f_marge_Amure), itemReel(r.f_marge_Drisse), itemReel(r.f_Amure_BasHaubans),
                       itemReel(r.f_longueur_corne), itemDegres(r.f_angle_corne), itemDegres(r.f_twist_corne),
                       itemDegres(r.f_incidence), r.f_RefSupport, itemEntier(r.f_ModeCalculCorne),
                       itemReel(r.f_AngleTire * 100), itemEntier(r.f_angleTireMode)});
}

// The foot angle is refreshed before the base's pass, so that whatever the base does already sees
// the record's value.
void t_tri_genois3::ReInitFromParams(bool p_recurse) {
  f_angleBo = record().f_incidence;
  t_tri_mesures::ReInitFromParams(p_recurse);
}

// Builds the plan from two triangles known by their sides, then cuts lines with each other for the
// clew, the sheet aim and the sheet lead. The plan fields are written along the way; the returned
// points are the tack, head, clew, deck anchor, mast point and sheet lead. difference2d(a, b) runs
// from a to b, which sets the sign of each direction below.
t_coinsMesures t_tri_genois3::calculerPoints() {
  const t_ptri_genois3& r = record();
  const double S = r.f_longueur_etais;
  const double Ra = r.f_Amure_RailAvant;
  const double Ca = r.f_capelage_RailAvant;
  const double Cr = r.f_capelage_RailArriere;
  const double mA = r.f_marge_Amure;
  const double mD = r.f_marge_Drisse;

  // Stay triangle: deck anchor, front track end, mast point.
  const double h = hauteurTriangle(S, Ra, Ca);
  // t is how far the mast point lies aft of the deck anchor, h its height. With the default
  // lengths 7.4, 3.3 and 7.2, h is about 7.098 and t about 2.092, so the mast point is (-2.092,
  // 7.098).
  const double t = std::sqrt(S * S - h * h);
  f_AncEtai = {};
  f_Capelage = {static_cast<float>(-t), static_cast<float>(h)};
  const t_vect2 u = unitaire(difference2d(f_AncEtai, f_Capelage));
  const t_vect2 q = perp(u);
  const t_vect2 Ta = somme2d(f_AncEtai, multDouble2d(u, mA));
  const t_vect2 Ha = somme2d(f_Capelage, multDouble2d(u, -mD));

  // Track triangle: mast point, front track end, aft track end.
  f_rail_avant = {static_cast<float>(-Ra), 0.0f};
  // The track's length is the difference of the two deck distances, 4.25 - 3.3 = 0.95 by default.
  const double Lt0 = r.f_Amure_RailArriere - Ra;
  // Here the base is the line from the mast point to the front track end. By default h2 is about
  // 0.936 and t2 about 7.361.
  const double h2 = hauteurTriangle(Cr, Ca, Lt0);
  const double t2 = std::sqrt(Cr * Cr - h2 * h2);
  const t_vect2 v = unitaire(difference2d(f_Capelage, f_rail_avant));
  // From the mast point, t2 along v and then h2 square to it. v runs down to the track, so
  // perpR(v) points aft; perp would put the track's end forward of that line. The defaults give
  // about (-4.25, 0).
  f_rail_arriere = somme2d(f_Capelage, somme2d(multDouble2d(v, t2), multDouble2d(perpR(v), h2)));

  t_vect2 d = difference2d(f_rail_avant, f_rail_arriere);
  float Lt = normeVect2(d);
  // When both track ends coincide, the direction from the deck anchor to the aft end stands in, so
  // that the clew still has a line to be cut with.
  if (Lt < kRailMin) {
    d = difference2d(f_AncEtai, f_rail_arriere);
    Lt = normeVect2(d);
  }
  d = unitaire(d);

  // The clew where the LP line meets the raised track. Lines parallel
  // within rounding leave it undetermined (or thousands of lengths away),
  // which fails the computation.
  constexpr float nan = std::numeric_limits<float>::quiet_NaN();
  t_vect2 C{nan, nan};
  // u and d have length 1, so their cross product is the sine that kParalleleMax limits. The LP
  // line is the stay moved aft by the LP; the track is moved along perpR(d), which points up
  // because d runs aft.
  if (std::fabs(produitVectoriel2d(u, d)) < kParalleleMax ||
      !intersectionDroites2d(multDouble2d(q, r.f_Lp), u, somme2d(f_rail_avant, multDouble2d(perpR(d), r.f_hauteur_ecoute)), d, C)) {
    C = {nan, nan};
  }

  // Distance of the aim from the deck anchor. With the default stay of 7.4, margins of 0.1 and an
  // aim of 0.4, mode 0 gives 7.4 * 0.4 = 2.96 and the other modes 0.1 + 7.2 * 0.4 = 2.98.
  const double k = r.f_angleTireMode == 0 ? S * r.f_AngleTire : mA + (S - mA - mD) * r.f_AngleTire;
  f_clewDirSurLuff = somme2d(f_AncEtai, multDouble2d(u, k));
  (void)intersectionDroites2d(f_clewDirSurLuff, difference2d(f_clewDirSurLuff, C), f_rail_avant, d,
                              f_posClewSurRail);
  // The lead's distance from the front end, measured along d, over the track's length: 0 at the
  // front end, 1 at the aft end. It is not clamped, so a lead ahead of the track is negative and
  // one behind it exceeds 1.
  f_PosEcouteSurRail = Lt < kRailMin ? 0.0f
                                     : produitScalaire2d(d, difference2d(f_rail_avant, f_posClewSurRail)) /
                                           distance2d(f_rail_avant, f_rail_arriere);

  return {espace(Ta), espace(Ha), espace(C), espace(f_AncEtai), espace(f_Capelage), espace(f_posClewSurRail)};
}

bool t_tri_genois3::remettreNonFinisAOrigine() {
  bool remis = false;
  for (t_vect2* p : {&f_rail_avant, &f_rail_arriere, &f_Capelage, &f_AncEtai, &f_posClewSurRail, &f_clewDirSurLuff}) {
    // The call stands before the || so that every point is treated; the other way round, the first
    // hit would skip the remaining ones. A plan point added to calculerPoints belongs in this list
    // as well.
    remis = origineSiNonFini(*p) || remis;
  }
  if (!std::isfinite(f_PosEcouteSurRail)) {
    f_PosEcouteSurRail = 0.0f;
    remis = true;
  }
  return remis;
}

// The shroud base and the angles come after the base's computation because they need the clew and
// head in f_tri and both track ends. Dividing by kDegre turns radians into degrees.
void t_tri_genois3::calculer_triangulation() {
  if (f_calcul_ok) return;
  t_tri_mesures::calculer_triangulation();
  f_cadenes = {-record().f_Amure_BasHaubans, 0.0f};
  const t_vect2 C = plan(f_tri.ecoute);
  const t_vect2 chute = difference2d(C, plan(f_tri.drisse));
  f_AnglChRar = angleVecteurs2d(chute, difference2d(f_rail_arriere, C)) / kDegre;
  f_AnglChRav = angleVecteurs2d(chute, difference2d(f_rail_avant, C)) / kDegre;
}

void t_tri_genois3::CalculerMaillage() {
  if (!f_calcul_ok) calculer_triangulation();
  ViderAncragesInduits();
  noeudsCoins();
  const t_vect2 C = plan(f_tri.ecoute);
  // The shorter distance sets both marks at the track ends to one length, a third of it, so
  // neither reaches the clew.
  const float r = std::min(distance2d(C, f_rail_arriere), distance2d(C, f_rail_avant));
  const t_vect2 versCadenes = difference2d(f_cadenes, f_Capelage);
  // Node numbers follow the order of allocation: the corners take 0 to 3 and this list 4 to 14.
  // The polylines below use these numbers, so a point inserted here shifts them all.
  for (const t_vect2& p :
       {f_Capelage, f_AncEtai, f_rail_arriere, f_rail_avant, f_cadenes, somme2d(f_cadenes, multDouble2d(versCadenes, 0.05)),
        f_posClewSurRail, f_clewDirSurLuff,
        somme2d(f_rail_arriere, multDouble2d(unitaire(difference2d(f_rail_arriere, C)), r / 3)),
        somme2d(f_rail_avant, multDouble2d(unitaire(difference2d(f_rail_avant, C)), r / 3)),
        somme2d(f_AncEtai, {-GetParamIndice(5) / 10, 0.0f})}) {
    Allouer_Noeud(espace(p));
  }
  for (const std::vector<std::int32_t>& ligne :
       std::vector<std::vector<std::int32_t>>{{2, 4}, {3, 5}, {6, 7}, {10, 0}, {6, 12}, {7, 13}, {5, 14}}) {
    Allouer_maille(ligne);
  }
  const t_vect2 e = difference2d(f_AncEtai, f_cadenes);
  // Without a separate shroud base the mesh ends at node 14.
  if (produitScalaire2d(e, e) <= kCadenesMin2) return;
  // The shroud dashed toward the mast point, each dash shorter.
  t_vect2 pas = multDouble2d(versCadenes, 0.05);
  const t_vect2 vide = multDouble2d(versCadenes, 0.01);
  t_vect2 p = f_cadenes;
  Allouer_Noeud(espace(p));
  // Each pass adds the end of a dash and the start of the next one. Dashes begin at 5 % of the
  // distance to the mast point and shrink by 0.7 (5 %, 3.5 %, ...), while the gaps stay at 1 %;
  // the nine passes end about a quarter of the way up. The last node, 33, starts no dash.
  for (std::int32_t i = 0; i < 9; ++i) {
    p = somme2d(p, pas);
    Allouer_Noeud(espace(p));
    Allouer_maille({15 + 2 * i, 16 + 2 * i});
    p = somme2d(p, vide);
    Allouer_Noeud(espace(p));
    pas = multDouble2d(pas, 0.7);
  }
}

// Needs the plan points and f_tri of a finished computation. The foot rotation takes just an axis
// direction, which is enough because the deck anchor is the origin and the luff's line passes
// through it.
bool t_tri_genois3::PositionnerSurSupport() {
  t_mat44 repere;
  t_SupportTriangu* s = supportDePlacement(record().f_RefSupport, repere);
  if (!s) return false;
  const t_mat44 M = PlacementGenoisSurSupport(*s, repere, f_AncEtai, f_Capelage, record().f_longueur_etais);
  set_position(produitMat44(M, matriceRotationAxe(unitaire(difference3d(f_tri.amure, f_tri.drisse)), f_angleBo)));
  return true;
}

void t_tri_genois3::UpdateAngleTetiere(float p_AngleTetiereDegre) { SetParamIndice(13, p_AngleTetiereDegre * kDegre); }

void t_tri_genois3::UpdateAngleBordure(float p_AngleBordureDegre) {
  SetParamIndice(14, p_AngleBordureDegre * kDegre);
  // PositionnerSurSupport reads f_angleBo and not the record, so the copy has to follow the new
  // value.
  f_angleBo = record().f_incidence;
}

// Gives access to a single-precision property by number, or null for an unknown one. Angles are
// held in radians and the aim as a fraction. The mesh and the two angle updates use numbers 5, 13
// and 14 directly, so renumbering has to reach them too.
float* t_tri_genois3::champIndice(int p_index) {
  t_ptri_genois3& r = record();
  switch (p_index) {
    case 1: return &r.f_Amure_RailAvant;
    case 2: return &r.f_Amure_RailArriere;
    case 3: return &r.f_capelage_RailAvant;
    case 4: return &r.f_capelage_RailArriere;
    case 5: return &r.f_longueur_etais;
    case 6: return &r.f_Lp;
    case 7: return &r.f_hauteur_ecoute;
    case 8: return &r.f_marge_Amure;
    case 9: return &r.f_marge_Drisse;
    case 10: return &r.f_Amure_BasHaubans;
    case 11: return &r.f_longueur_corne;
    case 12: return &r.f_angle_corne;
    case 13: return &r.f_twist_corne;
    case 14: return &r.f_incidence;
    case 15: return &r.f_AngleTire;
    default: return nullptr;
  }
}

std::int32_t* t_tri_genois3::champIndiceEntier(int p_index) {
  return p_index == 16 ? &record().f_angleTireMode : nullptr;
}

std::int32_t t_tri_genois3::GetParamIndiceEntier(int p_index) const {
  // The cast lets the read share the lookup with the writer; nothing is modified through the
  // pointer.
  const std::int32_t* champ = const_cast<t_tri_genois3*>(this)->champIndiceEntier(p_index);
  return champ ? *champ : 0;
}

void t_tri_genois3::SetParamIndiceEntier(int p_index, std::int32_t p_valeur) {
  if (std::int32_t* champ = champIndiceEntier(p_index)) *champ = p_valeur;
  invalider();
}

// This accessor and the ones below are not const because they may start the computation. Reading
// the public fields directly skips that step and can give values from before a parameter change.
t_vect2 t_tri_genois3::rail_avant() {
  if (!f_calcul_ok) calculer_triangulation();
  return f_rail_avant;
}

t_vect2 t_tri_genois3::rail_arriere() {
  if (!f_calcul_ok) calculer_triangulation();
  return f_rail_arriere;
}

t_vect2 t_tri_genois3::Capelage() {
  if (!f_calcul_ok) calculer_triangulation();
  return f_Capelage;
}

t_vect2 t_tri_genois3::AncEtai() {
  if (!f_calcul_ok) calculer_triangulation();
  return f_AncEtai;
}

float t_tri_genois3::AngleChRav() {
  if (!f_calcul_ok) calculer_triangulation();
  return f_AnglChRav;
}

float t_tri_genois3::AngleChRar() {
  if (!f_calcul_ok) calculer_triangulation();
  return f_AnglChRar;
}

float t_tri_genois3::PosEcouteSurRail() {
  if (!f_calcul_ok) calculer_triangulation();
  return f_PosEcouteSurRail;
}
