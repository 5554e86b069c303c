// The computations that place points and measure geodesics and angles.
#include "sail/gaugecalc/UnitGaugeCalculs.h"

#include "geometry/text/TextTools.h"
#include "geometry/vectors/VectorMath.h"
#include "sail/gaugecalc/UnitGaugeConventions.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

t_vect3 point(const t_gaugeParameters& g, const std::string& p_nom, bool& p_manque) {
  return g.RetournePoint(nullptr, p_nom, p_manque);
}

std::shared_ptr<std::vector<std::string>> noms(std::vector<std::string> p_noms) {
  return std::make_shared<std::vector<std::string>>(std::move(p_noms));
}

// A missing polyline measures 0, so callers need no null test of their own.
float longueur(const std::shared_ptr<t_polygone_3d>& p_poly) { return p_poly ? p_poly->longueur_dev() : 0.0f; }

// The point at developed length p_d from the start and its segment; a
// zero-length segment reached gives its start. None reached: the last
// point (segment n - 2).
std::pair<t_vect3, int> pointADistance(const t_polygone_3d* p_r, float p_d) {
  // With no points the result is the zero vector on segment 0, which callers cannot tell from a
  // real point at the origin.
  if (!p_r || p_r->Count() == 0) return {t_vect3{}, 0};
  const t_polygone_3d& r = *p_r;
  if (r.Count() == 1) return {r[0], 0};
  float cumul = 0;
  for (int i = 0; i + 1 < r.Count(); ++i) {
    const float l = distance3d(r[i], r[i + 1]);
    // Walks the segments until the running length reaches p_d, then interpolates. With segments of
    // 3 and 4 and p_d = 5, the second segment is reached with cumul = 3, and the point lies (5 -
    // 3) / 4 = half way along it.
    if (cumul + l >= p_d) {
      // Guards the division below. This happens when p_d is 0 and the curve starts with two
      // identical points.
      if (l <= 0) return {r[i], i};
      return {somme3d(r[i], multScalaire3d(difference3d(r[i], r[i + 1]), (p_d - cumul) / l)), i};
    }
    cumul += l;
  }
  // Reached when p_d exceeds the sum of the segments, if only by rounding.
  return {r[r.Count() - 1], r.Count() - 2};
}

// A number with "." as decimal separator and nothing else but blanks.
bool lireNombre(const std::string& p_texte, float& p_valeur) {
  const std::string_view t = trimmer(p_texte);
  const char* fin = t.data() + t.size();
  const char* debut = t.data();
  if (debut != fin && *debut == '+') ++debut;
  // Independent of the locale, unlike strtof. It also accepts "inf" and "nan", hence the
  // finiteness test in the result.
  const auto [ptr, ec] = std::from_chars(debut, fin, p_valeur);
  return ec == std::errc() && ptr == fin && std::isfinite(p_valeur);
}

// The distance along a curve a position action asks for; none on an
// error.
std::optional<float> distanceDemandee(float p_longueur, const std::string& p_valueStr, const std::string& p_modeStr,
                                      const std::string& p_uniteRefStr, const std::string& p_uniteDestStr) {
  // In this mode the text is a percentage and both unit arguments are ignored.
  if (p_modeStr == "0") {
    // A text that is no number is an error like the others: stopping here
    // would lose every later action of a replay.
    float f = 0;
    if (!lireNombre(p_valueStr, f)) return std::nullopt;
    f /= 100;
    if (std::abs(f) > 1) return std::nullopt;
    // Negative percentages count back from the end: -25 becomes -0.25, then 0.75, which is 6 on a
    // curve of length 8. -100 gives the start.
    if (f < 0) f += 1;
    return p_longueur * f;
  }
  t_Unite ref{};
  t_Unite dest{};
  if (!identifiantVersUnite(p_uniteRefStr, ref) || !identifiantVersUnite(p_uniteDestStr, dest)) return std::nullopt;
  int err = 0;
  float d = texteVersValeurUnite(p_valueStr, dest, ref, TM_LONGUEUR, 0, err);
  if (err != 0) return std::nullopt;
  // A negative distance is measured from the end: on a curve of length 10, -2 becomes 8, while -12
  // becomes -2 and is refused by the next test.
  if (d < 0) d += p_longueur;
  // Beyond either end is no point of the curve.
  if (d > p_longueur || d < 0) return std::nullopt;
  return d;
}

}  // namespace

// Fills the mark's names and appearance first, then tries two candidate polylines: a piece of a
// mould curve associated with both points, and the computed geodesic. If either point is missing
// both are skipped, and the mark is still recorded.
void t_calculsGaugeMoule::calculGeodesicCurveBetweenPoints(t_gaugeParameters& g, const std::string& p_nomPointDep,
                                                           const std::string& p_nomPointArr,
                                                           const std::string& p_nomNouvelleCourbe,
                                                           int p_idActionToUpdate) {
  t_markageCourbe c;
  c.Nom = p_nomNouvelleCourbe;
  c.NomPointDep = p_nomPointDep;
  c.NomPointArr = p_nomPointArr;
  c.NomsPointsAssocies = noms({p_nomPointDep, p_nomPointArr});
  c.Dessiner = true;
  c.AfficherNomCourbe = true;
  c.Color = kGaugeBleu;
  c.IsCourbeSurMoule = true;
  bool manqueA = false;
  bool manqueB = false;
  const t_vect3 a = point(g, p_nomPointDep, manqueA);
  const t_vect3 b = point(g, p_nomPointArr, manqueB);
  if (!manqueA && !manqueB) {
    std::shared_ptr<t_polygone_3d> piece;
    const auto l1 = g.markagesCourbes().getListNomCourbeAssociesAuPoint(p_nomPointDep);
    const auto l2 = g.markagesCourbes().getListNomCourbeAssociesAuPoint(p_nomPointArr);
    for (const auto& nom : l1) {
      // Only a curve associated with both points can supply a piece running from one to the other.
      if (std::find(l2.begin(), l2.end(), nom) == l2.end()) continue;
      bool manque = false;
      const t_markageCourbe commune = g.markagesCourbes().GetMarkageCourbe(nom, manque);
      // Curves off the mould are passed over, such as the straight line built by
      // projeterPointSurCourbe, which would otherwise look like a short cut.
      if (manque || !commune.Polygone || !commune.IsCourbeSurMoule) continue;
      if (auto p = sousCourbeEntrePoints(commune.Polygone.get(), a, b)) piece = std::make_shared<t_polygone_3d>(*p);
      // The first suitable common curve ends the search, even when it gave no piece; later ones
      // are not compared.
      break;
    }
    std::shared_ptr<t_polygone_3d> geo = geodesiqueGauge(g, a, b);
    if (geo && piece) {
      // On equal lengths the geodesic is kept.
      c.Polygone = longueur(piece) < longueur(geo) ? piece : geo;
      if (g.voile() && geodesiqueHorsVoile(*g.voile(), *geo)) c.Warning = kGaugeAvertissementHorsVoile;
    } else {
      // With one candidate at most, whichever exists is taken; with neither, the polyline stays
      // null.
      c.Polygone = geo ? geo : piece;
    }
  }
  t_marquesCalcul m;
  m.courbes.push_back(std::move(c));
  // The two index lists point into the list of result names, first for points and then for curves.
  // Here the only result is a curve, hence an empty list and {0}.
  enregistrerCalcul(g, GEODESIC_BETWEEN_POINT, {p_nomPointDep, p_nomPointArr}, {p_nomNouvelleCourbe}, m, {}, {0},
                    p_idActionToUpdate);
}

void t_calculsGaugeMoule::positionnerPointSurCourbe(t_gaugeParameters& g, const std::string& p_nomCourbeRef,
                                                    const std::string& p_valueStr, const std::string& p_modeStr,
                                                    const std::string& p_uniteRefStr,
                                                    const std::string& p_uniteDestStr,
                                                    const std::string& p_nomNouveauPoint,
                                                    const std::string& p_nomNouvelleCourbeSub1,
                                                    const std::string& p_nomNouvelleCourbeSub2,
                                                    int p_idActionToUpdate) {
  bool manque = false;
  const t_markageCourbe r = courbeNommee(g, p_nomCourbeRef, manque);
  t_vect3 x{};
  int segment = 0;
  // When the curve is missing or the distance is refused, x stays the zero vector and segment
  // stays 0, and the steps below still run with them.
  if (!manque) {
    if (const auto d = distanceDemandee(longueur(r.Polygone), p_valueStr, p_modeStr, p_uniteRefStr, p_uniteDestStr))
      std::tie(x, segment) = pointADistance(r.Polygone.get(), *d);
  }
  t_marquesCalcul m;
  m.points.push_back(nouveauPoint(p_nomNouveauPoint, x, true, kGaugeBleu));
  auto [p1, p2] = piecesCourbe(r, x, segment, p_nomNouveauPoint, p_nomNouvelleCourbeSub1, p_nomNouvelleCourbeSub2,
                               kGaugeBleu);
  // The pieces must keep the order of their names in the call below, where the point is result 0
  // and the curves are results 1 and 2.
  m.courbes = {std::move(p1), std::move(p2)};
  // The new point is tied to the reference curve only when the recording reports success.
  if (enregistrerCalcul(g, POSITION_POINT_ON_CURVE, {p_nomCourbeRef, p_valueStr, p_modeStr, p_uniteRefStr, p_uniteDestStr},
                        {p_nomNouveauPoint, p_nomNouvelleCourbeSub1, p_nomNouvelleCourbeSub2}, m, {0}, {1, 2},
                        p_idActionToUpdate)) {
    associerPoint(g, p_nomCourbeRef, p_nomNouveauPoint);
  }
}

void t_calculsGaugeMoule::projeterPointSurCourbe(t_gaugeParameters& g, const std::string& p_nomCourbeToJoin,
                                                 const std::string& p_nomPointRef, const std::string& p_nomCourbeRef,
                                                 const std::string& p_nomNouveauPoint,
                                                 const std::string& p_nomNouvelleCourbe,
                                                 const std::string& p_nomNouvelleCourbeSub1,
                                                 const std::string& p_nomNouvelleCourbeSub2, int p_idActionToUpdate) {
  bool manqueJ = false;
  bool manqueR = false;
  bool manqueP = false;
  const t_markageCourbe j = courbeNommee(g, p_nomCourbeToJoin, manqueJ);
  const t_markageCourbe r = courbeNommee(g, p_nomCourbeRef, manqueR);
  const t_vect3 p = point(g, p_nomPointRef, manqueP);
  t_vect3 x{};
  int k = 0;
  if (!manqueJ && !manqueR && !manqueP) {
    // A copy of the reference curve without consecutive duplicates. Two equal neighbours would
    // make a zero vector, which has no direction to normalise further down. Segment indexes from
    // here on refer to this copy, not to r.
    t_polygone_3d rr;
    if (r.Polygone) {
      for (const auto& q : *r.Polygone)
        if (rr.Count() == 0 || !egaliteVect3(rr[rr.Count() - 1], q)) rr.ajouter(q);
    }
    // Fallback direction when the reference curve has fewer than two distinct points.
    t_vect3 t{0, 0, 1};
    if (rr.Count() >= 2) {
      int d = -1;
      for (int i = 0; i + 1 < rr.Count(); ++i) {
        // A product of zero or less means that p sees the two ends at 90 degrees or more, so it
        // lies beside this segment. For ends (0,0,0) and (4,0,0), p = (1,1,0) gives -3 + 1 = -2
        // and is taken, while p = (5,0,0) gives 5 and is not. The first segment that passes wins.
        if (produitScalaire3d(difference3d(p, rr[i]), difference3d(p, rr[i + 1])) <= 0) {
          d = i;
          break;
        }
      }
      // No segment faces the point, for instance when it lies beyond an end of the curve, so the
      // segment starting at the nearest vertex is used.
      if (d < 0) {
        d = rr.trouveIndicePointPlusProche(p);
        // The last vertex starts no segment, so the one before it is taken: with 5 points, index 4
        // becomes 3.
        if (d == rr.Count() - 1) --d;
      }
      // The segment's unit direction serves as the normal of the cutting plane through p.
      t = unitaire(difference3d(rr[d], rr[d + 1]));
    }
    if (j.Polygone) {
      if (const auto coupe = couperEnTravers(*j.Polygone, p, t)) std::tie(x, k) = *coupe;
    }
  }
  t_marquesCalcul m;
  m.points.push_back(nouveauPoint(p_nomNouveauPoint, x, true, kGaugeRouge));
  // The link drawn from the reference point to the new one is a straight two-point line through
  // space, which is why it is marked as not lying on the mould.
  t_markageCourbe droite;
  droite.Nom = p_nomNouvelleCourbe;
  droite.Polygone = std::make_shared<t_polygone_3d>();
  droite.Polygone->ajouter(p);
  droite.Polygone->ajouter(x);
  droite.NomPointDep = p_nomPointRef;
  droite.NomPointArr = p_nomNouveauPoint;
  droite.NomsPointsAssocies = noms({p_nomPointRef, p_nomNouveauPoint});
  droite.AfficherNomCourbe = false;
  droite.Color = kGaugeRouge;
  droite.IsCourbeSurMoule = false;
  // The curve being split is the one to join, j; the reference curve only supplied the direction.
  auto [p1, p2] = piecesCourbe(j, x, k, p_nomNouveauPoint, p_nomNouvelleCourbeSub1, p_nomNouvelleCourbeSub2,
                               kGaugeRouge);
  // Same order as the result names after the point: the straight line, then the two pieces, as
  // results 1, 2 and 3.
  m.courbes = {std::move(droite), std::move(p1), std::move(p2)};
  enregistrerCalcul(g, PROJECTION_POINT_ON_CURVE, {p_nomCourbeToJoin, p_nomPointRef, p_nomCourbeRef},
                    {p_nomNouveauPoint, p_nomNouvelleCourbe, p_nomNouvelleCourbeSub1, p_nomNouvelleCourbeSub2}, m,
                    {0}, {1, 2, 3}, p_idActionToUpdate);
}

void t_calculsGaugeMoule::positionnerPointSurCourbeDistantAutrePoint(
    t_gaugeParameters& g, const std::string& p_nomCourbeRef, const std::string& p_valueStr,
    const std::string& p_nomPointRef, const std::string& p_uniteRefStr, const std::string& p_uniteDestStr,
    const std::string& p_nomNouveauPoint, int p_idActionToUpdate) {
  bool manqueR = false;
  bool manqueP = false;
  const t_markageCourbe r = courbeNommee(g, p_nomCourbeRef, manqueR);
  const t_vect3 origine = point(g, p_nomPointRef, manqueP);
  t_Unite ref{};
  t_Unite dest{};
  // Starts as an error so that an unreadable unit, which skips the conversion, also skips the
  // search below.
  int err = 1;
  float cible = 0;
  if (identifiantVersUnite(p_uniteRefStr, ref) && identifiantVersUnite(p_uniteDestStr, dest))
    cible = texteVersValeurUnite(p_valueStr, dest, ref, TM_LONGUEUR, 0, err);
  t_vect3 x{};
  t_planTravailGauge* plan = g.planDeCoupeTempRef();
  // The search needs the curve, the point, a readable value and a working plan. If one is absent,
  // the point is recorded at the zero vector.
  if (!manqueR && !manqueP && err == 0 && r.Polygone && plan) {
    const t_polygone_3d& courbeRef = *r.Polygone;
    const t_vect3 moyen = courbeRef.BaryPoints();
    // Signed by the side of the curve's mean point; each evaluation has its
    // own working triangle list.
    auto distanceSignee = [&](float s) {
      const t_vect3 q = courbeRef.PointaDev(s, false, true);
      const auto geo = plan->nouvelleRecherche()->geodesic(origine, q);
      // A geodesic that is not accepted counts as distance 0 for the search.
      if (!geodesiqueAcceptee(geo.get(), origine, q, 20)) return 0.0f;
      const float l = geo->longueur_dev();
      // The sign is negative when q and the mean point lie more than 90 degrees apart as seen from
      // the reference point. A geodesic of length 3 on that far side counts as -3, so a negative
      // value asks for a point there.
      return produitScalaire3d(difference3d(origine, q), difference3d(origine, moyen)) < 0 ? -l : l;
    };
    const float l = courbeRef.longueur_dev();
    // The unknown is the developed length along the curve, from 0 to l, at which the signed
    // distance equals the requested value.
    const t_resultatZero zero = rechercherZero(true, true, 200, distanceSignee, cible, 0.0001f, 0, l);
    // PointaDev gets the same flags as in distanceSignee, so the stored point is the one whose
    // distance was measured.
    x = courbeRef.PointaDev(zero.x, false, true);
  }
  t_marquesCalcul m;
  m.points.push_back(nouveauPoint(p_nomNouveauPoint, x, true, kGaugeBleu));
  enregistrerCalcul(g, POSITION_POINT_ON_CURVE_DIST_POINT,
                    {p_nomCourbeRef, p_valueStr, p_nomPointRef, p_uniteRefStr, p_uniteDestStr}, {p_nomNouveauPoint},
                    m, {0}, {}, p_idActionToUpdate);
}

void t_calculsGaugeMoule::calculAngle(t_gaugeParameters& g, const std::string& p_nomU1, const std::string& p_nomU2,
                                      const std::string& p_nomV1, const std::string& p_nomV2,
                                      const std::string& p_developped, const std::string& p_nomAngle,
                                      int p_idActionToUpdate) {
  float angle = 0;
  t_vect3 pts[4];
  bool manque = false;
  const std::string* nomsPoints[4] = {&p_nomU1, &p_nomU2, &p_nomV1, &p_nomV2};
  // Stops at the first missing point, which leaves the angle at 0.
  for (int k = 0; k < 4 && !manque; ++k) pts[k] = point(g, *nomsPoints[k], manque);
  if (!manque) {
    const t_vect3 u = difference3d(pts[0], pts[1]);
    const t_vect3 v = difference3d(pts[2], pts[3]);
    // This straight angle also remains the result in developed mode when no geodesic is found or
    // one of the vectors has no length.
    angle = angleVecteurs3d(u, v);
    if (p_developped == "1") {
      // The two vectors are treated as sides leaving a common apex, so the third side joins their
      // ends, U2 and V2.
      const auto geo = geodesiqueGauge(g, pts[1], pts[3]);
      const float a = normeVect3(u);
      const float b = normeVect3(v);
      // Both lengths divide the cosine below, so neither may be 0.
      if (geo && a > 0 && b > 0) {
        // Law of cosines for the angle opposite c: sides 3 and 4 with a geodesic of 5 give (9 + 16
        // - 25) / 24 = 0, a right angle. A longer geodesic opens the angle.
        const float c = geo->longueur_dev();
        // Lengths from different meshes can leave the cosine just outside
        // its range.
        const float cosinus = std::clamp((a * a + b * b - c * c) / (2 * a * b), -1.0f, 1.0f);
        angle = std::abs(std::acos(cosinus));
      }
    }
  }
  // The angle is carried by a curve mark without a polyline, which holds the number, its unit and
  // its measurement type in the formula fields and is not drawn.
  t_markageCourbe c;
  c.Nom = p_nomAngle;
  c.NomsPointsAssocies = noms({});
  c.FormulaValue = angle;
  c.FormulaUnit = "TU_RADIAN";
  c.FormulaTypeMesure = TM_ANGLE;
  c.Dessiner = false;
  c.AfficherNomCourbe = false;
  c.Color = kGaugeBleu;
  t_marquesCalcul m;
  m.courbes.push_back(std::move(c));
  enregistrerCalcul(g, ANGLE, {p_nomU1, p_nomU2, p_nomV1, p_nomV2, p_developped}, {p_nomAngle}, m, {}, {0},
                    p_idActionToUpdate);
}
