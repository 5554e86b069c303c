// Reshaping a path as a whole: merging aligned straight elements, removing
// collapsed ones, restarting on a corner, Douglas-Peucker rebuild.

#include "geometry/splines/qb_bezier.h"

#include "geometry/vectors/VectorMath.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <utility>
#include <vector>

namespace {

// Chord of an element, P3 - P0.
t_vect2 corde(const t_element_bezier& e) { return difference2d(e.GetPoint(0), e.GetPoint(3)); }

// A closed outline: its end lies on its start.
bool estBoucle(const t_bezier& b) {
  const t_vect2 debut = b.GetPoint(0);
  const t_vect2 fin = b.GetPoint(1);
  return pointDansCarre(fin.x, fin.y, debut.x, debut.y, 1e-5f);
}

// Elements shorter than this (squared chord) are looked through when the
// turn at a junction is measured.
constexpr float kCordeNegligeableCarre = 1e-8f;
// Elements looked through at most, each way.
constexpr int kSautsMax = 8;

// Turn at the junction where element e starts, measured from the handle
// (or chord) coming in to the handle (or chord) going out.
float angleJonction(const t_bezier& b, int e) {
  const int n = b.Count();
  int suivant = e;
  for (int s = 0; s < kSautsMax && distance2dCarre(b.GET_element(suivant)->GetPoint(0),
                                                    b.GET_element(suivant)->GetPoint(3)) < kCordeNegligeableCarre;
       ++s) {
    suivant = (suivant + 1) % n;
  }
  int precedent = e == 0 ? n - 1 : e - 1;
  for (int s = 0; s < kSautsMax && distance2dCarre(b.GET_element(precedent)->GetPoint(0),
                                                    b.GET_element(precedent)->GetPoint(3)) < kCordeNegligeableCarre;
       ++s) {
    precedent = precedent == 0 ? n - 1 : precedent - 1;
  }
  const t_element_bezier& S = *b.GET_element(suivant);
  const t_element_bezier& P = *b.GET_element(precedent);
  const t_vect2 A = S.GetPoint(0);
  const t_vect2 sortant = S.Segment() ? S.GetPoint(3) : S.GetPoint(1);
  const t_vect2 entrant = P.Segment() ? P.GetPoint(0) : P.GetPoint(2);
  return std::fabs(angleVecteurs2d(difference2d(entrant, A), difference2d(A, sortant)));
}

}  // namespace

void t_bezier::simplifier(float p_anglemin) {
  if (Count() < 2) return;
  int i = 0;
  bool fusionne = false;
  t_vect2 reference{};
  // Each step merges an element away or moves on: at most 2 Count steps.
  do {
    const t_element_bezier& e1 = element(i);
    const t_element_bezier& e2 = element(i + 1);
    const t_vect2 a = corde(e1);
    const t_vect2 b = corde(e2);
    // The run's first chord bounds the drift of a chain of merges.
    if (!fusionne) reference = a;
    if (e1.Segment() && e2.Segment() && std::fabs(angleVecteurs2d(a, b)) < p_anglemin &&
        std::fabs(angleVecteurs2d(reference, b)) < p_anglemin) {
      supprimer_point(10 * (i + 1));
      fusionne = true;
    } else {
      ++i;
      fusionne = false;
    }
  } while (i <= Count() - 3);
  invalider();
}

void t_bezier::SupprimerDoublons() {
  if (Count() < 2) return;
  const float e = Polygone().longueur_dev() / 100000.0f;
  const float seuil = e * e;
  // A collapsed element is dropped and its neighbour stretched over it by
  // one end only: taking the neighbour's handles into a straight element,
  // as a plain anchor removal does, would flatten a curved neighbour.
  int i = 0;
  while (Count() > 1 && i < Count() - 1) {
    if (element(i).IsPoint(seuil)) {
      // The survivor starts where the removed element started, with its
      // densities there.
      const t_element_bezier retire = element(i);
      f_elements.erase(f_elements.begin() + i);
      t_element_bezier& suivant = element(i);
      suivant.SetPoint(0, retire.GetPoint(0));
      suivant.SetDensites(retire.DensiteP0Av(), retire.DensiteP0Ap(), suivant.DensiteP3Av(), suivant.DensiteP3Ap());
    } else {
      ++i;
    }
  }
  if (Count() > 1 && element(Count() - 1).IsPoint(seuil)) {
    const t_vect2 fin = element(Count() - 1).GetPoint(3);
    f_elements.pop_back();
    element(Count() - 1).SetPoint(3, fin);
  }
  invalider();
}

void t_bezier::StartBezierOnCorner() {
  if (f_elements.empty() || !estBoucle(*this)) return;
  const int n = Count();
  float meilleur = 0.0f;
  int choisi = 0;
  const int m = std::min(n / 2 + 1, n);
  // From both ends inwards, a pair at a time, until a turn of 30 degrees.
  for (int i = 0; i < m && meilleur < std::numbers::pi_v<float> / 6; ++i) {
    for (const int e : {i, n - 1 - i}) {
      const float angle = angleJonction(*this, e);
      if (angle > meilleur) {
        meilleur = angle;
        choisi = e;
      }
    }
  }
  StartBezierWithElem(choisi);
}

void t_bezier::StartBezierWithElem(int p_idElem) {
  if (p_idElem > 0 && !f_elements.empty()) {
    std::rotate(f_elements.begin(), f_elements.begin() + p_idElem % Count(), f_elements.end());
  }
  invalider();
}

void t_bezier::OptimiserNombrePtsMethodeDouglasPeuckers(float p_optimisationDistance, float p_optimisationAngle,
                                                       t_liste_indice* p_listePropPoints) {
  t_polygone_2d P(Polygone());
  const bool parProprietes = p_listePropPoints != nullptr && p_listePropPoints->Count() == P.Count();
  t_liste_indice proprietes;
  if (parProprietes) {
    // Each run of equal values is reduced on its own, so that every kept
    // point still carries its own value.
    t_polygone_2d reduit;
    int debut = 0;
    while (debut < P.Count()) {
      const std::int32_t valeur = (*p_listePropPoints)[debut];
      int fin = debut + 1;
      while (fin < P.Count() && (*p_listePropPoints)[fin] == valeur) ++fin;
      t_polygone_2d run(std::vector<t_vect2>(P.begin() + debut, P.begin() + fin));
      run.OptimiserNombrePtsMethodeDouglasPeuckers(p_optimisationDistance, p_optimisationAngle);
      for (const t_vect2& q : run) {
        reduit.Ajouter(q);
        proprietes.ajouter(valeur);
      }
      debut = fin;
    }
    P.transfererFrom(reduit);
  } else {
    P.OptimiserNombrePtsMethodeDouglasPeuckers(p_optimisationDistance, p_optimisationAngle);
  }
  initialise_from_poly(P);
  if (parProprietes) *p_listePropPoints = proprietes;
}
