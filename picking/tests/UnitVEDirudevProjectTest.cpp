/*
 * The tests put points into a t_outilMesure, call MajOutils and check the results it leaves in the
 * object. Names, units, values and validity flags are parallel lists, so one index addresses the
 * same result in each of them. A tool either compares a measured segment with a reference line or,
 * as a profile, fits a spline through its points and measures depth and angles on its chord.
 * MajOutils also takes the twist reference direction and an offset, which a t_VIZProject supplies
 * to its profiles in UpdateAllTools. Results are stale after a change of points until MajOutils
 * runs again.
 */
#include "picking/study/UnitVEDirudevProject.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The order of the measured points matters: m0 is the one that MajOutils may move onto the
// reference line, m1 is the end that stays.
t_outilMesure outil(t_vect2 r0, t_vect2 r1, t_vect2 m0, t_vect2 m1) {
  t_outilMesure o;
  o.f_PolyRef.Ajouter(r0);
  o.f_PolyRef.Ajouter(r1);
  o.f_PolyMesure.Ajouter(m0);
  o.f_PolyMesure.Ajouter(m1);
  return o;
}

// Type 1 selects the profile calculation. The height is a fraction, so 0.25 is reported as 25 %,
// and the negative default leaves the Height result invalid.
t_outilMesure profil(std::initializer_list<t_vect2> points, float hauteur = -0.5f) {
  t_outilMesure o;
  o.f_typeOutil = 1;
  o.f_hauteur = hauteur;
  for (const t_vect2& p : points) o.f_poly.Ajouter(p);
  return o;
}

// Finds a result by name and reads the value at the same index. An unknown name records a failure
// and returns NaN, which also fails the caller's own comparison; the first match wins.
float valeur(const t_outilMesure& o, const std::string& nom) {
  for (std::size_t i = 0; i < o.f_listeNomValeurs.size(); ++i) {
    if (o.f_listeNomValeurs[i] == nom) return o.f_listeValeurs[static_cast<int>(i)];
  }
  ADD_FAILURE() << "no result " << nom;
  return NAN;
}

void expectPoint(const t_vect2& a, const t_vect2& b) {
  EXPECT_NEAR(a.x, b.x, 1e-3);
  EXPECT_NEAR(a.y, b.y, 1e-3);
}

// Measured against this direction with an offset of 0, the twist of a profile is simply the angle
// of its chord.
const t_vect2 kX = {1, 0};

}  // namespace

// ---------------------------------------------------------------------------
// Measuring tools

TEST(MeasuringTool, ReferenceAlongXMeasuredUpright) {
  t_outilMesure o = outil({0, 0}, {100, 0}, {20, 0}, {20, 50});
  o.MajOutils(kX, 0);
  EXPECT_EQ(o.f_listeNomValeurs, (std::vector<std::string>{"Length", "Pos", "Angle", "AbsLength", "RefLength"}));
  EXPECT_EQ(o.f_listeUnitValeurs, (std::vector<std::string>{"%", "%", "°", "", ""}));
  // The reference is 100 long and the measured segment 50, hence 50 %; it stands at x = 20, hence
  // position 20 %. AbsLength is the length ratio times RefLength, 0.5 * 1.
  EXPECT_NEAR(valeur(o, "Length"), 50, 1e-4);
  EXPECT_NEAR(valeur(o, "Pos"), 20, 1e-4);
  EXPECT_NEAR(valeur(o, "Angle"), 90, 1e-4);
  EXPECT_NEAR(valeur(o, "AbsLength"), 0.5, 1e-6);
  EXPECT_EQ(valeur(o, "RefLength"), 1.0f);
  EXPECT_TRUE(o.f_listeValeursOk.AndValue());

  // One closed sector: I, the 21 arc points from 10 up the measured line to
  // 10 along the reference, I again.
  ASSERT_EQ(o.f_ListPolyCotes.Count(), 1);
  const t_polygone_2d& secteur = o.f_ListPolyCotes.GET_element(0);
  ASSERT_EQ(secteur.Count(), 23);
  expectPoint(secteur[0], {20, 0});
  expectPoint(secteur[1], {20, 10});
  expectPoint(secteur[21], {30, 0});
  expectPoint(secteur[22], {20, 0});
  EXPECT_EQ(o.f_listText, (std::vector<std::string>{"90.0°", "50.00%\r\n@20.00%"}));
  ASSERT_EQ(o.f_listPosText.Count(), 2);
  expectPoint(o.f_listPosText[0], {20 + 10 * std::sqrt(0.5f), 10 * std::sqrt(0.5f)});
  expectPoint(o.f_listDirText[0], {20, 0});
  expectPoint(o.f_listPosText[1], {20, 50});
  expectPoint(o.f_listDirText[1], {20, 0});

  // RefLength scales only the absolute length, 0.5 * 2.5 = 1.25; the percentages do not depend on
  // it.
  o.f_RefLength = 2.5f;
  o.MajOutils(kX, 0);
  EXPECT_NEAR(valeur(o, "AbsLength"), 1.25, 1e-6);
}

TEST(MeasuringTool, BluePointIsProjectedOnTheReferenceLine) {
  t_outilMesure o = outil({0, 0}, {100, 0}, {30, 7}, {40, 20});
  o.MajOutils(kX, 0);
  // MajOutils writes the projected point back into f_PolyMesure, so the original (30, 7) is lost
  // and the second half of the test needs a new tool.
  expectPoint(o.f_PolyMesure[0], {30, 0});
  o.f_bluePtOnRef = false;
  o = outil({0, 0}, {100, 0}, {30, 7}, {40, 20});
  // The assignment replaced the whole object, flag included, and projection is on by default, so
  // it has to be switched off after it.
  o.f_bluePtOnRef = false;
  o.MajOutils(kX, 0);
  expectPoint(o.f_PolyMesure[0], {30, 7});
}

TEST(MeasuringTool, PerpendicularModeBuildsARightAngleMark) {
  t_outilMesure o = outil({0, 0}, {100, 0}, {10, 5}, {40, 30});
  o.f_Perpendicular = true;
  o.f_bluePtOnRef = false;
  o.MajOutils(kX, 0);
  // The measured segment now runs along the reference's normal to its last point.
  expectPoint(o.f_PolyMesure[0], {40, 5});
  expectPoint(o.f_PolyMesure[1], {40, 30});
  // The sign depends on which side the segment lies, so only the size of the angle is checked.
  EXPECT_NEAR(std::fabs(valeur(o, "Angle")), 90, 1e-3);
  ASSERT_EQ(o.f_ListPolyCotes.Count(), 2);
  EXPECT_EQ(o.f_ListPolyCotes.GET_element(0).Count(), 5);  // I, three mark points, I
  // A guide line parallel to the reference through the last point: y = 30, over the reference's
  // full width from 0 to 100.
  const t_polygone_2d& ligne = o.f_ListPolyCotes.GET_element(1);
  ASSERT_EQ(ligne.Count(), 2);
  expectPoint(ligne[0], {0, 30});
  expectPoint(ligne[1], {100, 30});
  EXPECT_EQ(o.f_listText.size(), 1u);  // the length text only

  // Both modes: the foot of the perpendicular from the last point.
  o = outil({0, 0}, {100, 0}, {10, 5}, {40, 30});
  o.f_Perpendicular = true;
  o.MajOutils(kX, 0);
  // With projection on as well, the start drops from y = 5 to the reference itself, and the
  // position becomes 40 / 100.
  expectPoint(o.f_PolyMesure[0], {40, 0});
  EXPECT_NEAR(valeur(o, "Pos"), 40, 1e-4);
}

TEST(MeasuringTool, DegenerateGeometryGivesZerosNeverNaN) {
  struct Cas {
    const char* nom;
    t_outilMesure o;
    bool bleu;
  };
  // Each case takes away something a formula divides by or intersects: the crossing point, the
  // reference length, or the direction of the measured segment.
  Cas cas[] = {
      {"parallel chords", outil({0, 0}, {100, 0}, {0, 10}, {50, 10}), false},
      {"zero reference", outil({5, 5}, {5, 5}, {0, 0}, {3, 9}), true},
      {"zero measure", outil({0, 0}, {10, 0}, {4, 0}, {4, 0}), true},
  };
  // Taken by reference so that the computed results stay in the table for the checks after the
  // loop.
  for (auto& c : cas) {
    c.o.f_bluePtOnRef = c.bleu;
    c.o.MajOutils(kX, 0);
    ASSERT_EQ(c.o.f_listeValeurs.Count(), 5) << c.nom;
    for (float v : c.o.f_listeValeurs) EXPECT_TRUE(std::isfinite(v)) << c.nom;
    // Degenerate results still count as valid: the zeros are reported as values, not hidden.
    EXPECT_TRUE(c.o.f_listeValeursOk.AndValue()) << c.nom;
  }
  // Parallel chords have no angle, but the measured length and position are
  // still those of the points.
  EXPECT_EQ(valeur(cas[0].o, "Angle"), 0);
  EXPECT_NEAR(valeur(cas[0].o, "Length"), 50, 1e-4);
  // The position belongs to the last measured point at x = 50; the first one, at x = 0, would give
  // 0.
  EXPECT_NEAR(valeur(cas[0].o, "Pos"), 50, 1e-4);
  // Without a crossing point there is no sector to draw, and the angle text is left out with it.
  EXPECT_EQ(cas[0].o.f_ListPolyCotes.Count(), 0);
  EXPECT_EQ(cas[0].o.f_listText, std::vector<std::string>{"50.00%\r\n@50.00%"});

  // A reference that comes back to its start: a length but no chord.
  t_outilMesure boucle;
  for (t_vect2 p : {t_vect2{0, 0}, t_vect2{10, 0}, t_vect2{0, 0}}) boucle.f_PolyRef.Ajouter(p);
  boucle.f_PolyMesure.Ajouter({1, 1});
  boucle.f_PolyMesure.Ajouter({3, 1});
  boucle.f_bluePtOnRef = false;
  boucle.MajOutils(kX, 0);
  // The reference length is taken along the path, 10 + 10 = 20, so a segment of 2 is 10 %. The
  // position needs a chord to project on and falls back to 0.
  EXPECT_EQ(valeur(boucle, "Pos"), 0);
  EXPECT_NEAR(valeur(boucle, "Length"), 10, 1e-4);
}

TEST(MeasuringTool, ExportNamesStayWithTheirPosition) {
  t_outilMesure o = outil({0, 0}, {100, 0}, {20, 0}, {20, 50});
  o.MajOutils(kX, 0);
  // Index 2 is the slot of "Angle". The export name is input rather than a result, so recomputing
  // the values must not clear it.
  o.f_listeNomExport[2] = "angle_gv";
  o.f_PolyMesure.SET_element(1, {50, 50});
  o.MajOutils(kX, 0);
  EXPECT_EQ(o.f_listeNomExport, (std::vector<std::string>{"", "", "angle_gv", "", ""}));
}

// ---------------------------------------------------------------------------
// Profiles

TEST(Profile, TooFewPointsGiveEightInvalidResults) {
  // The second profile has a valid height of 0.3, but with a single point even that result must
  // stay invalid.
  for (auto& o : {profil({}), profil({{3, 4}}, 0.3f)}) {
    t_outilMesure p = o;
    p.MajOutils(kX, 0);
    EXPECT_EQ(p.f_listeNomValeurs, (std::vector<std::string>{"Camber", "Draft", "Height", "Twist", "Front", "Back",
                                                              "Entry", "Exit"}));
    EXPECT_EQ(p.f_listeUnitValeurs, (std::vector<std::string>{"%", "%", "%", "°", "%", "%", "°", "°"}));
    // OrValue is false only if no flag at all is set, which is stricter than AndValue being false.
    EXPECT_FALSE(p.f_listeValeursOk.OrValue());
    EXPECT_EQ(p.f_polySpline.Count(), 0);
  }
}

TEST(Profile, HeightIsValidOnlyWhenSet) {
  t_outilMesure p = profil({{0, 0}, {50, 5}, {100, 0}}, -0.5f);
  p.MajOutils(kX, 0);
  EXPECT_FALSE(p.f_listeValeursOk[2]);
  EXPECT_TRUE(p.f_listeValeursOk[0]);
  // Zero is a real height, so the test for "set" must not treat it as missing.
  p.f_hauteur = 0;
  p.MajOutils(kX, 0);
  EXPECT_TRUE(p.f_listeValeursOk[2]);
  EXPECT_EQ(valeur(p, "Height"), 0);
  // The drawn curve has 50 samples however few points were picked, here three.
  EXPECT_EQ(p.f_polySpline.Count(), 50);
}

namespace {

// A symmetric profile of depth 10 % at mid-chord, turned by `degres` about
// its first point.
t_outilMesure profilArc(float degres, float hauteur) {
  // Turning changes neither lengths nor depths, so the expected percentages hold for every angle
  // and only the twist follows `degres`. The points lie on a parabola: at a quarter chord the
  // depth is 10 * (1 - 0.25) = 7.5.
  const float a = degres * 3.14159265f / 180.0f;
  t_outilMesure o = profil({}, hauteur);
  for (t_vect2 p : {t_vect2{0, 0}, t_vect2{25, 7.5f}, t_vect2{50, 10}, t_vect2{75, 7.5f}, t_vect2{100, 0}}) {
    o.f_poly.Ajouter({p.x * std::cos(a) - p.y * std::sin(a), p.x * std::sin(a) + p.y * std::cos(a)});
  }
  return o;
}

}  // namespace

TEST(Profile, SplineMeasuresInPercentAndTwistOnTheChord) {
  t_outilMesure p = profilArc(30, 0.25f);
  p.MajOutils(kX, 2.0f);
  EXPECT_TRUE(p.f_listeValeursOk.AndValue());
  EXPECT_NEAR(valeur(p, "Camber"), 10, 0.2);
  EXPECT_NEAR(valeur(p, "Draft"), 50, 1);
  EXPECT_NEAR(valeur(p, "Height"), 25, 1e-4);
  // The chord's 30 degrees against the x axis plus the offset of 2.
  EXPECT_NEAR(valeur(p, "Twist"), 32, 1e-3);
  // The profile is symmetric about mid-chord, so front and back must agree, for the angles here
  // and for the depths below.
  EXPECT_NEAR(valeur(p, "Entry"), valeur(p, "Exit"), 0.1);
  // A loose lower bound: the parabola through these points leaves the chord with slope 0.4, about
  // 22 degrees, and the spline need not match it exactly.
  EXPECT_GT(valeur(p, "Entry"), 10);
  EXPECT_NEAR(valeur(p, "Front"), valeur(p, "Back"), 1);
  EXPECT_GT(valeur(p, "Front"), 50);  // depth at a quarter chord in percent of the camber
  EXPECT_LT(valeur(p, "Front"), 100);

  ASSERT_EQ(p.f_polySpline.Count(), 50);
  // The samples must include both ends of the profile, since the chord runs between the first and
  // last picked points.
  expectPoint(p.f_polySpline[0], p.f_poly[0]);
  expectPoint(p.f_polySpline[49], p.f_poly[4]);
  EXPECT_TRUE(p.f_spline.EstOk());

  // The twist reference direction turns with the sail: the profile's own
  // chord then has the reference's twist value.
  p.MajOutils(creerVect2(std::cos(0.5235988f), std::sin(0.5235988f)), 2.0f);
  EXPECT_NEAR(valeur(p, "Twist"), 2, 1e-3);
}

TEST(Profile, AKeptFitFollowsEveryChangeOfThePoints) {
  // Each state of the points against a profile that never saw another.
  const auto fraiche = [](const t_outilMesure& p_de) {
    t_outilMesure f = profil({}, p_de.f_hauteur);
    f.f_poly = p_de.f_poly;
    f.MajOutils(kX, 0);
    return f;
  };
  // Values are compared exactly, because equal points must go through equal arithmetic. A failed
  // ASSERT leaves only this lambda; the calling test goes on.
  const auto memes = [](const t_outilMesure& a, const t_outilMesure& b) {
    ASSERT_EQ(a.f_listeValeurs.Count(), b.f_listeValeurs.Count());
    for (int i = 0; i < a.f_listeValeurs.Count(); ++i) {
      EXPECT_EQ(a.f_listeValeurs[i], b.f_listeValeurs[i]) << a.f_listeNomValeurs[static_cast<std::size_t>(i)];
      EXPECT_EQ(a.f_listeValeursOk[i], b.f_listeValeursOk[i]);
    }
    ASSERT_EQ(a.f_polySpline.Count(), b.f_polySpline.Count());
    for (int i = 0; i < a.f_polySpline.Count(); ++i) expectPoint(a.f_polySpline[i], b.f_polySpline[i]);
  };
  t_outilMesure p = profilArc(10, 0.5f);
  p.MajOutils(kX, 0);
  // The snapshot is taken before the repeated call, which has unchanged points and must reproduce
  // every value.
  const t_outilMesure premier = p;
  p.MajOutils(kX, 0);
  memes(p, premier);

  // The number of points stays the same, so a fit kept merely by count would go unnoticed here.
  // Raising the middle by 5 on a chord of 100 adds nearly 5 to the camber.
  p.f_poly.SET_element(2, creerVect2(p.f_poly[2].x, p.f_poly[2].y + 5));  // deeper
  p.MajOutils(kX, 0);
  EXPECT_GT(valeur(p, "Camber"), valeur(premier, "Camber") + 1);
  memes(p, fraiche(p));

  // The new last point also moves the end of the chord, so every percentage changes its base.
  p.f_poly.Ajouter(creerVect2(120, -3));  // one more point
  p.MajOutils(kX, 0);
  memes(p, fraiche(p));

  // The fit now held belongs to six points; returning to the first five must not reuse it.
  p.f_poly = premier.f_poly;  // back as it was
  p.MajOutils(kX, 0);
  memes(p, premier);

  // A copy keeps its fit with its points; changing the copy leaves the
  // original's results alone.
  t_outilMesure copie = p;
  copie.f_poly.SET_element(1, creerVect2(0, 40));
  copie.MajOutils(kX, 0);
  memes(copie, fraiche(copie));
  p.MajOutils(kX, 0);
  memes(p, premier);

  // No points, then the same points again: fitted anew.
  p.f_poly.vider();
  p.MajOutils(kX, 0);
  EXPECT_EQ(p.f_polySpline.Count(), 0);
  p.f_poly = premier.f_poly;
  p.MajOutils(kX, 0);
  memes(p, premier);
}

TEST(Profile, UnmeasurableSplineListsNothing) {
  // There are enough points for a fit, but the first and last coincide, so the chord has length 0
  // and cannot serve as the base of a percentage. All eight results stay listed, finite and
  // invalid, even the given height.
  t_outilMesure p = profil({{0, 0}, {50, 10}, {0, 0}}, 0.5f);
  p.MajOutils(kX, 0);
  ASSERT_EQ(p.f_listeValeurs.Count(), 8);
  EXPECT_FALSE(p.f_listeValeursOk.OrValue());
  for (float v : p.f_listeValeurs) EXPECT_TRUE(std::isfinite(v));
}

TEST(Profile, FewerPointsClearTheOldSpline) {
  t_outilMesure p = profilArc(0, 0.5f);
  p.MajOutils(kX, 0);
  // The earlier call left a fitted spline; going down to one point must drop both the samples and
  // the fit, or an outdated curve would remain.
  p.f_poly.vider();
  p.f_poly.Ajouter({1, 1});
  p.MajOutils(kX, 0);
  EXPECT_EQ(p.f_polySpline.Count(), 0);
  EXPECT_FALSE(p.f_spline.EstOk());
}

// ---------------------------------------------------------------------------
// Names, lists and the study

TEST(ToolNames, DefaultsAndGivenNames) {
  t_outilMesure o;
  // The index counts from 0 and the name from 1, so 2 becomes "tool_3".
  EXPECT_EQ(o.GetNomOutil(false, 2), "tool_3");
  EXPECT_EQ(o.GetNomOutil(true, 0), "stripe_1");
  o.f_hauteur = 0.333f;
  EXPECT_EQ(o.GetNomOutil(true, 0), "stripe_33.3%");
  o.f_hauteur = 0.25f;
  EXPECT_EQ(o.GetNomOutil(true, 4), "stripe_25.0%");
  o.f_hauteur = -0.4f;
  // A negative height still appears in the name, whereas the untouched default gave the running
  // number above.
  EXPECT_EQ(o.GetNomOutil(true, 4), "stripe_-40.0%");
  o.f_NomOutil = "Bordure";
  // A given name wins over both the height and the index.
  EXPECT_EQ(o.GetNomOutil(true, 0), "Bordure");
}

TEST(ToolList, OwnsItsItemsAndIgnoresIndicesOutside) {
  t_outilMesureList l;
  l.ajouter(std::make_unique<t_outilMesure>());
  auto second = std::make_unique<t_outilMesure>();
  second->f_NomOutil = "b";
  l.ajouter(std::move(second));
  EXPECT_EQ(l.GetOutil(2), nullptr);
  EXPECT_EQ(l.GetOutil(-1), nullptr);
  // Removing outside the range is ignored, so the count below is still 2.
  l.supprimer(5);
  l.supprimer(-1);
  EXPECT_EQ(l.Count(), 2);
  // The copy has its own items: after the removal below, l holds one tool and copie still two.
  t_outilMesureList copie = l;
  l.supprimer(0);
  // Later items move down, so an index kept across a removal then means another tool.
  EXPECT_EQ(l.GetOutil(0)->f_NomOutil, "b");
  EXPECT_EQ(copie.Count(), 2);
  EXPECT_FALSE(l.IsSimilar(copie));
  EXPECT_THROW(l.ajouter(nullptr), std::invalid_argument);
}

TEST(ToolSimilarity, ToleranceAndCompareFields) {
  t_outilMesure a = outil({0, 0}, {100, 0}, {20, 0}, {20, 50});
  a.MajOutils(kX, 0);
  t_outilMesure b = a;
  // Points may differ slightly: 0.0005 still counts as equal, 0.01 does not.
  b.f_PolyRef.SET_element(1, {100.0005f, 0});
  EXPECT_TRUE(a.IsSimilar(b));
  b.f_PolyRef.SET_element(1, {100.01f, 0});
  EXPECT_FALSE(a.IsSimilar(b));
  // Starting again from a before each change means that one field alone decides each result.
  b = a;
  b.f_listeNomExport[0] = "x";
  EXPECT_FALSE(a.IsSimilar(b));
  b = a;
  b.f_Perpendicular = true;
  EXPECT_FALSE(a.IsSimilar(b));
}

TEST(Study, EmptyingKeepsTheLockAndCommentsDoNotCount) {
  t_VIZProject p;
  p.f_Locked = true;
  p.f_Comments = {"c"};
  EXPECT_TRUE(p.IsEmpty());
  p.f_liste_profil.ajouter(std::make_unique<t_outilMesure>(profil({{0, 0}})));
  p.f_LayerBitmapList.ajouter(std::make_unique<t_LayerBitmap>(false));
  // Every field gets a value other than its empty one, so that a reset forgotten in vider shows up
  // below. For the tag, the orientation and the index that value is -1, because 0 is a usable
  // index.
  p.f_PrivacyTag = 3;
  p.f_BackgroundImageOrientation = 6;
  p.f_indexProfileTwistRef = 0;
  p.f_twistRef = 4;
  EXPECT_FALSE(p.IsEmpty());
  p.vider();
  EXPECT_TRUE(p.IsEmpty());
  EXPECT_TRUE(p.f_Locked);
  EXPECT_TRUE(p.f_Comments.empty());
  EXPECT_EQ(p.f_PrivacyTag, -1);
  EXPECT_EQ(p.f_BackgroundImageOrientation, -1);
  EXPECT_EQ(p.f_indexProfileTwistRef, -1);
  EXPECT_EQ(p.f_twistRef, 0);
}

TEST(Study, TwistReferenceDirectionFromThePickedPoints) {
  t_VIZProject p;
  EXPECT_EQ(p.GetTwistReferenceDirection(), kX);
  p.f_liste_profil.ajouter(std::make_unique<t_outilMesure>(profil({{1, 1}})));
  p.f_liste_profil.ajouter(std::make_unique<t_outilMesure>(profil({{1, 1}, {5, 9}, {11, 4}})));
  p.f_indexProfileTwistRef = 0;
  // A profile with one point has no chord, so the x axis is used as with no reference chosen.
  EXPECT_EQ(p.GetTwistReferenceDirection(), kX);
  p.f_indexProfileTwistRef = 1;
  // The difference of last and first point, (11 - 1, 4 - 1), not scaled to length 1; the middle
  // point plays no part.
  EXPECT_EQ(p.GetTwistReferenceDirection(), creerVect2(10, 3));
  // An index just past the end of the list falls back to the x axis too.
  p.f_indexProfileTwistRef = 2;
  EXPECT_EQ(p.GetTwistReferenceDirection(), kX);
}

TEST(Study, UpdateAllToolsUsesTheTwistReference) {
  t_VIZProject p;
  p.f_liste_outils.ajouter(std::make_unique<t_outilMesure>(outil({0, 0}, {100, 0}, {20, 0}, {20, 50})));
  p.f_liste_profil.ajouter(std::make_unique<t_outilMesure>(profilArc(10, 0.25f)));
  p.f_liste_profil.ajouter(std::make_unique<t_outilMesure>(profilArc(4, 0.75f)));
  p.f_indexProfileTwistRef = 1;
  p.f_twistRef = 3;
  p.UpdateAllTools();
  EXPECT_NEAR(valeur(*p.f_liste_outils.GetOutil(0), "Length"), 50, 1e-4);
  // The chord at 10 degrees against the reference at 4, plus the offset: 10 - 4 + 3 = 9. The
  // reference profile itself gets 4 - 4 + 3 = 3.
  EXPECT_NEAR(valeur(*p.f_liste_profil.GetOutil(0), "Twist"), 9, 1e-3);
  EXPECT_NEAR(valeur(*p.f_liste_profil.GetOutil(1), "Twist"), 3, 1e-3);
}

TEST(Study, SimilarityComparesEveryStoredField) {
  t_VIZProject a;
  a.f_liste_outils.ajouter(std::make_unique<t_outilMesure>(outil({0, 0}, {1, 0}, {0, 0}, {0, 1})));
  auto layer = std::make_unique<t_LayerBitmap>(false);
  layer->f_Bitmap32 = TBitmap32(1, 1);
  a.f_LayerBitmapList.ajouter(std::move(layer));
  // Applies one change to a copy and compares it with the untouched a, so the cases do not depend
  // on each other or on their order.
  const auto change = [&](auto modifier) {
    t_VIZProject b = a;
    modifier(b);
    return a.IsSimilar(b);
  };
  EXPECT_TRUE(change([](t_VIZProject&) {}));
  // The fixed flag of a layer is left out of the comparison.
  EXPECT_TRUE(change([](t_VIZProject& b) { b.f_LayerBitmapList.GetLayer(0)->f_Fixed = true; }));
  EXPECT_FALSE(change([](t_VIZProject& b) { b.f_LayerBitmapList.GetLayer(0)->f_MasterAlpha = 3; }));
  // Once its bitmap is gone the layer no longer counts: the alpha change that made the studies
  // differ above passes here.
  EXPECT_TRUE(change([](t_VIZProject& b) {
    b.f_LayerBitmapList.GetLayer(0)->f_Bitmap32.reset();
    b.f_LayerBitmapList.GetLayer(0)->f_MasterAlpha = 3;
  }));
  // Angles are compared without the tolerance used for points, so even 0.00001 is a difference;
  // the same holds for the twist offset below.
  EXPECT_FALSE(change([](t_VIZProject& b) { b.f_LayerBitmapList.GetLayer(0)->f_angle = 1e-5f; }));
  EXPECT_FALSE(change([](t_VIZProject& b) { b.f_Locked = true; }));
  EXPECT_FALSE(change([](t_VIZProject& b) { b.f_GlobalParametersValues = {"v"}; }));
  EXPECT_FALSE(change([](t_VIZProject& b) { b.f_PrivacyTag = 0; }));
  EXPECT_FALSE(change([](t_VIZProject& b) { b.f_BackgroundImageOrientation = 1; }));
  EXPECT_FALSE(change([](t_VIZProject& b) { b.f_twistRef = 1e-5f; }));
  EXPECT_FALSE(change([](t_VIZProject& b) { b.f_liste_outils.vider(); }));
}
