/*
 * Checks lookups, edits and placement on small wing section lists whose results can be worked out
 * by hand. Helpers build sections tagged by level and part, and a list takes them over by move;
 * the tests then compare by index, which follows insertion order, or by address. The last tests
 * feed such a list to PrepareWingSections, which fills a second list with resampled contours,
 * moved connection points and angles gathered from the referenced parts.
 */
#include "rig/bodies/Unit_Wing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace wing_test {

std::unique_ptr<t_WingSection> section(int level, int part) {
  auto s = std::make_unique<t_WingSection>();
  s->f_idLevel = level;
  s->f_idPart = part;
  return s;
}

// Points and names live in two parallel lists, so both must grow together: FindConnection finds
// the index by name and reads the point there.
void addConnection(t_WingSection& s, const std::string& name, t_vect2 p) {
  s.f_listeConnexions.Ajouter(p);
  s.f_listeConnexionsNames.push_back(name);
}

t_polygone_2d square() {
  return t_polygone_2d({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
}

void expectNear(t_vect2 a, t_vect2 b, float tol = 1e-5f) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
}

}  // namespace wing_test

using namespace wing_test;

TEST(WingSectionList, FindsSectionsAndPartsByLevelAndPart) {
  t_WingSectionList list;
  list.ajouterSection(section(1, 0));
  list.ajouterSection(section(0, 0));
  list.ajouterSection(section(1, 2));
  list.ajouterSection(section(0, 2));
  // The count is the highest part number plus one, not the number of distinct parts: part 1 has no
  // section here, yet 2 + 1 gives 3.
  EXPECT_EQ(list.FindNbPart(), 3);
  // A key of -1 matches any value and the first match in insertion order wins, so part 2 yields
  // index 2 (level 1) ahead of index 3 (level 0).
  EXPECT_EQ(list.FindWingSection(-1, 2), &list.GetSection(2));
  EXPECT_EQ(list.FindWingSection(-1, -1), &list.GetSection(0));
  EXPECT_EQ(list.FindWingSection(0, 1), nullptr);
  EXPECT_EQ(t_WingSectionList().FindNbPart(), 0);

  // Five slots at the start show that the call sets the size to the part count, 3; it indexes by
  // part and leaves null where the level has none.
  std::vector<t_WingSection*> atLevel{nullptr, nullptr, nullptr, nullptr, nullptr};
  list.FillWingSectionListAtLevel(0, atLevel);
  ASSERT_EQ(atLevel.size(), 3u);
  EXPECT_EQ(atLevel[0], &list.GetSection(1));
  EXPECT_EQ(atLevel[1], nullptr);
  EXPECT_EQ(atLevel[2], &list.GetSection(3));

  t_WingSectionList copies;
  copies.ajouterSection(section(5, 5));
  list.FillCopyWingSectionListAtLevel(1, copies);
  ASSERT_EQ(copies.Count(), 4);  // not emptied first
  EXPECT_EQ(copies.GetSection(1).f_idLevel, 1);
  EXPECT_EQ(copies.GetSection(2).f_idPart, -1);  // a new empty section for the missing part
  EXPECT_EQ(copies.GetSection(3).f_idPart, 2);
}

TEST(WingSectionList, LevelsAtHeight) {
  t_WingSectionList list;
  for (float h : {0.0f, 4.0f, 10.0f}) list.f_LevelHeights.Ajouter(h);
  struct Case {
    float height;
    int av, ap;
  };
  // Between two heights the result is the surrounding pair (5 lies between 4 and 10, so levels 1
  // and 2); an exact hit or a height beyond either end gives the same level twice.
  for (const Case c : {Case{5, 1, 2}, Case{4, 1, 1}, Case{12, 2, 2}, Case{-1, 0, 0}, Case{0, 0, 0}}) {
    int av = -5, ap = -5;
    list.FindSectionLevelsAtHeight(c.height, av, ap);
    EXPECT_EQ(av, c.av) << c.height;
    EXPECT_EQ(ap, c.ap) << c.height;
  }
  int av = 0, ap = 0;
  t_WingSectionList().FindSectionLevelsAtHeight(3, av, ap);
  EXPECT_EQ(av, -1);
  EXPECT_EQ(ap, -1);
}

TEST(WingSectionList, AdjustNbPartsDropsHigherPartsAndFillsGaps) {
  t_WingSectionList list;
  for (float h : {0.0f, 1.0f, 2.0f}) list.f_LevelHeights.Ajouter(h);
  for (int part = 0; part < 4; ++part) list.ajouterSection(section(part == 1 ? 2 : 0, part));
  list.adjustNbPartsTo(2);
  EXPECT_EQ(list.FindNbPart(), 2);
  // Parts 2 and 3 go, two sections stay and four are added for the gaps: 3 levels by 2 parts make
  // 6.
  EXPECT_EQ(list.Count(), 6);
  for (int level = 0; level < 3; ++level)
    for (int part = 0; part < 2; ++part) EXPECT_NE(list.FindWingSection(level, part), nullptr) << level << part;
}

TEST(WingSectionList, CopyIsDeepAndScaleReachesEveryMeasure) {
  t_WingSectionList list;
  list.f_LevelHeights.Ajouter(2);
  auto s = section(0, 0);
  s->f_PolySection = square();
  s->f_Offset = {1, 2};
  addConnection(*s, "Mast", {3, 4});
  list.ajouterSection(std::move(s));
  // Taken before the scaling: a copy that shared its sections would show (2, 4) below instead of
  // (1, 2).
  t_WingSectionList copy(list);
  list.Scale(2);
  EXPECT_EQ(copy.GetSection(0).f_Offset, (t_vect2{1, 2}));
  EXPECT_EQ(list.f_LevelHeights[0], 4.0f);
  EXPECT_EQ(list.GetSection(0).f_Offset, (t_vect2{2, 4}));
  EXPECT_EQ(list.GetSection(0).FindConnection("mast"), (t_vect2{6, 8}));
  EXPECT_EQ(list.GetSection(0).f_PolySection[2], (t_vect2{2, 2}));
  // With false the sections go but the level heights stay. The list is then empty, so index 0 is
  // already out of range for supprimerSection.
  list.Vider(false);
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.f_LevelHeights.Count(), 1);
  EXPECT_THROW(list.supprimerSection(0), std::out_of_range);
}

TEST(WingSection, ConnectionsByNameIgnoringCase) {
  t_WingSection s;
  addConnection(s, "Hinge", {1, 2});
  addConnection(s, "hinge", {5, 6});
  s.f_listeConnexionsNames.push_back("Orphan");  // a name without a point
  EXPECT_EQ(s.FindConnection("HINGE"), (t_vect2{1, 2}));
  EXPECT_EQ(s.FindConnection("Orphan"), (t_vect2{}));
  EXPECT_EQ(s.FindConnection3D("hinge"), (t_vect3{}));
  // The 3D lookup takes its index from the same names but reads the calculated points, so it gives
  // a default vector until index 0 is filled.
  s.f_listeConnexions3DCalculated.ajouter({7, 8, 9});
  EXPECT_EQ(s.FindConnection3D("hInGe"), (t_vect3{7, 8, 9}));
}

TEST(WingSectionList, ReferenceChainsAndLoops) {
  t_WingSectionList list;
  auto main = section(0, 0);
  main->f_Offset = {0.5f, 0};
  addConnection(*main, "aft", {2, 0});
  auto flap = section(0, 1);
  flap->f_Offset = {0.25f, 0.25f};
  flap->f_ConnectedToPart = 0;
  flap->f_ConnectedToConnexion = "AFT";
  addConnection(*flap, "tip", {1, 0});
  auto tab = section(0, 2);
  tab->f_ConnectedToPart = 1;
  tab->f_ConnectedToConnexion = "tip";
  list.ajouterSection(std::move(main));
  list.ajouterSection(std::move(flap));
  list.ajouterSection(std::move(tab));
  const t_WingSection& m = list.GetSection(0);
  const t_WingSection& f = list.GetSection(1);
  const t_WingSection& t = list.GetSection(2);

  EXPECT_EQ(list.FindSectionRef(f), &m);
  EXPECT_EQ(list.FindSectionRef(m), nullptr);
  EXPECT_EQ(list.FindSectionRootRef(t), &m);
  EXPECT_EQ(list.FindSectionRootRef(m), nullptr);
  EXPECT_EQ(list.FindConnection3DFromRef(m, {1, 1, 1}), (t_vect3{1, 1, 1}));

  t_vect2 offset;
  EXPECT_TRUE(list.sectionsConnected(f, &m, offset));
  // The offset is the connection point on the reference less the offsets of both sections: x =
  // 1.25, y = 0 - 0.25 - 0.
  expectNear(offset, {2 - 0.25f - 0.5f, -0.25f});
  EXPECT_TRUE(list.sectionsConnected(t, &m, offset));
  // Two links add up: tip 1, then aft 2 less the flap's 0.25, less main's 0.5 at the end, giving x
  // = 2.25.
  expectNear(offset, {1 - 0.25f + 2 - 0.5f, -0.25f});
  // Links are followed from the first section toward its references, and the tab is not among
  // those of the flap.
  EXPECT_FALSE(list.sectionsConnected(f, &t, offset));

  // main refers back to the tab: the chain loops and must still end.
  list.GetSection(0).f_ConnectedToPart = 2;
  list.GetSection(0).f_ConnectedToConnexion = "x";
  // The walk goes tab, flap, main and stops before it would return to the tab, so main still
  // counts as the root.
  EXPECT_EQ(list.FindSectionRootRef(t), &m);
  EXPECT_FALSE(list.sectionsConnected(t, nullptr, offset));
}

TEST(WingResample, SquareBecomesSymmetricContour) {
  const t_polygone_2d r = ResampleWingContour(square(), kWingSectionPoints);
  ASSERT_EQ(r.Count(), 72);
  // Points 0 to 35 are the upper half and 36 to 71 the lower one; i and 71 - i pair up, which
  // centres the contour on y = 0.
  for (int i = 0; i < 36; ++i) {
    EXPECT_FLOAT_EQ(r[i].x, r[71 - i].x) << i;
    EXPECT_FLOAT_EQ(r[i].y, -r[71 - i].y) << i;
  }
  // The top edge runs from x = 1 to x = 0 at y = 0.5 above midY; its ends
  // lie on the frame's x extremes, so nothing is inserted.
  expectNear(r[0], {1, 0.5f});
  expectNear(r[35], {0, 0.5f});
  expectNear(r[1], {1, 0.5f});  // the sharp corner (1, 1) kept
  expectNear(r[70], {1, -0.5f});
  for (int i = 2; i < 35; ++i) EXPECT_NEAR(r[i].y, 0.5f, 1e-6f);
}

TEST(WingResample, EndsInsertedOnlyWhenAwayFromTheFrame) {
  // A trapezoid whose top is narrower than its base: the upper arc ends
  // inside the frame, so (MaxX, 0) and (minX, 0) are added.
  const t_polygone_2d trapeze({{0, 0}, {4, 0}, {3, 2}, {1, 2}});
  const t_polygone_2d r = ResampleWingContour(trapeze, kWingSectionPoints);
  ASSERT_EQ(r.Count(), 72);
  expectNear(r[0], {4, 0});
  expectNear(r[35], {0, 0});
  // The inner corners (4, 0) and (3, 2) are sharp: each replaces a point of
  // the half its side of midY builds, shifted like the resampled points.
  auto holds = [&](int from, int to, t_vect2 p) {
    for (int i = from; i <= to; ++i)
      if (r[i] == p) return true;
    return false;
  };
  // Here midY is 1, so corner (4, 0) becomes (4, -1) and (3, 2) becomes (3, 1). The comparison is
  // exact because a sharp corner is kept as it is.
  EXPECT_TRUE(holds(36, 70, {4, -1}));
  EXPECT_TRUE(holds(1, 35, {3, 1}));
  EXPECT_FALSE(holds(1, 35, {4, -1}));
}

TEST(WingPrepare, PlacementOnReferenceParts) {
  t_WingSectionList params;
  params.f_LevelHeights.Ajouter(0);
  auto main = section(0, 0);
  main->f_PolySection = square();
  // The offset is subtracted from the section's points, which makes (1, 0) the pivot of the
  // quarter turn set below.
  main->f_Offset = {1, 0};
  main->f_OrientationAngle = std::numbers::pi_v<float> / 2;
  main->f_inclinaison = 0.1f;
  addConnection(*main, "hinge", {1, 0});  // (0, 0) once moved by the offset
  addConnection(*main, "aft", {0, 0});    // (-1, 0) moved, (0, -1) turned
  auto flap = section(0, 1);
  flap->f_Offset = {0, 0};
  flap->f_ConnectedToPart = 0;
  flap->f_ConnectedToConnexion = "aft";
  flap->f_OrientationAngle = 0.2f;
  flap->f_inclinaison = 0.05f;
  addConnection(*flap, "tip", {-1, 0});
  auto vane = section(0, 2);
  vane->f_ConnectedToPart = 0;
  vane->f_ConnectedToConnexion = "hinge";
  // Mode 1 takes the angle from the direction toward a target connection, here aft on part 0,
  // instead of adding an own angle to the reference's.
  vane->f_OrientationMode = 1;
  vane->f_OrientationPart = 0;
  vane->f_OrientationConnexion = "aft";
  auto ahead = section(0, 3);  // refers to a part not prepared yet
  // Part 3 names itself, so its result cannot exist yet when it is looked up; it ends with angle 0
  // and a reference point at (0, 0).
  ahead->f_ConnectedToPart = 3;
  ahead->f_ConnectedToConnexion = "tip";
  ahead->f_Offset = {1, 1};
  // Pointers are listed because a braced list copies its elements and a unique_ptr cannot be
  // copied.
  for (auto* s : {&main, &flap, &vane, &ahead}) params.ajouterSection(std::move(*s));

  t_WingSectionList placed;
  PrepareWingSections(params, kWingSectionPoints, true, placed);
  ASSERT_EQ(placed.Count(), 4);
  const t_WingSection& m = placed.GetSection(0);
  const t_WingSection& f = placed.GetSection(1);
  const t_WingSection& v = placed.GetSection(2);
  const t_WingSection& a = placed.GetSection(3);
  EXPECT_EQ(m.f_PolySection.Count(), 72);
  EXPECT_EQ(a.f_PolySection.Count(), 0);  // no contour: nothing resampled
  expectNear(m.FindConnection("aft"), {0, -1});
  const float half = std::numbers::pi_v<float> / 2;
  EXPECT_NEAR(f.f_OrientationAngle, half + 0.2f, 1e-6f);
  EXPECT_NEAR(f.f_inclinaison, 0.15f, 1e-6f);
  expectNear(f.f_ConnectedToConnexionCalculated, {0, -1});
  // tip (-1, 0) turned by pi/2 + 0.2 then moved to the main part's aft point
  expectNear(f.FindConnection("tip"), {-std::cos(half + 0.2f), -std::sin(half + 0.2f) - 1});
  // The target (0, -1) seen from the hinge (0, 0): angle from (-1, 0) to (0, -1).
  EXPECT_NEAR(v.f_OrientationAngle, half, 1e-6f);
  expectNear(v.f_OrientationConnexionCalculated, {0, -1});
  EXPECT_FLOAT_EQ(a.f_OrientationAngle, 0);
  expectNear(a.f_ConnectedToConnexionCalculated, {0, 0});

  // Without the flag only the pivots move; part 0 keeps its own angle and the
  // tilts still add up.
  t_WingSectionList flat;
  PrepareWingSections(params, kWingSectionPoints, false, flat);
  expectNear(flat.GetSection(0).FindConnection("aft"), {-1, 0});
  EXPECT_NEAR(flat.GetSection(0).f_OrientationAngle, half, 1e-6f);
  // The flap's own 0.2 is not applied either, and its tip is not moved to the reference's aft
  // point, so it stays at (-1, 0).
  EXPECT_FLOAT_EQ(flat.GetSection(1).f_OrientationAngle, 0);
  EXPECT_NEAR(flat.GetSection(1).f_inclinaison, 0.15f, 1e-6f);
  expectNear(flat.GetSection(1).FindConnection("tip"), {-1, 0});
}

TEST(WingPrepare, TargetStraightBehindGivesZeroAngleAndMissingSectionsAreFilled) {
  t_WingSectionList params;
  params.f_LevelHeights.Ajouter(0);
  params.f_LevelHeights.Ajouter(5);
  auto main = section(0, 0);
  // From a (2, 1) to o (-3, 1) the direction is (-5, 0), the same as the zero direction (-1, 0),
  // so the angle is 0 and not pi.
  addConnection(*main, "a", {2, 1});
  addConnection(*main, "o", {-3, 1});
  auto flap = section(0, 1);
  flap->f_ConnectedToPart = 0;
  flap->f_ConnectedToConnexion = "A";
  flap->f_OrientationMode = 1;
  flap->f_OrientationPart = 0;
  flap->f_OrientationConnexion = "O";
  params.ajouterSection(std::move(main));
  params.ajouterSection(std::move(flap));
  t_WingSectionList placed;
  PrepareWingSections(params, kWingSectionPoints, true, placed);
  ASSERT_EQ(placed.Count(), 4);  // level 1 has no section: empty ones per part
  EXPECT_FLOAT_EQ(placed.GetSection(1).f_OrientationAngle, 0);
  // Sections come out level by level, then part by part, so level 1, part 1 has index 1 * 2 + 1 =
  // 3.
  EXPECT_EQ(placed.FindWingSection(1, 1), &placed.GetSection(3));
  EXPECT_EQ(placed.GetSection(3).f_PolySection.Count(), 0);
}
