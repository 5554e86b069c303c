// The luff sleeve's geometry: the lines laid on the mould, the margin
// polyline, the developed panel and its straightening, the three meshes and
// the marking points.

#include "geometry/vectors/VectorMath.h"
#include "scene/elements/kv_Elements_3D.h"
#include "surface/patch/UnitInterfaceSurface.h"
#include "surface/shape/UnitNaturalSpline3d.h"
#include "surface/shape/kv_elements_shape.h"
#include "surface/sleeve/kv_fourreau.h"

#include <cmath>
#include <numbers>
#include <optional>

namespace {

// Turns the sleeve's constraint points into a line on the mould and derives the rest of the sleeve
// from it. The constraints are first fitted to the luff length, then walked out from the luff,
// splined, projected on the mould and extended to its contour. That polygon is built on first
// request and kept behind a flag. The panel, the line's mesh and the marking points all go through
// Polygone3d(), so they share one line. The mast mesh depends on the contour and the two mast
// sections alone.
constexpr int kNbEchantillons = 30;
constexpr t_vect3 kVerticale{0.0f, 0.0f, 1.0f};

t_vect2 moins2(const t_vect2& a, const t_vect2& b) { return {a.x - b.x, a.y - b.y}; }
float scalaire2(const t_vect2& a, const t_vect2& b) { return a.x * b.x + a.y * b.y; }
// The point with coordinates (a, b) in the frame of origin F and axes U, V. Lengths are kept only
// if U and V are unit vectors at right angles.
t_vect2 combiner(const t_vect2& F, const t_vect2& U, float a, const t_vect2& V, float b) {
  return {F.x + a * U.x + b * V.x, F.y + a * U.y + b * V.y};
}

// The sample laid on the mould along z; none when it misses.
std::optional<t_vect3> projeter(t_surface_trov& p_surface, const t_vect3& p_point) {
  t_vect3 res;
  ptr_triangleSurface t = nullptr;
  if (!p_surface.intersection(p_point, kVerticale, res, t)) return std::nullopt;
  return res;
}

void appliquer(t_element3D& e, const t_coul4& p_ambDiff, const t_coul4& p_speculaire) {
  e.set_CouleurAmbiante(p_ambDiff);
  e.set_CouleurDiffuse(p_ambDiff);
  e.set_CouleurSpeculaire(p_speculaire);
  e.set_CouleurEmission({0.0f, 0.0f, 0.0f, 0.0f});
}

int ajouterLigne(t_3dFilaire& m, const std::vector<t_vect3>& p_points) {
  std::vector<std::int32_t> ligne;
  for (const t_vect3& p : p_points) {
    // The count before the allocation serves as the new node's number, so this line must come
    // before Allouer_Noeud.
    ligne.push_back(m.get_Noeuds().Count());
    m.Allouer_Noeud(p);
  }
  return m.Allouer_maille(ligne);
}

}  // namespace

// ---------------------------------------------------------------------------
// Line polygon

void t_cams::calculerContraintes() {
  const float Lc = f_parent ? f_parent->Lc() : 0.0f;
  float xMax = 0.0f;
  for (int i = 0; i < f_contraintes.Count(); ++i) {
    // Automatic constraints overwrite the leading entries for the current luff length; entries
    // beyond f_CamAuto.Count() keep what they hold.
    if (i < f_CamAuto.Count()) f_contraintes.SET_element(i, f_CamAuto.GetCamContrainte(i).point(Lc));
    xMax = i == 0 ? f_contraintes[i].x : std::max(xMax, f_contraintes[i].x);
  }
  if (f_contraintes.Count() > 0 && xMax > Lc) {
    // Every x shrinks by the same factor, so the spacing keeps its proportions while y and z stay
    // as they are. With Lc = 8 and x = 0, 5, 10, k is 0.8 and x becomes 0, 4, 8. The result is
    // written back to f_contraintes, so later readers see the shortened values.
    const float k = Lc / xMax;
    for (int i = 0; i < f_contraintes.Count(); ++i) {
      t_vect3 p = f_contraintes[i];
      p.x *= k;
      f_contraintes.SET_element(i, p);
    }
  }
}

// The reference points into an object that the next rebuild replaces, so it must not be kept
// across one.
const t_polygone_3d& t_cams::Polygone3d() {
  if (!f_Polygone3d_ok || !f_polygone3d) construirePolygone3d();
  return *f_polygone3d;
}

// The index is a by-product of extending the line to the contour, hence the call that builds the
// polygon before reading it.
int t_cams::ip1() {
  Polygone3d();
  return f_ip1;
}

int t_cams::ip2() {
  Polygone3d();
  return f_ip2;
}

void t_cams::construirePolygone3d() {
  // Allocated before any test, so that Polygone3d() has an object to return even without a parent
  // or a mould; the polygon is then empty.
  f_polygone3d = std::make_unique<t_polygone_3d>();
  f_visu_contraintes.vider();
  calculerContraintes();
  t_surface_trov* surface = f_parent ? f_parent->surface() : nullptr;
  const float Lc = f_parent ? f_parent->Lc() : 0.0f;
  if (surface && Lc > 0.0f) {
    t_liste_vect3 points;
    for (int i = 0; i < f_contraintes.Count(); ++i) {
      const t_vect3 c = f_contraintes[i];
      const t_bicubicSurfPoint P = surface->Surf_Pt_Guindant_a(c.x / Lc);
      // A luff point off the mould has no iso-s line to walk along.
      if (P.indice < 0) continue;
      const t_vect3 Q = surface->point_aCondition_perpGu(P, c.y);
      // Points go in by pairs, luff point then line point; construireMaillageLigne() reads them
      // two by two.
      f_visu_contraintes.ajouter(P.coord);
      f_visu_contraintes.ajouter(Q);
      points.ajouter(Q);
    }
    if (points.Count() > 0) {
      T_NaturalSpline3d spline(BoundaryNaturalSplineType::BT_FREE);
      spline.RemplirAvec(points);
      for (int k = 0; k < kNbEchantillons; ++k) {
        // k / 29 runs from 0 to 1 with both ends included. A sample that misses the mould is
        // dropped, so the polygon may hold fewer than 30 points.
        const auto p = projeter(*surface, spline.Point_a(static_cast<float>(k) / (kNbEchantillons - 1)));
        if (p) f_polygone3d->ajouter(*p);
      }
    }
    // Each end is extended along the direction given by its neighbour, which takes at least two
    // points.
    if (f_polygone3d->Count() > 1) prolongerJusquAuContour(*surface);
  }
  f_Polygone3d_ok = true;
}

void t_cams::prolongerJusquAuContour(t_surface_trov& p_surface) {
  t_polygone_3d O;
  p_surface.remplir_Poly3D_avec_contour_sans_guindant(O);
  if (O.Count() == 0) return;
  const t_polygone_3d& C = p_surface.GetContour3D();
  t_polygone_3d& poly = *f_polygone3d;
  const t_vect3 debutO = O[0];
  const t_vect3 finO = O[O.Count() - 1];
  const auto versFin = [&](const t_vect3& p) { return distance3dCarre(p, finO) < distance3dCarre(p, debutO); };

  // p_versDebut: the end at the polygon's start, which prefers crossings
  // nearer O's first point.
  const auto extremite = [&](const t_vect3& p_point, const t_vect3& p_voisin, bool p_versDebut) {
    t_res_idpoly3d res;
    // The cutting plane holds the end segment and the vertical, so the line is prolonged straight
    // ahead as seen from above.
    O.IntersectionPlanVecteurs(p_point, p_voisin - p_point, kVerticale, res);
    const auto mauvaisCote = [&](const t_vect3& p) { return p_versDebut ? versFin(p) : !versFin(p); };
    // The fallback is O's own end on that side. It stays when there is no crossing, when the
    // single one lies nearer the other end, or when there are more than two.
    std::pair<t_vect3, int> choix = p_versDebut ? std::pair{debutO, 0} : std::pair{finO, O.Count() - 1};
    if (res.nombre == 2) {
      choix = mauvaisCote(res.point[0]) ? std::pair{res.point[1], res.indice[1]} : std::pair{res.point[0], res.indice[0]};
    } else if (res.nombre == 1 && !mauvaisCote(res.point[0])) {
      choix = {res.point[0], res.indice[0]};
    }
    // The crossing's index counts along O, which lacks the luff; callers get the index of the
    // matching point in the full contour C.
    return std::pair{choix.first, C.trouveIndicePointPlusProche(O[choix.second])};
  };

  // Both ends are worked out before either is added, because inserting at 0 shifts the points and
  // would change the neighbours used for direction.
  const auto debut = extremite(poly[0], poly[1], true);
  const int n = poly.Count();
  const auto fin = extremite(poly[n - 1], poly[n - 2], false);
  poly.inserer(debut.first, 0);
  poly.ajouter(fin.first);
  f_ip1 = debut.second;
  f_ip2 = fin.second;
}

// ---------------------------------------------------------------------------
// Margin polyline

void t_cams::construirePolygoneMargeFourreau() {
  f_polygone3dMargeFourreau.vider();
  t_surface_trov* surface = f_parent ? f_parent->surface() : nullptr;
  const float Lc = f_parent ? f_parent->Lc() : 0.0f;
  if (!surface || Lc <= 0.0f) return;
  const t_polygone_3d& ligne = Polygone3d();
  t_liste_vect3 points;
  for (int i = 0; i < f_contraintes.Count(); ++i) {
    const t_vect3 c = f_contraintes[i];
    const float s = c.x / Lc;
    const t_bicubicSurfPoint P = surface->Surf_Pt_Guindant_a(s);
    if (P.indice < 0) continue;
    // The second luff point is taken 0.01 ahead near the start and 0.01 behind elsewhere, so it
    // does not leave the luff at either end. The order of the subtraction below follows the same
    // test, which keeps T pointing towards growing s.
    const float s2 = s <= 0.01f ? s + 0.01f : s - 0.01f;
    const t_bicubicSurfPoint P2 = surface->Surf_Pt_Guindant_a(s2);
    if (P2.indice < 0) continue;
    const t_vect3 T = s <= 0.01f ? P2.coord - P.coord : P.coord - P2.coord;
    t_vect3 D = ligne.PointaRel(s) - P.coord;
    // Where the line meets the luff there is no direction to take from it, so the x axis stands
    // in.
    if (normeVect3(D) < 0.0001f) D = {1.0f, 0.0f, 0.0f};
    const t_vect3 n = unitaire(produitVectoriel3d(T, D));
    // The double product removes from D its part along T and keeps its side. With T = (0, 1, 0)
    // and D = (3, 4, 0), n is (0, 0, -1) and D becomes (1, 0, 0). The margin c.z is thus measured
    // square to the luff.
    D = unitaire(produitVectoriel3d(n, T));
    points.ajouter(P.coord + D * c.z);
  }
  if (points.Count() == 0) return;
  T_NaturalSpline3d spline(BoundaryNaturalSplineType::BT_FREE);
  spline.RemplirAvec(points);
  for (int k = 0; k < kNbEchantillons; ++k) {
    const t_vect3 e = spline.Point_a(static_cast<float>(k) / (kNbEchantillons - 1));
    // Unlike the line itself, a sample that misses the mould is kept where the spline put it, so
    // this polyline gets all 30 points.
    f_polygone3dMargeFourreau.ajouter(projeter(*surface, e).value_or(e));
  }
}

// ---------------------------------------------------------------------------
// Developed panel

t_3dFilaire* t_cams::maillage_panneau() {
  // Called for its effect: it builds the mesh together with the panel, or drops both when the
  // sleeve is not in use.
  panneau();
  return f_maillage_panneau.get();
}

t_interfacePanneauPlat* t_cams::panneau() {
  if (!est_utilise()) {
    f_panneau.reset();
    f_maillage_panneau.reset();
    return nullptr;
  }
  if (!f_panneau_calcule) construirePanneau();
  return f_panneau.get();
}

void t_cams::construirePanneau() {
  f_panneau.reset();
  f_maillage_panneau.reset();
  // Set before the early returns, so a build that yields nothing is not tried again at each call
  // while the flag stands.
  f_panneau_calcule = true;
  t_interfaceDeveloppement* dev = f_parent && f_parent->parent() ? f_parent->parent()->developpement() : nullptr;
  const t_Contour* contour = f_parent ? f_parent->contour() : nullptr;
  if (!dev || !contour) return;

  bool avecMarge = false;
  for (int i = 0; i < f_contraintes.Count(); ++i) avecMarge = avecMarge || std::fabs(f_contraintes[i].z) > 0.001f;
  if (avecMarge) construirePolygoneMargeFourreau();
  const t_polygone_3d& ligne = Polygone3d();
  const int n = ligne.Count();
  if (n < 2) return;

  t_bandeADevelopper bande;
  bande.lignes.resize(2);
  for (int j = 0; j < n; ++j) {
    // Both edges are read at the same relative position, which pairs their points one to one; the
    // test on n above keeps the divisor from being zero.
    const float u = static_cast<float>(j) / static_cast<float>(n - 1);
    const int mode = j == 0 ? 4 : 1;
    bande.lignes[0].push_back({ligne.PointaRel(u), 1, mode});
    // Without a margin the band's second edge is the luff itself.
    const t_vect3 bord = avecMarge ? f_polygone3dMargeFourreau.PointaRel(u) : contour->Pt_Guindant_a(u);
    bande.lignes[1].push_back({bord, 1, mode});
  }
  bande.infozones.push_back(2);

  f_maillage_panneau = dev->exporterMaillage(bande);
  if (f_maillage_panneau) {
    const t_coulRGB c = f_parent->couleurGroupeTissu();
    f_maillage_panneau->set_identificateur("MaillageFourreau");
    appliquer(*f_maillage_panneau, {c.R / 255.0f, c.G / 255.0f, c.B / 255.0f, 0.8f}, {0.95f, 0.95f, 0.95f, 0.99f});
    f_maillage_panneau->set_ensemble_a_dessiner({t_partieDessin::DFACETTE});
  }

  f_panneau = dev->developper(bande, 0.0349f);
  if (!f_panneau) return;
  const float y0 = f_contraintes.Count() > 0 ? f_contraintes[0].y : 0.0f;
  f_panneau->Translation(-(y0 + 0.3f), 0.0f);
  f_panneau->set_identificateur("Socket");
  if (f_RafBattu) redresserBord(*f_panneau);
}

// Lays the edge made of point 0 and points N-1 down to m on a straight line through point 0,
// keeping each segment's length. Each facing point N-p follows rigidly with the segment it belongs
// to. With N = 8, m is 5: the pairs are 7 and 1, 6 and 2, 5 and 3, and point 4 is placed last.
void redresserBord(t_interfacePanneauPlat& p_panneau) {
  const int N = p_panneau.Count();
  if (N < 3) return;
  std::vector<t_vect2> Q;
  // The original positions are copied first, since the loop overwrites the panel while later steps
  // still measure on the old shape.
  for (int i = 0; i < N; ++i) Q.push_back(p_panneau.point(i));
  const auto poser = [&](int i, const t_vect2& p) {
    p_panneau.set_X(i, p.x);
    p_panneau.set_Y(i, p.y);
  };
  const int m = N / 2 + 1;
  t_vect2 U = moins2(Q[static_cast<std::size_t>(m)], Q[0]);
  const float lu = std::sqrt(scalaire2(U, U));
  if (lu > 0.0f) U = {U.x / lu, U.y / lu};
  const t_vect2 V{-U.y, U.x};
  t_vect2 O = Q[0];
  t_vect2 F = Q[0];
  // A segment of no length keeps the direction of the one before it.
  t_vect2 Wc = U;
  t_vect2 Wp{-Wc.y, Wc.x};
  for (int p = N - 1; p >= m; --p) {
    const t_vect2 W = moins2(Q[static_cast<std::size_t>(p)], O);
    const float d = std::sqrt(scalaire2(W, W));
    if (d > 0.0f) {
      Wc = {W.x / d, W.y / d};
      Wp = {-Wc.y, Wc.x};
    }
    const t_vect2 D = moins2(Q[static_cast<std::size_t>(N - p)], O);
    const t_vect2 nouveau = combiner(F, U, d, V, 0.0f);
    poser(p, nouveau);
    // The facing point's coordinates along and across the old segment are reused along U and V, so
    // its distance to the segment's start does not change.
    poser(N - p, combiner(F, U, scalaire2(D, Wc), V, scalaire2(D, Wp)));
    // O advances on the old edge and F on the straightened one; they must move together to stay
    // images of each other.
    O = Q[static_cast<std::size_t>(p)];
    F = nouveau;
  }
  // For an even N this is the middle point left without a partner. For an odd N it equals m,
  // already placed, and D is zero, so it lands on the same spot again.
  const int k = N - N / 2;
  const t_vect2 D = moins2(Q[static_cast<std::size_t>(k)], O);
  poser(k, combiner(F, U, scalaire2(D, Wc), V, scalaire2(D, Wp)));
}

// ---------------------------------------------------------------------------
// Meshes

t_3dFilaire* t_cams::maillage_LineCams() {
  if (!f_maillage_LigneCams_ok || !f_maillage_LigneCams) construireMaillageLigne();
  return f_maillage_LigneCams.get();
}

t_3dFilaire* t_cams::construireMaillageLigne() {
  // Must come first: building the polygon is also what fills f_visu_contraintes, read further
  // down.
  const t_polygone_3d& poly = Polygone3d();
  auto m = std::make_unique<t_3dFilaire>();
  m->set_identificateur("MaillageLigneCams");
  m->set_couleur({0, 255, 0});
  appliquer(*m, {0.25f, 0.9f, 0.25f, 0.8f}, {0.25f, 0.15f, 0.25f, 0.8f});
  m->set_ensemble_a_dessiner({t_partieDessin::DMAILLAGE, t_partieDessin::DPOINTS});
  std::vector<t_vect3> points;
  for (int i = 0; i < poly.Count(); ++i) points.push_back(poly[i]);
  ajouterLigne(*m, points);
  for (int i = 0; i + 1 < f_visu_contraintes.Count(); i += 2) {
    ajouterLigne(*m, {f_visu_contraintes[i], f_visu_contraintes[i + 1]});
  }
  f_maillage_LigneCams = std::move(m);
  f_maillage_LigneCams_ok = true;
  return f_maillage_LigneCams.get();
}

t_3dFilaire* t_mat::maillage_mat() {
  if (f_maillage_mat_ok && f_maillage_mat) return f_maillage_mat.get();
  const t_Contour* contour = f_parent ? f_parent->contour() : nullptr;
  // Nothing is cached here, so a later call tries again once there is a contour.
  if (!contour) return nullptr;
  constexpr int kAnneaux = 25;
  constexpr int kPoints = 13;
  auto m = std::make_unique<t_3dFilaire>();
  m->set_identificateur("MaillageMat");
  appliquer(*m, {0.25f, 0.25f, 0.25f, 0.8f}, {0.25f, 0.15f, 0.25f, 0.8f});
  m->set_ensemble_a_dessiner({t_partieDessin::DFACETTE});
  const t_vect3 vectdir = contour->guindant().rond().vectdir();
  std::vector<std::vector<t_vect3>> anneaux;
  for (int i = 0; i < kAnneaux; ++i) {
    const float h = static_cast<float>(i) / (kAnneaux - 1);
    const t_vect3 P = contour->Pt_Guindant_a(h);
    // In both cases T points towards the start of the luff, so the frame does not flip between the
    // first ring and the next.
    const t_vect3 T = i > 0 ? contour->Pt_Guindant_a(h - 0.001f) - P : P - contour->Pt_Guindant_a(0.001f);
    const t_vect3 e1 = unitaire(produitVectoriel3d(vectdir, T));
    const t_vect3 e2 = unitaire(produitVectoriel3d(T, e1));
    // The sections are diameters, interpolated from base to head. With 0.10 and 0.06, ring 12 of 0
    // to 24 has a diameter of 0.08 and r = 0.04.
    const float r = (f_sectionBase + static_cast<float>(i) * (f_sectionTete - f_sectionBase) / (kAnneaux - 1)) / 2.0f;
    std::vector<t_vect3> anneau;
    for (int k = 0; k < kPoints; ++k) {
      const float theta = static_cast<float>(k) * 2.0f * std::numbers::pi_v<float> / 12.0f;
      // The +1 moves the centre by r along e1, so the ring touches the luff at P (k = 6, where the
      // cosine is -1) instead of surrounding it. Thirteen points at twelfths of a turn bring the
      // last one back on the first, which closes the tube.
      anneau.push_back(P + (e1 * (r * (std::cos(theta) + 1.0f)) + e2 * (r * std::sin(theta))));
    }
    ajouterLigne(*m, anneau);
    anneaux.push_back(std::move(anneau));
  }
  // The generatrices reuse the rings' nodes.
  int precedente = -1;
  for (int k = 0; k < kPoints; ++k) {
    std::vector<std::int32_t> g;
    // Holds only because the rings were allocated first, in order, in an empty mesh: point 5 of
    // ring 2 is node 2 * 13 + 5 = 31.
    for (int i = 0; i < kAnneaux; ++i) g.push_back(i * kPoints + k);
    const int ligne = m->Allouer_maille(g);
    if (precedente >= 0) m->faireFacettes_entreMailles(precedente, ligne);
    precedente = ligne;
  }
  f_maillage_mat = std::move(m);
  f_maillage_mat_ok = true;
  return f_maillage_mat.get();
}

// ---------------------------------------------------------------------------
// Marking points

void t_cams::Ajouter_points_marquage(t_interfaceMaillageADevelopper& pv_liste_maillage, bool /*p_calculs2d*/,
                                     bool p_IncludeDetailMark) {
  t_surface_trov* surface = f_parent ? f_parent->surface() : nullptr;
  if (!surface) return;
  const t_polygone_3d& poly = Polygone3d();
  std::vector<t_refNoeudInterne> refs;
  for (int i = 0; i < poly.Count(); ++i) {
    // The returned number, not i, identifies the node in the line added below, as the receiving
    // mesh does its own numbering.
    const int numero = pv_liste_maillage.Ajouter_Noeud_interne(poly[i], surface->CalculNormaleLocaleApprox(poly[i]));
    refs.push_back({numero, 3, 1, 0.0f, 0.0f});
  }
  pv_liste_maillage.Ajouter_Maille_interne(refs, "SocketLine", {100, 100, 100}, 0.0f, -10.0f);
  // The mark takes the normal at the line's first point, so an empty line gets none.
  if (poly.Count() > 0) {
    pv_liste_maillage.Ajouter_MailleMarquage(poly, surface->CalculNormaleLocaleApprox(poly[0]), "Mark_Sk",
                                             p_IncludeDetailMark);
  }
}

void t_fourreau::Ajouter_points_marquage(t_interfaceMaillageADevelopper& pv_maillage, bool /*p_calculs2d*/) {
  t_surface_trov* s = surface();
  // f_carenage is used without a null test and must therefore exist whenever there is a mould.
  if (!s || !f_carenage->est_utilise()) return;
  const t_polygone_3d& poly = f_carenage->Polygone3d();
  for (int i = 0; i < poly.Count(); ++i) pv_maillage.Ajouter_Noeud_interne(poly[i], s->CalculNormaleLocaleApprox(poly[i]));
  if (poly.Count() > 0) {
    const t_vect3 dernier = poly[poly.Count() - 1];
    pv_maillage.Ajouter_Noeud_interne(dernier, s->CalculNormaleLocaleApprox(dernier));
  }
}
