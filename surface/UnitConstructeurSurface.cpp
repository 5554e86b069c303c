// The Coons definition built from a shape definition.

#include "surface/UnitConstructeurSurface.h"

#include "geometry/VectorMath.h"
#include "surface/UnitDefinitionSurface.h"
#include "surface/UnitNaturalSpline3d.h"
#include "surface/kv_elements_shape.h"
#include "surface/kv_skeleton.h"

#include <algorithm>

namespace {

// Returns the spline as a t_courbe that the caller owns; both callers pass it straight on, or
// through profilDeBord, to the definition.
std::unique_ptr<t_courbe> splineLibre(const t_liste_vect3& p_points) {
  auto spline = std::make_unique<T_NaturalSpline3d>(BoundaryNaturalSplineType::BT_FREE);
  spline->RemplirAvec(p_points);
  return spline;
}

// The middle point of an edge profile: the chord's middle, or, with induced
// sections, the point at the section's depth position half its depth out.
t_vect3 pointMilieu(const t_skeleton& sq, const t_Profil* section, float hauteur, const t_vect3& P1,
                    const t_vect3& P2) {
  // The section is null when the skeleton has no induced section, which leaves nothing to take a
  // depth from.
  if (section == nullptr) return milieu3d(P1, P2);
  const t_vect2 creux = section->Creux_max();
  const t_vect3 v = sq.calculerVectDirCourbe_Orthogonal_DeversGuindant(hauteur, P1, P2, distance3d(P1, P2), 0.0f);
  // creux.x is used as a fraction of the chord: with a chord 4 long and creux.x = 0.4, the point
  // starts 1.6 from P1, then moves creux.y / 2 along v.
  return somme3d(somme3d(P1, multScalaire3d(difference3d(P1, P2), creux.x)), multScalaire3d(v, creux.y / 2.0f));
}

// The bottom or top profile of a profile mode: a spline from P1 through the
// middle point to P2.
std::unique_ptr<t_courbe> profilDeBord(const t_skeleton& sq, const t_Profil* section, float hauteur,
                                       const t_vect3& P1, const t_vect3& P2) {
  t_liste_vect3 points;
  points.ajouter(P1);
  points.ajouter(pointMilieu(sq, section, hauteur, P1, P2));
  points.ajouter(P2);
  return splineLibre(points);
}

// The outline's curves are borrowed, never changed, by the definition.
t_courbe& emprunt(const t_courbe& c) { return const_cast<t_courbe&>(c); }

}  // namespace

// Greatest distance between the curve and the straight line through its two ends, sampled at
// parameters 1/30 to 29/30. The ends lie on that line and would add 0, so they are skipped; a
// straight curve gives 0.
float flecheMaxCourbe(const t_courbe& p_courbe) {
  const t_vect3 A = p_courbe.Point_a(0.0f);
  const t_vect3 D = difference3d(A, p_courbe.Point_a(1.0f));
  float fleche = 0.0f;
  for (int i = 1; i <= 29; ++i) {
    const t_vect3 P = p_courbe.Point_a(static_cast<float>(i) / 30.0f);
    fleche = std::max(fleche, distance3d(P, projectionPointDroite3d(P, A, D)));
  }
  return fleche;
}

// Fills the definition with horizontal profiles from foot to head, then seven vertical ones from
// luff to leech, and sets the two overlap margins from the sag of the side curves. Outline curves
// and induced sections are handed over by reference, so p_skeleton has to outlive the result. With
// 3 induced sections, no profile mode and no extension below the foot, there are 5 horizontals,
// and each inner vertical has 5 points.
std::unique_ptr<t_definition_surface_coons> creerDefinitionSurfaceCoons(t_skeleton& p_skeleton) {
  auto def = std::make_unique<t_definition_surface_coons>();
  const bool surCorne = p_skeleton.Mode_Profil_Sur_Corne();
  const bool surBordure = p_skeleton.Mode_Profil_Sur_Bordure();
  def->setMode_Profil_Sur_Corne(surCorne);
  def->setMode_Profil_Sur_Bordure(surBordure);
  t_Contour& ct = p_skeleton.contour();
  const bool dessous = p_skeleton.ProfileBasEnDessousBordure();
  const int nbInduites = p_skeleton.NbSectionsInduite();
  const t_Profil* plusBasse = nbInduites > 0 ? p_skeleton.RetourneSectionInduite(0) : nullptr;
  const t_Profil* plusHaute = nbInduites > 0 ? p_skeleton.RetourneSectionInduite(nbInduites - 1) : nullptr;

  const t_vect3 A = ct.guindant().Point_a(0.0f);
  const t_vect3 Aprime = ct.bordure().Point_a(0.0f);
  const t_vect3 C = ct.chute().Point_a(1.0f);
  const t_vect3 Cprime = ct.corne().Point_a(1.0f);

  // Horizontal profiles, from the foot.
  if (surBordure) {
    // The foot profile mode is tested first and wins over dessous, here and for the inner
    // verticals and the last one. With dessous alone no foot curve is added, and the lowest
    // induced section becomes the first horizontal.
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
  // In the head profile mode the corne curve belongs to the luff side, so the first vertical is
  // the joined curve. The cast gives both arms of the conditional one common pointer type.
  if (dessous) {
    premiere = surCorne ? static_cast<const t_courbe*>(&ct.guindant_prolonge_corne_jointe()) : &ct.guindant_prolonge();
  } else {
    premiere = surCorne ? static_cast<const t_courbe*>(&ct.guindant_corne_jointe()) : &ct.guindant();
  }
  def->Ajouter_element_vert(emprunt(*premiere));
  // Inner verticals at t = 1/6 to 5/6; k = 3 gives 0.5. Points are added from foot to head in the
  // same order as the horizontals, one for each of them.
  for (int k = 1; k <= 5; ++k) {
    const float t = static_cast<float>(k) / 6.0f;
    t_liste_vect3 points;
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
  if (surBordure) {
    derniere = &ct.bordure_chute_jointe();
  } else {
    derniere = dessous ? static_cast<const t_courbe*>(&ct.chute_prolonge()) : &ct.chute();
  }
  def->Ajouter_element_vert(emprunt(*derniere));

  def->setPrecisionContour3d(150);
  // A joined curve turns where its parts meet, and its end-to-end chord would count that turn as
  // sag. The parts are therefore measured separately and the larger sag kept.
  const float flecheGuindant = surCorne ? std::max(flecheMaxCourbe(ct.guindant()), flecheMaxCourbe(ct.corne()))
                                        : flecheMaxCourbe(*premiere);
  // The fixed 0.05 keeps a margin even on a straight luff; a sag of 0.12 gives 0.17.
  def->setValeurRecouvrementGuindant(flecheGuindant + 0.05f);
  const float flecheChute = surBordure ? std::max(flecheMaxCourbe(ct.chute()), flecheMaxCourbe(ct.bordure()))
                                       : flecheMaxCourbe(*derniere);
  def->setValeurRecouvrementChute(flecheChute + 0.05f);
  return def;
}
