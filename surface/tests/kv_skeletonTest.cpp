/*
 * Exercises the sail skeleton: its control sections, the induced sections computed between them,
 * and the splines and depth line that carry the parameters with height. Tests build a shape,
 * usually a rectangle 4 wide and 10 high, add sections through ajouter, then call invalider or a
 * setter that recomputes before they read induced sections. Editing a control section directly
 * leaves the induced ones stale until then. The last tests cover copying and a depth line that
 * cannot be computed.
 */
#include "surface/shape/kv_skeleton.h"

#include "surface/tests/SqueletteEssai.h"

#include "geometry/vectors/VectorMath.h"
#include "platform/system/Dialogs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace kv_skeleton_test {

namespace {

using namespace essai_squelette;

// Filled by position, so the getters must follow the field order of t_params.
t_params lire(const t_courbe_cubik& c) {
  return {c.GetVa(), c.GetPo(), c.GetC1(), c.GetC2(), c.GetTav(), c.GetTar(), c.GetPoTav(), c.GetPoTar()};
}

// One absolute tolerance serves all eight values, though their sizes differ; choose it for the
// least accurate of them.
void attendreParams(const t_courbe_cubik& c, const t_params& p, float tol, const std::string& quoi) {
  const t_params l = lire(c);
  EXPECT_NEAR(l.va, p.va, tol) << quoi;
  EXPECT_NEAR(l.po, p.po, tol) << quoi;
  EXPECT_NEAR(l.c1, p.c1, tol) << quoi;
  EXPECT_NEAR(l.c2, p.c2, tol) << quoi;
  EXPECT_NEAR(l.tav, p.tav, tol) << quoi;
  EXPECT_NEAR(l.tar, p.tar, tol) << quoi;
  EXPECT_NEAR(l.potav, p.potav, tol) << quoi;
  EXPECT_NEAR(l.potar, p.potar, tol) << quoi;
}

// A minimal sail for tests: fixed corner points 4 apart and a null surface, which makes the
// surface queries report that the point is outside.
class VoileEssai : public t_interfaceVoile {
 public:
  t_vect3 amure() const override { return {0, 0, 0}; }
  t_vect3 ecoute() const override { return {4, 0, 0}; }
  t_surface_trov* surface() const override { return nullptr; }
};

// Adds a control section at the heights with the parameters.
t_Profil& ajouter(t_skeleton& sq, float gu, float ch, const t_params& p, float inclinaison = 0) {
  // Ajouter_profil takes a luff height alone and interpolates the rest from the neighbours, so
  // leech height, tilt and parameters are overwritten afterwards. Those edits do not refresh the
  // induced sections; call invalider before reading them.
  const int i = sq.Ajouter_profil(gu);
  t_Profil& s = *sq.RetourneSectionDeControle(i);
  s.SethauteurCh(ch);
  s.Setinclinaison(inclinaison);
  poser(s, p);
  return s;
}

// ---------------------------------------------------------------------------
// Shape definition

TEST(t_skeleton, Defaults) {
  const auto sq = squelette(kRectangle, kP, kP);
  EXPECT_EQ(sq->NbSectionsDeControle(), 0);
  EXPECT_EQ(sq->couleur_Squelette(), (t_coulRGB{50, 50, 200}));
  EXPECT_FALSE(sq->Mode_Profil_Sur_Corne());
  EXPECT_FALSE(sq->Mode_Profil_Sur_Bordure());
  EXPECT_TRUE(sq->InterpolationSectionsInduitesSurValeursReelles());
  EXPECT_TRUE(sq->AjouteProfilesInduits());
  EXPECT_EQ(sq->proprietes_coupes().nombre, 10);
  EXPECT_FALSE(sq->Symetrique());
  EXPECT_FALSE(sq->ProfileBasEnDessousBordure());
  EXPECT_EQ(sq->contour().parent(), sq.get());
  EXPECT_EQ(sq->polySplineCreuxMax().Count(), 101);
  // An index out of range gives null rather than an exception, including the first index past the
  // end.
  EXPECT_EQ(sq->RetourneSectionDeControle(0), nullptr);
  EXPECT_EQ(sq->RetourneSectionInduite(-1), nullptr);
  EXPECT_EQ(sq->RetourneSectionInduite(sq->NbSectionsInduite()), nullptr);
  EXPECT_THROW(t_skeleton(nullptr, kRectangle, nullptr), std::invalid_argument);
}

TEST(t_skeleton, AjouterProfilNeighboursAndLeechHeight) {
  // Foot and head differ so that interpolation shows: halfway up, the depth is (0.12 + 0.04) / 2 =
  // 0.08.
  t_params pied = kP, tete = kP;
  pied.va = 0.12f;
  tete.va = 0.04f;
  tete.po = 0.5f;
  tete.c1 = 0.6f;
  auto sq = squelette(kRectangle, pied, tete);
  // Alone: index 0, between the foot and the head.
  EXPECT_EQ(sq->Ajouter_profil(0.5f), 0);
  const t_Profil& s = *sq->RetourneSectionDeControle(0);
  EXPECT_FLOAT_EQ(s.hauteurCh(), 0.5f);
  EXPECT_FLOAT_EQ(s.GetVa(), 0.08f);
  EXPECT_FLOAT_EQ(s.GetPo(), 0.45f);
  EXPECT_FLOAT_EQ(s.GetC1(), 0.65f);
  EXPECT_EQ(s.inclinaison(), 0);
  EXPECT_NEAR(s.Point1().z, 5, 1e-4f);
  EXPECT_NEAR(s.Point2().x, 4, 1e-4f);

  // Above every section: appended, the head as upper neighbour; its leech
  // height runs between the section's and the head's.
  t_Profil& bas = *sq->RetourneSectionDeControle(0);
  // Leech height and depth are moved away from their interpolated values, so the next insertions
  // prove that they use this section and not just the edges.
  bas.SethauteurCh(0.3f);
  bas.SetVa(0.2f);
  // 0.75 lies halfway between this section at 0.5 and the head at 1, so the leech height is (0.3 +
  // 1) / 2 = 0.65 and the depth (0.2 + 0.04) / 2 = 0.12.
  EXPECT_EQ(sq->Ajouter_profil(0.75f), 1);
  const t_Profil& h = *sq->RetourneSectionDeControle(1);
  EXPECT_FLOAT_EQ(h.hauteurCh(), 0.65f);
  EXPECT_FLOAT_EQ(h.GetVa(), 0.12f);
  // Below: inserted first, the foot below.
  EXPECT_EQ(sq->Ajouter_profil(0.25f), 0);
  EXPECT_FLOAT_EQ(sq->RetourneSectionDeControle(0)->hauteurCh(), 0.15f);
  EXPECT_FLOAT_EQ(sq->RetourneSectionDeControle(0)->GetVa(), 0.16f);

  // Below a section that sits at the foot: no span between the bounds.
  auto sq0 = squelette(kRectangle, pied, tete);
  // Foot and section share height 0, so an interpolation factor would divide by zero; the leech
  // height is then simply the luff height, -0.1.
  ajouter(*sq0, 0, 0, kP);
  EXPECT_EQ(sq0->Ajouter_profil(-0.1f), 0);
  EXPECT_FLOAT_EQ(sq0->RetourneSectionDeControle(0)->hauteurCh(), -0.1f);

  // With three sections the valid indices are 0 to 2, so these two calls must do nothing.
  sq->Supprimer_profil(3);
  sq->Supprimer_profil(-1);
  EXPECT_EQ(sq->NbSectionsDeControle(), 3);
  sq->Supprimer_profil(1);
  EXPECT_EQ(sq->NbSectionsDeControle(), 2);
  EXPECT_FLOAT_EQ(sq->RetourneSectionDeControle(1)->hauteurGu(), 0.75f);
}

TEST(t_skeleton, LookupsByHeight) {
  auto sq = squelette(kRectangle, kP, kP);
  EXPECT_EQ(sq->ReturnIdSectionControleAtHauteurGu(0.3f), -1);
  ajouter(*sq, 0.00005f, 0.00005f, kP);
  ajouter(*sq, 0.3f, 0.3f, kP);
  ajouter(*sq, 0.99995f, 0.99995f, kP);
  // -1 means no section, -2 the foot and -3 the head. The last two win even though control
  // sections sit at those heights. The match allows about 1e-4: 0.30009 finds the section at 0.3
  // and 0.3002 does not.
  struct {
    float h;
    int attendu;
  } cas[] = {{0.00005f, -2}, {-0.00005f, -2}, {0.99995f, -3}, {1.00009f, -3},
             {0.30009f, 1},  {0.29991f, 1},   {0.3002f, -1},   {0.5f, -1}};
  for (const auto& c : cas) EXPECT_EQ(sq->ReturnIdSectionControleAtHauteurGu(c.h), c.attendu) << c.h;

  t_Profil autre({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  // This test of identity is tighter than the lookup above: a difference of 9e-6 still matches,
  // 2e-5 does not.
  autre.SethauteurGu(0.300009f);
  EXPECT_TRUE(sq->IsSectionControle(autre));
  autre.SethauteurGu(0.30002f);
  EXPECT_FALSE(sq->IsSectionControle(autre));
}

TEST(t_skeleton, BelowTheFootFlag) {
  struct {
    float h;
    bool attendu;
  } cas[] = {{0.0f, false}, {-0.001f, true}, {0.2f, false}};
  // The flag needs a height strictly below 0, and it is right without a call to invalider.
  for (const auto& c : cas) {
    auto sq = squelette(kRectangle, kP, kP);
    ajouter(*sq, c.h, c.h, kP);
    EXPECT_EQ(sq->ProfileBasEnDessousBordure(), c.attendu) << c.h;
  }
}

TEST(t_skeleton, WritersRecomputeOnlyOnAChange) {
  auto sq = squelette(kRectangle, kP, kP);
  t_Profil& c = ajouter(*sq, 0.5f, 0.5f, kP);
  sq->invalider();
  const int j = sq->indiceJumeau(0);
  c.SetVa(0.15f);  // a direct edit: nothing recomputed yet
  // These four calls write the values already in place, so the induced twin must keep its old
  // depth of 0.1.
  sq->SetMode_Profil_Sur_Corne(false);
  sq->SetMode_Profil_Sur_Bordure(false);
  sq->SetAjouteProfilesInduits(true);
  sq->SetInterpolationSectionsInduitesSurValeursReelles(true);
  EXPECT_FLOAT_EQ(sq->RetourneSectionInduite(j)->GetVa(), 0.1f);
  // A real change recomputes everything, which also picks up the pending 0.15. The twin's index is
  // asked for again because a recomputation may renumber the induced sections.
  sq->SetInterpolationSectionsInduitesSurValeursReelles(false);
  EXPECT_FLOAT_EQ(sq->RetourneSectionInduite(sq->indiceJumeau(0))->GetVa(), 0.15f);
  c.SetVa(0.05f);
  // A change of colour recomputes too, although it has no effect on the shape.
  sq->Setcouleur_Squelette({1, 2, 3});
  EXPECT_FLOAT_EQ(sq->RetourneSectionInduite(sq->indiceJumeau(0))->GetVa(), 0.05f);
}

TEST(t_skeleton, LawsRulesFileAndProjections) {
  VoileEssai voile;
  auto sq = squelette({{0, 0, 0}, {0, 0, 10}, {-5, 0, 0}, {-5, 0, 10}}, kP, kP, &voile);
  EXPECT_EQ(sq->Retourne_Id_Infos_lois("a"), -1);
  // Two names differ only in case: the search ignores case and returns the first match, index 1.
  sq->infos_lois().nom_loi = {"Twist", "Camber", "camber"};
  EXPECT_EQ(sq->Retourne_Id_Infos_lois("CAMBER"), 1);
  EXPECT_EQ(sq->Retourne_Id_Infos_lois("Draft"), -1);
  // Names written on Windows fold their accented capitals too.
  sq->infos_lois().nom_loi = {"Creux", "\xC3\x89" "chancrure"};  // "Échancrure"
  EXPECT_EQ(sq->Retourne_Id_Infos_lois("\xC3\xA9" "CHANCRURE"), 1);
  // Longer names are cut to 255 characters without an error.
  sq->SetMRulesFilename(std::string(300, 'x'));
  EXPECT_EQ(sq->MRulesFilename().size(), 255u);

  EXPECT_FLOAT_EQ(sq->GetSeuilPointSurfaceCarre(), 6.25f);
  bool out = false;
  sq->Point_Surface({0, 0, 5}, {0, 0, 1}, out);
  EXPECT_TRUE(out);  // the sail has no mould
  // Reset so that the flag read below comes from cote_z and not from the call before.
  out = false;
  EXPECT_NO_THROW(sq->cote_z(1, 2, out));
  EXPECT_TRUE(out);
}

// ---------------------------------------------------------------------------
// Induced sections

TEST(t_skeletonInduites, TenSectionsWithoutControlSections) {
  t_params pied = kP, tete = kP;
  pied.va = 0.12f;
  tete.va = 0.02f;
  auto sq = squelette(kRectangle, pied, tete);
  // The ten sections divide the height into eleven equal steps, so the first stands at 1/11, or z
  // = 0.909, and none lies on the foot or the head.
  ASSERT_EQ(sq->NbSectionsInduite(), 10);
  float vaPrecedent = 1;
  for (int k = 0; k < 10; ++k) {
    const t_Profil& s = *sq->RetourneSectionInduite(k);
    EXPECT_NEAR(s.hauteurGu(), (k + 1) / 11.0f, 1e-6f);
    EXPECT_NEAR(s.hauteurCh(), (k + 1) / 11.0f, 1e-6f);
    EXPECT_NEAR(s.Point1().z, 10 * (k + 1) / 11.0f, 1e-3f);
    EXPECT_LT(s.GetVa(), vaPrecedent);
    EXPECT_GT(s.GetVa(), 0.02f);
    vaPrecedent = s.GetVa();
  }
  // Without control sections there are no twins to keep, so turning the additions off empties the
  // list.
  sq->SetAjouteProfilesInduits(false);
  EXPECT_EQ(sq->NbSectionsInduite(), 0);
}

TEST(t_skeletonInduites, SectionsInsertedInAGap) {
  struct {
    float gu0, ch0, gu1, ch1;
    // The wider of the two gaps decides. In the last case the luff gap of 0.1 would give one
    // section, as in the second case, but the leech gap of 0.3 gives three.
    int attendu;
  } cas[] = {{0.3f, 0.3f, 0.55f, 0.55f, 2}, {0.5f, 0.5f, 0.6f, 0.6f, 1},
             {0.3f, 0.3f, 0.35f, 0.35f, 0}, {0.3f, 0.2f, 0.4f, 0.5f, 3}};
  for (const auto& c : cas) {
    auto sq = squelette(kRectangle, kP, kP);
    ajouter(*sq, c.gu0, c.ch0, kP);
    ajouter(*sq, c.gu1, c.ch1, kP);
    sq->invalider();
    const int j0 = sq->indiceJumeau(0), j1 = sq->indiceJumeau(1);
    EXPECT_EQ(j1 - j0 - 1, c.attendu) << c.gu1;
    for (int j = 1; j <= c.attendu; ++j) {
      // The n added sections make n + 1 equal steps: two between 0.3 and 0.55 stand at about 0.383
      // and 0.467.
      const float f = static_cast<float>(j) / (c.attendu + 1);
      const t_Profil& s = *sq->RetourneSectionInduite(j0 + j);
      EXPECT_NEAR(s.hauteurGu(), c.gu0 + f * (c.gu1 - c.gu0), 1e-6f);
      EXPECT_NEAR(s.hauteurCh(), c.ch0 + f * (c.ch1 - c.ch0), 1e-6f);
    }
    // Only the twins remain, so induced and control indices coincide.
    sq->SetAjouteProfilesInduits(false);
    ASSERT_EQ(sq->NbSectionsInduite(), 2);
    EXPECT_EQ(sq->indiceJumeau(0), 0);
    EXPECT_EQ(sq->indiceJumeau(1), 1);
  }
}

// One set of parameters on the foot, the head and the control sections of
// a rectangle: every induced section gets it, Po included.
TEST(t_skeletonInduites, RectangleKeepsSharedParametersAtEveryHeight) {
  for (const bool reel : {true, false}) {
    auto sq = squelette(kRectangle, kP, kP);
    sq->SetInterpolationSectionsInduitesSurValeursReelles(reel);
    ajouter(*sq, 0.3f, 0.3f, kP);
    ajouter(*sq, 0.7f, 0.7f, kP);
    sq->invalider();
    // Guards against an empty list, with which the loop below would pass without checking
    // anything.
    ASSERT_GT(sq->NbSectionsInduite(), 6);
    for (int i = 0; i < sq->NbSectionsInduite(); ++i) {
      const t_Profil& s = *sq->RetourneSectionInduite(i);
      attendreParams(s, kP, 2e-3f, (reel ? "real, " : "ratio, ") + std::to_string(s.hauteurGu()));
      EXPECT_NEAR(s.GetLc(), 4, 1e-4f);
    }
  }
}

TEST(t_skeletonInduites, FlatSailGivesFiniteFlatSections) {
  // With zero depth, a value taken relative to the depth would be 0/0, and a NaN would spread
  // through the splines into the points; hence the finiteness checks on parameters and on a point.
  auto sq = squelette(kRectangle, kPlat, kPlat);
  ajouter(*sq, 0.4f, 0.4f, kPlat);
  sq->invalider();
  ASSERT_GT(sq->NbSectionsInduite(), 5);
  for (int i = 0; i < sq->NbSectionsInduite(); ++i) {
    const t_params p = lire(*sq->RetourneSectionInduite(i));
    for (const float v : {p.va, p.po, p.c1, p.c2, p.tav, p.tar, p.potav, p.potar})
      EXPECT_TRUE(std::isfinite(v)) << i;
    EXPECT_EQ(p.va, 0) << i;
    const t_vect3 m = sq->RetourneSectionInduite(i)->Point_a(0.5f);
    EXPECT_TRUE(std::isfinite(m.x) && std::isfinite(m.y) && std::isfinite(m.z)) << i;
  }
}

TEST(t_skeletonInduites, TwinsTakeTheirControlSectionExactly) {
  t_params a = kP, b = kP;
  a.va = 0.13f;
  a.c1 = 0.61f;
  a.tar = 1.7f;
  b.va = 0.07f;
  b.c2 = 0.9f;
  b.potav = 0.8f;
  auto sq = squelette(kRectangle, kP, kP);
  ajouter(*sq, 0.35f, 0.35f, a);
  ajouter(*sq, 0.8f, 0.8f, b);
  sq->invalider();
  // Twins are compared exactly, as they must copy their control section and not read it back from
  // the splines. The po value is left out of the comparison.
  for (int k = 0; k < 2; ++k) {
    const t_params c = lire(*sq->RetourneSectionDeControle(k));
    const t_params j = lire(*sq->RetourneSectionInduite(sq->indiceJumeau(k)));
    EXPECT_EQ(j.va, c.va);
    EXPECT_EQ(j.c1, c.c1);
    EXPECT_EQ(j.c2, c.c2);
    EXPECT_EQ(j.tav, c.tav);
    EXPECT_EQ(j.tar, c.tar);
    EXPECT_EQ(j.potav, c.potav);
    EXPECT_EQ(j.potar, c.potar);
    EXPECT_EQ(sq->RetourneSectionDeControle(k)->posVa(), sq->RetourneSectionInduite(sq->indiceJumeau(k))->posVa());
  }
  // Positions along the depth line rise with the height.
  for (int i = 1; i < sq->NbSectionsInduite(); ++i)
    EXPECT_GT(sq->RetourneSectionInduite(i)->posVa(), sq->RetourneSectionInduite(i - 1)->posVa());
}

TEST(t_skeletonInduites, HeadProfileMode) {
  auto sq = squelette(kRectangle, kP, kP);
  ajouter(*sq, 0.5f, 0.5f, kP);
  // This setter recomputes by itself, so no call to invalider is needed after ajouter.
  sq->SetMode_Profil_Sur_Corne(true);
  // The depth line stops a hair short of the head corner, 0.00025 away, rather than on it.
  EXPECT_NEAR(distance3d(sq->polySplineCreuxMax().dernier(), kRectangle.corne), 0.00025f, 2e-5f);
  for (const T_Spolaire* s : {&sq->splineVa(), &sq->splineC1(), &sq->splineC2(), &sq->splineTav(),
                              &sq->splineTar(), &sq->splinePotav(), &sq->splinePotar()}) {
    t_vect2 debut, fin;
    s->Get_PDebutPFin(debut, fin);
    // In this mode the seven parameter splines must run to W and end at 0 there, instead of at the
    // head's own values.
    EXPECT_FLOAT_EQ(fin.x, t_skeleton::W);
    EXPECT_EQ(fin.y, 0);
  }
}

TEST(t_skeletonInduites, SectionBelowTheFoot) {
  t_params pied = kP;
  pied.va = 0.2f;
  auto sq = squelette(kRectangle, pied, kP);
  ajouter(*sq, -0.1f, -0.15f, kP);
  ajouter(*sq, 0.5f, 0.5f, kP);
  sq->invalider();
  // Both edges are extended by the larger overhang, 0.15 from the leech, although the luff end
  // goes down only 0.1, which is z = -1 on a height of 10.
  EXPECT_FLOAT_EQ(sq->contour().guindant_prolonge().FacteurProlongationDebut(), 0.15f);
  EXPECT_FLOAT_EQ(sq->contour().chute_prolonge().FacteurProlongationDebut(), 0.15f);
  const t_Profil& bas = *sq->RetourneSectionDeControle(0);
  EXPECT_NEAR(bas.Point1().z, -1, 1e-3f);
  // The foot's values are gone from the splines: they start at the lowest
  // section's.
  t_vect2 debut, fin;
  sq->splineVa().Get_PDebutPFin(debut, fin);
  // The spline holds depth as a length, the ratio times the chord. A start from the foot's 0.2
  // would be about twice this value.
  EXPECT_NEAR(debut.y, kP.va * bas.GetLc(), 1e-5f);
  EXPECT_EQ(sq->indiceJumeau(0), 0);
}

TEST(t_skeletonInduites, CopyGivesTheSameInducedSections) {
  auto sq = squelette(kRectangle, kP, kP);
  t_params a = kP;
  a.va = 0.14f;
  ajouter(*sq, 0.3f, 0.3f, a);
  ajouter(*sq, 0.7f, 0.65f, kP);
  sq->invalider();
  const t_skeleton copie(*sq);
  ASSERT_EQ(copie.NbSectionsInduite(), sq->NbSectionsInduite());
  for (int i = 0; i < sq->NbSectionsInduite(); ++i) {
    const t_Profil& s = *sq->RetourneSectionInduite(i);
    const t_Profil& c = *copie.RetourneSectionInduite(i);
    attendreParams(c, lire(s), 1e-6f, std::to_string(i));
    // The end points must match exactly, while the parameters above are allowed 1e-6.
    EXPECT_EQ(c.Point1(), s.Point1());
    EXPECT_EQ(c.Point2(), s.Point2());
  }
  // The contour points back to its owner, so a copy has to point to itself; otherwise it would
  // refer to the source and dangle once that is gone.
  EXPECT_EQ(copie.contour().parent(), &copie);

  // The tilt is not carried over by copying: the copy starts again at 0, so its section faces
  // another way than the source's.
  sq->RetourneSectionDeControle(0)->Setinclinaison(0.2f);
  sq->invalider();
  const t_skeleton copie2(*sq);
  EXPECT_EQ(copie2.RetourneSectionDeControle(0)->inclinaison(), 0);
  EXPECT_NE(copie2.RetourneSectionDeControle(0)->vectdir(), sq->RetourneSectionDeControle(0)->vectdir());
}

}  // namespace

namespace {

// A depth so large that the maximum-depth line overflows: the message is
// shown once and the run ends with sections that stay usable.
TEST(t_skeletonInduites, RefusedDepthLineIsReported) {
  // Captures the message instead of showing it. It is declared before the scope object that
  // installs it, so it is destroyed after it.
  ScriptedDialogs dlg;
  ScopedDialogs installe(dlg);
  auto sq = squelette(kRectangle, kP, kP);
  t_params enorme = kP;
  // The value itself fits in a float, whose largest is about 3.4e38, but its square does not.
  enorme.va = 2e37f;
  ajouter(*sq, 0.5f, 0.5f, enorme);
  ASSERT_NO_THROW(sq->invalider());
  // ASSERT, because the next line reads the first entry.
  ASSERT_EQ(dlg.calls().size(), 1u);
  EXPECT_EQ(dlg.calls()[0].text, "erreur calcul section induite 0");
  EXPECT_EQ(sq->RetourneSectionInduite(sq->indiceJumeau(0))->GetVa(), 2e37f);
  // The line falls back on the polyline through its points, ends included.
  EXPECT_NEAR(sq->polySplineCreuxMax().dernier().y, 0.4f, 1e-5f);
}

}  // namespace

}  // namespace kv_skeleton_test
