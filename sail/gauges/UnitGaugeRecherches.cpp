// The searching kinds: the shortest geodesic from a point to a curve, the
// SMW and the longest geodesic between two curves. Each search samples,
// keeps the best sample and narrows round it, with a fixed number of passes;
// one working triangle list serves all the geodesics of one search.
#include "geometry/vectors/VectorMath.h"
#include "sail/gauges/UnitGaugeCalculs.h"
#include "sail/gauges/UnitGaugeConventions.h"
#include "sail/gauges/UnitGaugeRecherches.h"

#include <algorithm>
#include <cmath>

namespace {

t_markageCourbe courbe(const t_gaugeParameters& g, const std::string& p_nom, bool& p_manque) {
  t_markageCourbe c = g.markagesCourbes().GetMarkageCourbe(p_nom, p_manque);
  // A missing curve still carries the requested name, so marks built from it can refer to it.
  if (p_manque) c.Nom = p_nom;
  return c;
}

t_markagePoint nouveauPoint(const std::string& p_nom, const t_vect3& p_position, bool p_dessiner, TColor p_couleur) {
  t_markagePoint p;
  p.Nom = p_nom;
  p.Position = p_position;
  p.Dessiner = p_dessiner;
  p.Color = p_couleur;
  return p;
}

// `p_geo` may be null when no geodesic was found; the mark is made all the same, with its names
// and end points.
t_markageCourbe courbeGeodesique(const std::string& p_nom, std::shared_ptr<t_polygone_3d> p_geo,
                                 const std::string& p_dep, const std::string& p_arr, TColor p_couleur) {
  t_markageCourbe c;
  c.Nom = p_nom;
  c.Polygone = std::move(p_geo);
  c.NomPointDep = p_dep;
  c.NomPointArr = p_arr;
  c.NomsPointsAssocies = std::make_shared<std::vector<std::string>>(std::vector<std::string>{p_dep, p_arr});
  c.Dessiner = true;
  c.AfficherNomCourbe = true;
  c.Color = p_couleur;
  c.IsCourbeSurMoule = true;
  return c;
}

// The sample points at the given developed lengths (increasing), each with
// the index of its segment, in one walk of the polyline.
std::vector<std::pair<t_vect3, int>> echantillons(const t_polygone_3d& c, const std::vector<float>& distances) {
  // The distances must increase because `i` and `cumul` never go back, and the polyline must have
  // at least one point. With segments of length 3 and 4, distance 5 skips the first, then gives f
  // = (5 - 3) / 4 = 0.5 on segment 1.
  std::vector<std::pair<t_vect3, int>> res;
  int i = 0;
  float cumul = 0;
  const int n = c.Count();
  for (const float s : distances) {
    // The strict comparison leaves a distance that falls exactly on a vertex at the end of the
    // earlier segment, with f = 1.
    while (i + 1 < n && cumul + distance3d(c[i], c[i + 1]) < s) {
      cumul += distance3d(c[i], c[i + 1]);
      ++i;
    }
    // A distance beyond the summed length, which rounding can cause, gives the last vertex with
    // the last segment; the max keeps the index at 0 for a single point.
    if (i + 1 >= n) {
      res.emplace_back(c[n - 1], std::max(n - 2, 0));
      continue;
    }
    const float l = distance3d(c[i], c[i + 1]);
    const float f = l > 0 ? (s - cumul) / l : 0.0f;
    res.emplace_back(somme3d(c[i], multScalaire3d(difference3d(c[i], c[i + 1]), f)), i);
  }
  return res;
}

}  // namespace

// Each pass samples the window of developed length from `a` to `a + w`, then shrinks it for the
// next pass. `x` holds the distance of the latest best sample, and `z` and `pasMin` are the window
// sizes that decide when to stop.
t_geodesiqueVersCourbe geodesiqueMinimaleVersCourbe(const t_voileGauge& p_voile, t_planTravailGauge& p_plan,
                                                    const t_vect3& p_point, const t_polygone_3d* p_courbe,
                                                    bool p_hauteAccuracy) {
  t_geodesiqueVersCourbe res;
  if (!p_courbe || p_courbe->Count() == 0) return res;
  const t_polygone_3d& c = *p_courbe;
  const t_vect3 n = p_plan.normaleRacine();
  const auto recherche = p_plan.nouvelleRecherche();
  const bool departSurMoule = p_voile.surMoule(p_point, n);
  // A single point has no segment to sample, so it is tried directly and `passes` stays 0.
  if (c.Count() == 1) {
    if (departSurMoule && p_voile.surMoule(c[0], n)) res.geodesique = recherche->geodesic(p_point, c[0]);
    return res;
  }
  if (!departSurMoule) return res;
  const float total = c.longueur_dev();
  float w = total;
  const float pasMin = total / 10000;
  float z = pasMin;
  float x = 0;
  float a = 0;
  float ecart = 1e10f;
  for (int passe = 0;; ++passe) {
    std::vector<float> distances(10);
    // Ten samples make nine steps, so the first falls on `a` and the last on `a + w`.
    for (int k = 0; k < 10; ++k) distances[static_cast<std::size_t>(k)] = a + static_cast<float>(k) * w / 9;
    const auto points = echantillons(c, distances);
    int meilleur = -1;
    float plusCourte = 1e10f;
    float plusLongue = -1e10f;
    for (int k = 0; k < 10; ++k) {
      const auto& [q, i] = points[static_cast<std::size_t>(k)];
      if (!p_voile.surMoule(q, n)) continue;
      auto geo = recherche->geodesic(p_point, q);
      if (!geo) continue;
      const float l = geo->longueur_dev();
      plusCourte = std::min(plusCourte, l);
      plusLongue = std::max(plusLongue, l);
      // The first geodesic of a pass replaces the one kept from earlier passes, even if it is
      // longer; after that only a shorter one does. The result is therefore the best of the latest
      // pass that found any.
      if (meilleur < 0 || !res.geodesique || l < res.geodesique->longueur_dev()) {
        res.geodesique = std::move(geo);
        res.segment = i;
        meilleur = k;
        x = distances[static_cast<std::size_t>(k)];
        // A twentieth of the best length, at least 0.001: a length of 2 gives 0.1.
        z = std::max(l / 20, 0.001f);
      }
    }
    res.passes = passe + 1;
    // No sample gave a geodesic: the window shrinks to 2.5 of its steps around `x` and is held
    // within the curve. `ecart` keeps its former value, so a pass that found nothing does not
    // count as having converged.
    if (meilleur < 0) {
      w = 2.5f * w / 9;
      a = std::max(x - w / 2, 0.0f);
      if (a + w > total) w = total - a;
    } else {
      const auto d = [&distances](int k) { return distances[static_cast<std::size_t>(k)]; };
      // The new window spans the neighbours of the best sample, or the single end step when the
      // best is the first or last. On a curve of length 900 the samples stand 100 apart, so a best
      // at 300 gives the window 200 to 400, and a best at 0 gives 0 to 100.
      if (meilleur == 0) {
        a = d(0);
        w = d(1) - d(0);
      } else if (meilleur == 9) {
        a = d(8);
        w = d(9) - d(8);
      } else {
        a = d(meilleur - 1);
        w = d(meilleur + 1) - d(meilleur - 1);
      }
      ecart = std::abs(plusLongue - plusCourte);
    }
    // The window must fall below both `pasMin` and `z` to end the search: with a total of 100 and
    // a best length of 2 these are 0.01 and 0.1, so it goes on until `w` is under 0.01. A pass
    // with one geodesic has a spread of 0, which ends the search unless high accuracy is asked
    // for.
    if (passe + 1 > 15 || !(w >= pasMin || w >= z) || !(p_hauteAccuracy || ecart >= 0.001f)) break;
  }
  return res;
}

// The result is not clamped, so a point beyond the segment's end gives more than 1 and one behind
// its start a negative value. For a segment from (0,0,0) to (10,2,0) and the point (5,1,0), x
// dominates and gives 5 / 10 = 0.5.
float parametreSurSegment(const t_polygone_3d& p_r, int p_i, const t_vect3& p_x) {
  if (p_i < 0 || p_i + 1 >= p_r.Count()) return 0;
  const t_vect3 gs = difference3d(p_r[p_i], p_r[p_i + 1]);
  const t_vect3 o = difference3d(p_r[p_i], p_x);
  if (normeVect3Carre(gs) == 0 || egaliteVect3(p_x, p_r[p_i])) return 0;
  const float ax = std::abs(o.x), ay = std::abs(o.y), az = std::abs(o.z);
  // On the coordinate where the point moves most from the segment's start.
  if (ax > ay && ax > az) return gs.x != 0 ? o.x / gs.x : 0;
  if (ay > ax && ay > az) return gs.y != 0 ? o.y / gs.y : 0;
  return gs.z != 0 ? o.z / gs.z : 0;
}

void t_calculsGaugeMoule::positionnerMinimumGeoSurCourbe(t_gaugeParameters& g, const std::string& p_nomCourbeRef,
                                                         const std::string& p_nomPointDep,
                                                         const std::string& p_HighAccuracy,
                                                         const std::string& p_nomNouvelleCourbe,
                                                         const std::string& p_nomNouveauPointArrivee,
                                                         const std::string& p_nomNouvelleCourbeSub1,
                                                         const std::string& p_nomNouvelleCourbeSub2,
                                                         int p_idActionToUpdate) {
  bool manqueR = false;
  bool manqueP = false;
  const t_markageCourbe r = courbe(g, p_nomCourbeRef, manqueR);
  const t_vect3 p = g.RetournePoint(nullptr, p_nomPointDep, manqueP);
  t_geodesiqueVersCourbe res;
  // With the curve, the point, the sail or the plan missing, no search runs and `res` stays empty,
  // but the marks below are still built.
  if (!manqueR && !manqueP && g.voile() && g.planDeCoupeTempRef())
    res = geodesiqueMinimaleVersCourbe(*g.voile(), *g.planDeCoupeTempRef(), p, r.Polygone.get(), p_HighAccuracy == "1");
  // Without geodesic the pieces are cut at the start of the curve.
  const t_vect3 fin = res.geodesique && res.geodesique->Count() > 0
                          ? (*res.geodesique)[res.geodesique->Count() - 1]
                          : t_vect3{};
  t_marquesCalcul m;
  m.points.push_back(nouveauPoint(p_nomNouveauPointArrivee, fin, true, kGaugeBleu));
  // This empties `res.geodesique`, so the end point has to be taken from it beforehand;
  // `res.segment` stays usable for the cut.
  std::shared_ptr<t_polygone_3d> geo = std::move(res.geodesique);
  m.courbes.push_back(courbeGeodesique(p_nomNouvelleCourbe, geo, p_nomPointDep, p_nomNouveauPointArrivee, kGaugeBleu));
  auto [p1, p2] = piecesCourbe(r, fin, res.segment, p_nomNouveauPointArrivee, p_nomNouvelleCourbeSub1,
                               p_nomNouvelleCourbeSub2, kGaugeBleu);
  m.courbes.push_back(std::move(p1));
  m.courbes.push_back(std::move(p2));
  // The index lists point into the output names: the one point is output 1, and the curves, in the
  // order they were pushed, are outputs 0, 2 and 3. Reordering the pushes or the names means
  // changing these lists too.
  if (enregistrerCalcul(g, GEODESIC_BETWEEN_POINT_AND_CURVE, {p_nomCourbeRef, p_nomPointDep, p_HighAccuracy},
                        {p_nomNouvelleCourbe, p_nomNouveauPointArrivee, p_nomNouvelleCourbeSub1,
                         p_nomNouvelleCourbeSub2},
                        m, {1}, {0, 2, 3}, p_idActionToUpdate)) {
    // The arrival point is tied to the reference curve only once the calculation has been
    // recorded.
    associerPoint(g, p_nomCourbeRef, p_nomNouveauPointArrivee);
  }
}

void t_calculsGaugeMoule::getSMW(t_gaugeParameters&, const std::string&, const std::string&, const std::string&,
                                 const std::string&, const std::string&, const std::string&, const std::string&) {
  throw std::logic_error("The gauge cannot compute the SMW yet");
}

void t_calculsGaugeMoule::calculLongestGeodesic(t_gaugeParameters&, const std::string&, const std::string&,
                                                const std::string&, const std::string&, const std::string&, int) {
  throw std::logic_error("The gauge cannot compute the longest geodesic between two curves yet");
}
