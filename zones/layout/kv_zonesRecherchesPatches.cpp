// The seam searches of the patch layouts that place seams in pairs around
// a centre (fingers, stars), and the edge division that gives the radial
// and distributed searches their seam ends in division mode 3.
#include "zones/layout/kv_recherchesCouturesInterne.h"

#include "geometry/vectors/VectorMath.h"
#include "geometry/vectors/kv_polygonesIntersections.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <optional>

namespace recherches_patches {

using namespace recherches_coutures;

// The two ends of the line through X along D on the outline, as they come.
std::optional<t_res_idpoly> croisements(const t_polygone_2d& Z, const t_vect2& X, const t_vect2& D) {
  t_res_idpoly res;
  intersectionDroitePolygone(Z, X, D, res);
  if (!res.inter_Ok) return std::nullopt;
  return res;
}

// Of the two crossings, the one nearer to p (the second on ties) or the
// one farther (the first on ties).
t_vect2 plusProche(const t_res_idpoly& r, const t_vect2& p) {
  return distance2d(r.point[0], p) < distance2d(r.point[1], p) ? r.point[0] : r.point[1];
}
t_vect2 plusLoin(const t_res_idpoly& r, const t_vect2& p) {
  return distance2d(r.point[1], p) > distance2d(r.point[0], p) ? r.point[1] : r.point[0];
}

// A seam with no overlap on the line from A toward B, ended on the outline.
std::unique_ptr<t_couture> ligneSansRecouvrement(t_arbre_zones& z, const T_BlocScriptDecoupe& B, const t_vect2& A,
                                                 const t_vect2& V) {
  // The outline is the polygon projected on the reference plane, and a line that misses it yields
  // null, which the searches below pass on as a seam not found.
  const auto r = croisements(z.Getcontour().Getpolygone_projete(), A, difference2d(A, V));
  if (!r) return nullptr;
  return coutureScript(z, *r, B, 0.0f, false);
}

// The absolute turn of a closed polygon at point j.
float tournant(const t_polygone_2d& P, int j) {
  // A closed polygon repeats its first point at the end, so it has Count() - 1 distinct points and
  // the neighbours wrap on that number. With 5 stored points, j = 0 looks at P[3] and P[1], not at
  // the duplicate P[4].
  const int nb = P.Count() - 1;
  const t_vect2 avant = P[(j - 1 + nb) % nb];
  const t_vect2 apres = P[(j + 1) % nb];
  return std::fabs(angleVecteurs2d(difference2d(avant, P[j]), difference2d(P[j], apres)));
}

// The point at developed length s along a 3D polyline (its ends beyond it).
t_vect3 pointALongueur(const t_polygone_3d& L, float s) {
  float cumul = 0.0f;
  for (int i = 1; i < L.Count(); ++i) {
    const float d = distance3d(L[i - 1], L[i]);
    // The test on d skips doubled points, which would divide by zero. With segments of 2 and 3, s
    // = 3.5 falls in the second one at t = (3.5 - 2) / 3 = 0.5.
    if (cumul + d >= s && d > 0.0f) {
      const float t = (s - cumul) / d;
      const t_vect3& a = L[i - 1];
      const t_vect3& b = L[i];
      return {a.x + t * (b.x - a.x), a.y + t * (b.y - a.y), a.z + t * (b.z - a.z)};
    }
    cumul += d;
  }
  return L[L.Count() - 1];
}

}  // namespace recherches_patches

using namespace recherches_patches;

// Works in two stages: settle the panel width w from the separation type, then place the seams. A
// zone without seams gets p_cout2 alone; later calls give a pair symmetric about the offset centre
// q. Either result may stay null, so the caller must test both.
void t_arbre_zones::Script_RechercherCouturesDoigts(const t_reference_decoupe& R,
                                                    const t_correction_decoupe& p_correction, T_BlocScriptDecoupe& B,
                                                    int n, std::unique_ptr<t_couture>& p_cout1,
                                                    std::unique_ptr<t_couture>& p_cout2) {
  p_cout1.reset();
  p_cout2.reset();
  if (R.f_polygone.Count() < 2) return;
  float w = B.f_largeurPanneau;
  if (B.f_typeSeparationZone == 1) {
    w = B.GetLargeurEvolutivePanneau(n);
  } else if (B.f_typeSeparationZone == 2) {
    // The max(reste, 1) in the divisions below keeps the divisor positive once the zone has as
    // many panels as asked or more. With W = 3, reste = 6 and an overlap of 0.02, the first panel
    // gets 3 / 6 + 0.02 = 0.52.
    const int reste = B.f_nombrePanneauDansZone - NbPanneaux() + 1;
    try {
      if (NbCoutures() == 0 || n == 0) {
        const float W = LargeurPanneau(0, &R, 0, "");
        w = W / static_cast<float>(std::max(reste, 1)) + B.f_recouvrement;
      } else {
        // The last panel as it stands once a seam closes it one overlap
        // short of the reference.
        t_res_idpoly res;
        intersectionDroitePolygone(Getcontour().Getpolygone_projete(),
                                   le_long(R.f_point, R.f_direction, -B.f_recouvrement),
                                   difference2d(premier(R.f_polygone), dernier(R.f_polygone)), res);
        if (res.inter_Ok) {
          auto temporaire = coutureScript(*this, res, B, 0.0f, false);
          // Ownership moves to the zone on the next line, so this raw pointer is what identifies
          // the temporary seam when it is taken out again.
          t_couture* t = temporaire.get();
          ajouter_couture(std::move(temporaire));
          float W = B.f_largeurPanneau;
          try {
            // NbCoutures() is read after the insertion, so the index counts the temporary seam.
            W = LargeurPanneau(NbCoutures(), &R, 0, "");
          } catch (const std::exception&) {
            // The seam has to leave the zone on this path too, or a failed measure would leave a
            // seam nobody asked for. The rethrow lets the outer handler report it and fall back on
            // the script's width.
            retirer_couture(t, true);
            throw;
          }
          retirer_couture(t, true);
          w = (W / static_cast<float>(std::max(reste, 1)) + B.f_recouvrement) * 1.2f;
        }
      }
    } catch (const std::exception& e) {
      signalerEchec(NbCoutures() == 0 ? "Panel calc. error. (-2)" : "Panel calc. error. (-3)", &e);
      w = B.f_largeurPanneau;
    }
    // The width is kept in the script block, so a later call that fails or finds no crossing falls
    // back on this value. The correction is added afterwards and therefore does not build up from
    // call to call.
    B.f_largeurPanneau = w;
  }
  const float wc = w + p_correction.f_decallage;
  const t_polygone_2d& Z = Getcontour().Getpolygone_projete();

  if (NbCoutures() == 0) {
    const t_vect2 X = le_long(R.f_point, R.f_direction, wc);
    const auto r = croisements(Z, X, difference2d(premier(R.f_polygone), dernier(R.f_polygone)));
    if (!r) return;
    const t_vect2 F = plusLoin(*r, X);
    // The seam starts on the reference's axis at half the width scaled by the ratio, and aims at
    // the far crossing of the line a full width away. With wc = 0.6 and a ratio of 0.5, T lies
    // 0.15 along and X 0.6.
    const t_vect2 T = le_long(R.f_point, R.f_direction, wc / 2.0f * B.f_PatchDoigtsRatio);
    p_cout2 = ligneSansRecouvrement(*this, B, T, F);
    return;
  }

  const t_vect2 q = somme2d(R.f_point, t_vect2{B.f_CenterHorizontalOffset, B.f_CenterVerticalOffset});
  const t_vect2 v = difference2d(q, dernier(R.f_polygone));
  if (normeVect2(v) <= 0.0f) return;
  // Turning v by a puts the line through the reference's last point at a distance |v| sin(a) = wc
  // / 2 from q. With |v| = 1 and wc = 0.6, a is about 17.5 degrees and QM measures 0.3. The clamp
  // keeps asin defined when half the width exceeds |v|.
  const float a = std::fabs(std::asin(std::clamp(wc / 2.0f / normeVect2(v), -1.0f, 1.0f)));
  const auto pied = [&](float angle) {
    return projectionPointDroite2d(q, dernier(R.f_polygone), rotation2d(v, angle));
  };
  t_vect2 M = pied(-a);
  // Both turns give the same distance; the one whose foot lies on the forward side of the
  // reference is wanted. If neither does, no seam is placed.
  if (produitScalaire2d(difference2d(q, M), R.f_direction) < 0.0f) M = pied(a);
  const t_vect2 QM = difference2d(q, M);
  if (produitScalaire2d(QM, R.f_direction) < 0.0f) return;
  const t_vect2 exterieur = le_long(dernier(R.f_polygone), QM, B.f_recouvrement);
  const t_vect2 pointe = somme2d(q, multScalaire2d(QM, B.f_PatchDoigtsRatio));
  p_cout1 = ligneSansRecouvrement(*this, B, pointe, exterieur);
  if (!p_cout1) return;
  // With 5 panels asked, n = 5 gives 4 and still places a pair, while n = 7 gives 5 and closes the
  // layout with p_cout1 alone.
  const bool dernierDoigt = B.f_typeSeparationZone == 2 && (n + 1) / 2 + 1 >= B.f_nombrePanneauDansZone;
  if (dernierDoigt) return;
  // Stepping back by twice QM mirrors the tip through q, from q + ratio * QM to q - ratio * QM,
  // and sets the second aiming point a full panel width across from the first.
  const t_vect2 travers = multScalaire2d(QM, -2.0f);
  p_cout2 = ligneSansRecouvrement(*this, B, somme2d(pointe, multScalaire2d(travers, B.f_PatchDoigtsRatio)),
                                  somme2d(exterieur, travers));
}

void t_arbre_zones::Script_RechercherCouturesEtoiles(const t_reference_decoupe& R,
                                                     const t_correction_decoupe& p_correction, T_BlocScriptDecoupe& B,
                                                     int n, std::unique_ptr<t_couture>& p_cout1,
                                                     std::unique_ptr<t_couture>& p_cout2) {
  p_cout1.reset();
  p_cout2.reset();
  if (R.f_polygone.Count() < 2) return;
  const float demi = (B.GetLargeurEvolutivePanneau(n) + p_correction.f_decallage) / 2.0f;
  const t_polygone_2d& Z = Getcontour().Getpolygone_projete();
  const t_vect2 O = R.f_point;
  if (NbCoutures() == 0) {
    const t_vect2 X = le_long(O, R.f_direction, demi);
    const auto r = croisements(Z, X, difference2d(premier(R.f_polygone), dernier(R.f_polygone)));
    if (!r) return;
    p_cout2 = ligneSansRecouvrement(*this, B, plusProche(*r, O), dernier(R.f_polygone));
    return;
  }
  // The new axis is the reference's last point turned 22.5 degrees about O, in the sense that
  // faces the reference direction.
  t_vect2 P = rotation2dAutourPoint(O, dernier(R.f_polygone), kPi / 8.0f);
  if (produitScalaire2d(difference2d(O, P), R.f_direction) < 0.0f) {
    P = rotation2dAutourPoint(O, dernier(R.f_polygone), -kPi / 8.0f);
  }
  const auto rayon = croisements(Z, O, difference2d(O, P));
  if (!rayon) return;
  // Both seams of the pair aim at this one point, so they start apart near O and converge on the
  // outline.
  const t_vect2 F = plusLoin(*rayon, O);
  for (const float s : {-1.0f, 1.0f}) {
    const t_vect2 X = le_long(O, R.f_direction, s * demi);
    const auto r = croisements(Z, X, difference2d(O, F));
    // The two sides are independent: a line that misses the outline leaves only its own seam null.
    if (!r) continue;
    (s < 0.0f ? p_cout1 : p_cout2) = ligneSansRecouvrement(*this, B, plusProche(*r, O), F);
  }
}

void t_arbre_zones::FindPtsExtremitesCouturesModeEdgeDivision(const t_reference_decoupe& R, T_BlocScriptDecoupe& B,
                                                              const t_polygone_2d& p_contour, int n, int p_cote) {
  const int N = B.f_nombreDivisionEdge;
  const int nb = p_contour.Count() - 1;
  // Only the call with n = 0 fills the list; since points are appended without clearing, later
  // calls must add nothing.
  if (n != 0 || N < 2 || R.f_polygone.Count() < 2 || nb < 3) return;
  const t_vect2 R0 = R.f_polygone[0];
  const t_vect2 R1 = R.f_polygone[1];
  const float t = std::max(distance2d(R0, R1) / 10.0f, 0.05f);
  const auto proche = [&](const t_vect2& p) { return p_contour.trouveIndicePointPlusProche(p) % nb; };
  const int i0 = proche(R0);
  const int i1 = proche(R1);
  const int im = proche(milieu2d(R0, R1));
  const auto ecart = [nb](int de, int a) { return ((a - de) % nb + nb) % nb; };
  // The midpoint tells which way round the outline follows the reference. With nb = 10, i0 = 8, i1
  // = 3 and im = 1, the forward gaps are 3 and 5, so the indices increase from R0 to R1.
  const bool croissant = ecart(i0, im) <= ecart(i0, i1);
  // Side 2 starts near R1 and goes on in that sense, side 1 starts near R0 and goes the opposite
  // way, so both walk away from the reference.
  const int pas = (p_cote == 2) == croissant ? 1 : -1;
  int j = p_contour.FindPositionPointAnguleuxPlusProche(p_cote == 2 ? i1 : i0, kPi / 6.0f, t, 6, false, true, true,
                                                        -1, nullptr) % nb;

  // The edge: on from its start to the first point turning past 30
  // degrees, and never more than once round (a smooth outline has none).
  t_polygone_2d bord;
  bord.Ajouter(p_contour[j]);
  for (int k = 0; k < nb; ++k) {
    j = ((j + pas) % nb + nb) % nb;
    bord.Ajouter(p_contour[j]);
    if (tournant(p_contour, j) > kPi / 6.0f) break;
  }

  // The edge is measured and divided on the surface, not in the plane, where lengths may differ;
  // each division point is projected back before it is stored.
  t_polygone_3d bord3d;
  for (int k = 0; k < bord.Count(); ++k) {
    bool hors = false;
    bord3d.ajouter(Point_PlanRef_To_Surface(bord[k], hors));
  }
  float L = 0.0f;
  for (int k = 1; k < bord3d.Count(); ++k) L += distance3d(bord3d[k - 1], bord3d[k]);

  t_liste_vect2& liste = p_cote == 1 ? B.f_liste_Ext_Cout_radiales_div_edge1 : B.f_liste_Ext_Cout_radiales_div_edge2;
  if (B.f_AddCoutStart) liste.Ajouter(bord[0]);
  const float e = B.f_panelWidthEvolution;
  const float f = premierTermeSerie(L, N, e);
  // A ratio of 1 would make the series formula divide by zero, so values this close to it use
  // equal parts: L = 6 and N = 3 give 2 and 4. Otherwise s sums the first i terms of a geometric
  // series: f = 1 and e = 2 give 1, then 3.
  const bool egal = std::fabs(e - 1.0f) <= 0.0001f;
  for (int i = 1; i < N; ++i) {
    const float s = egal ? static_cast<float>(i) * L / static_cast<float>(N)
                         : (1.0f - std::pow(e, static_cast<float>(i))) * f / (1.0f - e);
    liste.Ajouter(Getcontour().Projeter_Point3d_Sur_PlanRef(pointALongueur(bord3d, s)));
  }
  if (B.f_AddCoutEnd) liste.Ajouter(bord[bord.Count() - 1]);
}
