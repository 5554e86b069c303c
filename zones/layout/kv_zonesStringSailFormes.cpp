// The stages of string-sail passes that read the zone: reference points,
// shape polylines, support curves and the density reference.
#include <algorithm>
#include <array>
#include <cmath>

#include "geometry/vectors/VectorMath.h"
#include "zones/layout/kv_zonesStringSail.h"
#include "zones/tree/kv_zones.h"

namespace {

// Reads a zone's outline and string-sail curves and turns the shapes named by a script into
// support curves. For each shape curve, RecupereCourbesSupport_StringSail asks
// PolyligneForme_StringSail for a polyline, which is cut from the outline or taken from a
// projected curve, run from the A side to the B side, then extended. The A and B points come from
// RecuperePointReference_StringSail. The middles gathered on the way are what the density
// reference is built on afterwards, so the support curves come first.
constexpr float kLongueurNulle = 1e-6f;
constexpr float kToleranceSurTroncon = 0.0001f;

t_vect2 projeter(t_arbre_zones& p_zone, const t_vect3& p) {
  return p_zone.Getcontour().Projeter_Point3d_Sur_PlanRef(p);
}

// The outline points between two corners, oriented from the A point to the
// B point, with A and B put in place of the ends they lie beyond.
t_polygone_2d polyligneTroncon(t_arbre_zones& p_zone, int p_coin, const t_vect2& A, const t_vect2& B) {
  t_contour_zone& contour = p_zone.Getcontour();
  const t_polygone_2d& poly = contour.Getpolygone_projete();
  const t_liste_indice& coins = contour.indices_coins();
  const int dernier = coins.Count() - 1;
  // An outline without corners has no spans.
  if (dernier < 0) return {};
  // Clamping keeps both ids valid: with corners 0 to 4, a p_coin of 4 gives the single corner 4
  // twice.
  const int c0 = std::clamp(p_coin, 0, dernier), c1 = std::clamp(p_coin + 1, 0, dernier);
  const int i0 = coins[c0], i1 = coins[c1];
  t_polygone_2d troncon;
  int iA = i0, iB = i0;
  float dA = 1e20f, dB = 1e20f;
  for (int i = i0; i <= i1; ++i) {
    troncon.Ajouter(poly[i]);
    // Nearest outline point to A, then to B. The strict comparison keeps the first of equally near
    // ones.
    if (distance2dCarre(poly[i], A) < dA) dA = distance2dCarre(poly[i], A), iA = i;
    if (distance2dCarre(poly[i], B) < dB) dB = distance2dCarre(poly[i], B), iB = i;
  }
  t_polygone_2d r;
  // When A comes first the points are taken in outline order, otherwise backwards, so the result
  // runs from A to B either way.
  if (iA < iB) {
    for (int i = iA; i <= iB; ++i) r.Ajouter(poly[i]);
  } else {
    // A single shared point would make no line, so a neighbour is added: index 4 gives points 4
    // and 3, index 0 gives 1 and 0, as nothing lies below 0.
    if (iA == iB) {
      if (iA <= 0) {
        ++iA;
      } else {
        --iB;
      }
    }
    for (int i = iA; i >= iB; --i) r.Ajouter(poly[i]);
  }
  if (r.Count() > 2) {
    // A replaces the nearest outline point only when it lies on the span and is not already there;
    // 1e-8 is the square of the 0.0001 tolerance.
    if (troncon.PointIsOnPolygone(A, kToleranceSurTroncon) && distance2dCarre(A, r[0]) > 1e-8f) {
      const t_vect2 d = difference2d(A, r[0]), s = difference2d(r[0], r[1]);
      // A negative product means A lies between r[0] and r[1], so r[0] is behind A and goes. For
      // r[0] = (0,0), r[1] = (10,0) and A = (3,0) it is -30. Otherwise r[0] stays as the second
      // point.
      if (produitScalaire2d(d, s) < 0) r.supprimer_element(0);
      r.inserer(A, 0);
    }
    // Counted afresh, since A may have been added without a removal.
    const int n = r.Count();
    if (troncon.PointIsOnPolygone(B, kToleranceSurTroncon) && distance2dCarre(B, r[n - 1]) > 1e-8f) {
      const t_vect2 d = difference2d(B, r[n - 1]), s = difference2d(r[n - 1], r[n - 2]);
      if (produitScalaire2d(d, s) < 0) r.supprimer_element(n - 1);
      r.Ajouter(B);
    }
  }
  if (r.Count() == 1) r.Ajouter(r[0]);
  return r;
}

}  // namespace

// An id out of range or a curve without points yields a default point, not an error, so the caller
// cannot tell the two apart. For a curve, PointIdOnRefObject 0 is its start and any other value
// its end.
t_vect2 RecuperePointReference_StringSail(t_arbre_zones& p_zone, const t_RefPointStringSailScript& p_ref) {
  if (p_ref.RefObjetType == 0) {
    const t_polygone_2d& coins = p_zone.Getcontour().Getcoins_projete();
    if (p_ref.PointIdOnRefObject < 0 || p_ref.PointIdOnRefObject >= coins.Count()) return {};
    return coins[p_ref.PointIdOnRefObject];
  }
  if (p_ref.RefObjectId < 0 || p_ref.RefObjectId >= p_zone.NbCourbeStringSail()) return {};
  const t_polygone_3d& poly = p_zone.GetCourbeStringSail(p_ref.RefObjectId).Getpolygone3d();
  if (poly.Count() == 0) return {};
  return projeter(p_zone, p_ref.PointIdOnRefObject == 0 ? poly[0] : poly[poly.Count() - 1]);
}

t_polygone_2d PolyligneForme_StringSail(t_arbre_zones& p_zone, const t_ScriptStringSail& p_script, int p_indice,
                                        bool& p_estContour) {
  const t_RefCurveStringSailScript ref = p_script.liste_RefCurveStringSailScript().GetRefCurve(p_indice);
  const t_vect2 SA = RecuperePointReference_StringSail(p_zone, p_script.f_StartPointA);
  const t_vect2 SB = RecuperePointReference_StringSail(p_zone, p_script.f_StartPointB);
  const t_vect2 EA = RecuperePointReference_StringSail(p_zone, p_script.f_EndPointA);
  const t_vect2 EB = RecuperePointReference_StringSail(p_zone, p_script.f_EndPointB);
  t_polygone_2d poly;
  bool inverse = false;
  // Set before the early returns, so the flag is valid even with an empty polyline.
  p_estContour = ref.RefObjectType == 0;
  if (!p_estContour) {
    if (ref.RefObjectId < 0 || ref.RefObjectId >= p_zone.NbCourbeStringSail()) return poly;
    t_couture& courbe = p_zone.GetCourbeStringSail(ref.RefObjectId);
    const t_polygone_3d& p3 = courbe.Getpolygone3d();
    if (p3.Count() == 0) return poly;
    poly = courbe.Getpolygone2d_projection();
    const t_vect2 P0 = projeter(p_zone, p3[0]), P1 = projeter(p_zone, p3[p3.Count() - 1]);
    // Squared distances, start first: 0 to 3 from P0 and 4 to 7 from P1, each in the order SA, SB,
    // EA, EB. Even places are therefore A points and odd ones B points.
    const std::array<float, 8> d{distance2dCarre(P0, SA), distance2dCarre(P0, SB), distance2dCarre(P0, EA),
                                 distance2dCarre(P0, EB), distance2dCarre(P1, SA), distance2dCarre(P1, SB),
                                 distance2dCarre(P1, EA), distance2dCarre(P1, EB)};
    // Only the closest pair decides. A minimum at 5 (end near SB) keeps the direction, one at 1
    // (start near SB) reverses it. On a tie the lower place wins.
    const auto plusPetit = static_cast<int>(std::min_element(d.begin(), d.end()) - d.begin());
    // Drawn from A to B when its start is nearest an A point or its end
    // nearest a B point.
    inverse = !(plusPetit == 0 || plusPetit == 2 || plusPetit == 5 || plusPetit == 7);
    if (inverse) poly.inverser();
    // Cut before the extensions below, which would otherwise be trimmed off again.
    if (p_script.f_UseShapeCurvesLimitedToZoneOutline) {
      LimitShapeCurvePolyToZoneOutline(p_zone.Getcontour().Getpolygone_projete(), poly);
    }
  } else {
    // The first shape curve is bounded by the group's start points, each later one by its end
    // points.
    const bool premiere = p_indice == 0;
    poly = polyligneTroncon(p_zone, ref.RefObjectId, premiere ? SA : EA, premiere ? SB : EB);
  }
  if (std::fabs(ref.CurveExtStart) > kLongueurNulle || std::fabs(ref.CurveExtEnd) > kLongueurNulle) {
    // Measured once before either extension, so both relative amounts refer to the same length:
    // 0.1 of 50 adds 5 whichever end is done first.
    const float ldev = poly.longueur_dev();
    const float debut = ref.CurveExtStartUnit != 0 ? ref.CurveExtStart * ldev : ref.CurveExtStart;
    const float fin = ref.CurveExtEndUnit != 0 ? ref.CurveExtEnd * ldev : ref.CurveExtEnd;
    // The amounts belong to the curve's own start and end. Reversing the polyline swaps those
    // ends, so the two flags swap with inverse; for outline spans it stays false.
    if (std::fabs(debut) > kLongueurNulle) poly.prolongerDe(debut, !inverse, inverse);
    if (std::fabs(fin) > kLongueurNulle) poly.prolongerDe(fin, inverse, !inverse);
  }
  return poly;
}

void LimitShapeCurvePolyToZoneOutline(const t_polygone_2d& p_contour, t_polygone_2d& p_poly) {
  const int n = p_poly.Count();
  const int m = n / 2;
  int k = -1;
  // Searches outwards from the middle: with 7 points the order is 3, 4, 2, 5, 1.
  for (int o = 0; o < m && k < 0; ++o) {
    for (const int i : {m + o, m - o}) {
      if (i >= 0 && i < n && p_contour.est_interieur(p_poly[i])) {
        k = i;
        break;
      }
    }
  }
  if (k < 0) return;
  // Grows the run from k both ways until a point lies outside or the polyline ends. With 7 points
  // of which 2 to 4 are inside, k = 3, fin stops at 5 and debut at 1, so points 1 to 5 remain. If
  // the curve enters the zone again further on, that stretch is dropped.
  int fin = k;
  while (fin < n - 1 && p_contour.est_interieur(p_poly[fin])) ++fin;
  int debut = k - 1;
  while (debut > 0 && p_contour.est_interieur(p_poly[debut])) --debut;
  debut = std::max(debut, 0);
  t_polygone_2d r;
  for (int i = debut; i <= fin; ++i) r.Ajouter(p_poly[i]);
  p_poly = std::move(r);
}

void RecupereCourbesSupport_StringSail(t_arbre_zones& p_zone, const t_ScriptStringSail& p_script,
                                       t_courbesSupport& p_liste_courbesSupport,
                                       t_liste_Boolean& p_liste_courbesSupport_is_outline,
                                       t_liste_vect2& p_liste_milieu_courbesSupport,
                                       t_liste_polygone_2d* p_listePolyCourbeSupport) {
  for (int i = 0; i < p_script.liste_RefCurveStringSailScript().Count(); ++i) {
    bool estContour = false;
    const t_polygone_2d poly = PolyligneForme_StringSail(p_zone, p_script, i, estContour);
    // Skipped before anything is appended, so the curves, flags, middles and polylines stay in
    // step. Their index may then differ from the one in the script.
    if (poly.Count() < 2) continue;
    t_vect2 milieu;
    auto rechantillonne = std::make_unique<t_polygone_2d>();
    p_liste_courbesSupport.push_back(CreerCourbeSupport(poly, milieu, rechantillonne.get()));
    p_liste_courbesSupport_is_outline.ajouter(estContour);
    p_liste_milieu_courbesSupport.Ajouter(milieu);
    // The list takes ownership of the resampled polyline; without a list it ends with this turn of
    // the loop.
    if (p_listePolyCourbeSupport != nullptr) p_listePolyCourbeSupport->Ajouter(std::move(rechantillonne));
  }
}

float RecupereFonctionDensite_StringSail(const t_ScriptStringSail& p_script, int p_NbCourbes,
                                         const t_liste_vect2& p_liste_milieu_courbesSupport,
                                         t_liste_reels& p_liste_pos_courbes,
                                         t_liste_reels& p_liste_ldev_poly_ref_densite,
                                         t_liste_indice& p_liste_indices_poles_ref_densite, bool& p_lisse) {
  // The reference and the positions are computed independently. The caller joins them by
  // multiplying a position by the returned total.
  const float total = RecupereReferenceDensite(p_liste_milieu_courbesSupport, p_liste_ldev_poly_ref_densite,
                                               p_liste_indices_poles_ref_densite);
  p_lisse = RecupereFonctionDensite(p_script.densityCurve(), p_NbCourbes, p_liste_pos_courbes);
  return total;
}

bool RecupereListeFonctionDensite_StringSail(const t_ScriptStringSail& p_script, int p_NbCourbes,
                                             t_liste_liste_reels& p_listeListePos,
                                             t_liste_reels& p_listePosCourbesDensite) {
  // p_listePosCourbesDensite is not emptied here but appended to, so it must arrive empty for its
  // entries to match.
  p_listeListePos.vider();
  bool lisse = true;
  for (int i = 0; i < p_script.densityCurves().Count(); ++i) {
    auto pos = std::make_unique<t_liste_reels>();
    // The call stands left of && so that each curve is still read after a failure; the other way
    // round, pos would stay empty.
    lisse = RecupereFonctionDensite(p_script.densityCurves().GET_element(i), p_NbCourbes, *pos) && lisse;
    p_listeListePos.ajouter(std::move(pos));
    p_listePosCourbesDensite.Ajouter(p_script.densityCurvesPos()[i]);
  }
  return lisse;
}
