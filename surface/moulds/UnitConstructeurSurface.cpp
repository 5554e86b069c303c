// The Coons definition built from a shape definition.

#include "surface/moulds/UnitConstructeurSurface.h"

#include "geometry/vectors/VectorMath.h"
#include "geometry/curves/kv_CourbeCubik.h"
#include "geometry/curves/kv_CourbeParabole.h"
#include "surface/patch/UnitDefinitionSurface.h"
#include "surface/shape/UnitNaturalSpline3d.h"
#include "surface/shape/kv_elements_shape.h"
#include "surface/shape/kv_skeleton.h"

#include <algorithm>
#include <array>
#include <functional>
#include <vector>

namespace {

// Two builders read a t_skeleton and return a new surface definition. creerDefinitionSurfaceCoons
// lays out horizontal curves from the foot up, then vertical ones from the luff across; the
// profile modes decide which outline curves are replaced by new splines or swapped for joined
// ones. creerDefinitionSurfaceHermite works in two passes: pointHermite samples five points per
// curve with tangents along it, then a second pass adds the tangents across the curves from the
// positions of neighbouring curves. The first builder reads the induced sections, so they must be
// computed before it is called; the second reads the control sections.
std::unique_ptr<t_courbe> splineLibre(const t_liste_vect3& p_points) {
  auto spline = std::make_unique<T_NaturalSpline3d>(BoundaryNaturalSplineType::BT_FREE);
  spline->RemplirAvec(p_points);
  return spline;
}

// The middle point of an edge profile: the chord's middle, or, with induced
// sections, the point at the section's depth position half its depth out.
t_vect3 pointMilieu(const t_skeleton& sq, const t_Profil* section, float hauteur, const t_vect3& P1,
                    const t_vect3& P2) {
  // Null comes from creerDefinitionSurfaceCoons when there are no induced sections; the three
  // points of profilDeBord are then in line.
  if (section == nullptr) return milieu3d(P1, P2);
  // creux.x is a fraction of the chord from P1. With creux.x = 0.4 on a chord from (0,0,0) to
  // (10,0,0), the point starts at (4,0,0) before it is moved along v by half of creux.y.
  const t_vect2 creux = section->Creux_max();
  const t_vect3 v = sq.calculerVectDirCourbe_Orthogonal_DeversGuindant(hauteur, P1, P2, distance3d(P1, P2), 0.0f);
  return somme3d(somme3d(P1, multScalaire3d(difference3d(P1, P2), creux.x)), multScalaire3d(v, creux.y / 2.0f));
}

// The bottom or top profile of a profile mode: a spline from P1 through the
// middle point to P2.
std::unique_ptr<t_courbe> profilDeBord(const t_skeleton& sq, const t_Profil* section, float hauteur,
                                       const t_vect3& P1, const t_vect3& P2) {
  // The order of the points sets the sense of the profile. Callers pass A then Aprime, or Cprime
  // then C, the same sense in which the inner verticals step along those chords.
  t_liste_vect3 points;
  points.ajouter(P1);
  points.ajouter(pointMilieu(sq, section, hauteur, P1, P2));
  points.ajouter(P2);
  return splineLibre(points);
}

// The outline's curves are borrowed, never changed, by the definition.
t_courbe& emprunt(const t_courbe& c) { return const_cast<t_courbe&>(c); }

}  // namespace

float flecheMaxCourbe(const t_courbe& p_courbe) {
  const t_vect3 A = p_courbe.Point_a(0.0f);
  // difference3d(A, B) is B minus A, here and below, so D runs from the start of the curve to its
  // end.
  const t_vect3 D = difference3d(A, p_courbe.Point_a(1.0f));
  float fleche = 0.0f;
  // The two ends define the chord line and have no deviation, so they are left out. A peak between
  // two samples is missed, which makes the result a lower bound of the true deviation.
  for (int i = 1; i <= 29; ++i) {
    const t_vect3 P = p_courbe.Point_a(static_cast<float>(i) / 30.0f);
    fleche = std::max(fleche, distance3d(P, projectionPointDroite3d(P, A, D)));
  }
  return fleche;
}

std::unique_ptr<t_definition_surface_coons> creerDefinitionSurfaceCoons(t_skeleton& p_skeleton) {
  auto def = std::make_unique<t_definition_surface_coons>();
  const bool surCorne = p_skeleton.Mode_Profil_Sur_Corne();
  const bool surBordure = p_skeleton.Mode_Profil_Sur_Bordure();
  def->setMode_Profil_Sur_Corne(surCorne);
  def->setMode_Profil_Sur_Bordure(surBordure);
  t_Contour& ct = p_skeleton.contour();
  const bool dessous = p_skeleton.ProfileBasEnDessousBordure();
  const int nbInduites = p_skeleton.NbSectionsInduite();
  // Both stay null without induced sections, which pointMilieu accepts.
  const t_Profil* plusBasse = nbInduites > 0 ? p_skeleton.RetourneSectionInduite(0) : nullptr;
  const t_Profil* plusHaute = nbInduites > 0 ? p_skeleton.RetourneSectionInduite(nbInduites - 1) : nullptr;

  const t_vect3 A = ct.guindant().Point_a(0.0f);
  const t_vect3 Aprime = ct.bordure().Point_a(0.0f);
  const t_vect3 C = ct.chute().Point_a(1.0f);
  const t_vect3 Cprime = ct.corne().Point_a(1.0f);

  // Horizontal profiles, from the foot.
  if (surBordure) {
    // surBordure is tested first, so it gives a bottom profile even when dessous is set. Otherwise
    // dessous leaves the foot out and the first induced section becomes the lowest horizontal.
    def->Ajouter_element_horiz(profilDeBord(p_skeleton, plusBasse, 0.0f, A, Aprime));
  } else if (!dessous) {
    def->Ajouter_element_horiz(ct.bordure());
  }
  for (int i = 0; i < nbInduites; ++i) def->Ajouter_element_horiz(*p_skeleton.RetourneSectionInduite(i));
  if (surCorne) {
    def->Ajouter_element_horiz(profilDeBord(p_skeleton, plusHaute, 1.0f, Cprime, C));
  } else {
    def->Ajouter_element_horiz(ct.corne());
  }

  // Vertical profiles, from the luff.
  const t_courbe* premiere = nullptr;
  // dessous selects the prolonged luff and surCorne the luff joined to the head, so the four
  // combinations give four different curves. The static_cast gives both branches of the
  // conditional the same pointer type.
  if (dessous) {
    premiere = surCorne ? static_cast<const t_courbe*>(&ct.guindant_prolonge_corne_jointe()) : &ct.guindant_prolonge();
  } else {
    premiere = surCorne ? static_cast<const t_courbe*>(&ct.guindant_corne_jointe()) : &ct.guindant();
  }
  def->Ajouter_element_vert(emprunt(*premiere));
  for (int k = 1; k <= 5; ++k) {
    // The sides t = 0 and t = 1 are left to premiere and derniere. With four induced sections and
    // no special mode, k = 3 makes a spline through six points at t = 0.5: foot, four sections,
    // head.
    const float t = static_cast<float>(k) / 6.0f;
    t_liste_vect3 points;
    // These tests mirror the ones for the horizontal profiles, so a spline gets one point per
    // horizontal, from foot to head; change both together. In the profile modes the end point is
    // taken on the straight chord, not on the edge profile.
    if (surBordure) {
      points.ajouter(somme3d(A, multScalaire3d(difference3d(A, Aprime), t)));
    } else if (!dessous) {
      points.ajouter(ct.Pt_Bordure_a(t));
    }
    for (int i = 0; i < nbInduites; ++i) points.ajouter(p_skeleton.RetourneSectionInduite(i)->Point_a(t));
    points.ajouter(surCorne ? somme3d(Cprime, multScalaire3d(difference3d(Cprime, C), t)) : ct.Pt_Corne_a(t));
    def->Ajouter_element_vert(splineLibre(points));
  }
  const t_courbe* derniere = nullptr;
  // surCorne has no say on this side, just as surBordure has none on the luff side: the head is
  // joined to the luff and the foot to the leech.
  if (surBordure) {
    derniere = &ct.bordure_chute_jointe();
  } else {
    derniere = dessous ? static_cast<const t_courbe*>(&ct.chute_prolonge()) : &ct.chute();
  }
  def->Ajouter_element_vert(emprunt(*derniere));

  def->setPrecisionContour3d(kPrecisionContour3dCoons);
  // With a joined curve the two edges are measured apart, each against its own chord, and the
  // larger deviation counts; one chord for both would also measure the corner between them. The
  // 0.05 added below keeps the overlap above zero for a straight edge: a deviation of 0.12 gives
  // 0.17.
  const float flecheGuindant = surCorne ? std::max(flecheMaxCourbe(ct.guindant()), flecheMaxCourbe(ct.corne()))
                                        : flecheMaxCourbe(*premiere);
  def->setValeurRecouvrementGuindant(flecheGuindant + 0.05f);
  const float flecheChute = surBordure ? std::max(flecheMaxCourbe(ct.chute()), flecheMaxCourbe(ct.bordure()))
                                       : flecheMaxCourbe(*derniere);
  def->setValeurRecouvrementChute(flecheChute + 0.05f);
  return def;
}

// ===========================================================================
// Hermite definition

namespace {

// Slots of a control point's tangents.
constexpr int kVersSuivant = 0;
// Opposite directions are four slots apart. The odd slots are not written by this builder.
constexpr int kVersDessus = 2;
constexpr int kVersPrecedent = 4;
constexpr int kVersDessous = 6;

// Depth position of a curve: the cubic's own, else its deepest point's.
float positionCreux(const t_courbe& c) {
  if (const auto* cubique = dynamic_cast<const t_courbe_cubik*>(&c)) return cubique->GetPo();
  return c.Creux_max().x;
}

t_vect3 unitaire(t_vect3 v) {
  normerVect3(v);
  return v;
}

void poserTangente(t_point_controle_surface_hermite& p, int p_slot, const t_vect3& p_direction, float p_longueur) {
  // The length of p_direction is discarded and replaced by p_longueur, so callers can pass raw
  // differences over tiny parameter steps.
  p.tangente[static_cast<std::size_t>(p_slot)] = multScalaire3d(unitaire(p_direction), p_longueur);
  p.tangente_utilisee[static_cast<std::size_t>(p_slot)] = true;
}

// The five points of one curve with their tangents along it.
std::unique_ptr<t_courbe_patch> pointHermite(const std::function<t_vect3(float)>& p_point, float Po) {
  // For Po = 0.4 the parameters are 0, 0.2, 0.4, 0.7 and 1, with steps s1 = 0.002 and s2 = 0.003.
  // At the third point the backward step is s1 and the forward one s2, so a difference scales with
  // the side it looks into. The five parameters are distinct when Po lies strictly between 0 and
  // 1.
  const float s1 = Po / 200.0f;
  const float s2 = (1.0f - Po) / 200.0f;
  const std::array<float, 5> t{0.0f, Po / 2.0f, Po, 1.0f - (1.0f - Po) / 2.0f, 1.0f};
  const std::array<float, 5> arriere{s1, s1, s1, s2, s2};
  const std::array<float, 5> avant{s1, s1, s2, s2, s2};
  std::array<t_vect3, 5> P;
  for (std::size_t k = 0; k < 5; ++k) P[k] = p_point(t[k]);
  auto courbe = std::make_unique<t_courbe_patch>();
  for (std::size_t k = 0; k < 5; ++k) {
    t_point_controle_surface_hermite r;
    r.coord = P[k];
    if (k > 0) {
      // The difference runs from P[k] back to the earlier point, so both tangents leave the
      // control point towards their neighbours. The first point gets no backward tangent and the
      // last no forward one.
      poserTangente(r, kVersPrecedent, difference3d(P[k], p_point(t[k] - arriere[k])),
                    distance3d(P[k], P[k - 1]) / 3.0f);
    }
    if (k < 4) {
      poserTangente(r, kVersSuivant, difference3d(P[k], p_point(t[k] + avant[k])), distance3d(P[k], P[k + 1]) / 3.0f);
    }
    courbe->SET_element(static_cast<int>(k), r);
  }
  return courbe;
}

// The direction along an edge at the point: the edge's parameter nearest it
// among 1001 samples, then a difference a thousandth either side, one-sided
// at the ends (p_hautBas the lower parameter used at the top).
t_vect3 directionBord(const std::function<t_vect3(float)>& p_bord, const t_vect3& p_point, float p_hautBas) {
  int meilleur = 0;
  // Squared distances rank the samples just as well without a root, and the strict test below
  // keeps the lower parameter on a tie.
  float dmin = distance3dCarre(p_bord(0.0f), p_point);
  for (int i = 1; i <= 1000; ++i) {
    const float d = distance3dCarre(p_bord(static_cast<float>(i) / 1000.0f), p_point);
    if (d < dmin) {
      dmin = d;
      meilleur = i;
    }
  }
  const float u = static_cast<float>(meilleur) / 1000.0f;
  // u = 0.4 gives the pair 0.399 and 0.401, u = 0 gives 0 and 0.001, and u = 1 gives p_hautBas and
  // 1. The lower parameter comes first, so the direction follows the edge's rising parameter.
  float a = u - 0.001f, b = u + 0.001f;
  if (a < 0.0f) {
    a = 0.0f;
    b = 0.001f;
  } else if (b > 1.0f) {
    a = p_hautBas;
    b = 1.0f;
  }
  return difference3d(p_bord(a), p_bord(b));
}

// The direction across the curves at the middle of three positions, from
// the parabola through them; p_quel: 0 at the lowest, 1 at the middle, 2 at
// the highest.
t_vect3 directionParabole(const t_vect3& A, const t_vect3& M, const t_vect3& B, int p_quel) {
  const t_vect3 AB = difference3d(A, B);
  const float L2 = AB.x * AB.x + AB.y * AB.y + AB.z * AB.z;
  // Without a chord between A and B there is nothing to project on, and the division below would
  // be by zero. The negated test catches NaN as well.
  if (!(L2 > 0.0f)) return difference3d(A, M);
  const t_vect3 AM = difference3d(A, M);
  // Po is where M projects on the chord and W the offset from there to M. A = (0,0,0), B =
  // (0,0,10) and M = (1,0,4) give Po = 0.4 and W = (1,0,0).
  const float Po = (AM.x * AB.x + AM.y * AB.y + AM.z * AB.z) / L2;
  const t_vect3 W = difference3d(somme3d(A, multScalaire3d(AB, Po)), M);
  // When M lies on the chord, W is null and gives no direction, so a perpendicular to AB takes its
  // place and Va is 0 instead of 1.
  const bool plat = normeVect3(W) == 0.0f;
  t_courbe_parabolik par(A, B, plat ? produitVectoriel3d(AB, {0, 0, 1}) : W);
  par.SetPo(Po);
  par.SetVa(plat ? 0.0f : 1.0f);
  switch (p_quel) {
    case 0:
      return difference3d(A, par.Point_a(0.01f));
    case 1:
      return difference3d(M, par.Point_a(Po + 0.01f));
    default:
      return difference3d(par.Point_a(0.99f), B);
  }
}

}  // namespace

std::unique_ptr<t_definition_surface_hermite> creerDefinitionSurfaceHermite(t_skeleton& p_skeleton) {
  auto def = std::make_unique<t_definition_surface_hermite>();
  const t_Contour& ct = p_skeleton.contour();
  const int n = p_skeleton.NbSectionsDeControle();
  // The n control sections take indices 1 to n between the foot at 0 and the head at n + 1: three
  // sections make five curves.
  const float poPied = positionCreux(ct.bordure().devers());
  def->SetCourbe_patch(0, pointHermite([&](float t) { return ct.Pt_Bordure_a(t); }, poPied));
  for (int i = 0; i < n; ++i) {
    const t_Profil& section = *p_skeleton.RetourneSectionDeControle(i);
    def->SetCourbe_patch(i + 1, pointHermite([&](float t) { return section.Point_a(t); }, positionCreux(section)));
  }
  const float poTete = positionCreux(ct.corne().devers());
  def->SetCourbe_patch(n + 1, pointHermite([&](float t) { return ct.Pt_Corne_a(t); }, poTete));

  const int K = def->count();
  // Positions are read before any tangent is set: records are values.
  std::vector<std::array<t_vect3, 5>> pos(static_cast<std::size_t>(K));
  for (int q = 0; q < K; ++q) {
    for (std::size_t k = 0; k < 5; ++k) {
      pos[static_cast<std::size_t>(q)][k] = def->GetCourbe_patch(q).GET_element(static_cast<int>(k)).coord;
    }
  }
  auto position = [&](int q, int k) { return pos[static_cast<std::size_t>(q)][static_cast<std::size_t>(k)]; };
  for (int q = 0; q < K; ++q) {
    for (int k = 0; k < 5; ++k) {
      t_vect3 dir;
      // The outer points follow the luff and leech themselves, so the patch edges keep to the
      // outline; the three inner points have no such curve and use their neighbours above and
      // below.
      if (k == 0) {
        dir = directionBord([&](float t) { return ct.Pt_Guindant_a(t); }, position(q, k), 0.998f);
      } else if (k == 4) {
        dir = directionBord([&](float t) { return ct.Pt_Chute_a(t); }, position(q, k), 0.999f);
      } else if (K < 3) {
        // Two curves: no parabola, the straight way across.
        dir = difference3d(position(0, k), position(K - 1, k));
      } else {
        // The clamp keeps a curve on both sides of the middle one. With K = 5, q = 0 uses curves
        // 0, 1, 2 at their lowest, q = 2 uses 1, 2, 3 at the middle and q = 4 uses 2, 3, 4 at
        // their highest.
        const int milieu = std::clamp(q, 1, K - 2);
        const int quel = q == 0 ? 0 : q == K - 1 ? 2 : 1;
        dir = directionParabole(position(milieu - 1, k), position(milieu, k), position(milieu + 1, k), quel);
      }
      // The copy already holds the tangents along the curve from pointHermite. The two across are
      // added to it and SET_element must store it back, or they would be lost.
      t_point_controle_surface_hermite r = def->GetCourbe_patch(q).GET_element(k);
      if (q + 1 < K) {
        poserTangente(r, kVersDessus, dir, distance3d(position(q, k), position(q + 1, k)) / 3.0f);
      }
      if (q > 0) {
        const float longueur = distance3d(position(q, k), position(q - 1, k)) / 3.0f;
        // The downward tangent is the upward direction reversed, so both lie on one line through
        // the point; their lengths differ with the distance to each neighbour.
        poserTangente(r, kVersDessous, multScalaire3d(dir, -1.0f), longueur);
      }
      def->GetCourbe_patch(q).SET_element(k, r);
    }
  }
  return def;
}
