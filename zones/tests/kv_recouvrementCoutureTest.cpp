// Overlap corners where the geometry puts them: the parallel of a seam at
// half its overlap meeting the zone's outline, against the closed form on
// the plane mould and on the cylinder unrolled, seams at a slant to the
// mould's border included; script seams (vertical, cross-cut, slanted)
// meeting a recut at a slant, held and after three trips; panels developed
// under hems keep their hems; and a zone read from a record of earlier
// rules keeps its corners as they were laid then.
#include "zones/tests/FluxArbreEssai.h"
#include "zones/tests/TableRelectureEssai.h"
#include "zones/tests/VoileZonesEssai.h"
#include "zones/tree/kv_parcoursArbre.h"

#include "platform/system/Dialogs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

namespace Unit_kv_recouvrementCoutureTest {

using essai_coutures::t_moule;
using essai_voile_zones::coutureLe;
using essai_voile_zones::VoileZones;

// The seams' overlap: each panel takes half of it.
constexpr float kRecou = 0.03f;
constexpr double kW = kRecou / 2.0;
// A corner is where the geometry gives it within a tenth of a millimetre.
constexpr double kTolCoin = 1e-4;
constexpr float kOurlet = 0.05f;

struct P2 {
  double x, y;
};
P2 moins(const P2& a, const P2& b) { return {a.x - b.x, a.y - b.y}; }
double norme(const P2& a) { return std::hypot(a.x, a.y); }
double vectoriel(const P2& a, const P2& b) { return a.x * b.y - a.y * b.x; }

// A map of the mould on which its seams are plane figures: the plane as it
// is, the cylinder unrolled (the arc about its axis, the height along it).
using t_carte = std::function<P2(const t_vect3&)>;
P2 surPlan(const t_vect3& p) { return {p.x, p.y}; }
P2 deroule(const t_vect3& p) { return {essai_coutures::kCylR * std::atan2(p.x, p.z), p.y}; }
// The test cylinder's mesh unrolled: its strips of flat facets, p_n across
// its arc, laid side by side, each point at its place across its strip. A
// mesh is narrower unrolled than its cylinder (by 1e-4 with strips of 0.05
// rad), which a recut at 2 degrees to a line turns into a millimetre along
// it: the lines laid on that mesh are checked against its own development.
t_carte derouleMaillage(int p_n) {
  return [p_n](const t_vect3& p) {
    const double R = essai_coutures::kCylR, theta = essai_coutures::kCylTheta, d = theta / p_n;
    const int j = std::clamp(static_cast<int>(std::floor((std::atan2(p.x, p.z) + theta / 2) / d)), 0, p_n - 1);
    const double a0 = -theta / 2 + j * d, a1 = a0 + d;
    const P2 A{R * std::sin(a0), R * std::cos(a0)}, B{R * std::sin(a1), R * std::cos(a1)};
    const P2 AB = moins(B, A);
    const double corde = norme(AB);
    const double le = ((p.x - A.x) * AB.x + (p.z - A.y) * AB.y) / corde;
    return P2{(j - p_n / 2) * corde + le, p.y};
  };
}

std::vector<P2> carte(const t_polygone_3d& p, const t_carte& f) {
  std::vector<P2> r;
  for (int i = 0; i < p.Count(); ++i) r.push_back(f(p[i]));
  return r;
}

// Where polylines a and b cross.
std::vector<P2> croisements(const std::vector<P2>& a, const std::vector<P2>& b) {
  std::vector<P2> r;
  for (std::size_t i = 0; i + 1 < a.size(); ++i) {
    for (std::size_t j = 0; j + 1 < b.size(); ++j) {
      const P2 u = moins(a[i + 1], a[i]), v = moins(b[j + 1], b[j]), w = moins(b[j], a[i]);
      const double d = vectoriel(u, v);
      if (std::fabs(d) < 1e-15) continue;
      const double s = vectoriel(w, v) / d, t = vectoriel(w, u) / d;
      if (s >= 0 && s < 1 && t >= 0 && t < 1) r.push_back({a[i].x + s * u.x, a[i].y + s * u.y});
    }
  }
  return r;
}

// The closed form of panel p's overlap corners against one seam: the seam
// held, mapped, moved by half its overlap square to itself away from the
// panel, prolonged a metre at both ends, where it crosses the zone's
// outline mapped.
std::vector<P2> coinsAttendus(t_arbre_zones& z, int p, t_couture& c, const t_carte& f) {
  // Points a millimetre from the next give no direction: a seam's end put
  // on the outline a step aside runs that step along it.
  std::vector<P2> S;
  for (const P2& q : carte(c.Getpolygone3d(), f)) {
    if (!S.empty() && norme(moins(q, S.back())) < 1e-3) S.pop_back();
    S.push_back(q);
  }
  if (S.size() < 2) return {};
  // Nor do points within a centimetre of an end: a seam's end put on the
  // outline turns its last step by a tenth of a millimetre.
  const double bout = 1e-2;
  if (S.size() > 2 && norme(moins(S.back(), S.front())) > 2 * bout) {
    std::vector<P2> T{S.front()};
    for (std::size_t i = 1; i + 1 < S.size(); ++i) {
      if (norme(moins(S[i], S.front())) >= bout && norme(moins(S[i], S.back())) >= bout) T.push_back(S[i]);
    }
    T.push_back(S.back());
    S = std::move(T);
  }
  const std::vector<P2> coins = carte(z.GetcoinsInternes3D(p), f);
  P2 m{0, 0};
  for (const P2& q : coins) m = {m.x + q.x / coins.size(), m.y + q.y / coins.size()};
  const P2 d = moins(S.back(), S.front());
  const double cote = vectoriel(d, moins(m, S.front())) > 0 ? -1.0 : 1.0;
  std::vector<P2> parallele;
  const int n = static_cast<int>(S.size());
  for (int i = 0; i < n; ++i) {
    const P2 t = moins(S[std::min(i + 1, n - 1)], S[std::max(i - 1, 0)]);
    const double l = norme(t);
    parallele.push_back({S[i].x - cote * kW * t.y / l, S[i].y + cote * kW * t.x / l});
  }
  // Prolonged along the seam's last stretch, from its parallel's end.
  const auto prolonger = [](const P2& a, const P2& u) {
    return P2{a.x + u.x / norme(u), a.y + u.y / norme(u)};
  };
  parallele.insert(parallele.begin(), prolonger(parallele[0], moins(S[0], S[1])));
  parallele.push_back(prolonger(parallele[n], moins(S[n - 1], S[n - 2])));
  return croisements(parallele, carte(z.Getcontour().polygone(), f));
}

// How far each of the corners the closed form gives lies from panel p's
// nearest overlap corner, the furthest; -1 when it gives none.
double ecartCoins(t_arbre_zones& z, int p, t_couture& c, const t_carte& f) {
  const std::vector<P2> tenus = carte(z.GetcoinsInternes3DAvecRecou(p), f);
  double pire = -1;
  for (const P2& a : coinsAttendus(z, p, c, f)) {
    double d = 1e9;
    for (const P2& q : tenus) d = std::min(d, norme(moins(q, a)));
    pire = std::max(pire, d);
  }
  return pire;
}

// A hand seam of zone z laid on the mould through the mould points a and b.
t_couture& poser(t_arbre_zones& z, const t_vect3& a, const t_vect3& b, float p_recou) {
  t_contour_zone& c = z.Getcontour();
  const t_vect2 A = c.Projeter_Point3d_Sur_PlanRef(a);
  z.ajouter_couture(coutureLe(z, A, difference2d(A, c.Projeter_Point3d_Sur_PlanRef(b)), p_recou, true));
  return z.GetCouture(z.NbCoutures() - 1);
}

// The plane mould (3 along x by 2 along y, its foot at y = 0): a seam from
// the foot at x0 rising at p_degres.
t_couture& seamDuPied(t_arbre_zones& z, double x0, double p_degres) {
  const double a = p_degres * std::numbers::pi / 180;
  return poser(z, {static_cast<float>(x0), 0.0f, 0.0f},
               {static_cast<float>(x0 + std::cos(a)), static_cast<float>(std::sin(a)), 0.0f}, kRecou);
}

// The cylinder's point unrolled at u along its arc, v along its axis.
t_vect3 pointCylindre(double u, double v) {
  const double a = u / essai_coutures::kCylR;
  return {static_cast<float>(essai_coutures::kCylR * std::sin(a)), static_cast<float>(v),
          static_cast<float>(essai_coutures::kCylR * std::cos(a))};
}

// The cylinder's root cut by a zone seam laid on the mould (the zone
// plane's line through two points of the mould) that meets the generator
// u = 0.1 unrolled at height 1.5 at p_degres to it; a hand seam along that
// generator in each branch.
void recoupeSurCylindre(t_arbre_zones& r, double p_degres) {
  const double g = p_degres * std::numbers::pi / 180, u0 = 0.1, v0 = 1.5;
  const auto point = pointCylindre;
  t_contour_zone& c = r.Getcontour();
  const t_vect2 A = c.Projeter_Point3d_Sur_PlanRef(point(u0 - 0.5 * std::sin(g), v0 - 0.5 * std::cos(g)));
  const t_vect2 B = c.Projeter_Point3d_Sur_PlanRef(point(u0 + 0.5 * std::sin(g), v0 + 0.5 * std::cos(g)));
  r.Couper_Zone(coutureLe(r, A, difference2d(A, B), 0.0f, true), 0.0f);
  for (t_arbre_zones* z : {r.branche_a(), r.branche_b()}) poser(*z, point(u0, 0.2), point(u0, 2.8), kRecou);
}

// The record of tree r as a record written before the rules were named
// holds it: zeros where each node names its rules.
std::string enPremieresRegles(std::string o) {
  const std::string date = "17122026";
  for (std::size_t p = o.find(date); p != std::string::npos; p = o.find(date, p)) {
    o.replace(p - 4, 4 + date.size(), std::string(4 + date.size(), '\0'));
  }
  return o;
}

// Every leaf's panels' overlap corners and virtual-seam positions, in order.
struct t_releve {
  std::vector<t_vect3> coins;
  std::vector<int> virtuelles;
};
t_releve releve(t_arbre_zones& r) {
  t_releve v;
  parcourirArbre(r, [&](t_arbre_zones& z) {
    if (z.couture_fille() != nullptr) return;
    for (int p = 0; p < z.NbPanneaux(); ++p) {
      const t_polygone_3d& k = z.GetcoinsInternes3DAvecRecou(p);
      v.coins.insert(v.coins.end(), k.begin(), k.end());
      const t_liste_entiers& l = z.GetindicesPositionCoutureVirtuelleSurContourInterne(p);
      for (int i = 0; i < l.Count(); ++i) v.virtuelles.push_back(l[i]);
    }
  });
  return v;
}

class CoinsRecouvrement : public ::testing::Test {
 protected:
  ScriptedDialogs dialogues;
  ScopedDialogs installes{dialogues};
};

// A hand seam from the plane mould's foot at 0.5 to 60 degrees: each panel
// takes the overlap's corners where the parallel of the seam meets the
// outline, on the foot as on the leech or the head. A walk from the seam
// square to it is cut short by the mould's border wherever the seam lies
// nearer to the foot than the overlap, and the line's end ran back along
// the foot to the seam's end (a seam at 2 degrees from x = 1.5: the corner
// at x = 1.531 instead of 1.930).
TEST_F(CoinsRecouvrement, HandSeamsAtAnyAngleToThePlaneFoot) {
  for (const double degres : {0.5, 1.0, 2.0, 5.0, 15.0, 60.0}) {
    SCOPED_TRACE(degres);
    VoileZones voile(t_moule::plan);
    t_arbre_zones& z = voile.racine(kPlanPanneaux);
    t_couture& c = seamDuPied(z, 0.2, degres);
    for (int p = 0; p < z.NbPanneaux(); ++p) {
      const double e = ecartCoins(z, p, c, surPlan);
      EXPECT_GE(e, 0.0) << "panel " << p;
      EXPECT_LT(e, kTolCoin) << "panel " << p;
    }
  }
  EXPECT_TRUE(dialogues.calls().empty());
}

// Generators of the cylinder meeting a recut of their zone at 3 to 90
// degrees unrolled, and the mould's foot and head square: each corner where
// the unrolled parallel meets the outline. The zone outline's chord under
// the plane crossing lies a step off the line on the mould, and the child's
// plane leans on the mould's normal: taken there, or the line's own point
// under it, the corner moved along the foot by 0.1 to 0.8 mm. Generators of
// the root, whose plane leans on no side, within the steps of the walk
// over the mould's facets (taken on the outline's chord, as the first
// rules take them, most of a millimetre off at the foot and head).
TEST_F(CoinsRecouvrement, GeneratorsMeetingARecutOnTheCylinderUnrolled) {
  for (const double u : {-0.9, -0.13, 0.37}) {
    SCOPED_TRACE(u);
    VoileZones voile(t_moule::cylindre);
    t_arbre_zones& z = voile.racine(kPlanPanneaux);
    t_couture& c = poser(z, pointCylindre(u, 0.2), pointCylindre(u, 2.8), kRecou);
    for (int p = 0; p < z.NbPanneaux(); ++p) {
      const double e = ecartCoins(z, p, c, deroule);
      EXPECT_GE(e, 0.0) << "panel " << p;
      EXPECT_LT(e, 1e-5) << "panel " << p;
    }
  }
  for (const double degres : {3.0, 10.0, 15.0, 30.0, 60.0, 90.0}) {
    SCOPED_TRACE(degres);
    VoileZones voile(t_moule::cylindre);
    t_arbre_zones& r = voile.racine(kPlanPanneaux);
    recoupeSurCylindre(r, degres);
    for (t_arbre_zones* z : {r.branche_a(), r.branche_b()}) {
      ASSERT_EQ(z->NbCoutures(), 1);
      for (int p = 0; p < z->NbPanneaux(); ++p) {
        const double e = ecartCoins(*z, p, z->GetCouture(0), deroule);
        EXPECT_GE(e, 0.0) << z->identificateur() << " panel " << p;
        EXPECT_LT(e, kTolCoin) << z->identificateur() << " panel " << p;
      }
    }
  }
  EXPECT_TRUE(dialogues.calls().empty());
}

// The plane panel of a seam from the foot at x0 (above it or below), on
// the panel's side of the seam's parallel at half its overlap, with hems of
// width h along its sides on the mould's edges longer than Lmin, and
// their squares at the mould's corners between two hems: its area.
double airePanneauPlan(double x0, double p_degres, bool p_dessus, double h, double Lmin) {
  const double a = p_degres * std::numbers::pi / 180;
  const P2 d{std::cos(a), std::sin(a)}, o{x0, 0};
  // How far beyond the parallel a point lies on the panel's side.
  const auto f = [&](const P2& q) { return (p_dessus ? 1 : -1) * vectoriel(d, moins(q, o)) + kW; };
  const std::vector<P2> R{{0, 0}, {3, 0}, {3, 2}, {0, 2}};
  std::vector<P2> P;
  std::vector<bool> coin;
  for (std::size_t i = 0; i < R.size(); ++i) {
    const P2 A = R[i], B = R[(i + 1) % R.size()];
    if (f(A) >= 0) {
      P.push_back(A);
      coin.push_back(true);
    }
    if ((f(A) >= 0) != (f(B) >= 0)) {
      const double t = f(A) / (f(A) - f(B));
      P.push_back({A.x + t * (B.x - A.x), A.y + t * (B.y - A.y)});
      coin.push_back(false);
    }
  }
  const std::size_t n = P.size();
  std::vector<bool> ourle(n);
  double aire = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const P2 A = P[i], B = P[(i + 1) % n];
    aire += vectoriel(A, B) / 2;
    const bool bord = (A.x == B.x && (A.x == 0 || A.x == 3)) || (A.y == B.y && (A.y == 0 || A.y == 2));
    ourle[i] = bord && norme(moins(B, A)) > Lmin;
    if (ourle[i]) aire += h * norme(moins(B, A));
  }
  for (std::size_t i = 0; i < n; ++i) {
    if (coin[i] && ourle[i] && ourle[(i + n - 1) % n]) aire += h * h;
  }
  return aire;
}

// Hems of kOurlet on every edge of the plane mould's zone.
void ourlerPartout(t_arbre_zones& z) {
  z.SetFootHemming(kOurlet);
  z.SetLuffHemming(kOurlet);
  z.SetLeechHemming(kOurlet);
  z.SetHeadHemming(kOurlet);
}

// How far panel p of the seam from the foot at x0 (panel 0 above it),
// developed under the zone's hems, is from the closed form's area, as a
// part of it; 1 when it does not develop. The root hems sides longer than
// its minimum, a hundredth of the foot.
double ecartAireSousOurlets(t_arbre_zones& z, int p, double x0, double p_degres) {
  const double aire = airePanneauPlan(x0, p_degres, p == 0, kOurlet, 0.01 * 3.0);
  std::unique_ptr<t_polygone_2d> d2;
  std::unique_ptr<t_polygone_3d> d3;
  const std::unique_ptr<t_ImageBase> plat = z.PanneauDeveloppe(p, d2, d3, false, false, true, true, nullptr, nullptr,
                                                               nullptr, nullptr, nullptr, false, nullptr, 0.0349f, false);
  return plat ? std::fabs(plat->GetSurface() - aire) / aire : 1.0;
}

// The same seams, 50 mm hems on every edge: each panel developed is the
// plane panel with its overlap and a hem along each of its sides on an
// edge (those the root's minimum length lets be hemmed), within 1 %. The overlap's corner walked back along the foot took a
// stretch of its hem from the panel above; the wedge below it, whose
// virtual seam ran on past the overlap's corner and back along the
// overlap, developed with spikes metres long (a seam at 2 degrees from x =
// 1.5: 1.09 square metres for 0.17).
TEST_F(CoinsRecouvrement, PanelsDevelopedUnderHemsKeepThemAndTheirAreas) {
  for (const double degres : {0.5, 1.0, 2.0, 5.0, 30.0}) {
    SCOPED_TRACE(degres);
    VoileZones voile(t_moule::plan);
    t_arbre_zones& z = voile.racine(kPlanPanneaux);
    ourlerPartout(z);
    seamDuPied(z, 0.2, degres);
    ASSERT_EQ(z.NbPanneaux(), 2);
    for (int p = 0; p < 2; ++p) EXPECT_LT(ecartAireSousOurlets(z, p, 0.2, degres), 0.01) << "panel " << p;
  }
  EXPECT_TRUE(dialogues.calls().empty());
}

// The whole sweep (scripts/sweep_corners runs it): hand seams from the
// plane's foot every half degree from 0.5 to 89.5, from two places on it,
// their panels also developed under hems; the cylinder's generators
// meeting a recut every degree from 3 to 90. What it checked and the worst
// it found are printed.
TEST_F(CoinsRecouvrement, DISABLED_Sweep) {
  int seams = 0, coins = 0, horsCoins = 0, panneaux = 0, horsAires = 0;
  double pire = 0, pireAire = 0;
  // A panel whose seam's parallel misses the outline has no corner there.
  const auto compter = [&](double e) {
    if (e < 0) return;
    ++coins;
    pire = std::max(pire, e);
    if (!(e < kTolCoin)) ++horsCoins;
  };
  for (int k = 1; k < 180; ++k) {
    const double degres = k / 2.0;
    for (const double x0 : {0.2, 1.5}) {
      SCOPED_TRACE(std::to_string(degres) + " degrees from x = " + std::to_string(x0));
      VoileZones voile(t_moule::plan);
      t_arbre_zones& z = voile.racine(kPlanPanneaux);
      ourlerPartout(z);
      t_couture& c = seamDuPied(z, x0, degres);
      ++seams;
      for (int p = 0; p < z.NbPanneaux(); ++p) {
        compter(ecartCoins(z, p, c, surPlan));
        const double ecart = ecartAireSousOurlets(z, p, x0, degres);
        ++panneaux;
        pireAire = std::max(pireAire, ecart);
        if (ecart > 0.01) {
          ++horsAires;
          ADD_FAILURE() << "panel " << p << " developed " << ecart * 100 << " % off its area";
        }
      }
    }
  }
  for (int degres = 3; degres <= 90; ++degres) {
    SCOPED_TRACE(std::to_string(degres) + " degrees on the cylinder");
    VoileZones voile(t_moule::cylindre);
    t_arbre_zones& r = voile.racine(kPlanPanneaux);
    recoupeSurCylindre(r, degres);
    for (t_arbre_zones* z : {r.branche_a(), r.branche_b()}) {
      ++seams;
      for (int p = 0; p < z->NbPanneaux(); ++p) compter(ecartCoins(*z, p, z->GetCouture(0), deroule));
    }
  }
  std::printf("%d seams: %d panels' overlap corners against the closed form, %d panels with one beyond %g mm (the "
              "worst %.4f mm); %d panels developed under hems, %d beyond 1 %% of their area (the worst %.3f %%)\n",
              seams, coins, horsCoins, kTolCoin * 1000, pire * 1000, panneaux, horsAires, pireAire * 100);
  EXPECT_EQ(horsCoins, 0);
  EXPECT_EQ(horsAires, 0);
}

// What a record's zones laid by the first rules give: the sums of every
// leaf panel's overlap corners and virtual-seam positions, and their counts.
struct t_empreinte {
  std::size_t coins;
  double x, y, z;
  std::size_t virtuelles;
  long somme;
};

t_empreinte empreinte(const t_releve& r) {
  t_empreinte e{r.coins.size(), 0, 0, 0, r.virtuelles.size(), 0};
  for (const t_vect3& p : r.coins) e.x += p.x, e.y += p.y, e.z += p.z;
  for (const int v : r.virtuelles) e.somme += v;
  return e;
}

// The zones of a record written before the rules were named (zeros where
// a node names them) are laid as they were then: the plane's seam at 2
// degrees from the foot under hems, and the cylinder recut at 30 degrees,
// give the corners and virtual seams they gave before the corners of
// slanted seams were mended, within a float step; the same trees laid by
// today's rules put them elsewhere.
TEST_F(CoinsRecouvrement, AZoneOfARecordWrittenBeforeTheRulesKeepsItsCorners) {
  struct t_cas {
    const char* nom;
    t_moule moule;
    std::function<void(t_arbre_zones&)> construire;
    t_empreinte avant;
  };
  const t_cas cas[] = {
      {"plane, a seam at 2 degrees to the foot", t_moule::plan,
       [](t_arbre_zones& r) {
         r.SetFootHemming(kOurlet);
         r.SetLeechHemming(kOurlet);
         seamDuPied(r, 1.5, 2.0);
       },
       {14, 26.999290585517883, 4.2095243819057941, 0.0, 5, 244}},
      {"cylinder, recut at 30 degrees", t_moule::cylindre, [](t_arbre_zones& r) { recoupeSurCylindre(r, 30.0); },
       {28, 2.3957230448722839, 39.013553216529544, 53.747371196746826, 10, 639}},
  };
  for (const t_cas& c : cas) {
    SCOPED_TRACE(c.nom);
    VoileZones source(c.moule);
    c.construire(source.racine(kPlanPanneaux));
    VoileZones lue(c.moule);
    essai_flux_arbre::lire(lue.racine(kPlanPanneaux), enPremieresRegles(essai_flux_arbre::ecrire(source.racine(kPlanPanneaux))));
    EXPECT_EQ(lue.racine(kPlanPanneaux).reglesPose(), t_reglesPose::premieres);
    const t_empreinte e = empreinte(releve(lue.racine(kPlanPanneaux)));
    EXPECT_EQ(e.coins, c.avant.coins);
    EXPECT_NEAR(e.x, c.avant.x, 1e-5);
    EXPECT_NEAR(e.y, c.avant.y, 1e-5);
    EXPECT_NEAR(e.z, c.avant.z, 1e-5);
    EXPECT_EQ(e.virtuelles, c.avant.virtuelles);
    EXPECT_EQ(e.somme, c.avant.somme);
    // The same tree as laid today, elsewhere.
    const t_empreinte n = empreinte(releve(source.racine(kPlanPanneaux)));
    EXPECT_GT(std::fabs(n.x - e.x) + std::fabs(n.y - e.y) + std::fabs(n.z - e.z), 1e-4);
  }
}


// Script seams meeting a recut of their zone: which way the seams run.
enum class t_sens { verticales, travers, biais };

const char* nom(t_sens s) {
  switch (s) {
    case t_sens::verticales: return "vertical";
    case t_sens::travers: return "cross-cut";
    case t_sens::biais: break;
  }
  return "slanted";
}

// The kind that lays them: parallel to the luff, parallel to the foot, and
// square to the chord from the tack to the head corner, which in the luff
// half of either mould runs at a slant.
T_TypeDecoupe sorte(t_sens s) {
  switch (s) {
    case t_sens::verticales: return T_TypeDecoupe::TD_VerticalGD;
    case t_sens::travers: return T_TypeDecoupe::TD_HorizontalBH;
    case t_sens::biais: break;
  }
  return T_TypeDecoupe::TD_CrossCut;
}

struct t_casRecoupe {
  t_moule moule;
  t_sens sens;
  int degres;     // between the seams and the recut
  float pivot;    // the recut turned about the luff (0) or the middle (0.5)
  float largeur;  // the script's panels
  float ourlet;   // every edge's hem

  std::string nom() const {
    std::ostringstream o;
    o << essai_coutures::nomMoule(moule) << ", " << Unit_kv_recouvrementCoutureTest::nom(sens) << " seams, recut at "
      << degres << " degrees to them about " << (pivot > 0.0f ? "the middle" : "the luff") << ", panels " << largeur
      << ", hems " << ourlet;
    return o.str();
  }
};

// The direction of zone z's middle seam, in degrees from across z (as a
// recut's angle is given), within [0, 180).
double directionCoutures(t_arbre_zones& z, const essai_table_relecture::t_position& P) {
  using essai_table_relecture::detail::plan;
  const t_couture& c = z.GetCouture(z.NbCoutures() / 2);
  const t_vect2 d = difference2d(plan(z, c.pointDeb()), plan(z, c.pointFin()));
  const t_vect2 u = difference2d(plan(z, P(0.4, 0.0)), plan(z, P(0.4, 1.0)));
  t_vect2 v{-u.y, u.x};
  if (produitScalaire2d(v, difference2d(plan(z, P(0.0, 0.5)), plan(z, P(1.0, 0.5)))) < 0.0f) v = {u.y, -u.x};
  double a = std::atan2(produitScalaire2d(d, v), produitScalaire2d(d, u)) * 180.0 / std::numbers::pi;
  while (a < 0.0) a += 180.0;
  while (a >= 180.0) a -= 180.0;
  return a;
}

// The luff half of the root, hemmed, cut across at mid-height; its lower
// part laid by the script; then the half recut about its luff or middle at
// the case's angle to the seams laid. False when the recut crosses no zone
// or an edit is refused.
bool construireRecoupe(t_arbre_zones& r, const t_casRecoupe& c) {
  using namespace essai_table_relecture;
  const essai::Fonction F = essai_coutures::fonctionMoule(c.moule);
  const t_position P = [&F](double s, double t) { return essai::f3(F(s, t)); };
  try {
    const t_vect2 pied = detail::plan(r, P(0.0, 0.5)), tete = detail::plan(r, P(1.0, 0.5));
    r.Couper_Zone(essai_voile_zones::coutureLe(r, pied, difference2d(pied, tete), 0.0f, true), 0.0f);
    r.SetLuffHemming(c.ourlet);
    r.SetFootHemming(c.ourlet);
    r.SetLeechHemming(c.ourlet);
    t_arbre_zones& A = *r.branche_a();
    A.Couper_Zone(detail::travers(A, P, 0.5, 0.0f, 0.5f, true), 0.0f);
    t_arbre_zones& f = *A.branche_a();
    auto b = std::make_unique<T_BlocScriptDecoupe>();
    b->f_typeDecoupe = sorte(c.sens);
    b->f_largeurPanneau = c.largeur;
    b->f_recouvrement = kRecou;
    f.scriptDecoupe().Ajouter(std::move(b));
    f.Script_reconstruire_selon_script(false);
    if (f.NbCoutures() == 0) return false;
    // Of the two lines at the angle to the seams, the one rising across.
    const double beta = directionCoutures(f, P);
    const auto ramener = [](double a) {
      while (a > 90.0) a -= 180.0;
      while (a <= -90.0) a += 180.0;
      return a;
    };
    double degres = ramener(beta + c.degres);
    if (degres < 0.0 && ramener(beta - c.degres) >= 0.0) degres = ramener(beta - c.degres);
    A.Couper_Zone(detail::travers(A, P, 0.4, static_cast<float>(degres), c.pivot, true), 0.0f);
  } catch (const t_sansLigne&) {
    return false;
  } catch (const std::exception&) {
    return false;
  }
  return true;
}

// What a tree's overlap corners came to against the closed form: each
// leaf panel against the seams on either side of it.
struct t_bilan {
  int coins = 0, hors = 0;
  double pire = 0;
  std::string ou;  // the worst, and where
};

// Seam c bounds panel p of zone z: both its ends are corners of the panel.
// A sliver panel beside a recut puts a seam's neighbours out of step with
// the panels' order.
bool borde(t_arbre_zones& z, int p, t_couture& c) {
  const t_polygone_3d& coins = z.GetcoinsInternes3D(p);
  const t_polygone_3d& Q = c.Getpolygone3d();
  const auto coin = [&coins](const t_vect3& q) {
    for (int i = 0; i < coins.Count(); ++i) {
      if (distance3dCarre(coins[i], q) < 1e-12f) return true;
    }
    return false;
  };
  return Q.Count() >= 2 && coin(Q[0]) && coin(Q[Q.Count() - 1]);
}

void mesurer(t_arbre_zones& r, const t_carte& f, const std::string& p_quoi, t_bilan& b) {
  parcourirArbre(r, [&](t_arbre_zones& z) {
    if (z.couture_fille() != nullptr || z.NbCoutures() == 0) return;
    for (int p = 0; p < z.NbPanneaux(); ++p) {
      for (int j = 0; j < z.NbCoutures(); ++j) {
        if (!borde(z, p, z.GetCouture(j))) continue;
        const double e = ecartCoins(z, p, z.GetCouture(j), f);
        if (e < 0) continue;
        ++b.coins;
        if (!(e < kTolCoin)) ++b.hors;
        if (!(e <= b.pire)) {
          b.pire = e;
          b.ou = p_quoi + ": zone " + z.identificateur() + ", panel " + std::to_string(p) + " against seam " +
                 std::to_string(j) + ", " + std::to_string(e * 1000) + " mm";
        }
      }
    }
  });
}

// The case built, its corners measured as held, then after each of three
// trips (saved, read into a new sail, that one saved again). False when
// the case cannot be built.
// On the cylinder twice: on the tests' mesh (12 strips a patch) against
// its development, and on a mesh of 36 strips a patch (1/60 radian, 1e-5
// narrower than the cylinder) against the cylinder unrolled.
bool verifierRecoupe(const t_casRecoupe& c, t_bilan& b) {
  struct t_maillage {
    int n;  // points across each of the two patches
    t_carte carte;
    const char* nom;
  };
  std::vector<t_maillage> maillages{{13, surPlan, ""}};
  if (c.moule == t_moule::cylindre) {
    maillages = {{13, derouleMaillage(24), ", the mesh unrolled"}, {37, deroule, ", fine mesh, the cylinder unrolled"}};
  }
  const essai::Fonction F = essai_coutures::fonctionMoule(c.moule);
  for (const t_maillage& m : maillages) {
    VoileZones source(F, 12, 13, m.n);
    t_arbre_zones& r = source.racine(kPlanPanneaux);
    if (!construireRecoupe(r, c)) return false;
    const std::string nom = c.nom() + m.nom;
    mesurer(r, m.carte, nom + ", held", b);
    std::string octets = essai_flux_arbre::ecrire(r);
    for (int trajet = 1; trajet <= 3; ++trajet) {
      VoileZones lue(F, 12, 13, m.n);
      essai_flux_arbre::lire(lue.racine(kPlanPanneaux), octets);
      mesurer(lue.racine(kPlanPanneaux), m.carte, nom + ", trip " + std::to_string(trajet), b);
      octets = essai_flux_arbre::ecrire(lue.racine(kPlanPanneaux));
    }
  }
  return true;
}

// Every case of the sweep: both moulds, the three directions, both pivots,
// the angles 1 to 30 every degree and 30 to 90 every 5; the widths 0.1 to
// 0.5 and the hems 0 to 0.1 taken in turn.
std::vector<t_casRecoupe> casRecoupes() {
  std::vector<int> angles;
  for (int a = 1; a <= 30; ++a) angles.push_back(a);
  for (int a = 35; a <= 90; a += 5) angles.push_back(a);
  const float largeurs[] = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f};
  const float ourlets[] = {0.0f, 0.05f, 0.1f};
  std::vector<t_casRecoupe> t;
  int n = 0;
  for (const t_moule m : {t_moule::plan, t_moule::cylindre}) {
    for (const t_sens s : {t_sens::verticales, t_sens::travers, t_sens::biais}) {
      for (const float pivot : {0.0f, 0.5f}) {
        for (const int a : angles) {
          t.push_back({m, s, a, pivot, largeurs[n % 5], ourlets[(n / 5) % 3]});
          ++n;
        }
      }
    }
  }
  return t;
}

// Script seams meeting a recut of their zone at a slant: each overlap
// corner where the closed form puts it, held and after three trips. Seams
// across the cylinder's axis, met by the recut at 10 degrees: the line's
// end, prolonged straight to the outline, left the mould, and the corner
// lay 2.7 mm along the recut from where the seam's parallel meets it (0.3
// to 1 mm at 1 to 30 degrees). Slanted seams: on the plane a seam's point
// a rounding off its triangle started its walk 0.04 mm aside (0.4 mm along
// a recut at 4 degrees, after a trip); on the cylinder a seam's end put on
// the foot 0.06 mm along it turned its overlap along the foot (19.6 mm),
// the walks bent off square over the facets and the crossings were seen
// along one facet's normal (0.1 to 0.2 mm); the line's end went on along
// the seam's last chord taken onto one facet, and past walks the foot cut
// short by 3D translations of the last whole one, both turning off the
// facets (1.7 mm along a recut at 4 degrees, 0.26 at 8; 0.12 mm at the
// foot). scripts/sweep_corners sweeps every angle.
TEST_F(CoinsRecouvrement, ScriptSeamsMeetingARecutAtASlant) {
  const t_casRecoupe cas[] = {
      {t_moule::cylindre, t_sens::travers, 10, 0.5f, 0.25f, 0.05f},
      {t_moule::cylindre, t_sens::travers, 1, 0.0f, 0.4f, 0.0f},
      {t_moule::cylindre, t_sens::verticales, 20, 0.0f, 0.3f, 0.05f},
      {t_moule::cylindre, t_sens::verticales, 8, 0.5f, 0.2f, 0.0f},
      {t_moule::plan, t_sens::travers, 5, 0.5f, 0.2f, 0.05f},
      {t_moule::plan, t_sens::biais, 4, 0.5f, 0.4f, 0.0f},
      {t_moule::cylindre, t_sens::biais, 21, 0.0f, 0.1f, 0.05f},
      {t_moule::cylindre, t_sens::biais, 90, 0.5f, 0.4f, 0.05f},
      {t_moule::cylindre, t_sens::biais, 4, 0.5f, 0.1f, 0.0f},
      {t_moule::cylindre, t_sens::biais, 8, 0.5f, 0.5f, 0.0f},
      {t_moule::cylindre, t_sens::biais, 45, 0.0f, 0.3f, 0.0f},
      {t_moule::cylindre, t_sens::biais, 27, 0.5f, 0.4f, 0.05f},
  };
  for (const t_casRecoupe& c : cas) {
    SCOPED_TRACE(c.nom());
    t_bilan b;
    ASSERT_TRUE(verifierRecoupe(c, b));
    EXPECT_GT(b.coins, 0);
    EXPECT_EQ(b.hors, 0) << b.ou;
  }
}

// The rules a record names, its revision byte set: 0 for the rules of
// 17/12/2026, as a build of then wrote them.
std::string avecRevision(std::string o, char p_revision) {
  const std::string date = "17122026";
  for (std::size_t p = o.find(date); p != std::string::npos; p = o.find(date, p + 1)) o[p - 4] = p_revision;
  return o;
}

// A record laid by the rules of 17/12/2026 (its revision byte 0) reads as
// they laid it: the corner 2.7 mm along the recut stays there. A record of
// today's rules keeps their date after its revision byte, which a build of
// 17/12/2026 reads past: it opens the file by the rules nearest to today's
// that it knows.
TEST_F(CoinsRecouvrement, ARecordOfTheRulesOf17122026KeepsItsCorners) {
  const t_casRecoupe c{t_moule::cylindre, t_sens::travers, 10, 0.5f, 0.25f, 0.05f};
  VoileZones source(c.moule);
  t_arbre_zones& r = source.racine(kPlanPanneaux);
  ASSERT_TRUE(construireRecoupe(r, c));
  EXPECT_EQ(r.reglesPose(), t_reglesPose::du18122026ter);
  const std::string octets = essai_flux_arbre::ecrire(r);
  EXPECT_NE(octets.find(std::string("\3\0\0\0", 4) + "17122026"), std::string::npos);

  VoileZones lue(c.moule);
  essai_flux_arbre::lire(lue.racine(kPlanPanneaux), avecRevision(octets, '\0'));
  t_arbre_zones& l = lue.racine(kPlanPanneaux);
  EXPECT_EQ(l.reglesPose(), t_reglesPose::du17122026);
  EXPECT_EQ(l.branche_a()->branche_a()->reglesPose(), t_reglesPose::du17122026);
  t_bilan avant;
  mesurer(l, deroule, "17/12/2026", avant);
  EXPECT_NEAR(avant.pire, 2.6737e-3, 1e-6) << avant.ou;
  // Saved again, still by those rules.
  EXPECT_TRUE(essai_flux_arbre::memesOctets(essai_flux_arbre::ecrire(l), avecRevision(octets, '\0')));

  VoileZones neuve(c.moule);
  essai_flux_arbre::lire(neuve.racine(kPlanPanneaux), octets);
  EXPECT_EQ(neuve.racine(kPlanPanneaux).branche_a()->branche_a()->reglesPose(), t_reglesPose::du18122026ter);
  t_bilan apres;
  mesurer(neuve.racine(kPlanPanneaux), deroule, "today", apres);
  EXPECT_LT(apres.pire, kTolCoin) << apres.ou;
}

// A record of the first rules of 18/12/2026 (its revision byte 1) reads
// and saves by them, its corners as they lay them: there a seam whose end,
// put on the foot, stands 0.06 mm along it from the seam's last point
// turned its overlap along the foot (a corner 19.6 mm off), and a seam's
// end put on a recut a tenth of a millimetre aside turned its overlap with
// it. Today's rules take the seam's way over its last centimetre.
TEST_F(CoinsRecouvrement, ARecordOfTheFirstRulesOf18122026KeepsItsCorners) {
  const t_casRecoupe c{t_moule::cylindre, t_sens::biais, 21, 0.0f, 0.1f, 0.05f};
  VoileZones source(c.moule);
  t_arbre_zones& r = source.racine(kPlanPanneaux);
  ASSERT_TRUE(construireRecoupe(r, c));
  t_bilan maintenant;
  mesurer(r, deroule, "today", maintenant);
  EXPECT_LT(maintenant.pire, kTolCoin) << maintenant.ou;

  const std::string octets = avecRevision(essai_flux_arbre::ecrire(r), '\1');
  VoileZones lue(c.moule);
  essai_flux_arbre::lire(lue.racine(kPlanPanneaux), octets);
  t_arbre_zones& l = lue.racine(kPlanPanneaux);
  EXPECT_EQ(l.branche_a()->branche_a()->reglesPose(), t_reglesPose::du18122026);
  t_bilan avant;
  mesurer(l, deroule, "18/12/2026", avant);
  EXPECT_GT(avant.pire, kTolCoin) << avant.ou;
  EXPECT_TRUE(essai_flux_arbre::memesOctets(essai_flux_arbre::ecrire(l), octets));
}

// A record of the second rules of 18/12/2026 (its revision byte 2) reads
// and saves by them, its corners as they lay them: there the line's end
// went on along the seam's last chord taken onto one facet, 1.7 mm along a
// recut at 4 degrees from where the parallel meets it.
TEST_F(CoinsRecouvrement, ARecordOfTheSecondRulesOf18122026KeepsItsCorners) {
  const t_casRecoupe c{t_moule::cylindre, t_sens::biais, 4, 0.5f, 0.1f, 0.0f};
  VoileZones source(c.moule);
  t_arbre_zones& r = source.racine(kPlanPanneaux);
  ASSERT_TRUE(construireRecoupe(r, c));
  t_bilan maintenant;
  mesurer(r, deroule, "today", maintenant);
  EXPECT_LT(maintenant.pire, kTolCoin) << maintenant.ou;

  const std::string octets = avecRevision(essai_flux_arbre::ecrire(r), '\2');
  VoileZones lue(c.moule);
  essai_flux_arbre::lire(lue.racine(kPlanPanneaux), octets);
  t_arbre_zones& l = lue.racine(kPlanPanneaux);
  EXPECT_EQ(l.branche_a()->branche_a()->reglesPose(), t_reglesPose::du18122026bis);
  t_bilan avant;
  mesurer(l, deroule, "second rules of 18/12/2026", avant);
  EXPECT_GT(avant.pire, 1e-3) << avant.ou;
  EXPECT_TRUE(essai_flux_arbre::memesOctets(essai_flux_arbre::ecrire(l), octets));
}

// The whole sweep of script seams meeting a recut (scripts/sweep_corners
// runs it; SAIL_TABLE_CAS picks cases by name): each case beyond the
// tolerance, then what it checked and the worst it found, are printed.
TEST_F(CoinsRecouvrement, DISABLED_SweepScripts) {
  std::vector<t_casRecoupe> cas = essai_table_relecture::partieTable(casRecoupes());
  if (const char* v = std::getenv("SAIL_TABLE_CAS")) {
    std::erase_if(cas, [v](const t_casRecoupe& c) { return c.nom().find(v) == std::string::npos; });
  }
  t_bilan b;
  int faits = 0, sans = 0;
  for (const t_casRecoupe& c : cas) {
    t_bilan un;
    if (verifierRecoupe(c, un)) ++faits;
    else ++sans;
    if (un.hors > 0) std::printf("  %d corners beyond, the worst %s\n", un.hors, un.ou.c_str());
    b.coins += un.coins;
    b.hors += un.hors;
    if (!(un.pire <= b.pire)) b.pire = un.pire, b.ou = un.ou;
  }
  std::printf("%d seams' layouts recut (%d not made): %d overlap corners against the closed form, held and after "
              "three trips, %d beyond %g mm (the worst %.4f mm: %s)\n",
              faits, sans, b.coins, b.hors, kTolCoin * 1000, b.pire * 1000, b.ou.c_str());
  EXPECT_EQ(b.hors, 0);
}


// A seam across the cylinder whose overlap reaches just to the foot (15.00
// mm above it in the root, 14.99 in the luff half), or past it: the line
// lies along the foot, and the panel keeps the corners it was laid with on
// reopen, those of a seam nearer the foot. The walks' ends rounded onto the
// foot or a hair inside, the line crossed it mid-way: a corner more on the
// foot read back.
TEST_F(CoinsRecouvrement, AnOverlapJustTouchingTheFootKeepsItsCornersOnReopen) {
  const auto nombres = [](t_arbre_zones& z) {
    std::vector<int> n;
    for (int p = 0; p < z.NbPanneaux(); ++p) {
      n.push_back(z.GetcoinsInternes3D(p).Count());
      n.push_back(z.GetcoinsInternes3DAvecRecou(p).Count());
    }
    return n;
  };
  const auto poserAu = [](VoileZones& v, bool p_moitie, double h) -> t_arbre_zones& {
    t_arbre_zones& r = v.racine(kPlanPanneaux);
    t_arbre_zones* z = &r;
    if (p_moitie) {
      const essai::Fonction F = essai_coutures::fonctionMoule(t_moule::cylindre);
      using essai_table_relecture::detail::plan;
      const t_vect2 pied = plan(r, essai::f3(F(0.0, 0.5))), tete = plan(r, essai::f3(F(1.0, 0.5)));
      r.Couper_Zone(coutureLe(r, pied, difference2d(pied, tete), 0.0f, true), 0.0f);
      z = r.branche_a();
    }
    poser(*z, pointCylindre(-1.5, h), pointCylindre(1.5, h), kRecou);
    return *z;
  };
  for (const bool moitie : {false, true}) {
    VoileZones pres(t_moule::cylindre);
    const std::vector<int> attendus = nombres(poserAu(pres, moitie, 0.01));
    for (const double h : {0.015, 0.01499, 0.0150001}) {
      SCOPED_TRACE(std::to_string(h * 1000) + " mm above the foot" + (moitie ? " in the luff half" : ""));
      VoileZones voile(t_moule::cylindre);
      t_arbre_zones& z = poserAu(voile, moitie, h);
      EXPECT_EQ(nombres(z), attendus);
      VoileZones lue(t_moule::cylindre);
      essai_flux_arbre::lire(lue.racine(kPlanPanneaux), essai_flux_arbre::ecrire(voile.racine(kPlanPanneaux)));
      t_arbre_zones& l = moitie ? *lue.racine(kPlanPanneaux).branche_a() : lue.racine(kPlanPanneaux);
      EXPECT_EQ(nombres(l), attendus);
    }
  }
  EXPECT_TRUE(dialogues.calls().empty());
}

}  // namespace Unit_kv_recouvrementCoutureTest
