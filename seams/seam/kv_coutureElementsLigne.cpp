// The geometry of battens, slides and reef eyelets, from the seam's
// polyline on the mould and its settings.
#include <algorithm>
#include <cmath>
#include <optional>

#include "geometry/vectors/VectorMath.h"
#include "seams/seam/kv_couture.h"
#include "seams/seam/kv_elementsLigne.h"
#include "surface/ports/InterfaceVoile.h"
#include "surface/shape/kv_elements_shape.h"
#include "surface/shape/kv_skeleton.h"

namespace {

// Segments shorter than this cannot carry a fraction of themselves.
constexpr float kSegmentMin = 1e-6f;
// Half the length of a slide cross's arms is this.
constexpr float kBrasCroixSlide = 0.02f;

}  // namespace

// Refreshes f_LongueurLatte from the settings, on a batten plan alone. For a batten it is the
// length to draw, -1 meaning the whole seam; for a slide it is the distance along the seam at
// which get_polygone_3d_slide puts the cross.
void t_couture::MAJLongueurLatte() {
  if (f_parent == nullptr || f_parent->parent() == nullptr || f_parent->parent()->Type_Plan() != kPlanLattes) return;
  const t_reglagesCouture& r = f_reglages;
  // Under type 1 the reference is the developed foot length, or 0 without a sail or skeleton.
  // Otherwise it is this seam's own length, so the ends must be in place first.
  const auto longueurReference = [&]() -> float {
    if (r.f_TypeParamLongueurLatte == 1) {
      t_interfaceVoile* v = voile();
      if (v == nullptr || v->skeleton() == nullptr) return 0.0f;
      return v->skeleton()->contour().Polygone_bordure().longueur_dev();
    }
    return Getpolygone3d().longueur_dev();
  };
  const auto longueurParametree = [&] {
    // Type 0 stores a length as it stands; the others store a fraction, so 0.4 of a reference of 5
    // gives 2.
    return r.f_TypeParamLongueurLatte == 0 ? r.f_ParamLongueurLatte : r.f_ParamLongueurLatte * longueurReference();
  };

  if (kTypesLattes.contient(f_TypeCouture)) {
    // Reset before the early return, so that a full batten or a negative setting leaves -1 and
    // drops the cached measure too.
    f_LongueurLatte = -1.0f;
    f_LongueurLatteMesuree_ok = false;
    if (r.f_ParamLongueurLatte < 0.0f || f_TypeCouture != t_TypeCouture::H_Batten) return;
    f_LongueurLatte = longueurParametree();
    const t_interfaceVoile* v = voile();
    const t_liste_reels* calibrees = v != nullptr ? v->listeLongueurLatteCalibree() : nullptr;
    if (!r.f_LatteCalibree || calibrees == nullptr || calibrees->Count() == 0) return;
    // Snaps to the nearest calibrated length: with 1.1 and 1.3 listed, 1.23 becomes 1.3, off by
    // 0.07 against 0.13.
    float meilleurEcart = 1e8f;
    float retenue = f_LongueurLatte;
    for (int i = 0; i < calibrees->Count(); ++i) {
      const float ecart = std::fabs((*calibrees)[i] - f_LongueurLatte);
      if (ecart < meilleurEcart) {  // strictly: the earlier length wins a tie
        meilleurEcart = ecart;
        retenue = (*calibrees)[i];
      }
    }
    f_LongueurLatte = retenue;
  } else if (f_TypeCouture == t_TypeCouture::H_Slide) {
    f_LongueurLatte = longueurParametree();
  }
}

// Appends the batten's course to p_polyLatte, and one normal per point to p_polyNormales when
// given. The course starts at fraction fs of segment s and stops at the fixed length or at
// fraction fe of segment e. A seam of fewer than two points adds nothing.
void t_couture::FillPolyLatteLongueurReelle(t_polygone_3d& p_polyLatte, t_polygone_3d* p_polyNormales) {
  const t_polygone_3d V = Getpolygone3d();
  const int n = V.Count();
  if (n < 2) return;
  // Untrimmed, the range is the whole seam: with 5 points, e is 3 and fe is 1, so the last point
  // is V[4].
  int s = 0, e = n - 2;
  float fs = 0.0f, fe = 1.0f;

  if (f_reglages.f_LatteSansModifContour) {
    // Against the part outline without batten pockets: the panel plan's root
    // outline, seen in this seam's zone plane.
    t_interfaceVoile* v = voile();
    t_interfacePlanDeCoupe* plan = v != nullptr ? v->PlanDeCoupe() : nullptr;
    t_interfaceNoeudZone* racine = plan != nullptr ? plan->arbre_zones() : nullptr;
    t_contour_zone* contour = Get_ContourParent();
    if (racine != nullptr && contour != nullptr) {
      const t_polygone_2d projection = contour->Projeter_Poly3d_Sur_PlanRef(V);
      const t_polygone_2d bord = contour->Projeter_Poly3d_Sur_PlanRef(racine->Getcontour().polygone());
      t_res_idpoly res;
      intersectionPolyPoly(bord, projection, res);
      // Measured in the zone plane but applied below to the 3D segment of the same index, so
      // projection[i] must stay the image of V[i].
      const auto fraction = [&](int i, const t_vect2& X) {
        const float l = distance2d(projection[i], projection[i + 1]);
        return l > kSegmentMin ? distance2d(projection[i], X) / l : 0.0f;
      };
      // The crossings' indices are those of the outline: find the seam
      // segment each lies on.
      const auto segmentSeam = [&](const t_vect2& X) {
        int meilleur = 0;
        float dmin = 1e30f;
        for (int i = 0; i + 1 < projection.Count(); ++i) {
          const float d = distancePointSegment3d(vect2VersVect3(X, 0), vect2VersVect3(projection[i], 0),
                                                 vect2VersVect3(projection[i + 1], 0));
          if (d < dmin) {
            dmin = d;
            meilleur = i;
          }
        }
        return meilleur;
      };
      if (res.nombre >= 2) {
        int i0 = segmentSeam(res.point[0]), i1 = segmentSeam(res.point[1]);
        t_vect2 X0 = res.point[0], X1 = res.point[1];
        // Sorted along the seam, by segment and then by fraction within a shared one; otherwise
        // the start could lie past the end.
        if (i1 < i0 || (i1 == i0 && fraction(i1, X1) < fraction(i0, X0))) {
          std::swap(i0, i1);
          std::swap(X0, X1);
        }
        s = i0;
        fs = fraction(i0, X0);
        e = i1;
        fe = fraction(i1, X1);
      } else if (res.nombre == 1) {
        const int i = segmentSeam(res.point[0]);
        // A single crossing trims the half it falls in: with 9 points, segments 0 to 3 move the
        // start and 4 to 7 the end.
        if (i < projection.Count() / 2) {
          s = i;
          fs = fraction(i, res.point[0]);
        } else {
          e = i;
          fe = fraction(i, res.point[0]);
        }
      }
    }
  }

  // A fixed length is counted from the trimmed start, and e and fe are then ignored; a seam that
  // runs out first gives a shorter batten.
  const bool longueurFixee = f_LongueurLatte >= 0.0f && f_TypeCouture != t_TypeCouture::H_FullBatten;
  const auto emettre = [&](const t_vect3& P, int a) {
    p_polyLatte.ajouter(P);
    if (p_polyNormales != nullptr) p_polyNormales->ajouter(GetNormalePt(a));
  };
  t_vect3 precedent = fs > 0.0f ? somme3d(V[s], multScalaire3d(difference3d(V[s], V[s + 1]), fs)) : V[s];
  emettre(precedent, s);
  float parcouru = 0.0f;
  for (int a = s + 1; a < n; ++a) {
    if (longueurFixee) {
      const float l = distance3d(precedent, V[a]);
      if (parcouru + l > f_LongueurLatte) {
        // Cuts inside this segment: with 0.8 covered and a length of 1, the last point lies 0.2
        // past the previous one. Its normal is taken at the vertex ahead.
        const t_vect3 d = unitaire(difference3d(precedent, V[a]));
        emettre(somme3d(precedent, multScalaire3d(d, f_LongueurLatte - parcouru)), a);
        return;
      }
      parcouru += l;
      precedent = V[a];
      emettre(V[a], a);
    } else if (a <= e) {
      emettre(V[a], a);
    } else {
      // Reached at a = e + 1, so V[a - 1] to V[a] is segment e.
      emettre(fe >= 1.0f ? V[a] : somme3d(V[a - 1], multScalaire3d(difference3d(V[a - 1], V[a]), fe)), a);
      return;
    }
  }
}

t_polygone_3d t_couture::get_polygone_3d_latte() {
  t_polygone_3d latte;
  FillPolyLatteLongueurReelle(latte, nullptr);
  return latte;
}

// Cached until MAJLongueurLatte or reconstruireSelonContraintes clears the flag. A batten trimmed
// by the outline has to be built to be measured; the others follow from the set length and the
// seam's.
float t_couture::GetLongueurLatteMesuree() {
  if (!f_LongueurLatteMesuree_ok) {
    const bool pleineLongueur = f_LongueurLatte < 0.0f || f_TypeCouture == t_TypeCouture::H_FullBatten;
    const float seam = Getpolygone3d().longueur_dev();
    if (f_reglages.f_LatteSansModifContour) {
      f_LongueurLatteMesuree = get_polygone_3d_latte().longueur_dev();
    } else if (pleineLongueur) {
      f_LongueurLatteMesuree = seam;
    } else {
      f_LongueurLatteMesuree = std::min(f_LongueurLatte, seam);
    }
    f_LongueurLatteMesuree_ok = true;
  }
  return f_LongueurLatteMesuree;
}

// Draws the cross as one polyline that comes back to P after each arm, nine points in all, or none
// for a seam of fewer than two points.
t_polygone_3d t_couture::get_polygone_3d_slide() {
  t_polygone_3d croix;
  const t_polygone_3d& V = Getpolygone3d();
  if (V.Count() < 2) return croix;
  int indice = 0;
  const t_vect3 P = V.TrouvePointAPos(f_LongueurLatte, 0, V.Count() - 1, indice);
  t_vect3 t = V.TrouveTgteAtIndice(indice, 0.0001f);
  // Points the tangent from the seam's first point towards its last, which fixes the order of the
  // arms.
  if (produitScalaire3d(t, difference3d(V[0], V[V.Count() - 1])) < 0.0f) t = multScalaire3d(t, -1.0f);
  t = unitaire(t);
  const t_vect3 c = unitaire(produitVectoriel3d(t, {1.0f, 0.0f, 0.0f}));
  for (const t_vect3& bras : {t, c, multScalaire3d(c, -1.0f), multScalaire3d(t, -1.0f)}) {
    croix.ajouter(P);
    croix.ajouter(somme3d(P, multScalaire3d(bras, kBrasCroixSlide)));
  }
  croix.ajouter(P);
  return croix;
}

// Appends the marks of the reef eyelets without clearing p_liste: one near each end, the rest
// evenly between. A position the mould does not carry is dropped, so there may be fewer marks than
// asked.
void t_couture::FillReefEyeletPosList(t_polygone_3d& p_liste, float p_ecartDoubleMarquage,
                                      bool p_DoubleMarksForReefEyelets) {
  const t_polygone_3d& V = Getpolygone3d();
  t_contour_zone* contour = Get_ContourParent();
  const int n = V.Count();
  if (n < 2 || contour == nullptr) return;
  const t_reglagesCouture& r = f_reglages;
  const float g = p_ecartDoubleMarquage / 2.0f;
  const auto projete = [&](const t_vect3& P) { return contour->Projeter_Point3d_Sur_PlanRef(P); };
  const auto ajouterPlan = [&](const t_vect2& p) {
    bool manque = true;
    const t_vect3 P = f_parent->Point_PlanRef_To_Surface(p, manque);
    if (!manque) p_liste.ajouter(P);
  };
  // The plane direction from A to B turned by +90 degrees.
  const auto travers = [&](const t_vect3& A, const t_vect3& B) {
    t_vect2 d = difference2d(projete(A), projete(B));
    normerVect2(d);
    return perpendiculaire2d(d, true);
  };
  const auto oeilletExtremite = [&](const t_vect3& origine, const t_vect3& suivant, const t_vect2& w, float l) {
    const t_vect3 a = unitaire(difference3d(origine, suivant));
    const auto un = [&](float longueur) {
      ajouterPlan(somme2d(projete(somme3d(origine, multScalaire3d(a, longueur))), w));
    };
    // Two marks straddle the position: a gap of 0.04 around 0.1 gives 0.12 and 0.08.
    if (p_DoubleMarksForReefEyelets) {
      un(l + g);
      un(l - g);
    } else {
      un(l);
    }
  };
  const int N = r.f_NbOeilletsRis;
  if (N >= 1) {
    oeilletExtremite(V[0], V[1], multScalaire2d(travers(V[0], V[1]), r.f_OffsetVertOeilletExtremitesRis),
                     r.f_OffsetLatOeilletExtremitesRis);
  }
  if (N >= 2) {
    // Lengths run back from the last point, but the crosswise direction still follows the seam, so
    // a positive offset falls on the same side as at the start.
    oeilletExtremite(V[n - 1], V[n - 2],
                     multScalaire2d(travers(V[n - 2], V[n - 1]), r.f_OffsetVertOeilletExtremitesRis2),
                     r.f_OffsetLatOeilletExtremitesRis2);
  }
  if (N < 3) return;
  const float T = V.longueur_dev();
  for (int k = 1; k <= N - 2; ++k) {
    // N eyelets share N - 1 intervals: with N at 5 and T at 4, the inner ones stand at 1, 2 and 3.
    const std::optional<t_pointSurPolyligne> p = pointADistanceDeveloppee(V, k * T / (N - 1));
    if (!p) continue;
    const int i = p->segment;
    const t_vect3 d = unitaire(difference3d(V[i], V[i + 1]));
    const t_vect2 w = multScalaire2d(travers(V[i], V[i + 1]), r.f_OffsetOeilletRis);
    const auto un = [&](float reste) { ajouterPlan(somme2d(projete(somme3d(V[i], multScalaire3d(d, reste))), w)); };
    if (p_DoubleMarksForReefEyelets) {
      un(p->reste + g);
      un(p->reste - g);
    } else {
      un(p->reste);
    }
  }
}
