// The Coons definition built from shape definitions, and the mould made
// from it.

#include "surface/UnitConstructeurSurface.h"

#include "geometry/kv_Courbe.h"
#include "surface/UnitDefinitionSurface.h"
#include "surface/UnitNaturalSpline3d.h"
#include "surface/UnitSurfaceCoons.h"
#include "surface/kv_elements_shape.h"
#include "surface/kv_skeleton.h"
#include "surface/tests/SqueletteEssai.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <memory>

namespace {

using namespace essai_squelette;

const t_params kCreux = kP;

std::unique_ptr<t_skeleton> squelette(const t_params& pied, const t_params& tete) {
  return essai_squelette::squelette(kRectangle, pied, tete);
}

void ajouterSection(t_skeleton& sq, float hauteur, const t_params& p) {
  const int i = sq.Ajouter_profil(hauteur);
  t_Profil& s = *sq.RetourneSectionDeControle(i);
  s.SethauteurCh(hauteur);
  poser(s, p);
}

TEST(creerDefinitionSurfaceCoons, DefaultNetFromFootToHead) {
  auto sq = squelette(kCreux, kCreux);
  auto def = creerDefinitionSurfaceCoons(*sq);
  ASSERT_EQ(sq->NbSectionsInduite(), 10);
  ASSERT_EQ(def->nbProfile_horizontaux(), 12);
  ASSERT_EQ(def->nbProfile_verticaux(), 7);
  EXPECT_EQ(def->precisionContour3d(), 150);
  EXPECT_EQ(&def->GetProfile_horizontal(0), &sq->contour().bordure());
  EXPECT_EQ(&def->GetProfile_horizontal(1), sq->RetourneSectionInduite(0));
  EXPECT_EQ(&def->GetProfile_horizontal(11), &sq->contour().corne());
  EXPECT_EQ(&def->GetProfile_vertical(0), &sq->contour().guindant());
  EXPECT_EQ(&def->GetProfile_vertical(6), &sq->contour().chute());
  for (int j = 0; j < 7; ++j) EXPECT_EQ(def->verticalPossede(j), j >= 1 && j <= 5) << j;
  for (int i = 0; i < 12; ++i) EXPECT_FALSE(def->horizontalPossede(i));
  // Straight luff and leech: no deviation, the overlap alone.
  EXPECT_FLOAT_EQ(def->ValeurRecouvrementGuindant(), 0.05f);
  // The leech runs up a slanted chord: single-precision samples stray by a
  // few 1e-7 from it.
  EXPECT_NEAR(def->ValeurRecouvrementChute(), 0.05f, 1e-6f);
  // An inner vertical runs from the foot to the head.
  const t_courbe& v = def->GetProfile_vertical(3);
  const t_vect3 bas = v.Point_a(0), haut = v.Point_a(1);
  const t_vect3 pied = sq->contour().Pt_Bordure_a(0.5f), tete = sq->contour().Pt_Corne_a(0.5f);
  EXPECT_NEAR(bas.x, pied.x, 1e-4f);
  EXPECT_NEAR(bas.y, pied.y, 1e-4f);
  EXPECT_NEAR(haut.z, tete.z, 1e-4f);
}

TEST(creerDefinitionSurfaceCoons, HeadProfileModeAndSectionBelowTheFoot) {
  auto sq = squelette(kCreux, kCreux);
  sq->SetMode_Profil_Sur_Corne(true);
  ajouterSection(*sq, -0.5f, kCreux);
  ASSERT_TRUE(sq->ProfileBasEnDessousBordure());
  auto def = creerDefinitionSurfaceCoons(*sq);
  const int n = sq->NbSectionsInduite();
  // No bottom curve: the lowest induced section is the bottom.
  ASSERT_EQ(def->nbProfile_horizontaux(), n + 1);
  EXPECT_EQ(&def->GetProfile_horizontal(0), sq->RetourneSectionInduite(0));
  EXPECT_EQ(&def->GetProfile_vertical(0), &sq->contour().guindant_prolonge_corne_jointe());
  EXPECT_EQ(&def->GetProfile_vertical(6), &sq->contour().chute_prolonge());
  // The top is a spline from the head's end (C') to the leech's end (C).
  const t_courbe& top = def->GetProfile_horizontal(n);
  EXPECT_TRUE(def->horizontalPossede(n));
  EXPECT_NE(dynamic_cast<const T_NaturalSpline3d*>(&top), nullptr);
  const t_vect3 c0 = top.Point_a(0), c1 = top.Point_a(1);
  const t_vect3 Cp = sq->contour().corne().Point_a(1), C = sq->contour().chute().Point_a(1);
  EXPECT_NEAR(c0.x, Cp.x, 1e-4f);
  EXPECT_NEAR(c1.z, C.z, 1e-4f);
  const float attendu = std::max(flecheMaxCourbe(sq->contour().guindant()), flecheMaxCourbe(sq->contour().corne()));
  EXPECT_GT(attendu, 0.01f);
  EXPECT_FLOAT_EQ(def->ValeurRecouvrementGuindant(), attendu + 0.05f);
}

TEST(creerDefinitionSurfaceCoons, FlatSailMouldCoversItsPlanArea) {
  auto sq = squelette(kPlat, kPlat);
  auto def = creerDefinitionSurfaceCoons(*sq);
  t_surface_coons surface;
  surface.setDefinition_surface(def.get());
  surface.construireSurface();
  ASSERT_EQ(surface.nbPatchs(), 11 * 6);
  float aire = 0.0f;
  for (int k = 0; k < surface.nbPatchs(); ++k) aire += surface.GetPatch(k).superficie(false);
  EXPECT_NEAR(aire, 40.0f, 0.005f * 40.0f);
}

TEST(creerDefinitionSurfaceCoons, ThreeSectionSailHasOnlyFinitePoints) {
  auto sq = squelette(kCreux, kCreux);
  for (float h : {0.25f, 0.5f, 0.75f}) ajouterSection(*sq, h, kCreux);
  auto def = creerDefinitionSurfaceCoons(*sq);
  t_surface_coons surface;
  surface.setDefinition_surface(def.get());
  surface.construireSurface();
  ASSERT_GT(surface.nbPatchs(), 0);
  for (int k = 0; k < surface.nbPatchs(); ++k) {
    for (const t_vect3& v : surface.GetPatch(k).vertex()) {
      ASSERT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z)) << "patch " << k;
    }
  }
}

// A curve given by its point function.
class CourbeFn : public t_courbe {
 public:
  explicit CourbeFn(std::function<t_vect3(float)> p_f) : t_courbe(p_f(0), p_f(1), {0, 0, 1}), f(std::move(p_f)) {}
  t_vect3 Point_a(float p_t) const override { return f(p_t); }

 private:
  std::function<t_vect3(float)> f;
};

TEST(flecheMaxCourbe, DeviationFromTheChordLine) {
  const float pi = std::numbers::pi_v<float>;
  const CourbeFn droite([](float t) { return t_vect3{4 * t, 2 * t, 1}; });
  EXPECT_NEAR(flecheMaxCourbe(droite), 0.0f, 1e-6f);
  // Half a sine wave of height 0.3 square to a tilted chord.
  const CourbeFn bosse([=](float t) { return t_vect3{4 * t, 0.3f * std::sin(pi * t), 4 * t}; });
  EXPECT_NEAR(flecheMaxCourbe(bosse), 0.3f, 1e-5f);
}

}  // namespace
