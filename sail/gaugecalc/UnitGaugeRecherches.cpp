// The searching kinds: the shortest geodesic from a point to a curve, the
// SMW and the longest geodesic between two curves. Each search samples,
// keeps the best sample and narrows round it, with a fixed number of passes;
// one working triangle list serves all the geodesics of one search.
#include "geometry/vectors/VectorMath.h"
#include "sail/gaugecalc/UnitGaugeCalculs.h"
#include "sail/gaugecalc/UnitGaugeConventions.h"
#include "sail/gaugecalc/UnitGaugeRecherches.h"

#include <algorithm>
#include <array>
#include <tuple>
#include <cmath>

namespace {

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
  // The segment index and the length walked only move forward, which is why the distances must not
  // decrease. The curve must have at least one point.
  std::vector<std::pair<t_vect3, int>> res;
  int i = 0;
  float cumul = 0;
  const int n = c.Count();
  for (const float s : distances) {
    // The strict comparison leaves a sample that falls on a vertex at the end of the segment
    // before it. With vertices at lengths 0, 3 and 5, a distance of 4 gives segment 1 and fraction
    // 0.5, and a distance of 3 gives segment 0 and fraction 1.
    while (i + 1 < n && cumul + distance3d(c[i], c[i + 1]) < s) {
      cumul += distance3d(c[i], c[i + 1]);
      ++i;
    }
    // Past the end, which rounding of the last distance can cause, the last vertex is returned
    // with the last segment.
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

// Samples ten points over a window of the curve, takes the shortest geodesic of the pass and
// narrows the window round it. The result stays without geodesic when the curve is null or empty,
// the start is off the mould, or no sample can be reached.
t_geodesiqueVersCourbe geodesiqueMinimaleVersCourbe(const t_voileGauge& p_voile, t_planTravailGauge& p_plan,
                                                    const t_vect3& p_point, const t_polygone_3d* p_courbe,
                                                    bool p_hauteAccuracy) {
  t_geodesiqueVersCourbe res;
  if (!p_courbe || p_courbe->Count() == 0) return res;
  const t_polygone_3d& c = *p_courbe;
  const t_vect3 n = p_plan.normaleRacine();
  const auto recherche = p_plan.nouvelleRecherche();
  const bool departSurMoule = p_voile.surMoule(p_point, n);
  // A curve of one point has no length to sample, so its point is tried directly.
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
  // Starts huge so that passes which find no geodesic are not taken for converged by the spread
  // test.
  float ecart = 1e10f;
  for (int passe = 0;; ++passe) {
    std::vector<float> distances(10);
    // Ten samples make nine steps, so the first and the last fall on the ends of the window.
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
      // The first geodesic of a pass takes over even if it is longer than that of the pass before,
      // so the result and the next window both come from the latest pass that found one.
      if (meilleur < 0 || !res.geodesique || l < res.geodesique->longueur_dev()) {
        res.geodesique = std::move(geo);
        res.segment = i;
        meilleur = k;
        x = distances[static_cast<std::size_t>(k)];
        // A twentieth of the geodesic's length, at least 0.001, is the width the stop test uses
        // beside pasMin.
        z = std::max(l / 20, 0.001f);
      }
    }
    res.passes = passe + 1;
    if (meilleur < 0) {
      // With no geodesic in this pass the window shrinks to 2.5 of its nine steps, centred on the
      // last best distance (0 at first) and kept within the curve. For a width of 9 and x = 0 the
      // next window is 0 to 2.5.
      w = 2.5f * w / 9;
      a = std::max(x - w / 2, 0.0f);
      if (a + w > total) w = total - a;
    } else {
      const auto d = [&distances](int k) { return distances[static_cast<std::size_t>(k)]; };
      // The window keeps the steps on both sides of the best sample, or the single step there is
      // at an end. For a width of 9 and a best sample k = 4, it becomes 3 to 5.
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
    // Sixteen passes at most. The search goes on while the window is at least as wide as one of
    // the two limits and, without high accuracy, while the lengths of the pass differ by 0.001 or
    // more. For a curve of length 10 with the best sample always inside, high accuracy and a
    // geodesic of length 4, the width falls by 2/9 each time and drops below 0.001 after seven
    // passes.
    if (passe + 1 > 15 || !(w >= pasMin || w >= z) || !(p_hauteAccuracy || ecart >= 0.001f)) break;
  }
  return res;
}

// Gives the fraction of segment p_i at which p_x lies, presuming that p_x is on the segment's
// line. From (0,0,0) to (10,2,0), the point (5,1,0) moves most in x and gives 5 / 10 = 0.5. The
// result is not clamped, and is 0 for an index without segment.
float parametreSurSegment(const t_polygone_3d& p_r, int p_i, const t_vect3& p_x) {
  if (p_i < 0 || p_i + 1 >= p_r.Count()) return 0;
  const t_vect3 gs = difference3d(p_r[p_i], p_r[p_i + 1]);
  const t_vect3 o = difference3d(p_r[p_i], p_x);
  // A segment without length has nothing to divide by, and a point at the start needs no division.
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
  const t_markageCourbe r = courbeNommee(g, p_nomCourbeRef, manqueR);
  const t_vect3 p = g.RetournePoint(nullptr, p_nomPointDep, manqueP);
  t_geodesiqueVersCourbe res;
  // With a missing input, no sail or no working plan the search is skipped, yet the marks are
  // still made from the default result, so the action and its output names stay recorded.
  if (!manqueR && !manqueP && g.voile() && g.planDeCoupeTempRef())
    res = geodesiqueMinimaleVersCourbe(*g.voile(), *g.planDeCoupeTempRef(), p, r.Polygone.get(), p_HighAccuracy == "1");
  // Without geodesic the pieces are cut at the start of the curve.
  const t_vect3 fin = res.geodesique && res.geodesique->Count() > 0
                          ? (*res.geodesique)[res.geodesique->Count() - 1]
                          : t_vect3{};
  t_marquesCalcul m;
  m.points.push_back(nouveauPoint(p_nomNouveauPointArrivee, fin, true, kGaugeBleu));
  // The geodesic leaves res here, so its end point had to be read before; the segment index stays
  // usable for the cut below.
  std::shared_ptr<t_polygone_3d> geo = std::move(res.geodesique);
  m.courbes.push_back(courbeGeodesique(p_nomNouvelleCourbe, geo, p_nomPointDep, p_nomNouveauPointArrivee, kGaugeBleu));
  auto [p1, p2] = piecesCourbe(r, fin, res.segment, p_nomNouveauPointArrivee, p_nomNouvelleCourbeSub1,
                               p_nomNouvelleCourbeSub2, kGaugeBleu);
  m.courbes.push_back(std::move(p1));
  m.courbes.push_back(std::move(p2));
  if (enregistrerCalcul(g, GEODESIC_BETWEEN_POINT_AND_CURVE, {p_nomCourbeRef, p_nomPointDep, p_HighAccuracy},
                        {p_nomNouvelleCourbe, p_nomNouveauPointArrivee, p_nomNouvelleCourbeSub1,
                         p_nomNouvelleCourbeSub2},
                        m, {1}, {0, 2, 3}, p_idActionToUpdate)) {
    // Only after a successful recording, so that the reference curve is not linked to a point that
    // was not stored.
    associerPoint(g, p_nomCourbeRef, p_nomNouveauPointArrivee);
  }
}

// Finds the longest geodesic between luff and leech. Eleven stations on a straight line, at first
// the luff's chord, each carry a plane that cuts both edges; the geodesic joins the two cuts, and
// the next pass covers the stations around the longest.
t_geodesiqueSMW rechercherGeodesiqueSMW(const t_voileGauge& p_voile, t_planTravailGauge& p_plan) {
  t_geodesiqueSMW res;
  const t_polygone_3d u = p_voile.Polygone_guindant();
  const t_polygone_3d e = p_voile.Polygone_chute();
  if (u.Count() < 2 || e.Count() < 1) return res;
  const t_vect3 n = p_plan.normaleRacine();
  // With the root normal, the line from the first luff point to the first leech point spans the
  // cutting planes, so all stations use parallel planes.
  const t_vect3 f = difference3d(u[0], e[0]);
  t_vect3 a = u[0];
  t_vect3 v = difference3d(u[0], u[u.Count() - 1]);
  float meilleureLongueur = -1;
  const auto recherche = p_plan.nouvelleRecherche();
  for (int passe = 0; passe < 8; ++passe) {
    int meilleur = -1;
    std::array<t_vect3, 11> s{};
    std::unique_ptr<t_polygone_3d> geoPasse;
    int segU = 0;
    int segE = 0;
    for (int j = 0; j <= 10; ++j) {
      s[static_cast<std::size_t>(j)] = somme3d(a, multScalaire3d(v, static_cast<float>(j) / 10));
      t_res_idpoly3d cu;
      t_res_idpoly3d ce;
      u.IntersectionPlanVecteurs(s[static_cast<std::size_t>(j)], n, f, cu);
      e.IntersectionPlanVecteurs(s[static_cast<std::size_t>(j)], n, f, ce);
      // A station whose plane misses either edge is passed over; with several cuts on an edge the
      // first is used.
      if (cu.nombre < 1 || ce.nombre < 1) continue;
      auto geo = recherche->geodesic(cu.point[0], ce.point[0]);
      if (!geo || geo->Count() == 0) continue;
      const float l = geo->longueur_dev();
      // The record length carries over from pass to pass and only a strictly longer geodesic
      // counts. The middle station of a window narrowed on both sides is the previous best again
      // and so does not win by equality.
      if (l <= meilleureLongueur) continue;
      meilleureLongueur = l;
      meilleur = j;
      geoPasse = std::move(geo);
      segU = cu.indice[0];
      segE = ce.indice[0];
    }
    res.passes = passe + 1;
    // No gain over earlier passes ends the search; res still holds the best geodesic, while passes
    // counts this one too.
    if (meilleur < 0) break;
    res.geodesique = std::move(geoPasse);
    res.segmentGuindant = segU;
    res.segmentChute = segE;
    // The geodesic's own ends are used rather than the plane cuts, so the fractions describe the
    // points that will be marked.
    res.fractionGuindant = parametreSurSegment(u, segU, (*res.geodesique)[0]);
    res.fractionChute = parametreSurSegment(e, segE, (*res.geodesique)[res.geodesique->Count() - 1]);
    const auto S = [&s](int k) { return s[static_cast<std::size_t>(k)]; };
    if (meilleur == 0) {
      a = S(0);
      v = difference3d(S(0), S(1));
    } else if (meilleur == 10) {
      a = S(9);
      v = difference3d(S(9), S(10));
    } else {
      // Two of the ten steps are kept, so a chord of 10 is followed by a window of 2 with stations
      // 0.2 apart.
      a = S(meilleur - 1);
      v = difference3d(S(meilleur - 1), S(meilleur + 1));
    }
  }
  return res;
}

namespace {

// The segment of the polyline nearest the point.
int segmentLePlusProche(const t_polygone_3d& p_r, const t_vect3& p_x) {
  int meilleur = 0;
  float dMin = 1e30f;
  for (int i = 0; i + 1 < p_r.Count(); ++i) {
    const t_vect3 g = difference3d(p_r[i], p_r[i + 1]);
    const float gg = normeVect3Carre(g);
    // Projects the point on the segment and clamps to its ends. For the segment from (0,0,0) to
    // (10,0,0) and the point (12,1,0), 1.2 becomes 1 and the squared distance is 4 + 1 = 5. A
    // segment without length counts as its start point.
    const float t = gg > 0 ? std::clamp(produitScalaire3d(difference3d(p_r[i], p_x), g) / gg, 0.0f, 1.0f) : 0.0f;
    const float d = distance3dCarre(somme3d(p_r[i], multScalaire3d(g, t)), p_x);
    // Between equally near segments, as at a shared vertex, the first one wins.
    if (d < dMin) {
      dMin = d;
      meilleur = i;
    }
  }
  return meilleur;
}

// Where the SMW ends on an edge curve: at one of its ends (no cut), or at
// a new point that cuts it into two pieces.
struct t_boutSMW {
  std::string nom;
  bool coupe = false;
};

// Decides how the SMW meets one edge. At an end of the edge the existing point's name is returned
// and no mark is made; otherwise the new point and the two pieces are appended to p_marques and
// the caller is told to list the pieces.
t_boutSMW couperBordSMW(const t_markageCourbe& p_bord, int p_segment, float p_fraction, const t_vect3& p_x,
                        const char* p_debut, const char* p_finBord, const std::string& p_nomPoint,
                        const std::string& p_nom1, const std::string& p_nom2, t_marquesCalcul& p_marques) {
  const int n = p_bord.Polygone ? p_bord.Polygone->Count() : 0;
  // A fraction read on a coordinate is exact only to rounding.
  constexpr float kTolerance = 1e-5f;
  // An edge without polyline comes here with segment 0 and fraction 0, and so is treated as met at
  // its start.
  if (p_segment == 0 && std::abs(p_fraction) <= kTolerance) return {p_debut, false};
  if (p_segment == n - 2 && std::abs(p_fraction - 1) <= kTolerance) return {p_finBord, false};
  p_marques.points.push_back(nouveauPoint(p_nomPoint, p_x, true, kGaugeRouge));
  auto piece = [&](const std::string& nom, const std::string& dep, const std::string& arr) {
    t_markageCourbe c;
    c.Nom = nom;
    c.Polygone = std::make_shared<t_polygone_3d>();
    c.NomPointDep = dep;
    c.NomPointArr = arr;
    c.NomsPointsAssocies = std::make_shared<std::vector<std::string>>(std::vector<std::string>{dep, arr});
    c.NomCourbeParent = p_bord.Nom;
    c.Dessiner = true;
    c.AfficherNomCourbe = false;
    c.Color = p_bord.Color;
    c.IsCourbeSurMoule = true;
    return c;
  };
  t_markageCourbe c1 = piece(p_nom1, p_bord.NomPointDep, p_nomPoint);
  t_markageCourbe c2 = piece(p_nom2, p_nomPoint, p_bord.NomPointArr);
  if (n > 0) {
    const t_polygone_3d& r = *p_bord.Polygone;
    const int i = std::clamp(p_segment, 0, std::max(n - 2, 0));
    for (int k = 0; k <= i; ++k) c1.Polygone->ajouter(r[k]);
    // At fraction 0 the cut falls on r[i], which was just added; adding p_x again would double it.
    if (std::abs(p_fraction) > kTolerance) c1.Polygone->ajouter(p_x);
    c2.Polygone->ajouter(p_x);
    for (int k = i + 1; k < n; ++k) c2.Polygone->ajouter(r[k]);
  }
  p_marques.courbes.push_back(std::move(c1));
  p_marques.courbes.push_back(std::move(c2));
  return {p_nomPoint, true};
}

}  // namespace

void t_calculsGaugeMoule::getSMW(t_gaugeParameters& g, const std::string& p_nomCourbeSMW,
                                 const std::string& p_nomPointLuff, const std::string& p_nomPointLeech,
                                 const std::string& p_nomNouvelleCourbeSub1Luff,
                                 const std::string& p_nomNouvelleCourbeSub2Luff,
                                 const std::string& p_nomNouvelleCourbeSub1Leech,
                                 const std::string& p_nomNouvelleCourbeSub2Leech) {
  if (!g.voile() || !g.planDeCoupeTempRef()) return;
  t_geodesiqueSMW res = rechercherGeodesiqueSMW(*g.voile(), *g.planDeCoupeTempRef());
  // Without geodesic nothing is recorded: the SMW drops from a replay.
  if (!res.geodesique || res.geodesique->Count() == 0) return;
  // The flag is used for both look-ups and read straight after each. A missing edge goes on as a
  // default record under its own name, so pieces cut from it still name their parent.
  bool manque = false;
  t_markageCourbe luff = g.markagesCourbes().GetMarkageCourbe(kGaugeLuff, manque);
  if (manque) luff.Nom = kGaugeLuff;
  t_markageCourbe leech = g.markagesCourbes().GetMarkageCourbe(kGaugeLeech, manque);
  if (manque) leech.Nom = kGaugeLeech;
  const t_vect3 xLuff = (*res.geodesique)[0];
  const t_vect3 xLeech = (*res.geodesique)[res.geodesique->Count() - 1];
  // The luff curve is the outline's luff: the search's segment holds. The
  // leech curve runs through the battens when there are some, so it is cut
  // at its own segment nearest the geodesic's end.
  int segLuff = res.segmentGuindant;
  float fracLuff = res.fractionGuindant;
  // The search's segment index refers to the outline's luff. If the stored curve is absent or too
  // short to have that segment, the segment and its fraction are worked out again on the stored
  // curve.
  if (!luff.Polygone || segLuff + 1 >= luff.Polygone->Count()) {
    segLuff = luff.Polygone ? segmentLePlusProche(*luff.Polygone, xLuff) : 0;
    fracLuff = luff.Polygone ? parametreSurSegment(*luff.Polygone, segLuff, xLuff) : 0;
  }
  const int segLeech = leech.Polygone ? segmentLePlusProche(*leech.Polygone, xLeech) : 0;
  const float fracLeech = leech.Polygone ? parametreSurSegment(*leech.Polygone, segLeech, xLeech) : 0;
  t_marquesCalcul m;
  // Both calls append to the same marks, the luff's first, and the SMW curve is added after them
  // because its end names are known only from their results.
  const t_boutSMW boutLuff = couperBordSMW(luff, segLuff, fracLuff, xLuff, kGaugeTack, kGaugeHeadFwd, p_nomPointLuff,
                                           p_nomNouvelleCourbeSub1Luff, p_nomNouvelleCourbeSub2Luff, m);
  const t_boutSMW boutLeech =
      couperBordSMW(leech, segLeech, fracLeech, xLeech, kGaugeClew, kGaugeHeadAft, p_nomPointLeech,
                    p_nomNouvelleCourbeSub1Leech, p_nomNouvelleCourbeSub2Leech, m);
  t_markageCourbe smw;
  smw.Nom = p_nomCourbeSMW;
  smw.Polygone = std::move(res.geodesique);
  smw.NomPointDep = boutLuff.nom;
  smw.NomPointArr = boutLeech.nom;
  smw.NomsPointsAssocies = std::make_shared<std::vector<std::string>>(std::vector<std::string>{boutLuff.nom, boutLeech.nom});
  smw.AfficherNomCourbe = true;
  smw.Color = kGaugeRouge;
  smw.IsCourbeSurMoule = true;
  m.courbes.push_back(std::move(smw));
  t_array_strings sorties{kGaugeSMW1, kGaugeSMW2, kGaugeSMW};
  // Pieces are listed as outputs only for an edge that was really cut, so the action names no
  // piece that does not exist.
  if (boutLuff.coupe) {
    sorties.push_back(p_nomNouvelleCourbeSub1Luff);
    sorties.push_back(p_nomNouvelleCourbeSub2Luff);
  }
  if (boutLeech.coupe) {
    sorties.push_back(p_nomNouvelleCourbeSub1Leech);
    sorties.push_back(p_nomNouvelleCourbeSub2Leech);
  }
  // This kind is always appended, never updated in place, so the position lists are empty.
  enregistrerCalcul(g, SMW, {}, sorties, m, {}, {}, -1);
}

namespace {

// The pair of points at developed length d along the start curve: P on it,
// Q where the plane across it at P cuts the destination curve once (P
// itself otherwise).
std::pair<t_vect3, t_vect3> paire(const t_polygone_3d& p_a, const t_polygone_3d& p_b, float p_d) {
  int avant = 0;
  const t_vect3 p = p_a.PointaDev(p_d, avant, false, true);
  // A start curve of a single point has no direction; the Z axis stands in for it.
  t_vect3 t{0, 0, 1};
  if (p_a.Count() >= 2) {
    // The index may be that of the last vertex, which starts no segment, so it is held to the last
    // segment.
    const int i = std::clamp(avant, 0, p_a.Count() - 2);
    t = unitaire(difference3d(p_a[i], p_a[i + 1]));
  }
  const auto coupe = couperEnTravers(p_b, p, t);
  // With no single cut Q falls back to P, and longueurPaire gives such a pair the length 0, so it
  // cannot beat a real geodesic.
  return {p, coupe ? coupe->first : p};
}

}  // namespace

float longueurPaire(t_rechercheGeodesiques& p_recherche, const t_vect3& p_p, const t_vect3& p_q,
                    std::unique_ptr<t_polygone_3d>* p_polyligne) {
  // Points within about 0.001 of each other need no search: the length is 0 and the polyline is
  // simply the two points.
  if (distance3dCarre(p_p, p_q) <= 1e-6f) {
    if (p_polyligne) {
      *p_polyligne = std::make_unique<t_polygone_3d>();
      (*p_polyligne)->ajouter(p_p);
      (*p_polyligne)->ajouter(p_q);
    }
    return 0;
  }
  auto geo = p_recherche.geodesic(p_p, p_q);
  // The length is taken before the geodesic is moved out. A geodesic whose ends are not accepted
  // counts as 0, but its polyline is still handed over.
  const float l = geodesiqueAcceptee(geo.get(), p_p, p_q) ? geo->longueur_dev() : 0.0f;
  if (p_polyligne) *p_polyligne = std::move(geo);
  return l;
}

// Compares five equally spaced distances along p_a and narrows nine times round the longest,
// keeping the lengths already known because each one can cost a geodesic. When the best distance
// stays inside, the final step is a 1024th of the curve's length.
t_geodesiqueEntreCourbes geodesiqueLaPlusLongue(t_planTravailGauge& p_plan, const t_polygone_3d& p_a,
                                               const t_polygone_3d& p_b) {
  const auto recherche = p_plan.nouvelleRecherche();
  auto longueur = [&](float d) {
    const auto [p, q] = paire(p_a, p_b, d);
    return longueurPaire(*recherche, p, q, nullptr);
  };
  const float total = p_a.longueur_dev();
  std::array<float, 5> l{};
  float debut = 0;
  float fin = total;
  float h = 0;
  int meilleur = 0;
  for (int passe = 1; passe <= 9; ++passe) {
    float ld = 0;
    float lm = 0;
    float lf = 0;
    if (passe == 1) {
      ld = longueur(debut);
      lf = longueur(fin);
      lm = longueur((debut + fin) / 2);
    } else if (meilleur == 0) {
      fin = debut + h;
      ld = l[0];
      lf = l[1];
      lm = longueur((debut + fin) / 2);
    } else if (meilleur == 4) {
      debut = fin - h;
      ld = l[3];
      lf = l[4];
      lm = longueur((debut + fin) / 2);
    } else {
      // Best inside: the two quarters around it are kept, whose ends and middle are all known.
      // With a length of 16, h = 4 and best 3, the window becomes 8 to 16 and only the lengths at
      // 10 and 14 are new. debut must move before fin, which is derived from it.
      debut += static_cast<float>(meilleur - 1) * h;
      fin = debut + 2 * h;
      ld = l[static_cast<std::size_t>(meilleur - 1)];
      lm = l[static_cast<std::size_t>(meilleur)];
      lf = l[static_cast<std::size_t>(meilleur + 1)];
    }
    h = (fin - debut) / 4;
    l = {ld, longueur(debut + h), lm, longueur(debut + 3 * h), lf};
    meilleur = 0;
    for (int k = 1; k < 5; ++k)
      if (l[static_cast<std::size_t>(k)] > l[static_cast<std::size_t>(meilleur)]) meilleur = k;
  }
  t_geodesiqueEntreCourbes res;
  res.distance = debut + static_cast<float>(meilleur) * h;
  // The passes kept lengths only, so the pair and its polyline are made once more for the chosen
  // distance.
  std::tie(res.p, res.q) = paire(p_a, p_b, res.distance);
  res.longueur = longueurPaire(*recherche, res.p, res.q, &res.geodesique);
  return res;
}

void t_calculsGaugeMoule::calculLongestGeodesic(t_gaugeParameters& g, const std::string& p_nomCourbeStart,
                                                const std::string& p_nomCourbeDest,
                                                const std::string& p_nomNouvelleGeo,
                                                const std::string& p_NomPointFrom, const std::string& p_NomPointDest,
                                                int p_idActionToUpdate) {
  bool manqueA = false;
  bool manqueB = false;
  const t_markageCourbe a = courbeNommee(g, p_nomCourbeStart, manqueA);
  const t_markageCourbe b = courbeNommee(g, p_nomCourbeDest, manqueB);
  t_geodesiqueEntreCourbes res;
  // If a curve, its polyline or the working plan is missing, the default result is recorded, with
  // no polyline.
  if (!manqueA && !manqueB && a.Polygone && b.Polygone && g.planDeCoupeTempRef())
    res = geodesiqueLaPlusLongue(*g.planDeCoupeTempRef(), *a.Polygone, *b.Polygone);
  t_marquesCalcul m;
  m.points.push_back(nouveauPoint(p_NomPointFrom, res.p, false, kGaugeBleu));
  m.points.push_back(nouveauPoint(p_NomPointDest, res.q, false, kGaugeBleu));
  m.courbes.push_back(courbeGeodesique(p_nomNouvelleGeo, std::move(res.geodesique), p_NomPointFrom, p_NomPointDest,
                                       kGaugeBleu));
  // Outputs 1 and 2 name the points in the order they were added, and output 0 names the geodesic.
  enregistrerCalcul(g, LONGEST_GEODESIK, {p_nomCourbeStart, p_nomCourbeDest},
                    {p_nomNouvelleGeo, p_NomPointFrom, p_NomPointDest}, m, {1, 2}, {0}, p_idActionToUpdate);
}
