/*
 * Draws a wire hull from sixteen dimensions and reads, writes, copies and scales the record that
 * holds them. Text lines fill the record, with the anchors expected before the description,
 * because an old description converts the anchors already read. The mesh step turns the dimensions
 * into a sheer curve and a half-breadth curve, samples both at the same stations and joins the
 * ends with stem and transom edges. Distortion, half turn and reference offset follow in that
 * order, and the anchors come last because their records are already in the turned frame.
 */
#include "rig/bodies/Unit_Coque.h"

#include "geometry/curves/kv_CourbeBezier.h"
#include "geometry/curves/kv_CourbeParabole.h"
#include "geometry/polylines3d/kv_polygones3d.h"
#include "geometry/text/TextTools.h"
#include "scene/objects/kv_objetsBase.h"

#include <cmath>
#include <numbers>
#include <stdexcept>

namespace {

// Intervals along the deck, so each line has 51 stations; borneMaillage counts with the same
// constant.
constexpr int kDivisions = 50;
constexpr float kDeg = std::numbers::pi_v<float> / 180.0f;

// The dimensions in the order of the description line.
std::array<float*, 16> champs(t_cotesCoque& c) {
  // Reading, writing and scaling all walk this order, so changing it changes the meaning of saved
  // descriptions. The pointers lead into c and last no longer than it does.
  return {&c.Long_tot,       &c.Larg_bas_Tab_arr, &c.Larg_haut_Tab_arr, &c.Pos_Larg_max,
          &c.Larg_max,       &c.Pos_Pont_max,     &c.Pont_max,          &c.H_bas_Tab_arr,
          &c.H_haut_Tab_arr, &c.alpha_Tab,        &c.H_bas_Etrave,      &c.H_haut_Etrave,
          &c.alpha_Etrave,   &c.InternalPointRefX, &c.InternalPointRefY, &c.InternalPointRefZ};
}

// The curve's point in the plane x = p_x: its first crossing, else the end
// of the curve nearer to (x, 0, 0), the first when both are as near.
t_vect3 pointA(const t_courbe& p_courbe, float p_x) {
  // The two direction vectors below are z and y, which makes the cutting plane the one at x = p_x.
  const t_polygone_3d& poly = p_courbe.GetPolygone3d();
  t_res_idpoly3d res;
  (void)poly.IntersectionPlanVecteurs({p_x, 0, 0}, {0, 0, 1}, {0, 1, 0}, res);
  if (res.nombre >= 1) return res.point[0];
  const t_vect3 a = poly.GET_element(0);
  const t_vect3 b = poly.GET_element(poly.Count() - 1);
  // Squared distances suffice, as they are only compared with each other.
  auto d2 = [p_x](const t_vect3& p) { return (p.x - p_x) * (p.x - p_x) + p.y * p.y + p.z * p.z; };
  return d2(b) < d2(a) ? b : a;
}

float longueur2d(float x, float y) { return std::sqrt(x * x + y * y); }

}  // namespace

// ---------------------------------------------------------------------------
// Section parameters

t_param_section t_liste_param_section::GetParam(int p_index) const {
  if (p_index < 0 || p_index >= Count()) throw std::out_of_range("No section parameters at this index");
  return f_params[static_cast<std::size_t>(p_index)];
}

// A negative index appends as well, so only an index in the list overwrites.
void t_liste_param_section::SetParam(int p_index, const t_param_section& p_param) {
  if (p_index < 0 || p_index >= Count()) f_params.push_back(p_param);
  else f_params[static_cast<std::size_t>(p_index)] = p_param;
}

void t_liste_param_section::supprimer_param(int p_indice) {
  (void)GetParam(p_indice);
  // GetParam has already thrown for an index outside the list, so the iterator is valid here.
  f_params.erase(f_params.begin() + p_indice);
}

// ---------------------------------------------------------------------------
// Record

t_pCoque::t_pCoque(const t_pCoque& p_pElt) : t_pElt(p_pElt) { copie(p_pElt); }

// The shared part is taken from any record, the hull's own fields only from another t_pCoque; with
// a source of another kind they keep their values.
void t_pCoque::copie(const t_pElt& p_pElt) {
  if (&p_pElt == this) return;
  t_pElt::copie(p_pElt);
  const auto* c = dynamic_cast<const t_pCoque*>(&p_pElt);
  if (!c) return;
  f_listeParams = c->f_listeParams;
  f_Longueur = c->f_Longueur;
  diago = c->diago;
  listeParamsAncragesInduits = c->listeParamsAncragesInduits;
  cotes = c->cotes;
}

std::unique_ptr<t_pElt> t_pCoque::get_copy() const { return std::make_unique<t_pCoque>(*this); }

void t_pCoque::DES_InitFromLigneDescription(std::string& p_ligne) {
  t_ligneLue lue(p_ligne);
  sauterParenthese(lue);
  for (float* f : champs(cotes)) *f = reelSuivant(lue);
  // A line that ends after the sixteen dimensions counts as mode 0, the old frame.
  cotes.NewRefMode = resteValeur(lue) ? lireEntierApresEgal(lue) : 0;
  garderNonLu(p_ligne, lue);
  if (cotes.NewRefMode != 0) return;
  // Half a turn about y: (5, 0.8, 1) becomes (-5, 0.8, -1).
  auto tourner = [](t_vect3& v) {
    v.x = -v.x;
    v.z = -v.z;
  };
  for (int i = 0; i < listeParamsAncragesInduits.Count(); ++i) {
    t_param_ancrage_induit a = listeParamsAncragesInduits.lire_param(i);
    tourner(a.PtRail1);
    tourner(a.PtRail2);
    tourner(a.PtRailInter);
    listeParamsAncragesInduits.mettre_param(i, a);
  }
  // The writer then saves 1, so reading the saved block back does not turn the anchors a second
  // time.
  cotes.NewRefMode = 1;
}

// The shared parameters are tried first, then the anchor ones, then the hull's own; false tells
// the caller that nobody took the line.
bool t_pCoque::LireParamValueFromLigneFichierDES(t_parametre p_param, std::string& p_ligne, bool& p_suiteSaisie) {
  if (t_pElt::LireParamValueFromLigneFichierDES(p_param, p_ligne, p_suiteSaisie)) return true;
  if (LireParamAncragesHull(p_param, p_ligne, p_suiteSaisie, listeParamsAncragesInduits, diago)) return true;
  switch (p_param) {
    case t_parametre::pa_Longueur:
      f_Longueur = lireReelApresEgal(p_ligne, 0.0f);
      return true;
    case t_parametre::pa_sections:
      lireGroupesParentheses(p_ligne, p_suiteSaisie, [&](t_ligneLue& groupe) {
        t_param_section s{};
        for (float& v : s) v = reelSuivant(groupe);
        // Count() lies just past the end, so each group is appended and several lines add up.
        f_listeParams.SetParam(f_listeParams.Count(), s);
      });
      return true;
    default:
      return false;
  }
}

// ---------------------------------------------------------------------------
// Element

t_Coque::t_Coque(std::unique_ptr<t_pCoque> p_pCoque) : f_pCoque(std::move(p_pCoque)) {
  // The other methods use the record without testing it, so a null one has to stop here.
  if (!f_pCoque) throw std::invalid_argument("A hull needs its parameter record");
  DemarrerDepuisRecord("COQUE");
}

// The record is duplicated, so that changing one hull leaves the other alone.
t_Coque::t_Coque(const t_Coque& p_elt) : t_ElementRig(p_elt), f_pCoque(std::make_unique<t_pCoque>(*p_elt.f_pCoque)) {}

void t_Coque::copie(const t_element3D& p_elt) {
  if (&p_elt == this) return;
  t_ElementRig::copie(p_elt);
  // The old record is destroyed here: a reference from record() or a pointer from get_pElt() taken
  // earlier no longer holds.
  if (const auto* c = dynamic_cast<const t_Coque*>(&p_elt)) f_pCoque = std::make_unique<t_pCoque>(*c->f_pCoque);
}

std::unique_ptr<t_element3D> t_Coque::get_copy() const { return std::make_unique<t_Coque>(*this); }

void t_Coque::Ecrire_DansStringList(std::vector<std::string>& p_StringList, const std::string& p_destPath) {
  t_pCoque& r = *f_pCoque;
  p_StringList.emplace_back("[Coque");
  t_element3D::Ecrire_DansStringList(p_StringList, p_destPath);
  lignesPlacement(r, p_StringList);
  if (r.f_listeParams.Count() > 0) {
    std::string l = "sections=";
    for (int i = 0; i < r.f_listeParams.Count(); ++i) {
      const t_param_section s = r.f_listeParams.GetParam(i);
      l += "(" + reelVersChaine(s[0]) + ", " + reelVersChaine(s[1]) + ", " + reelVersChaine(s[2]) + ", " +
           reelVersChaine(s[3]) + ")";
    }
    p_StringList.push_back(l);
  }
  p_StringList.push_back(texteDistorsion(r));
  p_StringList.push_back("longueur=" + reelVersChaine(r.f_Longueur));
  // The anchors go out before the description, the order in which DES_InitFromLigneDescription
  // needs them.
  lignesAncragesHull(r.listeParamsAncragesInduits, r.diago, p_StringList);
  std::string d = "description=(";
  for (float* f : champs(r.cotes)) d += reelVersChaine(*f) + ",";
  p_StringList.push_back(d + entierVersChaine(r.cotes.NewRefMode) + ")");
  p_StringList.emplace_back("]");
}

void t_Coque::Scale(float p_facteur, t_element3D* p_elemPosFixe) {
  t_ElementRig::Scale(p_facteur, p_elemPosFixe);
  t_pCoque& r = *f_pCoque;
  r.f_Longueur *= p_facteur;
  ScaleAncragesHull(r, r.diago, r.listeParamsAncragesInduits, p_facteur, p_elemPosFixe != this);
  t_cotesCoque& c = r.cotes;
  // Angles do not change when a shape grows evenly, so the two rakes are picked out by address and
  // left as they are.
  for (float* f : champs(c)) {
    if (f != &c.alpha_Tab && f != &c.alpha_Etrave) *f *= p_facteur;
  }
  ReInitFromParams(true);
}

void t_Coque::CompleterListeElementCSTFile(const t_mat44& p_repere, t_suiviCST* p_suiviCST,
                                           t_elt3d_complexe* p_CurrentListeObj, bool p_forTrimmingPreProcess) {
  CompleterCSTHull(*this, p_repere, p_suiviCST, p_CurrentListeObj, p_forTrimmingPreProcess);
}

float t_Coque::LongueurPontArriere(const t_cotesCoque& p_cotes) {
  // With the default dimensions: 9.12 - tan(21.5°) * (0.68 - 0.1), about 8.89.
  return p_cotes.Long_tot - std::tan(p_cotes.alpha_Tab * kDeg) * (p_cotes.H_haut_Tab_arr - p_cotes.H_bas_Tab_arr);
}

// The sheer and the two half-breadth lines, the three end segments, and
// the anchors.
std::int64_t t_pCoque::borneMaillage() const {
  // 153 + 6 = 159 nodes before the anchors; the two transom sides join existing nodes and add
  // none. A line added to CalculerMaillage must be counted here too.
  return 3 * (kDivisions + 1) + 3 * 2 + MaillageAncragesHull(listeParamsAncragesInduits);
}

void t_Coque::CalculerMaillage() {
  invalider();
  const t_pCoque& r = *f_pCoque;
  const t_cotesCoque& C = r.cotes;
  const float Lt = LongueurPontArriere(C);

  // Sheer: a parabola from stem head to transom top, deepest at the given
  // point.
  const t_vect3 A{0, C.H_haut_Etrave, 0};
  const t_vect3 B{Lt, C.H_haut_Tab_arr, 0};
  t_courbe_parabolik tonture(A, B, {0, longueur2d(B.x - A.x, B.y - A.y), 0});
  tonture.Depl_PointControle(1, {C.Pos_Pont_max, C.Pont_max});

  // Half-breadth: level and greatest at M, each end leaving at the mirror
  // angle of that level tangent about its chord to M.
  const t_vect3 O{0, 0, 0};
  const t_vect3 E{Lt, C.Larg_haut_Tab_arr / 2, 0};
  t_courbe_bezier largeur(O, E, {0, longueur2d(E.x, E.y), 0});
  largeur.diviser(0.5f);
  const t_vect2 M{C.Pos_Larg_max, C.Larg_max / 2};
  // The handles are a third of each chord long: from O to the default M (5.4, 1) the chord is
  // about 5.49 and the handle 1.83.
  const float h1 = longueur2d(M.x - O.x, M.y - O.y) / 3;
  const float h2 = longueur2d(M.x - E.x, M.y - E.y) / 3;
  // Mirroring the level tangent about a chord at angle t gives 2t. For the default M the chord
  // rises 10.5°, so the curve leaves the stem at 21°.
  const float a1 = 2 * std::atan2(M.y - O.y, M.x - O.x);
  const float a2 = 2 * std::atan2(M.y - E.y, M.x - E.x) - std::numbers::pi_v<float>;
  largeur.Depl_PointControle(10, M);
  // Points 16 and 17 lie at M's own height on either side of it, which makes the curve level
  // there.
  largeur.Depl_PointControle(16, {M.x - h1, M.y});
  largeur.Depl_PointControle(3, {O.x + h1 * std::cos(a1), O.y + h1 * std::sin(a1)});
  largeur.Depl_PointControle(17, {M.x + h2, M.y});
  largeur.Depl_PointControle(4, {E.x + h2 * std::cos(a2), E.y + h2 * std::sin(a2)});

  // Number of the next node; it must advance with each Allouer_Noeud, since the polylines refer to
  // nodes by number.
  std::int32_t noeud = 0;
  auto ligne = [&](auto&& p_point) {
    std::vector<std::int32_t> indices;
    for (int k = 0; k <= kDivisions; ++k) {
      Allouer_Noeud(p_point(static_cast<float>(k) / kDivisions * Lt));
      indices.push_back(noeud++);
    }
    (void)Allouer_maille(indices);
  };
  ligne([&](float x) { return pointA(tonture, x); });
  ligne([&](float x) {
    // The half-breadth curve is drawn in the xy plane: its y is the distance across and becomes z,
    // while the height comes from the sheer at the same x.
    const t_vect3 W = pointA(largeur, x);
    return t_vect3{W.x, pointA(tonture, x).y, W.y};
  });
  ligne([&](float x) {
    const t_vect3 W = pointA(largeur, x);
    return t_vect3{W.x, pointA(tonture, x).y, -W.y};
  });

  // Returns the number of the first node; the second is one more. After the three lines the stem
  // takes 153 and 154, the transom bottom 155 and 156, its top 157 and 158.
  auto segment = [&](const t_vect3& p_a, const t_vect3& p_b) {
    Allouer_Noeud(p_a);
    Allouer_Noeud(p_b);
    (void)Allouer_maille({noeud, noeud + 1});
    noeud += 2;
    return noeud - 2;
  };
  (void)segment({0, C.H_haut_Etrave, 0},
                {std::tan(C.alpha_Etrave * kDeg) * (C.H_haut_Etrave - C.H_bas_Etrave), C.H_bas_Etrave, 0});
  const int bas = segment({C.Long_tot, C.H_bas_Tab_arr, C.Larg_bas_Tab_arr / 2},
                          {C.Long_tot, C.H_bas_Tab_arr, -C.Larg_bas_Tab_arr / 2});
  // The same points as the last station of the lines, so the transom top meets the deck edges.
  const t_vect3 W = pointA(largeur, Lt);
  const t_vect3 S = pointA(tonture, Lt);
  const int haut = segment({W.x, S.y, W.y}, {W.x, S.y, -W.y});
  (void)Allouer_maille({haut + 1, bas + 1});
  (void)Allouer_maille({haut, bas});

  // Distortion comes before the offset, so that it stretches the hull about the stem and leaves
  // the reference point unscaled.
  DistordreNoeuds(f_Noeuds, r.distorsion);
  for (int i = 0; i < f_Noeuds.Count(); ++i) {
    const t_vect3 n = f_Noeuds.GET_element(i);
    f_Noeuds.SET_element(i, {-n.x - C.InternalPointRefX, n.y - C.InternalPointRefY, -n.z - C.InternalPointRefZ});
  }
  ConstruireAncragesHull(*this, r.listeParamsAncragesInduits, r.diago, false);
  f_maillage_Ok = true;
}
