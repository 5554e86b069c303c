/*
 * Gives gauge tests a sail whose curves, plans and sections are exact straight lines, and
 * computations that log calls and append marks without measuring. The sail hands its geodesic
 * journal to the plans it creates, and they hand it to their searches, so requests land in one
 * list the test can read. The recorder writes to a second journal, shared with the test that gives
 * the recorder away. A negative id means a new action: it joins the gauge's list first, since the
 * names of its marks are then read back from that list.
 */
#pragma once
// A flat sail for the gauge tests, and computations that record each call
// and make plain marks for the outputs.
#include "sail/gauge/UnitGaugeParameters.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace GaugeTestSupport {

// Gives n + 1 points, both ends included: a = (0, 0, 0), b = (0, 10, 0) and n = 10 give y = 0, 1,
// ... 10. n must be at least 1, since 0 would divide zero by zero and give one point of NaN.
inline t_polygone_3d segment(const t_vect3& a, const t_vect3& b, int n) {
  t_polygone_3d p;
  for (int i = 0; i <= n; ++i) {
    // The casts matter: integer division would put the points before the last at a.
    const float t = static_cast<float>(i) / static_cast<float>(n);
    p.ajouter({a.x + t * (b.x - a.x), a.y + t * (b.y - a.y), a.z + t * (b.z - a.z)});
  }
  return p;
}

// Requests are numbered across the searches that share this journal, not afresh for each search.
struct t_journalGeodesiques {
  std::vector<std::pair<t_vect3, t_vect3>> demandes;
  // The default -1 matches no request, because the first one has index 0.
  int echec = -1;  // index of the request that finds nothing
};

// A straight line is the geodesic of a plane.
class t_rechercheEssai : public t_rechercheGeodesiques {
 public:
  explicit t_rechercheEssai(std::shared_ptr<t_journalGeodesiques> j) : f_j(std::move(j)) {}
  std::unique_ptr<t_polygone_3d> geodesic(const t_vect3& a, const t_vect3& b) override {
    // Recorded before the failure is decided, so a request that finds nothing is still in the
    // list, and size - 1 is its own index.
    f_j->demandes.emplace_back(a, b);
    if (static_cast<int>(f_j->demandes.size()) - 1 == f_j->echec) return nullptr;
    return std::make_unique<t_polygone_3d>(segment(a, b, 2));
  }

 private:
  std::shared_ptr<t_journalGeodesiques> f_j;
};

// Keeps the outline it was built with, while the searches it creates share its journal.
class t_planEssai : public t_planTravailGauge {
 public:
  t_planEssai(t_polygone_3d contour, std::shared_ptr<t_journalGeodesiques> j)
      : f_contour(std::move(contour)), f_j(std::move(j)) {}
  t_polygone_3d contourRacine() const override { return f_contour; }
  std::unique_ptr<t_rechercheGeodesiques> nouvelleRecherche() override {
    return std::make_unique<t_rechercheEssai>(f_j);
  }
  t_vect3 normaleRacine() const override { return {0, 0, 1}; }

 private:
  t_polygone_3d f_contour;
  std::shared_ptr<t_journalGeodesiques> f_j;
};

// A flat sail in z = 0: tack at the origin, head 10 m up the luff, clew 4 m
// along the foot, the aft head corner 1 m aft of the head (or forward).
class t_voilePlane : public t_voileGauge {
 public:
  // In order: tack, head, clew, aft head corner. The polygons, the leech points and the outline
  // read it at each call, so a test may change it before using them.
  t_triangle tri{{0, 0, 0}, {0, 10, 0}, {4, 0, 0}, {1, 10, 0}};
  std::vector<float> lattes;
  // Returned as it stands and not derived from tri: the default corners enclose (4 + 1) / 2 * 10 =
  // 25.
  float aire = 23.5f;
  std::shared_ptr<t_journalGeodesiques> geodesiques = std::make_shared<t_journalGeodesiques>();

  // Uses a fixed 10 m luff rather than tri, so it agrees with Polygone_guindant only while tack
  // and head keep their default places.
  t_vect3 Pt_Guindant_a(float t) const override { return {0, 10 * t, 0}; }
  // t runs from the clew at 0 to the aft head corner at 1: with the default corners, t = 0.5 gives
  // x = 4 + 0.5 * (1 - 4) = 2.5 and y = 5.
  t_vect3 Pt_Chute_a(float t) const override {
    return {tri.ecoute.x + t * (tri.corne.x - tri.ecoute.x), tri.ecoute.y + t * (tri.corne.y - tri.ecoute.y), 0};
  }
  t_polygone_3d Polygone_guindant() const override { return segment(tri.amure, tri.drisse, 10); }
  t_polygone_3d Polygone_chute() const override { return segment(tri.ecoute, tri.corne, 10); }
  t_polygone_3d Polygone_bordure() const override { return segment(tri.amure, tri.ecoute, 4); }
  t_polygone_3d Polygone_corne() const override { return segment(tri.drisse, tri.corne, 1); }
  t_triangle triangle() const override { return tri; }
  std::vector<float> positionsChuteLattes() const override { return lattes; }
  float superficie() const override { return aire; }
  // The root outline: tack, clew, the leech up to the aft head corner, the
  // head point, tack again.
  t_polygone_3d contour() const {
    t_polygone_3d c;
    // The foot is one edge here, because the leech polygon starts at the clew. The result has 1 +
    // 11 + 1 + 1 = 14 points, the last one closing the outline on the tack.
    c.ajouter(tri.amure);
    const t_polygone_3d chute = Polygone_chute();
    for (const auto& p : chute) c.ajouter(p);
    c.ajouter(tri.drisse);
    c.ajouter(tri.amure);
    return c;
  }
  std::unique_ptr<t_planTravailGauge> creerPlanTravail() const override {
    // The outline is computed now, so a plan already made does not follow later changes to tri.
    return std::make_unique<t_planEssai>(contour(), geodesiques);
  }
  // The mould's outline: the root outline unless a test gives another.
  t_polygone_3d moule;
  t_polygone_3d contourMoule() const override { return moule.Count() > 0 ? moule : contour(); }
  // The mould is the plane z = 0: a section is the straight segment.
  std::unique_ptr<t_polygone_3d> trancheMoule(const t_vect3& a, const t_vect3& b, const t_vect3& dir) const override {
    // A direction parallel to the plane never reaches it, and the test also keeps the division by
    // dir.z below finite.
    if (std::abs(dir.z) < 1e-9f) return nullptr;
    // Slides p along dir until z is 0: p = (1, 2, 3) with dir = (0, 1, -1) gives k = 3 and the
    // point (1, 5, 0). k may have either sign, so p can lie on either side of the plane.
    auto surPlan = [&dir](const t_vect3& p) {
      const float k = -p.z / dir.z;
      return t_vect3{p.x + k * dir.x, p.y + k * dir.y, 0};
    };
    return std::make_unique<t_polygone_3d>(segment(surPlan(a), surPlan(b), 4));
  }
  // Over the plane z = 0 inside the mould's outline.
  bool surMoule(const t_vect3& p, const t_vect3& dir) const override {
    return std::abs(dir.z) > 1e-9f && contourMoule().est_interieur(p);
  }
};

struct t_journalCalculs {
  std::vector<std::string> appels;
  // When false, getSMW logs its call and then leaves the gauge unchanged.
  bool smwTrouve = true;
};

// The bar is left out while the result is still empty, so an empty text inside the list keeps its
// place, as in "4||b", but one at the head leaves no trace.
inline std::string joindre(std::initializer_list<std::string> l) {
  std::string s;
  for (const auto& x : l) s += (s.empty() ? "" : "|") + x;
  return s;
}

// Records each call as "<kind>|<arguments>|<id>" and, for a new action,
// records it with plain marks for its outputs.
class t_calculsEnregistreurs : public t_calculsGauge {
 public:
  explicit t_calculsEnregistreurs(std::shared_ptr<t_journalCalculs> j) : f_j(std::move(j)) {}

  void calculGeodesicCurveBetweenPoints(t_gaugeParameters& g, const std::string& a, const std::string& b,
                                        const std::string& c, int id) override {
    noter(g, GEODESIC_BETWEEN_POINT, {a, b}, {c}, id);
  }
  void positionnerPointSurCourbe(t_gaugeParameters& g, const std::string& a, const std::string& b,
                                 const std::string& c, const std::string& d, const std::string& e,
                                 const std::string& f, const std::string& h, const std::string& i, int id) override {
    // The split into inputs and outputs must match the lists in uneActionParType, since the gauge
    // finds points and curves by their position in them.
    noter(g, POSITION_POINT_ON_CURVE, {a, b, c, d, e}, {f, h, i}, id);
  }
  void positionnerMinimumGeoSurCourbe(t_gaugeParameters& g, const std::string& a, const std::string& b,
                                      const std::string& c, const std::string& d, const std::string& e,
                                      const std::string& f, const std::string& h, int id) override {
    noter(g, GEODESIC_BETWEEN_POINT_AND_CURVE, {a, b, c}, {d, e, f, h}, id);
  }
  void projeterPointSurCourbe(t_gaugeParameters& g, const std::string& a, const std::string& b, const std::string& c,
                              const std::string& d, const std::string& e, const std::string& f, const std::string& h,
                              int id) override {
    noter(g, PROJECTION_POINT_ON_CURVE, {a, b, c}, {d, e, f, h}, id);
  }
  void getSMW(t_gaugeParameters& g, const std::string& a, const std::string& b, const std::string& c,
              const std::string& d, const std::string& e, const std::string& f, const std::string& h) override {
    // This call has no id, so its entry ends with the last argument.
    f_j->appels.push_back(joindre({"4", a, b, c, d, e, f, h}));
    if (!f_j->smwTrouve) return;
    // The action stores the two points before the curve, whereas the call, and so the journal
    // entry, has the curve first.
    g.actions().AddAction(SMW, {}, {b, c, a});
    for (const auto& p : {b, c}) g.markagesPoints().SET_element(g.markagesPoints().Count(), {{}, p});
    courbe(g, a, true);
  }
  void AjouterFormule(t_gaugeParameters& g, const std::string& a, const std::string& b, const std::string& c,
                      int id) override {
    // The formula is the input, and the name and unit are the outputs, so the entry reads formula,
    // name, unit and not the order of the call.
    noter(g, FORMULA, {b}, {a, c}, id);
  }
  void positionnerPointSurCourbeDistantAutrePoint(t_gaugeParameters& g, const std::string& a, const std::string& b,
                                                  const std::string& c, const std::string& d, const std::string& e,
                                                  const std::string& f, int id) override {
    noter(g, POSITION_POINT_ON_CURVE_DIST_POINT, {a, b, c, d, e}, {f}, id);
  }
  void calculLongestGeodesic(t_gaugeParameters& g, const std::string& a, const std::string& b, const std::string& c,
                             const std::string& d, const std::string& e, int id) override {
    noter(g, LONGEST_GEODESIK, {a, b}, {c, d, e}, id);
  }
  void calculAngle(t_gaugeParameters& g, const std::string& a, const std::string& b, const std::string& c,
                   const std::string& d, const std::string& e, const std::string& f, int id) override {
    noter(g, ANGLE, {a, b, c, d, e}, {f}, id);
  }

  // The polyline has length 1 whatever was asked for, so a test can foresee a measured curve's
  // value. Curves that carry a number get no polyline.
  static void courbe(t_gaugeParameters& g, const std::string& nom, bool polyligne) {
    t_markageCourbe c;
    c.Nom = nom;
    if (polyligne) c.Polygone = std::make_shared<t_polygone_3d>(segment({0, 0, 0}, {1, 0, 0}, 1));
    c.NomsPointsAssocies = std::make_shared<std::vector<std::string>>();
    g.markagesCourbes().SET_element(g.markagesCourbes().Count(), c);
  }

 private:
  void noter(t_gaugeParameters& g, t_typeActionGauge type, std::vector<std::string> in, std::vector<std::string> out,
             int id) {
    std::string s = std::to_string(static_cast<int>(type));
    for (const auto& x : in) s += "|" + x;
    for (const auto& x : out) s += "|" + x;
    f_j->appels.push_back(s + "|" + std::to_string(id));
    // An id of 0 or more replays an action already in the list: it is logged, but adds neither
    // action nor marks.
    if (id >= 0) return;
    g.actions().AddAction(type, in, out);
    // The new action is the last one, and the gauge works out from its kind which outputs are
    // points and which are curves.
    const int k = g.actions().Count() - 1;
    for (const auto& p : g.getPointsSortie(k)) g.markagesPoints().SET_element(g.markagesPoints().Count(), {{}, p});
    // Formulas and angles yield a number, so their marks have no polyline.
    const bool valeur = type == FORMULA || type == ANGLE;
    for (const auto& c : g.getCourbesSortie(k)) courbe(g, c, !valeur);
  }

  std::shared_ptr<t_journalCalculs> f_j;
};

// Only the parameter is moved from, so a caller that passed a copy of its pointer can go on
// reading the journal.
inline std::unique_ptr<t_calculsEnregistreurs> calculs(std::shared_ptr<t_journalCalculs> j) {
  return std::make_unique<t_calculsEnregistreurs>(std::move(j));
}

// One action of each kind, as a gauge file records them.
inline std::vector<t_actionGauge> uneActionParType() {
  // The order is relied on, since tests compare roles by index. The names also chain: P1 is made
  // by the second action and used by the third.
  return {
      {GEODESIC_BETWEEN_POINT, {"Tack", "HeadAft"}, {"geo1"}},
      {POSITION_POINT_ON_CURVE, {"[Luff]", "-25", "0", "TU_M", "TU_M"}, {"P1", "L1", "L2"}},
      {GEODESIC_BETWEEN_POINT_AND_CURVE, {"[Leech]", "P1", "1"}, {"g2", "P2", "C1", "C2"}},
      {PROJECTION_POINT_ON_CURVE, {"[Foot]", "P2", "[Leech]"}, {"P3", "s3", "F1", "F2"}},
      {SMW, {}, {"SMW1", "SMW2", "[SMW]"}},
      {FORMULA, {"[geo1]*2 + [Area]"}, {"f1", "TU_M"}},
      {POSITION_POINT_ON_CURVE_DIST_POINT, {"[Foot]", "1.5", "P1", "TU_M", "TU_MM"}, {"P4"}},
      {LONGEST_GEODESIK, {"[Luff]", "[Leech]"}, {"lg", "A7", "B7"}},
      {ANGLE, {"Tack", "Clew", "Tack", "HeadFwd", "1"}, {"ang"}},
  };
}

// Puts the actions in the list without running them, so no marks appear for their outputs.
inline void ajouter(t_gaugeParameters& g, const std::vector<t_actionGauge>& actions) {
  for (const auto& a : actions) g.actions().AddAction(a.TypesAction, a.Liste_input, a.Liste_output);
}

}  // namespace GaugeTestSupport
