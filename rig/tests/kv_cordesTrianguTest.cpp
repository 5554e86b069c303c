/*
 * Checks the triangulation that solves a sail's triangle from its three edge lengths, first in its
 * own plane and then placed on a support. The flat tests build an object with cordes(), write
 * further fields through record(), call invalider() and compare corners, peak and anchors with
 * geometry worked out by hand. Others cover rejected lengths, access by name and index, the
 * inverse computation in Adapte and the text block written and read back. The last group reads a
 * sail and its support into a scene through the SurSupport fixture, so lire() must run before
 * voile or support is used.
 */
#include "rig/triangulation/kv_cordesTriangu.h"

#include "geometry/matrices/Transform44.h"
#include "geometry/vectors/PlacementCoin.h"
#include "geometry/vectors/VectorMath.h"
#include "platform/system/Dialogs.h"
#include "rig/reader/kv_compilDES.h"
#include "rig/tests/MesuresTestSupport.h"
#include "scene/objects/Unit_SupportTriangu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

using namespace mesures_test;

namespace kv_cordestriangutest_ns {

// Arguments are luff, leech and foot, in that order; the other fields keep the record's defaults.
// The record is moved into the triangulation, so tests change it afterwards through record(). No
// scene is attached.
std::unique_ptr<t_tri_Cordes> cordes(float Gu, float Ch, float Bo) {
  auto p = std::make_unique<t_ptri_cordes>();
  p->f_Gu = Gu;
  p->f_Ch = Ch;
  p->f_Bo = Bo;
  return std::make_unique<t_tri_Cordes>(std::move(p));
}

// Local results lie in the plane z = 0, so z is checked with the same tolerance as x and y.
void attendPoint(const t_vect3& p, float x, float y, float tol = 1e-4f) {
  EXPECT_NEAR(p.x, x, tol);
  EXPECT_NEAR(p.y, y, tol);
  EXPECT_NEAR(p.z, 0.0f, tol);
}

using ChordGeometry = AvecDialogues;

TEST_F(ChordGeometry, FlatTriangleFromTheEdgeLengths) {
  {
    // Defaults: the anchors on the corners, the head above the foot.
    t_tri_Cordes t(std::make_unique<t_ptri_cordes>());
    EXPECT_EQ(t.identificateur(), "NewChordGeometry");
    const t_triangle tri = t.get_Triangle();
    // The tack is the origin and the foot runs along negative x, so the default foot of 3.4 puts
    // the clew at (-3.4, 0).
    attendPoint(tri.amure, 0, 0);
    attendPoint(tri.ecoute, -3.4f, 0);
    EXPECT_NEAR(distance3d(tri.amure, tri.drisse), 10.0f, 1e-4f);
    EXPECT_NEAR(distance3d(tri.ecoute, tri.drisse), 9.5f, 1e-4f);
    EXPECT_GT(tri.drisse.y, 0.0f);
    // Compared without tolerance: with zero margins an anchor must hold exactly the same
    // coordinates as its corner.
    EXPECT_EQ(t.get_AncrageAmure(), tri.amure);
    EXPECT_EQ(t.get_AncrageDrisse(), tri.drisse);
    EXPECT_EQ(t.get_AncrageEcoute(), tri.ecoute);
    // The peak is the head length across the luff, on the clew's side.
    EXPECT_NEAR(distance3d(tri.corne, tri.drisse), 0.01f, 1e-5f);
    EXPECT_LT(tri.corne.x, tri.drisse.x);
    EXPECT_EQ(t.genre(), "GEOCHORD");
    EXPECT_EQ(t.NomTypeTriangulation(), "Chord geometry");
  }
  struct Cas {
    float Gu, Ch, Bo;
    float headX;  // expected head abscissa
  };
  // A right angle at the tack puts the head on the y axis; a leech longer
  // than the hypotenuse puts it on the side away from the clew.
  for (const Cas& c : {Cas{4, 5, 3, 0}, Cas{10, 12, 3, 35.0f / 6.0f}}) {
    auto t = cordes(c.Gu, c.Ch, c.Bo);
    const t_triangle tri = t->get_Triangle();
    // With the tack at 0 and the clew at (-Bo, 0), subtracting the two circle equations gives x =
    // (Ch^2 - Gu^2 - Bo^2) / (2 Bo). For 10, 12, 3 that is (144 - 100 - 9) / 6 = 35/6, and for 4,
    // 5, 3 it is 0.
    EXPECT_NEAR(tri.drisse.x, c.headX, 1e-3f) << c.Ch;
    EXPECT_NEAR(distance3d(tri.amure, tri.drisse), c.Gu, 1e-3f);
    EXPECT_NEAR(distance3d(tri.ecoute, tri.drisse), c.Ch, 1e-3f);
  }
  // Solvable lengths must raise no message; the fixture records the calls.
  EXPECT_TRUE(dialogues.calls().empty());
}

TEST_F(ChordGeometry, MarginsMoveTheCornersOffTheAnchors) {
  // A tack margin m moves every corner by m up the luff; the tack anchor
  // stays at the origin.
  auto sans = cordes(10, 9.5f, 3.4f);
  auto avec = cordes(10, 9.5f, 3.4f);
  avec->record().f_marge_Amure = 0.5f;
  // A write through record() goes straight to the field, so the geometry has to be marked stale by
  // hand before the next getter.
  avec->invalider();
  const t_triangle a = sans->get_Triangle();
  const t_triangle b = avec->get_Triangle();
  attendPoint(avec->get_AncrageAmure(), 0, 0);
  // The tack anchor lies on the luff line, m below the tack; the sail's
  // triangle keeps its shape.
  t_vect3 u = difference3d(b.amure, b.drisse);
  normerVect3(u);
  EXPECT_NEAR(distance3d(b.amure, multScalaire3d(u, 0.5f)), 0.0f, 1e-4f);
  // Pointers to members let one comparison serve luff, leech and foot.
  for (auto [p, q] : {std::pair{&t_triangle::amure, &t_triangle::drisse}, std::pair{&t_triangle::drisse, &t_triangle::ecoute},
                      std::pair{&t_triangle::ecoute, &t_triangle::amure}}) {
    EXPECT_NEAR(distance3d(b.*p, b.*q), distance3d(a.*p, a.*q), 1e-4f);
  }
  // The clew anchor (on the clew here) is back on the negative x axis.
  EXPECT_NEAR(b.ecoute.y, 0.0f, 1e-5f);
  // A height of 0 needs a turn about the tack anchor: sliding 0.5 up the luff alone would leave
  // the clew about 0.47 above the axis.
  EXPECT_LT(b.ecoute.x, 0.0f);

  // Halyard and clew margins: anchors beyond the head and towards the
  // sheet aim.
  auto m = cordes(10, 9.5f, 3.4f);
  m->record().f_marge_Drisse = 0.3f;
  m->record().f_marge_Ecoute = 0.2f;
  m->record().f_dirEcoute = 0.5f;
  m->invalider();
  const t_triangle c = m->get_Triangle();
  EXPECT_NEAR(distance3d(c.drisse, m->get_AncrageDrisse()), 0.3f, 1e-4f);
  // 10 + 0.3 is reached only if tack, head and halyard anchor are in line, so this also proves
  // that the margin extends the luff.
  EXPECT_NEAR(distance3d(c.amure, m->get_AncrageDrisse()), 10.3f, 1e-4f);
  EXPECT_NEAR(distance3d(c.ecoute, m->get_AncrageEcoute()), 0.2f, 1e-4f);
  // Once there is a clew margin, the condition of lying on the negative x axis applies to the
  // anchor.
  EXPECT_NEAR(m->get_AncrageEcoute().y, 0.0f, 1e-5f);
  EXPECT_LT(m->get_AncrageEcoute().x, 0.0f);
}

TEST_F(ChordGeometry, OlderHeadConventionIsConvertedOnce) {
  auto t = cordes(10, 9.5f, 3.4f);
  t_ptri_cordes& r = t->record();
  r.f_longueur_corne = 1.0f;
  r.f_angle_corne = 10 * kDeg;
  r.f_twist_corne = 5 * kDeg;
  // Mode 0 marks angles given in the older convention. The first computation has to convert them
  // and set the mode to 1, which keeps later computations from converting again.
  r.f_ModeCalculCorne = 0;
  t->invalider();
  const t_triangle premier = t->get_Triangle();
  EXPECT_EQ(r.f_ModeCalculCorne, 1);
  // The peak stands where the older convention put it.
  const t_vect3 attendu =
      DecalerPointCoin(premier.amure, premier.drisse, premier.ecoute, 1.0f, 10 * kDeg, 5 * kDeg, 0);
  EXPECT_NEAR(distance3d(premier.corne, attendu), 0.0f, 1e-4f);
  // Read after the first computation, so this is the converted angle; a second conversion would
  // alter it and move the peak.
  const float angle = r.f_angle_corne;
  t->invalider();
  const t_triangle second = t->get_Triangle();
  EXPECT_NEAR(distance3d(second.corne, premier.corne), 0.0f, 1e-5f);
  EXPECT_FLOAT_EQ(r.f_angle_corne, angle);
}

TEST_F(ChordGeometry, LengthsThatCloseNoTriangleKeepTheFormerOne) {
  auto t = cordes(10, 9.5f, 3.4f);
  const t_triangle avant = t->get_Triangle();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Cas {
    float Gu, Ch, Bo;
  };
  // In turn: 2 + 3 is shorter than 10, the foot has no length, the luff is NaN, the foot is
  // infinite.
  for (const Cas& c : {Cas{10, 2, 3}, Cas{10, 9.5f, 0}, Cas{nan, 9.5f, 3.4f}, Cas{10, 9.5f, INFINITY}}) {
    t->SetParams(c.Gu, c.Ch, c.Bo, 0.01f, 0, 0, 0);
    EXPECT_EQ(t->get_Triangle(), avant) << c.Gu << " " << c.Ch << " " << c.Bo;
  }
  // One message per rejected set, in the order of the cases, so entry 0 belongs to 10, 2, 3. Its
  // Hl of 0.01 is the fourth argument of SetParams.
  ASSERT_EQ(dialogues.calls().size(), 4u);
  EXPECT_EQ(dialogues.calls()[0].text,
            "Chord geometry calculation error; invalid input.\r\n(Lu=10.00000, Le=2.00000, F=3.00000)\r\n"
            "(Tm=0.00000, Hm=0.00000, Cm=0.00000, Cd=0.00000)\r\n(Ha=0.00000, Hl=0.01000, Ht=0.00000)");
  // A margin that is not finite: the corners reach no NaN either.
  t->SetParams(10, 9.5f, 3.4f, 0.01f, 0, 0, 0);
  t->record().f_marge_Ecoute = nan;
  t->invalider();
  EXPECT_EQ(t->get_Triangle(), avant);
  EXPECT_EQ(dialogues.calls().size(), 5u);
}

TEST_F(ChordGeometry, NamedAndIndexedParameters) {
  auto t = cordes(10, 9.5f, 3.4f);
  EXPECT_FLOAT_EQ(t->valeurParam("GU"), 10.0f);
  // Names are case-sensitive. An unknown name reads as 0, and in modifParam it changes nothing, so
  // f_Bo stays at 4.
  EXPECT_FLOAT_EQ(t->valeurParam("gu"), 0.0f);
  t->modifParam("BO", 4.0f);
  t->modifParam("bo", 9.0f);
  EXPECT_FLOAT_EQ(t->record().f_Bo, 4.0f);
  // Indices start at 1 and store the number as given, with no conversion from degrees. After i = 1
  // the lengths are 1, 9.5 and 4, which close no triangle, so just the stored values are compared
  // here.
  for (int i = 1; i <= 7; ++i) t->SetParamIndice(i, static_cast<float>(i));
  EXPECT_FLOAT_EQ(t->CordeGu(), 1.0f);
  EXPECT_FLOAT_EQ(t->Twist_corne(), 6.0f);
  EXPECT_FLOAT_EQ(t->Incidence(), 7.0f);
  EXPECT_FLOAT_EQ(t->GetParamIndice(8), 0.0f);
  // The Update methods take degrees while the record holds radians: 90 becomes pi / 2.
  t->UpdateAngleTetiere(90);
  EXPECT_NEAR(t->record().f_twist_corne, std::numbers::pi_v<float> / 2, 1e-6f);
  t->UpdateAngleBordure(30);
  EXPECT_NEAR(t->angleBo(), 30 * kDeg, 1e-6f);

  std::vector<std::string> refs;
  std::vector<std::string> internes;
  t->GetRefElementDependants(refs, false);
  t->GetRefInterneElementDependants(internes, false);
  // The reference slot is reported even while its name is empty, which keeps indices stable for
  // renaming.
  EXPECT_EQ(refs, std::vector<std::string>{""});
  EXPECT_EQ(internes, std::vector<std::string>{""});
  t->SetNomRefElementDependant(0, "MAST");
  // There is a single slot, so index 1 must be ignored.
  t->SetNomRefElementDependant(1, "OTHER");
  refs.clear();
  t->GetRefElementDependants(refs, false);
  EXPECT_EQ(refs, std::vector<std::string>{"MAST"});
}

TEST_F(ChordGeometry, AdapteGivesBackTheMeasures) {
  auto t = cordes(11, 10, 4);
  t->record().f_longueur_corne = 0.8f;
  t->record().f_angle_corne = 12 * kDeg;
  t->record().f_twist_corne = -7 * kDeg;
  t->record().f_incidence = 5 * kDeg;
  t->invalider();
  const t_triangle tri = t->get_Triangle();
  // Starting from lengths unlike the source means the matches below have to come from Adapte.
  auto u = cordes(1, 1, 1);
  u->Adapte(tri);
  EXPECT_NEAR(u->CordeGu(), 11.0f, 1e-4f);
  EXPECT_NEAR(u->CordeCh(), 10.0f, 1e-4f);
  EXPECT_NEAR(u->CordeBo(), 4.0f, 1e-4f);
  EXPECT_NEAR(u->Longueur_corne(), 0.8f, 1e-4f);
  EXPECT_NEAR(u->Angle_corne(), 12 * kDeg, 1e-3f);
  EXPECT_NEAR(u->Twist_corne(), -7 * kDeg, 1e-3f);
  // The foot angle is not recovered from the triangle: the source had 5 degrees, yet u keeps its
  // own 0.
  EXPECT_FLOAT_EQ(u->Incidence(), 0.0f);
  EXPECT_NEAR(distance3d(u->get_Corne(), tri.corne), 0.0f, 1e-3f);
}

TEST_F(ChordGeometry, DescriptionBlockReadsBackAndWritesTheSameLines) {
  auto t = cordes(10.5f, 9.25f, 3.5f);
  t_ptri_cordes& r = t->record();
  r.nom = "MAIN";
  r.f_longueur_corne = 0.5f;
  r.f_angle_corne = 20 * kDeg;
  r.f_twist_corne = -3 * kDeg;
  r.f_incidence = 4 * kDeg;
  r.f_RefSupport = "SUPPORT";
  r.f_RefTypeVoile = "MAINSAIL";
  r.f_marge_Amure = 0.25f;
  r.f_marge_Drisse = 0.5f;
  r.f_marge_Ecoute = 0.125f;
  r.f_dirEcoute = 0.375f;
  r.f_twistEcoute = 2 * kDeg;
  r.Symetrique = true;
  std::vector<std::string> premier;
  t->Ecrire_DansStringList(premier, "");
  // Guards the size() - 2 index below, which picks the line just before the closing one.
  ASSERT_GE(premier.size(), 3u);
  EXPECT_EQ(premier.front(), "[GEOCHORD");
  // Angles are written in degrees and the symmetry flag as 1. The chosen lengths and margins are
  // exact in binary, so no rounding digits appear in the text.
  EXPECT_EQ(premier[premier.size() - 2],
            "description=(10.5,9.25,3.5,0.5,20,-3,4,SUPPORT,MAINSAIL,0.25,0.5,0.125,0.375,2,1)");

  t_elt3d_complexe scene;
  t_cibleLectureDES cible;
  cible.scene = &scene;
  ASSERT_TRUE(CompilerDescriptionDES("", &premier, cible));
  ASSERT_EQ(scene.elements().Count(), 1);
  auto* lu = dynamic_cast<t_tri_Cordes*>(scene.elements().lire_element(0));
  ASSERT_NE(lu, nullptr);
  EXPECT_EQ(lu->genre(), "GEOCHORD");
  EXPECT_EQ(lu->record().f_RefSupport, "SUPPORT");
  EXPECT_NEAR(lu->record().f_angle_corne, 20 * kDeg, 1e-6f);
  std::vector<std::string> second;
  lu->Ecrire_DansStringList(second, "");
  // Writing, reading and writing again must give identical text, although the angles pass through
  // radians in between.
  EXPECT_EQ(second, premier);
  // A copy writes the same block.
  std::vector<std::string> copie;
  lu->get_copy()->Ecrire_DansStringList(copie, "");
  EXPECT_EQ(copie, premier);
}

struct SurSupport : AvecDialogues, SceneSurSupport<t_tri_Cordes> {
  // Describes a sail of 9, 8.5 and 3 with a tack margin of 0.2 and a halyard margin of 0.3. The
  // incidence is cast to int, so a fraction would be dropped. A failed assertion here leaves
  // lire() but not the calling test.
  void lire(const std::string& type, float incidence = 0) {
    ASSERT_TRUE(lireSurSupport({"[GEOCHORD", "nom=sail",
                                "description=(9,8.5,3,0.01,0,0," + std::to_string(static_cast<int>(incidence)) +
                                    ",support," + type + ",0.2,0.3,0,0,0,1)",
                                "]"}));
  }
  // An anchor placed in the scene, in the support's own frame.
  t_vect2 dansSupport(const t_vect3& p) const {
    // The qualified name reaches the base version; unqualified, the call would find this function
    // again.
    const t_vect3 s = SceneSurSupport::dansSupport(p);
    // Dropping z is valid only for a point in the support's plane, so every conversion checks that
    // as well.
    EXPECT_NEAR(s.z, 0.0f, 1e-4f);
    return {s.x, s.y};
  }
};

TEST_F(SurSupport, MainsailAnchorsLieOnTheAftOutline) {
  lire("mainsail");
  EXPECT_TRUE(voile->PositionnerSurSupport());
  EXPECT_TRUE(voile->positionnementGlobal());
  const t_polygone_2d arriere = support->get_polygoneArriereMat();
  const t_vect2 A = dansSupport(voile->get_AncrageAmure());
  const t_vect2 H = dansSupport(voile->get_AncrageDrisse());
  EXPECT_LT(distanceAuPolygone(arriere, A), 1e-3f);
  EXPECT_LT(distanceAuPolygone(arriere, H), 1e-3f);
  int avant = 0;
  const t_vect2 P0 = arriere.PointaAbs(1.0f, avant);  // BAS
  EXPECT_NEAR(distance2d(A, P0), 0.0f, 1e-3f);
  // The clew goes aft of the mast.
  EXPECT_LT(dansSupport(voile->get_Ecoute()).x, A.x);
}

TEST_F(SurSupport, GenoaHalyardAnchorMeetsTheFrontOutline) {
  lire("GENOA");
  EXPECT_TRUE(voile->PositionnerSurSupport());
  const t_vect2 A = dansSupport(voile->get_AncrageAmure());
  const t_vect2 H = dansSupport(voile->get_AncrageDrisse());
  EXPECT_NEAR(A.x, 0.0f, 1e-4f);
  EXPECT_NEAR(A.y, 0.0f, 1e-4f);
  EXPECT_LT(distanceAuPolygone(support->get_polygoneAvantMat(), H), 1e-3f);
  // Luff 9 plus the margins 0.2 and 0.3 gives 9.5 between the two anchors.
  EXPECT_NEAR(distance2d(A, H), 9.5f, 1e-3f);
}

TEST_F(SurSupport, FootAngleTurnsAboutTheLuff) {
  lire("GENOA", 20);
  ASSERT_TRUE(voile->PositionnerSurSupport());
  // Tack and head stay in the support's plane; the clew leaves it.
  const t_vect3 clew = transformerPoint3d(inverserMat44(support->position()),
                                          transformerPoint3d(voile->position(), voile->get_Ecoute()));
  // The clew's distance from the luff, 2 area / luff, turned by 20 degrees.
  const double s = (9 + 8.5 + 3) / 2.0;
  const double aire = std::sqrt(s * (s - 9) * (s - 8.5) * (s - 3));
  // Here s = 10.25 and the area is about 12.75, so the clew stands 2.833 from the luff and leaves
  // the plane by 2.833 * sin(20 degrees), about 0.969. The absolute value leaves the side open.
  EXPECT_NEAR(std::fabs(clew.z), 2 * aire / 9 * std::sin(20 * kDeg), 1e-3);
  // Called for its z check; the returned point is not needed.
  dansSupport(voile->get_Drisse());
}

TEST_F(SurSupport, NoSupportOrAnUnknownSailType) {
  lire("JIB");
  const t_mat44 avant = voile->position();
  // An unknown type still returns true and leaves the position alone, whereas a missing support,
  // below, returns false.
  EXPECT_TRUE(voile->PositionnerSurSupport());
  EXPECT_EQ(voile->position(), avant);

  auto seule = cordes(10, 9.5f, 3.4f);
  EXPECT_FALSE(seule->PositionnerSurSupport());
  seule->record().f_RefSupport = "NOWHERE";
  EXPECT_FALSE(seule->PositionnerSurSupport());
}

TEST_F(SurSupport, MeshHoldsTheCornersAndAnchorsInTheScene) {
  lire("MAINSAIL");
  voile->invalider();  // re-placed on the support at once
  // Nodes are in scene coordinates but the corner getters are local, hence the position matrix in
  // the comparisons. Node 0 is the clew, 3 the tack and 5 the halyard anchor.
  const t_liste_vect3& n = voile->get_Noeuds();
  ASSERT_EQ(n.Count(), 7);
  const t_mat44& M = voile->position();
  EXPECT_NEAR(distance3d(n[0], transformerPoint3d(M, voile->get_Ecoute())), 0.0f, 1e-4f);
  EXPECT_NEAR(distance3d(n[3], transformerPoint3d(M, voile->get_Amure())), 0.0f, 1e-4f);
  EXPECT_NEAR(distance3d(n[5], transformerPoint3d(M, voile->get_AncrageDrisse())), 0.0f, 1e-4f);
  EXPECT_EQ(voile->get_Mailles().Count(), 4);
  EXPECT_EQ(voile->get_AncragesInduits().Count(), 0);
}

}  // namespace kv_cordestriangutest_ns
