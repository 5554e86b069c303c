/*
 * Takes masts from their record to their mesh, anchors, placement and text, and back from text to
 * a record. Section heights run along the bent axis; in the mesh the height goes to y, the first
 * semi-axis to x and the second to z. The mesh is built on demand: after a change of the record or
 * of the deformed rig a test calls invalider(), and the next getter or RecalculerSiNecessaire()
 * builds again. A build may also write to the record, adding a named connection point or moving
 * posi onto a reference.
 */
#include "rig/mast/Unit_Mat.h"

#include "geometry/matrices/Transform44.h"
#include "rig/reader/kv_compilDES.h"
#include "rig/tests/AmincissementTestSupport.h"
#include "scene/elements/UnitCSTFile.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

namespace unit_mattest_ns {

constexpr float kTol = 1e-4f;

void attendPoint(const t_vect3& a, const t_vect3& b, float tol = kTol) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

// Sections (x, y, z) as given, everything else at its default.
std::unique_ptr<t_pMat> record(const std::vector<t_vect3>& p_sections) {
  auto r = std::make_unique<t_pMat>();
  r->nom = "MAST1";
  for (const t_vect3& s : p_sections) {
    r->f_sectionsTube.push_back(s);
    // One entry is needed in each of the four lists for every section, since they are matched by
    // index.
    r->f_listePolySections.emplace_back();
    r->f_listeRediscretiseSections.push_back(true);
    r->f_OffsetSectionsTube.push_back({});
  }
  return r;
}

int indiceAncrage(t_Mat& m, const std::string& nom) {
  const auto& noms = m.get_NomAncragesInduits();
  // The comparison is exact: the end anchors are "Anc_0" and "Anc_1" here, while names read from
  // text come in upper case.
  for (std::size_t i = 0; i < noms.size(); ++i) {
    if (noms[i] == nom) return static_cast<int>(i);
  }
  return -1;
}

t_vect3 ancrage(t_Mat& m, const std::string& nom) {
  const int i = indiceAncrage(m, nom);
  // The failure is noted but the test goes on with the origin, so a missing name can bring further
  // failures after this one.
  EXPECT_GE(i, 0) << nom;
  return i >= 0 ? m.get_AncragesInduits()[i] : t_vect3{};
}

// Ring polylines come first, one per ring, 36 nodes each.
int anneaux(t_Mat& m) {
  // Counting stops at the first polyline of another length. The lengthwise lines that follow have
  // one node per ring, so a mast of exactly 36 rings would be counted wrongly; keep test cases
  // away from that number.
  int n = 0;
  for (int i = 0; i < m.get_Mailles().Count(); ++i) {
    if (m.get_Mailles().GET_liste(i).Count() == 36) ++n;
    else break;
  }
  return n;
}

t_pMat lireBloc(const std::vector<std::string>& p_lignes) {
  t_pMat r;
  bool suite = false;
  t_parametre code = t_parametre::pa_rien;
  for (std::string l : p_lignes) {
    // While suite is set, the line goes on with the list of the line before and is read under the
    // same key. A line that is not accepted ends the continuation, so that the next one is looked
    // up by its own key.
    if (!suite) code = GetCodeParametre(l);
    if (!r.LireParamValueFromLigneFichierDES(code, l, suite)) suite = false;
  }
  return r;
}


TEST(Unit_Mat, TwoStraightSectionsGiveThirtyRingsAndAnchorsAtTheEnds) {
  t_Mat m(record({{0.1f, 0.05f, 0}, {0.1f, 0.05f, 10}}));
  EXPECT_EQ(m.genre(), "MAT");
  EXPECT_EQ(anneaux(m), 30);
  // More nodes than these may follow, because the anchors bring markers of their own.
  EXPECT_EQ(m.get_Noeuds().Count() >= 30 * 36, true);
  attendPoint(ancrage(m, "Anc_0"), {0, 0, 0});
  attendPoint(ancrage(m, "Anc_1"), {0, 10, 0}, 1e-3f);
  EXPECT_FLOAT_EQ(m.Orientation(), 0.0f);
  // 36 lengthwise lines follow the rings, each through every ring.
  EXPECT_EQ(m.get_Mailles().GET_liste(30).Count(), 30);
  EXPECT_FALSE(m.get_facettes().Count() == 0);
  EXPECT_EQ(m.Getpoly3dFaceAvant().Count(), 30);
}

TEST(Unit_Mat, RingCountPerIntervalRoundsAndNeverFallsBelowTwo) {
  struct Cas {
    int sections;
    int anneaux;
  };
  // 3: 15 + 14; 4: 10 + 9 + 9; 22 and 61 would round to 1 and 0 rings
  // an interval: two each, the shared one counted once.
  for (const Cas c : {Cas{3, 29}, Cas{4, 28}, Cas{22, 22}, Cas{61, 61}}) {
    // Each interval takes 30 divided by the number of intervals, rounded and at least 2. For k
    // intervals of q rings the total is k * q - (k - 1): three sections give 2 * 15 - 1 = 29, 22
    // sections give 21 * 2 - 20 = 22.
    std::vector<t_vect3> s;
    for (int i = 0; i < c.sections; ++i) s.push_back({0.1f, 0.05f, static_cast<float>(i)});
    t_Mat m(record(s));
    EXPECT_EQ(anneaux(m), c.anneaux) << c.sections << " sections";
  }
}

TEST(Unit_Mat, FewerThanTwoSectionsBuildAnchorsButNoRings) {
  for (const auto& s : {std::vector<t_vect3>{}, std::vector<t_vect3>{{0.1f, 0.05f, 3}}}) {
    t_Mat m(record(s));
    EXPECT_EQ(anneaux(m), 0);
    // Without two sections there is no length, so both end anchors fall on the same point, but
    // they must still exist.
    attendPoint(ancrage(m, "Anc_0"), ancrage(m, "Anc_1"));
    EXPECT_EQ(m.Getpoly3dFaceAvant().Count(), 0);
  }
}

TEST(Unit_Mat, RingPointsLieOnTheirEllipse) {
  const float a = 0.12f;
  const float b = 0.07f;
  // The mast is unbent, so each ring lies flat and x and z alone are enough to test it against the
  // ellipse.
  t_Mat m(record({{a, b, 0}, {a, b, 8}}));
  ASSERT_GE(m.get_Noeuds().Count(), 30 * 36);
  for (int i = 0; i < 30 * 36; ++i) {
    const t_vect3 p = m.get_Noeuds()[i];
    // x toward the bend side, the second semi-axis along -z.
    EXPECT_NEAR((p.x / a) * (p.x / a) + (p.z / b) * (p.z / b), 1.0f, 1e-3f) << i;
  }
  // The front-face line runs along the greatest x of each ring.
  for (const t_vect3& p : m.Getpoly3dFaceAvant()) EXPECT_NEAR(p.x, a, 1e-4f);
}

TEST(Unit_Mat, BendCurveDevelopsToTheTopSectionHeight) {
  auto r = record({{0.1f, 0.05f, 0}, {0.1f, 0.05f, 5}, {0.08f, 0.04f, 12}});
  r->f_vaCintre = 0.03f;
  r->f_poCintre = 0.4f;
  t_Mat m(std::move(r));
  const t_polygone_2d& poly = m.cintre().GetPolygone2d();
  float l = 0;
  // The length is summed along the polygon of the bend, not taken as the height of its top: 12 is
  // the length of the tube as if laid out straight.
  for (int i = 1; i < poly.Count(); ++i) l += std::hypot(poly[i].x - poly[i - 1].x, poly[i].y - poly[i - 1].y);
  EXPECT_NEAR(l, 12.0f, 1e-3f);
  // It bows toward +x.
  EXPECT_GT(m.cintre().Point_a(0.4f).x, 0.0f);
  // Heights along the mast follow the developed length.
  EXPECT_FLOAT_EQ(m.ParametreCintreAHauteur(-1), 0.0f);
  // Heights outside the mast are held to the ends: -1 gives 0 and 100 gives 1.
  EXPECT_FLOAT_EQ(m.ParametreCintreAHauteur(100), 1.0f);
  // 6 is half of 12, but the curve parameter need not grow evenly with length, so only a band
  // around 0.5 is asked for.
  const float t = m.ParametreCintreAHauteur(6);
  EXPECT_GT(t, 0.45f);
  EXPECT_LT(t, 0.55f);
}

TEST(Unit_Mat, NamedPointsAndConnectionsBelowTheFoot) {
  auto r = record({{0.1f, 0.05f, 0}, {0.1f, 0.05f, 10}});
  // LOW lies 2 below the foot and off the axis. It must come out below the tube instead of being
  // held at its foot.
  r->listePoints = {{0.2f, 0.3f, -2}, {0, 0, 4}};
  r->listeNoms = {"LOW", "MID"};
  r->f_SpecificLowerConnection = true;
  r->f_LowerConnection = {0, 0, -2};
  t_Mat m(std::move(r));
  // Extrapolated along the foot tangent: x to +x, y to +z.
  attendPoint(ancrage(m, "LOW"), {0.2f, -2, 0.3f}, 1e-3f);
  attendPoint(ancrage(m, "MID"), {0, 4, 0}, 1e-3f);
  // The lower connection is not extrapolated: it sits at the foot.
  attendPoint(m.PLowerCon(), {0, 0, 0});
  // The build fills in this name and adds the matching point to the record. That point is
  // extrapolated like any other named one, which is why LOWERCON stands at -2 while PLowerCon()
  // stays at the foot.
  EXPECT_EQ(m.record().f_SpecificLowerConnectionRef, "LOWERCON");
  attendPoint(ancrage(m, "LOWERCON"), {0, -2, 0}, 1e-3f);
}

TEST(Unit_Mat, LowerConnectionNamesItselfOnceAndAvoidsTakenNames) {
  auto r = record({{0.1f, 0.05f, 0}, {0.1f, 0.05f, 10}});
  r->listePoints = {{0, 0, 1}};
  r->listeNoms = {"LOWERCON"};
  r->f_SpecificLowerConnection = true;
  r->f_LowerConnection = {0, 0, 2};
  t_Mat m(std::move(r));
  m.RecalculerSiNecessaire();
  // LOWERCON is already the name of another point at height 1, so an underscore is added rather
  // than that point being taken over.
  EXPECT_EQ(m.record().f_SpecificLowerConnectionRef, "LOWERCON_");
  // Forcing a second build shows that the name stored by the first is used again; otherwise each
  // build would add one more point.
  m.invalider();
  m.RecalculerSiNecessaire();
  // A later build finds the point by name and adds nothing.
  EXPECT_EQ(m.record().listeNoms, (std::vector<std::string>{"LOWERCON", "LOWERCON_"}));
  EXPECT_GE(indiceAncrage(m, "LOWERCON_"), 0);
  // The lower connection becomes the local origin.
  attendPoint(ancrage(m, "LOWERCON_"), {0, 0, 0}, 1e-3f);
  // The connection is at height 2 and becomes the origin, which leaves the foot at y = -2.
  attendPoint(ancrage(m, "Anc_0"), {0, -2, 0}, 1e-3f);
}

TEST(Unit_Mat, TheTurnStandsTheConnectionLineUpright) {
  auto r = record({{0.1f, 0.05f, 0}, {0.1f, 0.05f, 10}});
  r->f_vaCintre = 0.05f;
  r->f_poCintre = 0.5f;
  r->f_SpecificLowerConnection = true;
  r->f_SpecificUpperConnection = true;
  r->f_UpperConnection = {0, 0, 5};  // mid-height, where the bend bows most
  t_Mat m(std::move(r));
  m.RecalculerSiNecessaire();
  // PUpperCon() gives the place before the turn, so the bow of the bend still shows in x.
  EXPECT_GT(m.PUpperCon().x, 0.1f);
  EXPECT_GT(m.Orientation(), 0.0f);
  // Turned about the lower connection, the upper one comes onto the axis.
  const t_vect3 haut = ancrage(m, "UPPERCON");
  EXPECT_NEAR(haut.x, 0.0f, 1e-4f);
  // A turn about the lower connection keeps the distance to it, so the height after the turn is
  // the length of the line between the two connections.
  EXPECT_NEAR(haut.y, std::hypot(m.PUpperCon().x, m.PUpperCon().y), 1e-4f);
}

TEST(Unit_Mat, DeformedRigObjectsGiveMarkersButNoTube) {
  t_Mat m(record({{0.1f, 0.05f, 0}, {0.1f, 0.05f, 10}}));
  t_CST_listeObject objets;
  // Even an empty list puts the mast in deformed mode: being set is what counts, not its contents.
  // The mast is handed a bare pointer, so the list has to live through the builds below.
  m.setListeObjRigDeforme(&objets, matriceTranslation({}));
  m.invalider();
  EXPECT_EQ(anneaux(m), 0);
  // Two anchors, each a marker of interior point and three squares.
  EXPECT_EQ(m.get_PointsInt().Count(), 2);
  EXPECT_GT(m.get_Noeuds().Count(), 0);
  // Excluded from the trimming pass, the tube comes back.
  m.record().f_ExcludedFromTrimmingPreProcess = true;
  // Changing the record directly does not start a build, so the mast must be told that its mesh is
  // out of date.
  m.invalider();
  EXPECT_EQ(anneaux(m), 30);
}

TEST(Unit_Mat, DrawnOutlinesKeepTheirCornersOrTheirPointCount) {
  auto r = record({{0.1f, 0.05f, 0}, {0.1f, 0.05f, 10}});
  // A closed square of side 2 around the origin.
  const std::vector<t_vect2> carre{{1, -1}, {1, 1}, {-1, 1}, {-1, -1}, {1, -1}};
  r->f_listePolySections[0] = carre;
  r->f_listePolySections[1] = carre;
  // Section 0 keeps the flag true and is sampled again by rays; section 1 keeps its drawn points
  // and only gets more of them, from 5 up to 36.
  r->f_listeRediscretiseSections[1] = false;
  r->f_OffsetSectionsTube[0] = {0.5f, 0};
  t_Mat m(std::move(r));
  const auto contours = m.CalculerSectionsTube(36);
  ASSERT_EQ(contours.size(), 2u);
  ASSERT_EQ(contours[0].size(), 36u);
  ASSERT_EQ(contours[1].size(), 36u);
  // Resampled: every ray point on the square's border, moved by the offset.
  for (const t_vect2& p : contours[0]) {
    EXPECT_NEAR(std::max(std::fabs(p.x - 0.5f), std::fabs(p.y)), 1.0f, 1e-4f);
  }
  // The corners above the barycentre replaced their nearest ray points.
  auto contient = [&](const t_vect2& c) {
    for (const t_vect2& p : contours[0]) {
      if (std::fabs(p.x - c.x) < 1e-6f && std::fabs(p.y - c.y) < 1e-6f) return true;
    }
    return false;
  };
  // The offset of 0.5 in x moves the corners as well: (1, 1) is looked for at (1.5, 1). The 1e-6
  // tolerance tells a true corner from a ray point that merely falls near it.
  EXPECT_TRUE(contient({1.5f, 1}));
  EXPECT_TRUE(contient({-0.5f, 1}));
  EXPECT_TRUE(contient({-0.5f, -1}));
  // Filled to 36 points at the middle of the longest segments: still on
  // the square, its drawn points kept.
  for (const t_vect2& p : contours[1]) EXPECT_NEAR(std::max(std::fabs(p.x), std::fabs(p.y)), 1.0f, 1e-4f);
  // Filling puts points between the drawn ones, so the first drawn point is still the first of the
  // contour.
  EXPECT_EQ(contours[1].front().x, 1.0f);
  EXPECT_EQ(contours[1].front().y, -1.0f);
}

TEST(Unit_Mat, DrawnOutlineWithTooManyPointsLosesTheFlattestFirst) {
  auto r = record({{0.1f, 0.05f, 0}, {0.1f, 0.05f, 10}});
  std::vector<t_vect2> cercle;
  // k runs to 40 inclusive, which makes 41 points with the closing one; five have to go to reach
  // 36.
  for (int k = 0; k <= 40; ++k) {
    const double a = 2 * std::numbers::pi * k / 40;
    cercle.push_back({static_cast<float>(std::cos(a)), static_cast<float>(std::sin(a))});
  }
  cercle[10] = {0, 1.5f};  // a peak that must stay
  r->f_listePolySections[0] = cercle;
  r->f_listeRediscretiseSections[0] = false;
  t_Mat m(std::move(r));
  const auto contours = m.CalculerSectionsTube(36);
  ASSERT_EQ(contours[0].size(), 36u);
  bool pic = false;
  // Exact comparison is right here, since thinning drops points and leaves the others untouched.
  for (const t_vect2& p : contours[0]) pic = pic || (p.x == 0 && p.y == 1.5f);
  EXPECT_TRUE(pic);
}

// Thinning a drawn outline takes out the point where it turns least, the
// first of equal ones, and works out again only the turns beside it: the
// points the whole outline scanned for each removal keeps, bit for bit,
// for about three turns a point removed where the scan took one a point
// left at every removal.
TEST(Unit_Mat, ADrawnOutlineThinsAsOnePointAtATimeWithAFewTurnsAPoint) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  auto polygone = [](int n, float rx, float ry) {
    std::vector<t_vect2> p;
    // Gives n + 1 points, the last one closing the outline: polygone(300, 1, 1) has 301.
    for (int k = 0; k <= n; ++k) {
      const double a = 2 * std::numbers::pi * k / n;
      p.push_back({static_cast<float>(rx * std::cos(a)), static_cast<float>(ry * std::sin(a))});
    }
    return p;
  };
  std::vector<t_vect2> carre;  // straight sides: many turns of exactly 0
  const t_vect2 coins[] = {{1, -1}, {1, 1}, {-1, 1}, {-1, -1}, {1, -1}};
  for (int c = 0; c < 4; ++c) {
    for (int k = 0; k < 60; ++k) {
      const float t = static_cast<float>(k) / 60;
      carre.push_back({coins[c].x + (coins[c + 1].x - coins[c].x) * t, coins[c].y + (coins[c + 1].y - coins[c].y) * t});
    }
  }
  carre.push_back(carre.front());
  std::vector<t_vect2> doubles = polygone(90, 0.1f, 0.05f);  // repeated points, which turn by 0
  // Going from the end to the front keeps the positions still to come valid while points are
  // inserted. From 91 points, k takes the 13 values 90, 83, ... 6, which makes 104.
  for (auto k = static_cast<std::ptrdiff_t>(doubles.size()) - 1; k > 0; k -= 7) {
    doubles.insert(doubles.begin() + k, doubles[static_cast<std::size_t>(k)]);
  }
  std::vector<t_vect2> nonFinis = polygone(80, 1, 2);
  // Infinite and undefined points make undefined turns, which compare neither less nor greater.
  // Both ways of thinning must still drop the same points in the same order.
  nonFinis[5] = {inf, 0};
  nonFinis[20] = {nan, 1};
  nonFinis[21] = {nan, nan};
  const std::vector<std::vector<t_vect2>> contours{
      polygone(300, 1, 1), carre, doubles, nonFinis, std::vector<t_vect2>(50, {0.5f, 0.5f}),
      std::vector<t_vect2>(40, {nan, nan}), {{0, 0}, {1, 0}, {1, 1}}};
  const t_vect2 decalage{0.25f, -0.5f};
  for (std::size_t c = 0; c < contours.size(); ++c) {
    // The offset is added before the reference thins the outline, because turns worked out on
    // moved points can round differently from those on the drawn ones.
    std::vector<t_vect2> decale;
    for (const t_vect2& q : contours[c]) decale.push_back({q.x + decalage.x, q.y + decalage.y});
    for (const int n : {36, 2, 0}) {
      // Asking for more points than there are would fill the outline instead of thinning it, so
      // the three-point outline is tried with 2 and 0 only.
      if (static_cast<std::size_t>(n) > decale.size()) continue;
      SCOPED_TRACE(testing::Message() << "outline " << c << ", " << n << " points");
      std::int64_t virages = 0;
      const std::vector<t_vect2> p = ContourSectionAjuste(contours[c], decalage, n, &virages);
      const std::vector<t_vect2> attendu = amincissement_test::amincirUnParUn(decale, static_cast<std::size_t>(n));
      ASSERT_EQ(p.size(), attendu.size());
      for (std::size_t i = 0; i < p.size(); ++i) {
        // The bits are compared because an undefined value is not equal to itself, so == would
        // fail on points that were rightly kept.
        EXPECT_EQ(std::bit_cast<std::uint64_t>(p[i]), std::bit_cast<std::uint64_t>(attendu[i])) << i;
      }
      // One turn per point at the start, then at most the two neighbours of each removed point: n
      // + 2n = 3n.
      EXPECT_LE(virages, 3 * static_cast<std::int64_t>(decale.size()));
    }
  }
  // A drawing of 20 000 points, where the scan worked out 200 million turns.
  std::int64_t virages = 0;
  // The 20 001 points allow 60 003 turns at most, while a full scan at each removal takes about 20
  // 001² / 2.
  EXPECT_EQ(ContourSectionAjuste(polygone(20000, 0.1f, 0.05f), {}, 36, &virages).size(), 36u);
  EXPECT_LE(virages, 3 * 20001);
}

TEST(Unit_Mat, WrittenBlockReadsBackToTheSameRecord) {
  auto r = record({{0.1f, 0.05f, 0}, {0.09f, 0.045f, 6.5f}, {0.05f, 0.03f, 12}});
  r->f_OffsetSectionsTube[1] = {0.01f, -0.02f};
  r->f_listePolySections[2] = {{0.1f, 0}, {0, 0.05f}, {-0.1f, 0}};
  r->f_listeRediscretiseSections[2] = false;
  r->f_vaCintre = 0.025f;
  r->f_poCintre = 0.45f;
  r->diago = 0.2f;
  r->listePoints = {{0, 0, 9.5f}, {0.1f, 0, 3}};
  r->listeNoms = {"HOUNDS", "GOOSE"};
  r->f_SpecificLowerConnection = true;
  r->f_LowerConnection = {0.01f, 0.02f, 0.5f};
  r->f_SpecificUpperConnectionRef = "HOUNDS";
  r->f_StructureAttachmentMode = 1;
  r->f_StructureDeformationMode = 2;
  r->f_StructureTrackMode = 1;
  r->f_StructureYoungCoeff = 0.8f;
  r->f_RefPt1 = "HULL";
  r->f_RefInternePt1 = "STEP";
  r->f_ExcludedFromTrimmingPreProcess = true;
  r->f_sectionsProperties.ajouter({0, 0.0012f, 3.5e-6f, 2.1e-6f, 0, 4e-6f});
  r->f_sectionsProperties.ajouter({9, 0.001f, 2.5e-6f, 1.5e-6f, 1e-7f, 3e-6f});
  r->f_StructureYoungModulusGPa = 69;
  r->f_StructureMassDensity = 2650;
  r->posi = {0.5f, 0, 1};
  r->angles = {0, 0.1f, 0};
  // The expected values are copied before the mast takes the record over, so nothing the mast does
  // to its own record can slip into them.
  const t_pMat attendu(*r);
  t_Mat m(std::move(r));
  std::vector<std::string> lignes;
  m.Ecrire_DansStringList(lignes, "");
  ASSERT_EQ(lignes.front(), "[MAT");
  ASSERT_EQ(lignes.back(), "]");
  EXPECT_EQ(lignes[1], "nom=MAST1");

  const t_pMat lu = lireBloc(lignes);
  EXPECT_EQ(lu.f_sectionsTube.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    attendPoint(lu.f_sectionsTube[i], attendu.f_sectionsTube[i], 1e-6f);
    EXPECT_NEAR(lu.f_OffsetSectionsTube[i].x, attendu.f_OffsetSectionsTube[i].x, 1e-6f);
    EXPECT_NEAR(lu.f_OffsetSectionsTube[i].y, attendu.f_OffsetSectionsTube[i].y, 1e-6f);
  }
  EXPECT_EQ(lu.f_listePolySections, attendu.f_listePolySections);
  EXPECT_EQ(lu.f_listeRediscretiseSections, attendu.f_listeRediscretiseSections);
  EXPECT_NEAR(lu.f_vaCintre, attendu.f_vaCintre, 1e-6f);
  EXPECT_NEAR(lu.f_poCintre, attendu.f_poCintre, 1e-6f);
  EXPECT_FLOAT_EQ(lu.diago, attendu.diago);
  EXPECT_EQ(lu.listeNoms, attendu.listeNoms);
  ASSERT_EQ(lu.listePoints.size(), 2u);
  attendPoint(lu.listePoints[0], attendu.listePoints[0], 1e-6f);
  EXPECT_TRUE(lu.f_SpecificLowerConnection);
  attendPoint(lu.f_LowerConnection, attendu.f_LowerConnection, 1e-6f);
  // A reference can be set without the flag: the upper connection keeps its name HOUNDS although
  // no specific point was given for it.
  EXPECT_FALSE(lu.f_SpecificUpperConnection);
  // No automatic name such as LOWERCON reaches the text, and the list of names still holds just
  // the two given above.
  EXPECT_EQ(lu.f_SpecificLowerConnectionRef, "");
  EXPECT_EQ(lu.f_SpecificUpperConnectionRef, "HOUNDS");
  EXPECT_EQ(lu.f_RefPt1, "HULL");
  EXPECT_EQ(lu.f_RefInternePt1, "STEP");
  EXPECT_EQ(lu.f_StructureAttachmentMode, 1);
  EXPECT_EQ(lu.f_StructureDeformationMode, 2);
  EXPECT_EQ(lu.f_StructureTrackMode, 1);
  EXPECT_FLOAT_EQ(lu.f_StructureYoungCoeff, 0.8f);
  EXPECT_TRUE(lu.f_ExcludedFromTrimmingPreProcess);
  ASSERT_EQ(lu.f_sectionsProperties.Count(), 2);
  for (int i = 0; i < 2; ++i) {
    const t_sectionProperties a = lu.f_sectionsProperties.GetSectionProperties(i);
    const t_sectionProperties b = attendu.f_sectionsProperties.GetSectionProperties(i);
    EXPECT_FLOAT_EQ(a.Height, b.Height);
    // The tolerances follow the size of the values: inertias are around 1e-6, so the 1e-6 used for
    // lengths would let a lost value pass as 0.
    EXPECT_NEAR(a.Area, b.Area, 1e-9f);
    EXPECT_NEAR(a.I1, b.I1, 1e-11f);
    EXPECT_NEAR(a.I2, b.I2, 1e-11f);
    EXPECT_NEAR(a.I12, b.I12, 1e-11f);
    EXPECT_NEAR(a.J, b.J, 1e-11f);
  }
  EXPECT_FLOAT_EQ(lu.f_StructureYoungModulusGPa, 69);
  // This modulus was never set in the test, so 25.5 is the default, which has to survive the round
  // trip beside the two values that were set.
  EXPECT_FLOAT_EQ(lu.f_StructureShearModulusGPa, 25.5f);
  EXPECT_FLOAT_EQ(lu.f_StructureMassDensity, 2650);
  attendPoint(lu.posi, attendu.posi, 1e-6f);
  attendPoint(lu.angles, attendu.angles, 1e-5f);
  EXPECT_EQ(lu.nom, "MAST1");
}

TEST(Unit_Mat, DescriptionCountsAndFallbacks) {
  struct Cas {
    const char* ligne;
    int proprietes;
    float young;
  };
  // The count is read no further than the line holds records: a huge
  // count adds nothing and cannot loop; an unreadable Young coefficient
  // gives 1.
  for (const Cas c : {
           // The Young coefficient is the 12th value and the count of property records the 18th,
           // with six values a record after it. In the second line the count 1 takes 2 to 7, and
           // 70 is then read as the modulus; in the third the line ends after one record.
           Cas{"description=(0,0,0,0,0,0,0,0,0,0,0,1,,,,,0,0,70,25.5,0.34,2700)", 0, 1},
           Cas{"description=(0,0,0,0,0,0,0,0,0,0,0,x,,,,,0,1,2,3,4,5,6,7,70,25.5,0.34,2700)", 1, 1},
           Cas{"description=(0,0,0,0,0,0,0,0,0,0,0,0.5,,,,,0,2000000000,1,2,3,4,5,6)", 1, 0.5f},
       }) {
    t_pMat r;
    // Two records are put in first, so that a count of 0 or 1 afterwards shows the list is
    // replaced and not added to.
    r.f_sectionsProperties.ajouter({});
    r.f_sectionsProperties.ajouter({});
    std::string l = c.ligne;
    bool suite = false;
    ASSERT_TRUE(r.LireParamValueFromLigneFichierDES(t_parametre::pa_description, l, suite));
    EXPECT_EQ(r.f_sectionsProperties.Count(), c.proprietes) << c.ligne;
    EXPECT_FLOAT_EQ(r.f_StructureYoungCoeff, c.young) << c.ligne;
  }
}

TEST(Unit_Mat, SectionKeysContinueAndIgnoreWhatTheyCannotPlace) {
  const t_pMat r = lireBloc({
      "sections=(0.1,0.05,0)(0.1,0.05,5,0.2)/",
      "(0.08,0.04,10,0.1,0.3)",
      "sectionscustom=(2,1,0,0,1)(0)(1000,5,5;6)(3,9,9,9,9,9,9)",
      "propsectionscustom=(0,0,0)",
      "longueur=42",
      "ancragesinduits=(hounds,0,0,9)/",
      "(spr,0.1,0.2,6)",
  });
  // The first line ends in "/", so the third section on the next line joins the same list. Missing
  // offsets count as 0: four values give (0.2, 0).
  ASSERT_EQ(r.f_sectionsTube.size(), 3u);
  EXPECT_EQ(r.f_OffsetSectionsTube[0], (t_vect2{0, 0}));
  EXPECT_EQ(r.f_OffsetSectionsTube[1], (t_vect2{0.2f, 0}));
  EXPECT_EQ(r.f_OffsetSectionsTube[2], (t_vect2{0.1f, 0.3f}));
  // The fourth outline group has no section and is dropped.
  ASSERT_EQ(r.f_listePolySections.size(), 3u);
  // The first number of a group is its count of points, held to what the group really contains:
  // 1000 yields the single full pair (5, 5), and 0 leaves the outline empty.
  EXPECT_EQ(r.f_listePolySections[0], (std::vector<t_vect2>{{1, 0}, {0, 1}}));
  EXPECT_TRUE(r.f_listePolySections[1].empty());
  EXPECT_EQ(r.f_listePolySections[2], (std::vector<t_vect2>{{5, 5}}));
  // The flag line has a single group, so it reaches the first section only; the others keep true.
  EXPECT_EQ(r.f_listeRediscretiseSections, (std::vector<bool>{false, true, true}));
  EXPECT_EQ(r.listeNoms, (std::vector<std::string>{"HOUNDS", "SPR"}));
  // "longueur=42" is accepted but must not leak into diago, which keeps its default.
  EXPECT_FLOAT_EQ(r.diago, 0.01f);
}

TEST(Unit_Mat, StandsOnTheAnchorOfItsReferenceInItsGroup) {
  t_elt3d_complexe scene;
  auto socle = std::make_unique<t_Mat>(record({{0.1f, 0.05f, 0}, {0.1f, 0.05f, 2}}));
  socle->record().posi = {5, 0, 0};
  // posi was changed through the record, so the placement has to be brought up to date before
  // another mast stands on this one.
  socle->ReInitFromParams(true);
  scene.ajouter_element(std::move(socle));
  auto groupe = std::make_unique<t_repere_cplx>();
  groupe->set_Translation({1, 0, 0});
  groupe->ReInitFromParams(false);
  auto r = record({{0.1f, 0.05f, 0}, {0.1f, 0.05f, 10}});
  r->nom = "TOPMAST";
  r->f_RefPt1 = "MAST1";
  r->f_RefInternePt1 = "ANC_1";
  auto mat = std::make_unique<t_Mat>(std::move(r));
  t_Mat* haut = mat.get();
  groupe->ajouter_element(std::move(mat));
  scene.ajouter_element(std::move(groupe));
  // The reference is looked up by name in the scene, so the links to the scene are set once both
  // masts are in place.
  scene.reassigne_scene(&scene);
  haut->invalider();
  haut->RecalculerSiNecessaire();
  // Anc_1 of MAST1 at (5, 2, 0) in the scene, (4, 2, 0) in the group.
  attendPoint(haut->record().posi, {4, 2, 0}, 1e-3f);
  // The group is moved by 1 in x and the mast is placed relative to it, so 5 becomes 4. Record and
  // placement matrix must agree on that.
  attendPoint(translationDeMat44(haut->position()), {4, 2, 0}, 1e-3f);
}

TEST(Unit_Mat, AReferenceToItselfEndsAndBuilds) {
  t_elt3d_complexe scene;
  auto r = record({{0.1f, 0.05f, 0}, {0.1f, 0.05f, 10}});
  r->f_RefPt1 = "MAST1";
  auto mat = std::make_unique<t_Mat>(std::move(r));
  t_Mat* m = mat.get();
  scene.ajouter_element(std::move(mat));
  scene.reassigne_scene(&scene);
  // Looking up MAST1 finds the mast that is being built. The build must notice this and go on, as
  // following the reference again would never end.
  m->ReInitFromParams(true);
  m->invalider();
  EXPECT_EQ(anneaux(*m), 30);
}

TEST(Unit_Mat, AnchorsFollowTheDeformedRig) {
  t_Mat m(record({{0.1f, 0.05f, 0}, {0.1f, 0.05f, 10}}));
  t_CST_listeObject objets;
  auto pts = std::make_unique<t_CST_PTS>();
  pts->Pos = {3, 4, 5};
  t_CST_PTS* base = pts.get();
  objets.AjouterCST(std::move(pts));
  auto ptd = std::make_unique<t_CST_PTD>();
  // The object is found by its name, so it has to be made with the same function and the same
  // anchor spelling as the mast uses.
  ptd->nom = NomPointCST("MAST1", "Anc_1");
  ptd->Pos = {0, 1, 0};
  ptd->lienP = base;
  objets.AjouterCST(std::move(ptd));
  // The second argument places the mast in the structural frame. Its inverse brings the points
  // back: (3, 4, 5) + (0, 1, 0) = (3, 5, 5), less (1, 0, 0) gives (2, 5, 5).
  m.setListeObjRigDeforme(&objets, matriceTranslation({1, 0, 0}));
  m.invalider();
  // (3, 5, 5) in the structural frame, moved back by its placement.
  attendPoint(ancrage(m, "Anc_1"), {2, 5, 5}, 1e-4f);
  // No object of the rig bears the name of Anc_0, so this anchor keeps the place computed from the
  // sections.
  attendPoint(ancrage(m, "Anc_0"), {0, 0, 0});
}

TEST(Unit_Mat, ScaleAndCopy) {
  auto r = record({{0.1f, 0.05f, 0}, {0.1f, 0.05f, 10}});
  r->listePoints = {{0, 0, 4}};
  r->listeNoms = {"P"};
  r->posi = {1, 2, 3};
  t_Mat m(std::move(r));
  m.Scale(2, nullptr);
  attendPoint(m.record().f_sectionsTube[1], {0.2f, 0.1f, 20});
  attendPoint(m.record().listePoints[0], {0, 0, 8});
  attendPoint(m.record().posi, {2, 4, 6});
  EXPECT_FLOAT_EQ(m.record().diago, 0.02f);
  attendPoint(ancrage(m, "Anc_1"), {0, 20, 0}, 2e-3f);
  // Passing the mast itself marks it as the root of the scaling: its own lengths are halved, but
  // posi stays at (2, 4, 6), whereas the call with nullptr doubled it.
  m.Scale(0.5f, &m);
  attendPoint(m.record().posi, {2, 4, 6});

  auto copie = m.get_copy();
  auto& c = static_cast<t_Mat&>(*copie);
  // The copy must own a record of its own, or a change to one mast would show in the other.
  EXPECT_NE(&c.record(), &m.record());
  EXPECT_EQ(c.record().listeNoms, m.record().listeNoms);
  EXPECT_EQ(anneaux(c), 30);
}

TEST(Unit_Mat, ReaderBuildsTheMastFromItsBlock) {
  t_elt3d_complexe scene;
  const std::vector<std::string> l{"[MAT", "nom=mast1", "sections=(0.1,0.05,0)(0.1,0.05,10)",
                                   "ancragesinduits=(hounds,0,0,8)", "longueur=3", "]"};
  t_cibleLectureDES c;
  c.scene = &scene;
  ASSERT_TRUE(CompilerDescriptionDES("", &l, c));
  ASSERT_EQ(scene.elements().Count(), 1);
  auto* m = dynamic_cast<t_Mat*>(scene.elements().lire_element(0));
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->genre(), "MAT");
  // The block gives the name in lower case; the identifier is upper-cased on reading, like the
  // anchor name below.
  EXPECT_EQ(m->identificateur(), "MAST1");
  attendPoint(ancrage(*m, "HOUNDS"), {0, 8, 0}, 1e-3f);
}

}  // namespace unit_mattest_ns
