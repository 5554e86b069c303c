// The cutting reference a script block places its next seam from: a point,
// a reference line and a direction into the part of the zone left to
// divide, from the zone's corners at the start of a block and from the last
// seam inside it.
#include "zones/tree/kv_zones.h"

#include "geometry/vectors/VectorMath.h"
#include "surface/shape/kv_skeleton.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <utility>

namespace {

using TD = T_TypeDecoupe;

bool entre(int p_kind, TD p_premier, TD p_dernier) {
  return p_kind >= static_cast<int>(p_premier) && p_kind <= static_cast<int>(p_dernier);
}
bool estEtoile(int k) { return entre(k, TD::TD_PatchEtoileBG, TD::TD_PatchEtoileHD); }
bool estDoigts(int k) { return entre(k, TD::TD_PatchDoigtsBG, TD::TD_PatchDoigtsHD); }
bool estEtoileOuDoigts(int k) { return estEtoile(k) || estDoigts(k); }
bool estPatchBloc(int k) { return entre(k, TD::TD_PatchBlocBG, TD::TD_PatchBlocHD); }
// Stars, patch blocks and fingers work on the whole zone, not on the panel left.
bool estPatchSurZone(int k) { return entre(k, TD::TD_PatchEtoileBG, TD::TD_PatchBlocHD) || estDoigts(k); }
bool estRadial(int k) {
  return entre(k, TD::TD_RadialBG, TD::TD_RadialHD) || entre(k, TD::TD_PatchRadialBG, TD::TD_PatchRadialHD);
}
bool estCrossCut(int k) {
  return k == static_cast<int>(TD::TD_CrossCut) || k == static_cast<int>(TD::TD_AdvancedCrossCut);
}

// The corner a kind starts from (its quadrant), whether its reference is a
// point, and the side taken when its line is built from a neighbour.
struct t_selecteurCoin {
  bool haut = false;
  bool droite = false;
  bool point = false;
  bool tourne = false;
};

t_selecteurCoin selecteur(int k) {
  switch (k) {
    case 0: case 8: case 12: case 16: case 24:
      return {false, false, true, false};
    case 1: case 9: case 13: case 17: case 25:
      return {false, true, true, true};
    case 2: case 10: case 14: case 18: case 26: case 40:
      return {true, false, true, true};
    case 3: case 11: case 15: case 19: case 27:
      return {true, true, true, false};
    case 4: case 32:
      return {true, false, false, true};
    case 5: case 33: case 22: case 38:
      return {true, false, false, false};
    case 6: case 34: case 21: case 37:
      return {true, true, false, false};
    case 7: case 35: case 31:
      return {false, false, false, true};
    case 20: case 36:
      return {false, false, false, false};
    default:  // 23, 39, 28, 29, 30
      return {false, true, false, false};
  }
}

// The outward bisector of the starting corner aims at this angle.
float angleCible(const t_selecteurCoin& s) {
  const double degres = s.haut ? (s.droite ? 45.0 : 135.0) : (s.droite ? 315.0 : 225.0);
  return static_cast<float>(degres * kPiDouble / 180.0);
}

float ramener(float a) {
  const float deuxPi = 2.0f * kPi;
  while (a < 0.0f) a += deuxPi;
  while (a >= deuxPi) a -= deuxPi;
  return a;
}

// Indices round a closed polygon of p_nb distinct points (its closing point
// stands for point 0).
int precedent(int k, int p_nb) { return (k - 1 + p_nb) % p_nb; }
int suivant(int k, int p_nb) { return (k + 1) % p_nb; }

int plusProche(const t_polygone_2d& S, const t_vect2& p) {
  const int i = S.trouveIndicePointPlusProche(p);
  return i == S.Count() - 1 ? 0 : i;
}

// The corner whose outward bisector comes nearest the quadrant's target
// angle, among the corners of the quadrant (or, when none lies there, of
// the half-planes of either test). With three points or fewer the edge
// arriving at the corner stands for its bisector.
int coinDeDepart(const t_polygone_2d& S, const t_selecteurCoin& s) {
  const int nb = S.Count() - 1;
  std::vector<int> candidats;
  for (int k = 0; k < nb; ++k) {
    if ((S[k].y > 0.0f) == s.haut && (S[k].x > 0.0f) == s.droite) candidats.push_back(k);
  }
  if (candidats.empty()) {
    for (int k = 0; k < nb; ++k) {
      if ((S[k].y > 0.0f) == s.haut || (S[k].x > 0.0f) == s.droite) candidats.push_back(k);
    }
  }
  if (candidats.empty()) return 0;
  const float cible = angleCible(s);
  int meilleur = candidats.front();
  float ecartMin = std::numeric_limits<float>::infinity();
  for (const int k : candidats) {
    const t_vect2 avant = S[precedent(k, nb)];
    float ecart;
    if (S.Count() <= 3) {
      const t_vect2 arrivee = difference2d(avant, S[k]);
      ecart = std::fabs(anglePolaire(arrivee.x, arrivee.y) - cible);
    } else {
      const t_vect2 apres = S[suivant(k, nb)];
      const t_vect2 va = difference2d(S[k], avant);
      const t_vect2 vb = difference2d(S[k], apres);
      const float m = (anglePolaire(va.x, va.y) + anglePolaire(vb.x, vb.y)) / 2.0f;
      const float pas = 0.001f * std::min(normeVect2(va), normeVect2(vb));
      const t_vect2 essai{S[k].x + pas * std::cos(m + kPi), S[k].y + pas * std::sin(m + kPi)};
      const float exterieur = S.est_interieur(essai) ? m : ramener(m - kPi);
      ecart = std::fabs(exterieur - cible);
    }
    if (ecart < ecartMin) {
      ecartMin = ecart;
      meilleur = k;
    }
  }
  return meilleur;
}

struct t_corde {
  t_vect3 t_triangle::*a;
  t_vect3 t_triangle::*b;
};

// The cross-cut chords of the corner triangle, by direction index.
constexpr std::array<t_corde, 16> kCordes{{
    {&t_triangle::ecoute, &t_triangle::drisse}, {&t_triangle::ecoute, &t_triangle::amure},
    {&t_triangle::ecoute, &t_triangle::corne},  {&t_triangle::drisse, &t_triangle::ecoute},
    {&t_triangle::drisse, &t_triangle::amure},  {&t_triangle::drisse, &t_triangle::corne},
    {&t_triangle::amure, &t_triangle::ecoute},  {&t_triangle::amure, &t_triangle::drisse},
    {&t_triangle::amure, &t_triangle::corne},   {&t_triangle::corne, &t_triangle::ecoute},
    {&t_triangle::corne, &t_triangle::drisse},  {&t_triangle::corne, &t_triangle::amure},
    {&t_triangle::ecoute, &t_triangle::corne},  {&t_triangle::amure, &t_triangle::drisse},
    {&t_triangle::ecoute, &t_triangle::amure},  {&t_triangle::corne, &t_triangle::drisse},
}};

// The sail edge a fan of indices 12 to 15 follows: leech, luff, foot, head.
const t_polygone_3d& bordFan(const t_Contour& p_contour, int p_indice) {
  switch (p_indice) {
    case 12:
      return p_contour.Polygone_chute();
    case 13:
      return p_contour.Polygone_guindant();
    case 14:
      return p_contour.Polygone_bordure();
    default:
      return p_contour.Polygone_corne();
  }
}

// The fan of a cross-cut from a sail edge reaches past the edge's ends.
constexpr float kProlongementFan = 5.0f;
// A centre offset below this is no offset.
constexpr float kSeuilDecalageCentre = 1e-6f;

// A start corner outside the zone's corners (at or past the closing one, or
// negative) moves to corner 0, or to the last distinct corner when the other
// start is corner 0.
void corrigerCoinsDepart(T_BlocScriptDecoupe& B, int p_nbCoins) {
  const auto horsCoins = [p_nbCoins](int i) { return i < 0 || i >= p_nbCoins - 1; };
  if (horsCoins(B.f_indiceCoinDepart1)) B.f_indiceCoinDepart1 = B.f_indiceCoinDepart2 == 0 ? p_nbCoins - 2 : 0;
  if (horsCoins(B.f_indiceCoinDepart2)) B.f_indiceCoinDepart2 = B.f_indiceCoinDepart1 == 0 ? p_nbCoins - 2 : 0;
}

// The width a finger's reference neighbours must reach. By width division
// it is the block's width; the other modes would divide the measured width
// of panel 0 by the finger count, and until a panel can be measured here
// the block's width stands in, as where that measurement fails.
float largeurDoigt(const T_BlocScriptDecoupe& B) { return B.f_largeurPanneau; }

}  // namespace

bool t_arbre_zones::Script_RechercherReference(t_reference_decoupe& R, T_BlocScriptDecoupe& B) {
  const int kind = static_cast<int>(B.f_typeDecoupe);
  SetTypeDelimitationPanneauPourPose(estEtoileOuDoigts(kind) ? 1 : estPatchBloc(kind) ? 2 : 0);
  if (kind >= kNbTypesDecoupe) {
    signalerEchec("Cas non géré");
    return false;
  }
  const t_selecteurCoin sel = selecteur(kind);
  t_contour_zone& contour = Getcontour();
  const t_polygone_2d& contourProjete = contour.Getpolygone_projete();

  // The working polygon S and the centre O the direction turns towards
  // when there is no direction yet.
  t_polygone_2d S;
  t_vect2 O{0.0f, 0.0f};
  const int restant = std::min(NbCoutures(), f_panneaux.NbCases() - 1);
  if (estPatchSurZone(kind) || restant < 0) {
    S = contour.Getcoins_projete();
    if (S.Count() < 4) {
      O = contourProjete.BaryCentre();
      if (estEtoileOuDoigts(kind) || !estPatchSurZone(kind)) S = contourProjete;
    }
  } else {
    S = GetcoinsInternes(restant);
    if (S.Count() < 4) {
      const t_polygone_2d& panneau = GetcontoursInternes(restant);
      O = panneau.BaryCentre();
      S = panneau;
    }
  }
  if (S.Count() < 2) return false;
  const int C = S.Count();
  const int nb = C - 1;

  const bool avecCoutures = NbCoutures() > 0;
  const bool depart = R.f_nouveauBloc || !R.f_initialisee || !avecCoutures;
  // The chord of the last seam: its curve's ends in the plane.
  const auto corde = [this]() {
    const t_couture& c = GetCouture(NbCoutures() - 1);
    return std::pair{vect3VersVect2(c.Point_a_courbe(0.0f)), vect3VersVect2(c.Point_a_courbe(1.0f))};
  };
  // Custom and cross-cut blocks inside a block: the points of S nearest the
  // last seam's ends.
  const auto suiteDeCouture = [&](t_vect2& P, t_vect2& Q) {
    const auto [E0, E1] = corde();
    P = S[plusProche(S, E0)];
    Q = S[plusProche(S, E1)];
    if (sel.tourne && produitScalaire2d(perpendiculaire2d(difference2d(E0, E1), true), R.f_direction) < 0.0f) {
      std::swap(P, Q);
    }
  };

  t_vect2 P{};
  t_vect2 Q{};
  bool QDonne = false;
  int i = -1;
  int j = -1;
  if (kind == static_cast<int>(TD::TD_Custom)) {
    if (depart) {
      const t_polygone_2d& coins = contour.Getcoins_projete();
      if (coins.Count() < 2) return false;
      corrigerCoinsDepart(B, coins.Count());
      P = coins[B.f_indiceCoinDepart1];
      Q = coins[B.f_indiceCoinDepart2];
    } else {
      suiteDeCouture(P, Q);
    }
    QDonne = true;
  } else if (estCrossCut(kind)) {
    if (depart) {
      const int indice = B.f_indiceDirectionCrossCut;
      t_interfaceVoile* v = voile();
      t_skeleton* squelette = v != nullptr ? v->skeleton() : nullptr;
      t_vect2 a{}, b{};
      if (indice >= 0 && indice < static_cast<int>(kCordes.size()) && squelette != nullptr) {
        const t_triangle T = squelette->triangle();
        const t_corde& ab = kCordes[static_cast<std::size_t>(indice)];
        a = contour.Projeter_Point3d_Sur_PlanRef(T.*ab.a);
        b = contour.Projeter_Point3d_Sur_PlanRef(T.*ab.b);
      }
      const t_vect2 ab = difference2d(a, b);
      if (normeVect2Carre(ab) <= 0.0f) {
        signalerEchec("Cas non géré");
        return false;
      }
      float premier = std::numeric_limits<float>::infinity();
      for (int k = 0; k < C; ++k) {
        const t_vect2 pied = projectionPointDroite2d(S[k], a, ab);
        const float le_long = std::fabs(produitScalaire2d(difference2d(a, pied), ab));
        if (le_long < premier) {
          premier = le_long;
          P = pied;
        }
      }
      Q = somme2d(P, perpendiculaire2d(ab, false));
      if (indice >= 12) {
        R.f_PolygoneFanProjete = contour.Projeter_Poly3d_Sur_PlanRef(bordFan(squelette->contour(), indice));
        R.f_PolygoneFanProjete.prolongerDe(kProlongementFan, true, true);
      }
    } else {
      suiteDeCouture(P, Q);
    }
    QDonne = true;
  } else if (R.f_initialisee && !R.f_nouveauBloc && sel.point && (!estRadial(kind) || avecCoutures)) {
    if (estRadial(kind)) {
      const auto [E0, E1] = corde();
      const bool E0PlusProche = distance2d(E0, R.f_point) < distance2d(E1, R.f_point);
      i = plusProche(S, E0PlusProche ? E0 : E1);
      j = plusProche(S, E0PlusProche ? E1 : E0);
    } else {
      i = plusProche(S, R.f_point);
    }
  } else {
    const bool autreBloc = R.f_blocScriptCorresp == nullptr || R.f_blocScriptCorresp->f_typeDecoupe != B.f_typeDecoupe;
    const bool depuisCoin = !avecCoutures || (R.f_nouveauBloc && (!R.f_initialisee || autreBloc));
    if (depuisCoin) {
      i = coinDeDepart(S, sel);
    } else {
      const auto [E0, E1] = corde();
      const t_polygone_2d& L = R.f_polygone;
      const t_vect2 sens = L.Count() >= 2 ? difference2d(L[0], L[L.Count() - 1]) : t_vect2{0.0f, 0.0f};
      const bool memeSens = produitScalaire2d(difference2d(E0, E1), sens) >= 0.0f;
      i = plusProche(S, memeSens ? E0 : E1);
      j = plusProche(S, memeSens ? E1 : E0);
    }
  }

  bool manque = false;
  if (!QDonne) P = S[i];
  B.f_CentreReference = Point_PlanRef_To_Surface(P, manque);
  const auto distance3dSurMoule = [&](const t_vect2& a, const t_vect2& b) {
    bool hors = false;
    return distance3d(Point_PlanRef_To_Surface(a, hors), Point_PlanRef_To_Surface(b, hors));
  };

  // A finger between seams starts halfway along a corner's edge when that
  // edge is shorter than the finger or the other edge is.
  if (estDoigts(kind) && avecCoutures && i >= 0) {
    const float w = B.f_largeurPanneau;
    const t_vect2 avant = S[precedent(i, nb)];
    const t_vect2 apres = S[suivant(i, nb)];
    if (distance3dSurMoule(P, avant) >= w) {
      if (distance3dSurMoule(P, apres) < w) P = milieu2d(P, apres);
    } else {
      P = milieu2d(P, avant);
    }
  }

  R.f_point = P;
  const bool patchBloc = estPatchBloc(kind);
  if (!patchBloc) {
    R.f_polygone.vider();
    R.f_polygone.Ajouter(P);
  } else if (R.f_nouveauBloc) {
    R.f_polygone.vider();
    R.f_polygone.Ajouter(S[C - 2]);
  }

  if (!QDonne) {
    if (estEtoileOuDoigts(kind) && !R.f_nouveauBloc && avecCoutures) {
      const auto [E0, E1] = corde();
      Q = distance2d(E0, P) > distance2d(E1, P) ? E0 : E1;
    } else if (j >= 0) {
      Q = S[j];
    } else {
      int iMoins = precedent(i, nb);
      int iPlus = suivant(i, nb);
      if (estDoigts(kind)) {
        // Each neighbour walks outward until it lies a finger away; a walk
        // that would come back to the corner stops short of it.
        const float t = largeurDoigt(B);
        while (distance3dSurMoule(S[iMoins], S[i]) < t && precedent(iMoins, nb) != i) iMoins = precedent(iMoins, nb);
        while (distance3dSurMoule(S[iPlus], S[i]) < t && suivant(iPlus, nb) != i) iPlus = suivant(iPlus, nb);
      }
      const t_vect2 NMoins = S[iMoins];
      const t_vect2 NPlus = S[iPlus];
      if (R.f_initialisee) {
        // The neighbour whose edge stands most square to the direction.
        const auto alignement = [&](const t_vect2& N) {
          t_vect2 n = unitaire(perpendiculaire2d(difference2d(P, N), true));
          if (produitScalaire2d(n, R.f_direction) < 0.0f) n = -n;
          return produitScalaire2d(n, R.f_direction);
        };
        Q = alignement(NMoins) > alignement(NPlus) ? NMoins : NPlus;
      } else {
        const float a = angleVecteurs2d(difference2d(P, NMoins), difference2d(P, NPlus));
        Q = (sel.tourne && a > 0.0f) || (!sel.tourne && a < 0.0f) ? NMoins : NPlus;
      }
    }
  }
  if (!patchBloc) {
    R.f_polygone.Ajouter(Q);
  } else if (R.f_nouveauBloc) {
    const t_liste_indice& indices = contour.indices_coins();
    if (C - 2 < indices.Count()) {
      for (int k = indices[C - 2] + 1; k < contourProjete.Count(); ++k) R.f_polygone.Ajouter(contourProjete[k]);
    }
  }

  t_vect2 d = perpendiculaire2d(difference2d(P, Q), true);
  const t_vect2 vers = R.f_initialisee ? R.f_direction : difference2d(P, O);
  if (produitScalaire2d(d, vers) < 0.0f) d = -d;
  R.f_direction = unitaire(d);
  R.f_initialisee = true;
  R.f_nouveauBloc = false;
  R.f_blocScriptCorresp = &B;

  // Where the panels of a patch block are laid from.
  if (!patchBloc) {
    SetIndicePointDansContourProjetePourReferencePanneauPourPose(0);
    SetPointDansContourProjetePourReferencePanneauPourPose({0.0f, 0.0f});
  } else {
    const t_liste_indice& indices = contour.indices_coins();
    int indice = i < indices.Count() ? indices[i] : 0;
    t_vect2 point = contourProjete[indice];
    if (std::fabs(B.f_CenterHorizontalOffset) > kSeuilDecalageCentre ||
        std::fabs(B.f_CenterVerticalOffset) > kSeuilDecalageCentre) {
      point = somme2d(R.f_point, t_vect2{B.f_CenterHorizontalOffset, B.f_CenterVerticalOffset});
      indice = plusProche(contourProjete, point);
    }
    SetIndicePointDansContourProjetePourReferencePanneauPourPose(indice);
    SetPointDansContourProjetePourReferencePanneauPourPose(point);
  }
  return true;
}

std::optional<t_reference_decoupe> t_arbre_zones::Script_ReferenceDernierBloc() {
  if (f_scriptDecoupe.Count() == 0) return std::nullopt;
  t_reference_decoupe reference;
  if (!Script_RechercherReference(reference, *f_scriptDecoupe.GetBloc(f_scriptDecoupe.Count() - 1))) {
    return std::nullopt;
  }
  return reference;
}
