// The seam searches of the single-seam layout kinds: from a cutting
// reference, a correction and the panel left to divide, the next seam of a
// block. None of them adds its seam to the zone: the placement decides.
#include "zones/layout/kv_recherchesCouturesInterne.h"

#include "geometry/segments/PolyIndexe.h"
#include "geometry/vectors/VectorMath.h"
#include "geometry/vectors/kv_polygonesIntersections.h"
#include "panels/panel/qb_laizes.h"
#include "seams/geodesic/kv_coutureGeo.h"
#include "surface/ports/InterfaceVoile.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <vector>
#include <limits>
#include <utility>
#include <optional>
#include <string>

namespace recherches_coutures {

// No seam, or the width of the next panel.
using t_largeur = std::optional<float>;

// Below this the evolution is 1 and the widths are equal.
constexpr float kEvolutionUnite = 0.0001f;
// A width far past any zone: the line built with it misses the panel.
constexpr float kLargeurHorsZone = 1000.0f;

// difference2d(a, b) is b - a.
t_vect2 le_long(const t_vect2& p, const t_vect2& u, float d) { return somme2d(p, multScalaire2d(unitaire(u), d)); }

// The first of k widths growing by e that together make W.
float premierTermeSerie(float W, int k, float e) {
  if (std::fabs(e - 1.0f) <= kEvolutionUnite) return W / static_cast<float>(k);
  return W * (1.0f - e) / (1.0f - std::pow(e, static_cast<float>(k)));
}

// The width of the panel left; the block's width, with the search's
// message, when its development throws.
float largeurRestante(t_arbre_zones& z, const t_reference_decoupe& R, const T_BlocScriptDecoupe& B,
                      const std::string& p_message) {
  try {
    return z.LargeurPanneau(z.NbCoutures(), &R, 0, "");
  } catch (const std::exception& e) {
    z.signalerEchec(p_message, &e);
    return B.f_largeurPanneau;
  }
}

// The target width of modes 1 and 2 and of any mode but 3 (mode 3 is the
// caller's: its ends come from the edge lists). p_avecEvolution: mode 2
// divides as a geometric series; p_arretDernier: no seam for the last
// panel of mode 2.
t_largeur largeurCible(t_arbre_zones& z, const t_reference_decoupe& R, const T_BlocScriptDecoupe& B, int n,
                       const std::string& p_message, bool p_avecEvolution, bool p_arretDernier) {
  switch (B.f_typeSeparationZone) {
    case 1:
      return B.GetLargeurEvolutivePanneau(n);
    case 2: {
      const int k = B.f_nombrePanneauDansZone - n;
      if (k == 1 && p_arretDernier) return std::nullopt;
      if (k < 1) return kLargeurHorsZone;
      if (k == 1) return largeurRestante(z, R, B, p_message);
      const float W = largeurRestante(z, R, B, p_message);
      return p_avecEvolution ? premierTermeSerie(W, k, B.f_panelWidthEvolution) : W / static_cast<float>(k);
    }
    default:
      return B.f_largeurPanneau;
  }
}

// The seam between the two ends of p_res, with the block's values.
std::unique_ptr<t_couture> coutureScript(t_arbre_zones& z, const t_res_idpoly& p_res, const T_BlocScriptDecoupe& B,
                                         float p_recouvrement, bool p_avecVariable) {
  auto c = std::make_unique<t_couture_Geo>(&z, p_res, p_recouvrement, t_dispoContraintes{}, true,
                                           z.reglages().f_couturesHautePrecision, false, 0);
  c->SetDroitFilAvant(B.f_DroitFilAvantCouture);
  c->SetDroitFilApres(B.f_DroitFilApresCouture);
  if (p_avecVariable) c->reglages().f_VariableRecouvrement = B.f_VariableRecouvrement;
  return c;
}

std::unique_ptr<t_couture> coutureDuBloc(t_arbre_zones& z, const t_res_idpoly& p_res, const T_BlocScriptDecoupe& B) {
  return coutureScript(z, p_res, B, B.f_recouvrement, true);
}

// A seam line through X along D: it must cross the panel left, is turned
// to run with the reference (perp-(D) . R.direction >= 0), and ends on the
// zone's whole outline.
std::unique_ptr<t_couture> terminerLigne(t_arbre_zones& z, const t_reference_decoupe& R, const T_BlocScriptDecoupe& B,
                                         const t_polygone_2d& p_restant, const t_vect2& X, t_vect2 D) {
  t_res_idpoly res;
  intersectionDroitePolygone(p_restant, X, D, res);
  if (!res.inter_Ok) return nullptr;
  if (produitScalaire2d(perpendiculaire2d(D, false), R.f_direction) < 0.0f) D = -D;
  t_res_idpoly fin;
  intersectionDroitePolygone(z.Getcontour().Getpolygone_projete(), X, D, fin);
  if (!fin.inter_Ok) return nullptr;
  return coutureDuBloc(z, fin, B);
}

// The next division point of an edge list, taken out of it.
std::optional<t_vect2> prendrePoint(t_liste_vect2& p_liste) {
  if (p_liste.Count() == 0) return std::nullopt;
  const t_vect2 p = p_liste[0];
  p_liste.supprimer_element(0);
  return p;
}

// The angle a radial fan spans at the reference point: between the
// nearest points, before and after the one nearest to it, that lie a tenth
// of the reference line away (or its plain neighbours).
float angleEventail(const t_polygone_2d& S, const t_vect2& ref, float p_distanceMin) {
  const int nb = S.Count() - 1;  // closed: the last point repeats the first
  if (nb < 2) return 0.0f;
  int i0 = S.trouveIndicePointPlusProche(ref);
  if (i0 == nb) i0 = 0;
  const auto chercher = [&](int pas) {
    int voisin = -1;
    for (int k = 1; k < nb; ++k) {
      const int j = ((i0 + pas * k) % nb + nb) % nb;
      if (distance2d(S[j], S[i0]) >= p_distanceMin) return j;
      if (voisin < 0 && distance2d(S[j], S[i0]) > 1e-6f) voisin = j;
    }
    return voisin;
  };
  const int avant = chercher(-1);
  const int apres = chercher(1);
  if (avant < 0 || apres < 0) return 0.0f;
  return std::fabs(angleVecteurs2d(difference2d(ref, S[avant]), difference2d(ref, S[apres])));
}

// The apex moved by the block's centre offsets: to the angular point of
// the panel's outline nearest to it, then along the corner's more
// horizontal edge by the horizontal offset and along the other by the
// vertical one.
t_vect2 apexDecale(const t_polygone_2d& p_contour, const t_vect2& A, const T_BlocScriptDecoupe& B) {
  const float h = B.f_CenterHorizontalOffset;
  const float v = B.f_CenterVerticalOffset;
  const int nb = p_contour.Count() - 1;
  if (nb < 2) return A;
  int i = p_contour.trouveIndicePointPlusProche(A);
  if (i == nb) i = 0;
  const float limite = 2.0f * std::max(std::fabs(h), std::fabs(v));
  int j = p_contour.FindPositionPointAnguleuxPlusProche(i, kPi / 16.0f, limite, 3, false, true, true, -1, nullptr);
  if (j == nb) j = 0;
  const t_vect2 coin = p_contour[j];
  const t_vect2 e1 = unitaire(difference2d(coin, p_contour[(j + 1) % nb]));
  const t_vect2 e2 = unitaire(difference2d(coin, p_contour[(j - 1 + nb) % nb]));
  const bool e1Horizontal = std::fabs(e1.x) >= std::fabs(e2.x);
  const t_vect2 eh = e1Horizontal ? e1 : e2;
  const t_vect2 ev = e1Horizontal ? e2 : e1;
  return somme2d(coin, somme2d(multScalaire2d(eh, h), multScalaire2d(ev, v)));
}

bool decalageCentre(const T_BlocScriptDecoupe& B) {
  return std::fabs(B.f_CenterHorizontalOffset) > 0.00001f || std::fabs(B.f_CenterVerticalOffset) > 0.00001f;
}

// O and D turned by -a.
void tournerOD(t_vect2& O, t_vect2& D, float a) {
  O = rotation2d(O, -a);
  D = rotation2d(D, -a);
}


// The crossing of the lines A + t U and B + s V; none when parallel.
std::optional<t_vect2> croisementDroites(const t_vect2& A, const t_vect2& U, const t_vect2& B, const t_vect2& V) {
  const float d = produitVectoriel2d(U, V);
  if (std::fabs(d) <= 1e-12f * std::max(normeVect2(U) * normeVect2(V), 1e-30f)) return std::nullopt;
  const float t = produitVectoriel2d(difference2d(A, B), V) / d;
  return somme2d(A, multScalaire2d(U, t));
}

// The index of the closed polygon's point nearest p, the closing point
// counted as point 0.
int indiceProche(const t_polygone_2d& P, const t_vect2& p) {
  const int i = P.trouveIndicePointPlusProche(p);
  return i == P.Count() - 1 ? 0 : i;
}

// The stretch of a closed polygon from point p_de to point p_a, walking
// the way that meets neither p_evite1 nor p_evite2; empty when both ways do.
t_polygone_2d troncon(const t_polygone_2d& P, int p_de, int p_a, int p_evite1, int p_evite2) {
  const int nb = P.Count() - 1;
  for (const int pas : {1, -1}) {
    t_polygone_2d t;
    int j = p_de;
    bool libre = true;
    for (int k = 0; k <= nb; ++k) {
      t.Ajouter(P[j]);
      if (j == p_a) break;
      j = ((j + pas) % nb + nb) % nb;
      if (j != p_a && (j == p_evite1 || j == p_evite2)) {
        libre = false;
        break;
      }
    }
    if (libre && j == p_a) return t;
  }
  return {};
}

// The stretch lengthened at both ends by its own end-to-end length, each
// extension aiming from a few points in towards the end.
t_polygone_2d prolongerTroncon(const t_polygone_2d& t) {
  const int nb = t.Count();
  if (nb < 2) return t;
  const float d = distance2d(t[0], t[nb - 1]);
  const int dedans = std::min(4, nb - 1);
  t_polygone_2d r;
  r.Ajouter(le_long(t[0], difference2d(t[dedans], t[0]), d));
  for (int k = 0; k < nb; ++k) r.Ajouter(t[k]);
  r.Ajouter(le_long(t[nb - 1], difference2d(t[nb - 1 - dedans], t[nb - 1]), d));
  return r;
}

// The single crossing of the line with a stretch, with its segment.
std::optional<std::pair<t_vect2, int>> croisementUnique(const t_polygone_2d& t, const t_vect2& X, const t_vect2& D) {
  t_liste_indice indices;
  t_liste_vect2 points;
  intersectionsDroitePoly(t, X, D, indices, points);
  if (points.Count() != 1) return std::nullopt;
  return std::pair{points[0], indices[0]};
}


// The ends of the line through X along D on the outline, the line first
// turned to run with the reference; none when it misses.
std::optional<t_res_idpoly> extremites(const t_polygone_2d& p_contour, const t_reference_decoupe& R, const t_vect2& X,
                                       t_vect2 D) {
  t_res_idpoly res;
  intersectionDroitePolygone(p_contour, X, D, res);
  if (!res.inter_Ok) return std::nullopt;
  if (produitScalaire2d(perpendiculaire2d(D, false), R.f_direction) < 0.0f) D = -D;
  intersectionDroitePolygone(p_contour, X, D, res);
  if (!res.inter_Ok) return std::nullopt;
  return res;
}

// The flat outline moved so that its frame starts at x = 0 and is centred
// on y = 0.
void cadrer(t_polygone_2d& P) {
  if (P.Count() == 0) return;
  float xmin = P[0].x, ymin = P[0].y, ymax = P[0].y;
  for (int i = 1; i < P.Count(); ++i) {
    xmin = std::min(xmin, P[i].x);
    ymin = std::min(ymin, P[i].y);
    ymax = std::max(ymax, P[i].y);
  }
  const t_vect2 d{-xmin, -(ymin + ymax) / 2.0f};
  for (int i = 0; i < P.Count(); ++i) P.SET_element(i, somme2d(P[i], d));
}

void monter(t_polygone_2d& P, float dy) {
  for (int i = 0; i < P.Count(); ++i) P.SET_element(i, somme2d(P[i], t_vect2{0.0f, dy}));
}

std::pair<float, float> etendueY(const t_polygone_2d& P) {
  float lo = std::numeric_limits<float>::infinity();
  float hi = -lo;
  for (int i = 0; i < P.Count(); ++i) {
    lo = std::min(lo, P[i].y);
    hi = std::max(hi, P[i].y);
  }
  return {lo, hi};
}

bool chevauchent(const t_polygone_2d& A, const t_polygone_2d& B) { return A.ChevauchePoly(B) || B.ChevauchePoly(A); }

// Each phase of the nesting slide takes at most this many steps: a step
// too small to separate the outlines would otherwise slide on for ever.
constexpr int kPasGlissementMax = 2000;

// The height of the two flat outlines nested: the first slid along y by
// steps of a tenth of its height until they part, back by a tenth of that
// until they touch, then on by a hundredth until they part.
float hauteurEmboitee(t_polygone_2d P1, const t_polygone_2d& P2, bool p_versLeHaut) {
  const auto [lo1, hi1] = etendueY(P1);
  float h = (hi1 - lo1) / 10.0f;
  if (!p_versLeHaut) h = -h;
  if (std::fabs(h) > 0.0f) {
    for (int k = 0; k < kPasGlissementMax && chevauchent(P1, P2); ++k) monter(P1, h);
    for (int k = 0; k < kPasGlissementMax && !chevauchent(P1, P2); ++k) monter(P1, -h / 10.0f);
    for (int k = 0; k < kPasGlissementMax && chevauchent(P1, P2); ++k) monter(P1, h / 100.0f);
  }
  const auto [a1, b1] = etendueY(P1);
  const auto [a2, b2] = etendueY(P2);
  return std::max(b1, b2) - std::min(a1, a2);
}


// Crossings of a fibre path with the outline closer than this are one.
constexpr float kMemeCroisement = 1e-5f;

std::vector<t_cheminFibre> cheminsFibres(t_arbre_zones& z, const T_BlocScriptDecoupe& B, int p_depuis,
                                         std::vector<int>* p_rangs) {
  std::vector<t_cheminFibre> chemins;
  t_arbre_zones* arbre = z.arbreFibresVoile();
  if (arbre == nullptr) return chemins;
  const std::vector<const t_polygone_3d*>& paths = arbre->GetRecurseRealStringSailsPaths();
  const t_liste_ScriptStringSail& scripts = arbre->GetRecurseRealStringSailsRefScript();
  const t_polygone_2d& contour = z.Getcontour().Getpolygone_projete();
  for (int i = std::max(p_depuis, 0); i < static_cast<int>(paths.size()); ++i) {
    if (i >= scripts.Count() || paths[static_cast<std::size_t>(i)] == nullptr) continue;
    const std::string& id = scripts.GetScript(i).f_Identificateur;
    if (std::find(B.f_listeScriptStringSailsUsed.begin(), B.f_listeScriptStringSailsUsed.end(), id) ==
        B.f_listeScriptStringSailsUsed.end()) {
      continue;
    }
    t_cheminFibre c;
    c.chemin = z.Getcontour().Projeter_Poly3d_Sur_PlanRef(*paths[static_cast<std::size_t>(i)]);
    if (c.chemin.Count() < 2) continue;
    c.chemin.prolongerDe(0.003f, true, true);
    t_liste_indice indicesChemin;
    t_liste_indice indices;
    t_liste_vect2 points;
    intersectionsPolyPolyIndexees(contour, c.chemin, indices, points, indicesChemin);
    // A path through an outline vertex meets both segments there: one
    // crossing, not two.
    for (int k = 0; k < points.Count(); ++k) {
      bool deja = false;
      for (int j = 0; j < c.points.Count() && !deja; ++j) deja = distance2d(points[k], c.points[j]) < kMemeCroisement;
      if (deja) continue;
      c.points.Ajouter(points[k]);
      c.indices.ajouter(indices[k]);
    }
    chemins.push_back(std::move(c));
    if (p_rangs != nullptr) p_rangs->push_back(i);
  }
  return chemins;
}

// The guide a fibre path gives across the zone: between its two
// crossings, or from its one crossing to its end inside the outline.
std::optional<std::pair<t_vect2, t_vect2>> guide(const t_cheminFibre& c, const t_polygone_2d& p_contour) {
  if (c.points.Count() >= 2 && distance2d(c.points[0], c.points[1]) > 0.005f) {
    return std::pair{c.points[0], c.points[1]};
  }
  if (c.points.Count() == 1) {
    if (p_contour.est_interieur(premier(c.chemin))) return std::pair{c.points[0], premier(c.chemin)};
    if (p_contour.est_interieur(dernier(c.chemin))) return std::pair{c.points[0], dernier(c.chemin)};
  }
  return std::nullopt;
}

// The direction of the guides at X: that of the nearest guide behind it
// along O turned toward the nearest ahead by X's place between them; D
// unchanged without guides.
t_vect2 directionEntreGuides(const std::vector<std::pair<t_vect2, t_vect2>>& p_guides, const t_vect2& X,
                             const t_vect2& O, const t_vect2& D) {
  bool avant = false, arriere = false;
  float sp = 0.0f, sm = 0.0f;
  t_vect2 Gp{}, Gm{};
  for (const auto& [a, b] : p_guides) {
    const t_vect2 G = difference2d(a, b);
    const std::optional<t_vect2> I = croisementDroites(a, G, X, O);
    if (!I) continue;
    const float s = produitScalaire2d(O, difference2d(X, *I));
    if (s > 0.0f && (!avant || s < sp)) {
      avant = true;
      sp = s;
      Gp = G;
    } else if (s <= 0.0f && (!arriere || s > sm)) {
      arriere = true;
      sm = s;
      Gm = G;
    }
  }
  if (!avant && !arriere) return D;
  if (!avant || !arriere) return avant ? Gp : Gm;
  if (produitScalaire2d(Gm, Gp) < 0.0f) Gp = -Gp;
  if (sp - sm <= 0.0f) return Gm;
  return rotation2d(Gm, angleVecteurs2d(Gm, Gp) * (0.0f - sm) / (sp - sm));
}

}  // namespace recherches_coutures

using namespace recherches_coutures;

std::unique_ptr<t_couture> t_arbre_zones::Script_RechercherCoutureRadiale(
    const t_reference_decoupe& R, const t_correction_decoupe& p_correction, T_BlocScriptDecoupe& B, int n,
    const t_polygone_2d& p_contourRestant, const t_polygone_2d& p_coinsRestants) {
  if (R.f_polygone.Count() < 1) return nullptr;
  const int mode = B.f_typeSeparationZone;
  const bool premiereDeZone = NbCoutures() == 0;
  const bool decaler = premiereDeZone && decalageCentre(B);
  const float c = p_correction.f_decallage;
  t_vect2 A = R.f_point;
  t_vect2 T;
  if (mode == 2) {
    const int k = B.f_nombrePanneauDansZone - n;
    if (k <= 1) return nullptr;
    t_vect2 ref = R.f_point;
    if (premiereDeZone) ref = somme2d(ref, t_vect2{B.f_CenterHorizontalOffset, B.f_CenterVerticalOffset});
    const t_polygone_2d& S = p_coinsRestants.Count() >= 4 ? p_coinsRestants : p_contourRestant;
    const float a = angleEventail(S, ref, R.f_polygone.longueur_dev() / 10.0f);
    const float pas = premierTermeSerie(a, k, B.f_panelWidthEvolution);
    const float sens = angleVecteurs2d(difference2d(A, dernier(R.f_polygone)), R.f_direction) > 0.0f ? 1.0f : -1.0f;
    T = rotation2dAutourPoint(A, dernier(R.f_polygone), sens * pas);
  } else if (mode == 3) {
    const std::optional<t_vect2> point = prendrePoint(B.f_liste_Ext_Cout_radiales_div_edge2);
    prendrePoint(B.f_liste_Ext_Cout_radiales_div_edge1);
    if (!point) return nullptr;
    T = *point;
  } else {
    const t_largeur w = largeurCible(*this, R, B, n, "Panel calc. error. (-7)", true, true);
    if (!w) return nullptr;
    if (decaler) A = apexDecale(p_contourRestant, A, B);
    T = le_long(dernier(R.f_polygone), R.f_direction, *w + c);
  }
  const bool depuisPasse = mode == 2 || mode == 3;
  const t_vect2 depart = depuisPasse ? le_long(A, R.f_direction, 0.0001f) : A;
  const t_vect2 D = difference2d(depart, T);
  t_res_idpoly res;
  intersectionDroitePolygone(p_contourRestant, depart, D, res);
  if (!res.inter_Ok) return nullptr;
  const t_vect2 F = res.point[1];  // ordered along the line
  if (depuisPasse && decaler) A = apexDecale(p_contourRestant, A, B);
  if (!premiereDeZone && std::fabs(B.f_decallage) >= 1e-8f) {
    const t_vect2 X = le_long(A, R.f_direction, B.f_decallage);
    t_res_idpoly bord;
    intersectionDroitePolygone(Getcontour().Getpolygone_projete(), X, difference2d(X, F), bord);
    if (bord.inter_Ok) {
      const t_vect2 proche = distance2d(bord.point[0], X) <= distance2d(bord.point[1], X) ? bord.point[0] : bord.point[1];
      A = le_long(A, difference2d(A, proche), B.f_decallage);
    } else {
      A = X;
    }
  }
  return terminerLigne(*this, R, B, p_contourRestant, A, difference2d(A, F));
}

std::unique_ptr<t_couture> t_arbre_zones::Script_RechercherCoutureParallele(
    const t_reference_decoupe& R, const t_correction_decoupe& p_correction, T_BlocScriptDecoupe& B, int n,
    const t_polygone_2d& p_contourRestant, const t_polygone_2d& /*p_coinsRestants*/) {
  if (R.f_polygone.Count() < 2) return nullptr;
  const t_largeur w = largeurCible(*this, R, B, n, "Panel calc. error. (-7)", true, true);
  if (!w) return nullptr;
  t_vect2 O = multScalaire2d(unitaire(R.f_direction), *w + p_correction.f_decallage);
  t_vect2 D = difference2d(premier(R.f_polygone), dernier(R.f_polygone));
  t_vect2 X;
  if (!B.f_listeScriptStringSailsUsed.empty()) {
    // The seams follow the fibre paths that cross the zone; without any
    // they keep the reference's direction.
    X = somme2d(milieu2d(premier(R.f_polygone), dernier(R.f_polygone)), O);
    std::vector<std::pair<t_vect2, t_vect2>> guides;
    const t_polygone_2d& contour = Getcontour().Getpolygone_projete();
    for (const t_cheminFibre& c : cheminsFibres(*this, B, 0, nullptr)) {
      if (const auto g = guide(c, contour)) guides.push_back(*g);
    }
    D = directionEntreGuides(guides, X, O, D);
  } else if (n == 0) {
    tournerOD(O, D, B.f_decallage);
    X = somme2d(R.f_point, O);
    // A turned first seam starts from the end of the reference that keeps
    // it off the reference line.
    const float c0 = produitVectoriel2d(D, difference2d(X, premier(R.f_polygone)));
    const float c1 = produitVectoriel2d(D, difference2d(X, dernier(R.f_polygone)));
    if (c0 * c1 > 0.0f && std::fabs(c0) < std::fabs(c1)) X = somme2d(dernier(R.f_polygone), O);
  } else {
    tournerOD(O, D, B.f_decallageAngulaireEntreCoutures);
    X = somme2d(R.f_point, O);
  }
  auto couture = terminerLigne(*this, R, B, p_contourRestant, X, D);
  if (couture && carreDistance2d(vect3VersVect2(couture->Point_a_courbe(0.0f)),
                                 vect3VersVect2(couture->Point_a_courbe(1.0f))) < 1e-6f) {
    return nullptr;
  }
  return couture;
}

std::unique_ptr<t_couture> t_arbre_zones::Script_RechercherCoutureCrossCut(
    const t_reference_decoupe& R, const t_correction_decoupe& p_correction, T_BlocScriptDecoupe& B, int n,
    const t_polygone_2d& p_contourRestant, const t_polygone_2d& /*p_coinsRestants*/) {
  if (R.f_polygone.Count() < 2) return nullptr;
  float w = B.f_largeurPanneau;
  if (B.f_typeSeparationZone == 2) {
    const t_largeur l = largeurCible(*this, R, B, n, "Panel calc. error. (-6)", false, true);
    if (!l) return nullptr;
    w = *l;
  }
  t_vect2 O = multScalaire2d(unitaire(R.f_direction), w + p_correction.f_decallage);
  t_vect2 D = difference2d(premier(R.f_polygone), dernier(R.f_polygone));
  tournerOD(O, D, n == 0 ? B.f_decallage : B.f_decallageAngulaireEntreCoutures);
  const t_vect2 X = somme2d(R.f_point, O);
  const int direction = B.f_indiceDirectionCrossCut;
  const t_polygone_2d& fan = R.f_PolygoneFanProjete;
  if (direction >= 12 && direction <= 15 && fan.Count() >= 2) {
    t_liste_indice indices;
    t_liste_vect2 points;
    intersectionsDroitePoly(fan, X, D, indices, points);
    if (points.Count() == 1) {
      // Square to the sail edge where the line meets its fan.
      const int i = std::clamp(indices[0], 0, fan.Count() - 2);
      const t_vect2 segment = difference2d(fan[i], fan[i + 1]);
      t_vect2 carre = perpendiculaire2d(segment, true);
      if (produitScalaire2d(carre, D) < 0.0f) carre = -carre;
      D = carre;
    }
  }
  return terminerLigne(*this, R, B, p_contourRestant, X, D);
}

std::unique_ptr<t_couture> t_arbre_zones::Script_RechercherCoutureRepartie(
    const t_reference_decoupe& R, const t_correction_decoupe& p_correction, T_BlocScriptDecoupe& B, int n,
    const t_polygone_2d& p_contourRestant, const t_polygone_2d& p_coinsRestants) {
  if (R.f_polygone.Count() < 2) return nullptr;
  t_vect2 X;
  t_vect2 D;
  if (B.f_typeSeparationZone == 3) {
    const std::optional<t_vect2> E1 = prendrePoint(B.f_liste_Ext_Cout_radiales_div_edge1);
    const std::optional<t_vect2> E2 = prendrePoint(B.f_liste_Ext_Cout_radiales_div_edge2);
    if (!E1 || !E2) return nullptr;
    X = *E1;
    D = difference2d(*E1, *E2);
  } else {
    const t_largeur w = largeurCible(*this, R, B, n, "Panel calc. error. (-4)", true, true);
    if (!w) return nullptr;
    X = le_long(R.f_point, R.f_direction, *w + p_correction.f_decallage);
    D = difference2d(premier(R.f_polygone), dernier(R.f_polygone));
  }

  // The two sides the seams join, from the corners at the reference's ends.
  const t_polygone_2d& S = p_coinsRestants;
  const int C = S.Count();
  if (C < 4 || p_contourRestant.Count() < 4) return nullptr;
  const int cA = indiceProche(S, premier(R.f_polygone));
  const int cB = indiceProche(S, dernier(R.f_polygone));
  int sA;
  int sB;
  if (cB == 0 && cA == C - 2) {
    sA = C - 3;
    sB = 1;
  } else if (cA == 0 && cB == C - 2) {
    sA = 1;
    sB = C - 3;
  } else if (cB < cA) {
    sA = cA + 1;
    sB = cB - 1;
  } else {
    sA = cA - 1;
    sB = cB + 1;
  }
  const auto ramener = [C](int i) { return i > C - 1 ? 1 : i < 0 ? C - 2 : i; };
  sA = ramener(sA);
  sB = ramener(sB);
  const float m = (distance2d(S[cA], S[sA]) + distance2d(S[cB], S[sB])) / 2.0f;

  // Each corner snapped to the outline's angular point nearest to it.
  const t_polygone_2d& P = p_contourRestant;
  const auto anguleux = [&](const t_vect2& p_depart, const t_vect2& p_arret) {
    const int i = P.FindPositionPointAnguleuxPlusProche(indiceProche(P, p_depart), kPi / 5.0f, m, 5, false, true, true,
                                                        indiceProche(P, p_arret), nullptr);
    return i == P.Count() - 1 ? 0 : i;
  };
  const int iA = anguleux(premier(R.f_polygone), milieu2d(S[cA], S[cB]));
  const int iB = anguleux(dernier(R.f_polygone), milieu2d(S[cA], S[cB]));
  const int iA2 = anguleux(S[sA], milieu2d(S[sA], S[sB]));
  const int iB2 = anguleux(S[sB], milieu2d(S[sA], S[sB]));
  const t_polygone_2d coteA = troncon(P, iA, iA2, iB, iB2);
  const t_polygone_2d coteB = troncon(P, iB, iB2, iA, iA2);
  const t_vect2 pA = P[iA], pA2 = P[iA2], pB = P[iB], pB2 = P[iB2];

  // The side the line meets drives; the other end sits at the same
  // fraction of the other side.
  const auto surA = croisementUnique(coteA, X, D);
  const auto surB = croisementUnique(coteB, X, D);
  if (!surA && !surB) return nullptr;
  const bool parB = !surA || (surB && distance2d(pB, pB2) > distance2d(pA, pA2));
  const t_vect2 I = parB ? surB->first : surA->first;
  const t_vect2 debut = parB ? pB : pA;
  const t_vect2 cote = difference2d(debut, parB ? pB2 : pA2);
  const t_vect2 autreDebut = parB ? pA : pB;
  const t_vect2 autreCote = difference2d(autreDebut, parB ? pA2 : pB2);
  if (normeVect2(cote) <= 0.0f) return nullptr;
  const float f = distance2d(I, debut) / normeVect2(cote);
  const t_vect2 J = somme2d(autreDebut, multScalaire2d(autreCote, f));
  t_vect2 L = difference2d(J, I);
  if (produitScalaire2d(perpendiculaire2d(L, false), R.f_direction) < 0.0f) L = -L;

  // Its ends on the same sides of the zone's whole outline.
  const t_polygone_2d& Z = Getcontour().Getpolygone_projete();
  if (Z.Count() < 4) return nullptr;
  const int zA = indiceProche(Z, pA), zA2 = indiceProche(Z, pA2), zB = indiceProche(Z, pB), zB2 = indiceProche(Z, pB2);
  const t_polygone_2d bordA = prolongerTroncon(troncon(Z, zA, zA2, zB, zB2));
  const t_polygone_2d bordB = prolongerTroncon(troncon(Z, zB, zB2, zA, zA2));
  const auto finA = croisementUnique(bordA, J, L);
  const auto finB = croisementUnique(bordB, J, L);
  if (!finA || !finB) return nullptr;
  const auto indiceZone = [&](const t_polygone_2d& bord, int segment) {
    return indiceProche(Z, bord[segment]);
  };
  t_res_idpoly res;
  res.nombre = 2;
  res.inter_Ok = true;
  res.point = {finA->first, finB->first};
  res.indice = {indiceZone(bordA, finA->second), indiceZone(bordB, finB->second)};
  if (produitScalaire2d(difference2d(res.point[0], res.point[1]), L) < 0.0f) {
    std::swap(res.point[0], res.point[1]);
    std::swap(res.indice[0], res.indice[1]);
  }
  return coutureDuBloc(*this, res, B);
}

std::unique_ptr<t_couture> t_arbre_zones::Script_RechercherCoutureCustom(
    const t_reference_decoupe& R, const t_correction_decoupe& p_correction, T_BlocScriptDecoupe& B, int n,
    const t_polygone_2d& p_contourRestant, const t_polygone_2d& /*p_coinsRestants*/, bool p_poseDerniereCouture) {
  float w = B.f_largeurPanneau;
  if (B.f_typeSeparationZone == 1 || B.f_typeSeparationZone == 2) {
    w = *largeurCible(*this, R, B, n, "Panel calc. error. (-5)", true, false);
  }
  const t_polygone_2d& K = Getcontour().Getcoins_projete();
  const int nb = K.Count() - 1;
  const auto horsCoins = [nb](int i) { return i < 0 || i >= nb; };
  if (nb < 2 || horsCoins(B.f_indiceCoinDepart1) || horsCoins(B.f_indiceCoinDepart2) || horsCoins(B.f_indiceCoinFin1) ||
      horsCoins(B.f_indiceCoinFin2)) {
    return nullptr;
  }
  t_vect2 g1 = difference2d(K[B.f_indiceCoinDepart1], K[B.f_indiceCoinFin1]);
  t_vect2 g2 = difference2d(K[B.f_indiceCoinDepart2], K[B.f_indiceCoinFin2]);
  if (normeVect2Carre(g1) < 1e-10f) g1 = g2;
  if (normeVect2Carre(g2) < 1e-10f) g2 = g1;
  const float L1 = normeVect2(g1);
  const float L2 = normeVect2(g2);

  // A guide end moves off its corner along the corner's bisector, outward
  // for a start, onward for an end.
  const auto deplacer = [&](int i, const t_vect2& g, float p_longueur, float p_decalage, bool p_depart) {
    const t_vect2 coin = K[i];
    const t_vect2 um = unitaire(difference2d(coin, K[(i - 1 + nb) % nb]));
    const t_vect2 up = unitaire(difference2d(coin, K[(i + 1) % nb]));
    t_vect2 f = unitaire(difference2d(up, um));
    const float cote = produitScalaire2d(f, g);
    if ((p_depart && cote > 0.0f) || (!p_depart && cote < 0.0f)) f = -f;
    return somme2d(coin, multScalaire2d(f, p_decalage * p_longueur));
  };
  const t_vect2 S1 = deplacer(B.f_indiceCoinDepart1, g1, L1, B.f_decallageDepart1, true);
  const t_vect2 S2 = deplacer(B.f_indiceCoinDepart2, g2, L2, B.f_decallageDepart2, true);
  const t_vect2 E1 = deplacer(B.f_indiceCoinFin1, g1, L1, B.f_decallageFin1, false);
  const t_vect2 E2 = deplacer(B.f_indiceCoinFin2, g2, L2, B.f_decallageFin2, false);
  const t_vect2 G1 = difference2d(S1, E1);
  const t_vect2 G2 = difference2d(S2, E2);
  const bool nul1 = normeVect2Carre(G1) < 1e-10f;
  const bool nul2 = normeVect2Carre(G2) < 1e-10f;

  t_vect2 P1 = S1;
  t_vect2 P2 = S2;
  if (NbCoutures() > 0) {
    if (R.f_polygone.Count() < 2) return nullptr;
    const t_vect2 r0 = R.f_polygone[0];
    const t_vect2 r = difference2d(r0, R.f_polygone[1]);
    if (!nul1) {
      const auto p = croisementDroites(S1, G1, r0, r);
      if (!p) return nullptr;
      P1 = *p;
    }
    if (!nul2) {
      const auto p = croisementDroites(S2, G2, r0, r);
      if (!p) return nullptr;
      P2 = *p;
    }
  }

  t_vect2 T1 = E1;
  t_vect2 T2 = E2;
  if (!p_poseDerniereCouture) {
    const t_vect2 X = le_long(P1, R.f_direction, w + p_correction.f_decallage);
    const t_vect2 V = difference2d(P1, P2);
    // Where the line meets guide i between its ends.
    const auto surGuide = [&](const t_vect2& Si, const t_vect2& Gi, bool nul) -> std::optional<t_vect2> {
      if (nul) return Si;
      const auto p = croisementDroites(Si, Gi, X, V);
      if (!p) return std::nullopt;
      const float t = produitScalaire2d(difference2d(Si, *p), Gi) / normeVect2Carre(Gi);
      if (t < -0.00001f || t > 1.00001f) return std::nullopt;
      return p;
    };
    const auto M1 = surGuide(S1, G1, nul1);
    const auto M2 = surGuide(S2, G2, nul2);
    const float r1 = distance2d(P1, E1);
    const float r2 = distance2d(P2, E2);
    if (M1 && M2) {
      T1 = *M1;
      T2 = *M2;
      const bool fini1 = r1 <= 1e-6f;
      const bool fini2 = r2 <= 1e-6f;
      if (fini1 && fini2) return nullptr;
      if (fini1 || fini2) {
        if (fini1) T1 = S1;
        if (fini2) T2 = S2;
      } else {
        const float q1 = distance2d(P1, T1) / r1;
        const float q2 = distance2d(P2, T2) / r2;
        // The guide that went further comes back to the other's advance.
        if (q1 > q2 && !nul1) T1 = somme2d(P1, multScalaire2d(difference2d(P1, E1), q2));
        if (q1 <= q2 && !nul2) T2 = somme2d(P2, multScalaire2d(difference2d(P2, E2), q1));
      }
    } else if (M1 || M2) {
      const bool un = M1.has_value();
      if (un ? nul1 : nul2) return nullptr;
      const float r = un ? r1 : r2;
      if (r <= 1e-6f) return nullptr;
      const float q = distance2d(un ? P1 : P2, un ? *M1 : *M2) / r;
      if (un) {
        T1 = *M1;
        T2 = somme2d(P2, multScalaire2d(difference2d(P2, E2), q));
      } else {
        T2 = *M2;
        T1 = somme2d(P1, multScalaire2d(difference2d(P1, E1), q));
      }
    } else {
      return nullptr;
    }
  }
  return terminerLigne(*this, R, B, p_contourRestant, T1, difference2d(T1, T2));
}

void t_arbre_zones::Script_RechercherCouturesAdvancedCrossCut(const t_reference_decoupe& R,
                                                             const t_correction_decoupe& /*p_correction*/,
                                                             T_BlocScriptDecoupe& B, int n,
                                                             std::unique_ptr<t_couture>& p_cout1,
                                                             std::unique_ptr<t_couture>& p_cout2) {
  p_cout1.reset();
  p_cout2.reset();
  const t_polygone_2d& K = Getcontour().Getcoins_projete();
  const int nb = K.Count() - 1;
  if (R.f_polygone.Count() < 2 || nb < 2) return;
  // K1 the lowest corner toward the right, K2 toward the left.
  int i1 = 0;
  int i2 = 0;
  for (int i = 1; i < nb; ++i) {
    if (K[i].y - K[i].x < K[i1].y - K[i1].x) i1 = i;
    if (K[i].y + K[i].x < K[i2].y + K[i2].x) i2 = i;
  }
  const t_vect2 K1 = K[i1];
  const t_vect2 K2 = K[i2];
  const t_vect2 D0 = difference2d(premier(R.f_polygone), dernier(R.f_polygone));
  t_vect2 G = difference2d(K1, K2);
  if (produitScalaire2d(G, D0) < 0.0f) G = -G;
  const float b = angleVecteurs2d(D0, G);
  const t_vect2 F = projectionPointDroite2d(K1, K2, R.f_direction);
  const float largeur0 = std::cos(b) * B.f_largeurPanneau + distance2d(K2, F) / 2.0f;
  const float coeff = B.f_CoeffLargeurAdvancedXcutScript;
  const float r = coeff > 0.0f ? coeff * largeur0 : largeur0;
  const float angle = n == 0 ? B.f_decallage : B.f_decallageAngulaireEntreCoutures;

  float c = 0.0f;
  for (int essai = 0; essai < 71; ++essai) {
    // Fetched each time: the trial seams invalidate the zone's outline.
    const t_polygone_2d Z = Getcontour().Getpolygone_projete();
    t_vect2 O = multScalaire2d(unitaire(R.f_direction), r + c);
    t_vect2 D = D0;
    tournerOD(O, D, angle);
    const t_vect2 X = somme2d(R.f_point, O);
    std::unique_ptr<t_couture> croise;
    std::unique_ptr<t_couture> milieu;
    if (const auto res = extremites(Z, R, X, D)) {
      croise = coutureDuBloc(*this, *res, B);
      const bool premierVersK1 = res->point[0].x > res->point[1].x;
      const t_vect2 versK1 = premierVersK1 ? res->point[0] : res->point[1];
      const t_vect2 versK2 = premierVersK1 ? res->point[1] : res->point[0];
      const t_vect2 m1 = milieu2d(versK1, K1);
      const t_vect2 m2 = milieu2d(versK2, K2);
      if (const auto res2 = extremites(Z, R, m1, difference2d(m1, m2))) milieu = coutureDuBloc(*this, *res2, B);
    }
    if (coeff >= 0.0f || !croise || !milieu) {
      p_cout1 = std::move(milieu);
      p_cout2 = std::move(croise);
      return;
    }

    // The two panels the pair closes, developed flat, the first turned
    // half round, nested along the cloth's width.
    t_couture* pMilieu = milieu.get();
    t_couture* pCroise = croise.get();
    ajouter_couture(std::move(milieu));
    ajouter_couture(std::move(croise));
    const int dernierPanneau = NbCoutures() - 1;
    for (int p = dernierPanneau - 1; p <= dernierPanneau; ++p) remplirInfoDepuisBloc(*this, p, B);
    invaliderApresCoutures(t_type_invalidation::INVALIDE_COUTURES, t_propagation_invalidation::PI_LOCAL);
    float H = std::numeric_limits<float>::infinity();
    try {
      std::unique_ptr<t_polygone_2d> polyDev;
      std::unique_ptr<t_polygone_3d> polyDev3D;
      auto plat1 = PanneauDeveloppe(dernierPanneau - 1, polyDev, polyDev3D, false, true, true, true, &R, nullptr,
                                    nullptr, nullptr, nullptr, false, nullptr, 0.0349f, false);
      auto plat2 = PanneauDeveloppe(dernierPanneau, polyDev, polyDev3D, false, true, true, true, &R, nullptr, nullptr,
                                    nullptr, nullptr, false, nullptr, 0.0349f, false);
      if (plat1 && plat2) {
        plat1->RotationAngle(kPi);
        t_polygone_2d P1 = plat1->GetPolyContourType1Mode1(nullptr);
        t_polygone_2d P2 = plat2->GetPolyContourType1Mode1(nullptr);
        cadrer(P1);
        cadrer(P2);
        const bool versLeHaut = B.f_positionDroitFil == t_positionDroitFil::PDF_DEBUT ||
                                B.f_positionDroitFil == t_positionDroitFil::PDF_DEBUT_OU_EXTREMITE;
        H = hauteurEmboitee(std::move(P1), P2, versLeHaut);
      }
    } catch (const std::exception&) {
      // A pair that cannot be developed does not nest.
    }
    croise = retirer_couture(pCroise, false);
    milieu = retirer_couture(pMilieu, false);
    invaliderApresCoutures(t_type_invalidation::INVALIDE_COUTURES, t_propagation_invalidation::PI_LOCAL);
    p_cout1 = std::move(milieu);
    p_cout2 = std::move(croise);
    if (B.f_largeurPanneau - 0.002f > H) {
      if (n == 0 && largeur0 > 0.0f) B.f_CoeffLargeurAdvancedXcutScript = -std::fabs((r + c) / largeur0);
      return;
    }
    c -= r / 80.0f;
  }
}

std::unique_ptr<t_couture> t_arbre_zones::Script_RechercherCoutureShapeCurve(
    const t_reference_decoupe& /*p_reference*/, const t_correction_decoupe& /*p_correction*/, T_BlocScriptDecoupe& B,
    int n, const t_polygone_2d& /*p_contourRestant*/, const t_polygone_2d& /*p_coinsRestants*/) {
  if (B.f_typeSeparationZone != 0) {
    B.f_idLastShapeCurve = -1;
    return nullptr;
  }
  if (n == 0) B.f_idLastShapeCurve = 0;
  if (B.f_idLastShapeCurve < 0) return nullptr;
  std::vector<int> rangs;
  const std::vector<t_cheminFibre> chemins = cheminsFibres(*this, B, B.f_idLastShapeCurve, &rangs);
  for (std::size_t k = 0; k < chemins.size(); ++k) {
    const t_cheminFibre& c = chemins[k];
    if (c.points.Count() != 2 || distance2d(c.points[0], c.points[1]) <= 0.005f) continue;
    B.f_idLastShapeCurve = rangs[k] + 1;
    t_res_idpoly res;
    res.nombre = 2;
    res.inter_Ok = true;
    res.point = {c.points[0], c.points[1]};
    res.indice = {c.indices[0], c.indices[1]};
    return coutureDuBloc(*this, res, B);
  }
  B.f_idLastShapeCurve = -1;
  return nullptr;
}
