// The Coons definition built from shape definitions, and the mould made
// from it.

#include "surface/moulds/UnitConstructeurSurface.h"

#include "geometry/vectors/VectorMath.h"
#include "geometry/curves/kv_Courbe.h"
#include "surface/patch/UnitDefinitionSurface.h"
#include "surface/shape/UnitNaturalSpline3d.h"
#include "surface/moulds/UnitSurfaceCoons.h"
#include "surface/shape/kv_elements_shape.h"
#include "surface/shape/kv_skeleton.h"
#include "surface/ports/InterfaceVoile.h"
#include "surface/tests/SqueletteEssai.h"

#include <gtest/gtest.h>

#include <array>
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


// A sail that holds the shape definition and the mould.
class VoileAvecSquelette : public t_interfaceVoile {
 public:
  t_skeleton* sq = nullptr;
  t_surface_trov* surf = nullptr;
  t_vect3 amure() const override { return {0, 0, 0}; }
  t_vect3 ecoute() const override { return {4, 0, 0}; }
  t_surface_trov* surface() const override { return surf; }
  t_skeleton* skeleton() const override { return sq; }
};

// A shape definition, its Coons definition and the mould, bound to a sail.
struct MouleEssai {
  VoileAvecSquelette voile;
  std::unique_ptr<t_skeleton> sq;
  std::unique_ptr<t_definition_surface_coons> def;
  t_surface_coons surface;
  explicit MouleEssai(const std::function<void(t_skeleton&)>& p_regler) {
    sq = essai_squelette::squelette(kRectangle, kCreux, kCreux, &voile);
    p_regler(*sq);
    voile.sq = sq.get();
    def = creerDefinitionSurfaceCoons(*sq);
    def->setParent(&voile);
    surface.setParent(&voile);
    surface.setDefinition_surface(def.get());
    // The outline lays its foot on the mould from here on.
    voile.surf = &surface;
  }
};

void attendreProche(const t_vect3& a, const t_vect3& b, float tol) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

TEST(t_surface_coons, OutlineFollowsTheShapeDefinitionsEdgesAndModes) {
  const t_vect3 tack{0, 0, 0}, clew{4, 0, 0}, head{0, 0, 10}, peak{4, 0, 10};
  struct Cas {
    const char* nom;
    std::function<void(t_skeleton&)> regler;
    std::vector<t_vect3> coins;
  };
  const std::vector<Cas> cas = {
      {"edges", [](t_skeleton&) {}, {clew, peak, head, tack, clew}},
      {"head profile", [](t_skeleton& s) { s.SetMode_Profil_Sur_Corne(true); }, {clew, peak, head, tack, clew}},
      {"foot profile", [](t_skeleton& s) { s.SetMode_Profil_Sur_Bordure(true); }, {tack, clew, peak, head, tack}},
      {"section below the foot", [](t_skeleton& s) { ajouterSection(s, -0.5f, kCreux); },
       {clew, peak, head, tack, clew}},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    MouleEssai m(c.regler);
    const t_polygone_3d& contour = m.surface.GetContour3D();
    const t_liste_indice& coins = m.surface.Getindices_coins();
    ASSERT_EQ(coins.Count(), static_cast<int>(c.coins.size()));
    for (int k = 0; k < coins.Count(); ++k) {
      SCOPED_TRACE(k);
      // The projected foot starts a little off the tack: the mould there is
      // the prolonged luff's.
      attendreProche(contour[coins.GET_element(k)], c.coins[static_cast<std::size_t>(k)], 0.05f);
    }
    for (int i = 0; i < contour.Count(); ++i) {
      const t_vect3& p = contour[i];
      ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << i;
    }
    // The outline without the luff keeps off x = 0 but at its start (in
    // the foot-profile mode the bottom profile runs from the tack to the
    // foot's start, here the same point).
    t_polygone_3d sansGuindant;
    m.surface.remplir_Poly3D_avec_contour_sans_guindant(sansGuindant);
    ASSERT_GT(sansGuindant.Count(), 3 * 100);
    if (!m.sq->Mode_Profil_Sur_Bordure()) {
      for (int i = 1; i < sansGuindant.Count(); ++i) EXPECT_GT(sansGuindant[i].x, 1e-3f) << i;
    }
  }
}

TEST(t_surface_coons, PatchDisplayAlongAFootLaidOnTheMould) {
  MouleEssai m([](t_skeleton& s) { ajouterSection(s, -0.5f, kCreux); });
  m.surface.setSurfaceMode(2);
  t_elt3d_complexe* g = m.surface.GetMaillage3D();
  ASSERT_EQ(g->elements().Count(), 1);
  auto& maillage = dynamic_cast<t_3dFilaire&>(*g->elements().lire_element(0));
  EXPECT_GT(maillage.get_Mailles().Count(), 0);
  for (int i = 0; i < maillage.get_Noeuds().Count(); ++i) {
    const t_vect3& p = maillage.get_Noeuds()[i];
    ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << i;
  }
}

TEST(t_surface_coons, DefaultNetFansOutFromTheHeadOverAHigherPeak) {
  // The peak stands 2 above the head: the cuts square to the luff end at the
  // head, the leech above them is reached by planes through the head.
  const t_triangle haut{{0, 0, 0}, {0, 0, 10}, {4, 0, 0}, {4, 0, 12}};
  auto sq = essai_squelette::squelette(haut, kCreux, kCreux);
  auto def = creerDefinitionSurfaceCoons(*sq);
  t_surface_coons surface;
  surface.setDefinition_surface(def.get());
  t_elt3d_complexe* g = surface.GetMaillage3D();
  ASSERT_EQ(g->elements().Count(), 1);
  auto& m = dynamic_cast<t_3dFilaire&>(*g->elements().lire_element(0));
  const int M = 30;
  const t_liste_vect3& noeuds = m.get_Noeuds();
  ASSERT_EQ(noeuds.Count() % M, 0);
  const int R = noeuds.Count() / M;
  ASSERT_GT(R, 1 + 3 + 41 + 1);
  const t_vect3 tete = def->GetProfile_vertical(0).Point_a(1);
  int eventail = 0;
  for (int r = 0; r < R; ++r) {
    for (int c = 0; c < M; ++c) {
      const t_vect3& p = noeuds[r * M + c];
      ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << r << " " << c;
      EXPECT_LE(p.z, 12.0f + 1e-3f);
    }
    // Rows of the fan start at the head; the last row too.
    if (r >= 1 + 3 + 41 && distance3d(noeuds[r * M], tete) < 1e-3f) ++eventail;
  }
  EXPECT_EQ(eventail, R - (1 + 3 + 41));
  // The leech column climbs to the peak.
  for (int r = 1; r < R; ++r) EXPECT_GE(noeuds[r * M + M - 1].z, noeuds[(r - 1) * M + M - 1].z - 1e-4f) << r;
  attendreProche(noeuds[(R - 1) * M + M - 1], {4, 0, 12}, 1e-3f);
}

TEST(t_surface_coons, VerticalLinesAmplifyTheirDepth) {
  // A deeper section at mid-height bows the iso-t lines out of their chord.
  const t_params profond{0.4f, 0.4f, 0.7f, 0.8f, 1.1f, 1.3f, 0.9f, 1.05f};
  MouleEssai m([&](t_skeleton& s) {
    ajouterSection(s, 0.5f, profond);
    s.invalider();
  });
  t_liste_reels positions;
  positions.Ajouter(0.4f);
  // Largest distance of the line's nodes from its chord, signed along y.
  auto fleche = [&](float p_facteur) {
    m.surface.SetProprietesVerticales(&positions, p_facteur, false);
    t_elt3d_complexe* g = m.surface.get_maillageVerticales();
    auto& ligne = dynamic_cast<t_3dFilaire&>(*g->elements().lire_element(0));
    const t_liste_vect3& n = ligne.get_Noeuds();
    const t_vect3 A = n[0];
    const t_vect3 D = difference3d(A, n[n.Count() - 1]);
    float max = 0.0f;
    for (int i = 0; i < n.Count(); ++i) {
      const t_vect3 e = difference3d(projectionPointDroite3d(n[i], A, D), n[i]);
      if (std::fabs(e.y) > std::fabs(max)) max = e.y;
    }
    return max;
  };
  const float simple = fleche(1.0f);
  const float double_ = fleche(2.0f);
  ASSERT_GT(std::fabs(simple), 0.05f);
  EXPECT_NEAR(double_ / simple, 2.0f, 0.1f);
}

TEST(creerDefinitionSurfaceHermite, FivePointsPerCurveWithTangentsAThirdOfTheWay) {
  auto sq = squelette(kCreux, kCreux);
  ajouterSection(*sq, 0.5f, kCreux);
  ASSERT_EQ(sq->NbSectionsDeControle(), 1);
  auto def = creerDefinitionSurfaceHermite(*sq);
  ASSERT_EQ(def->count(), 3);
  const float Po = kCreux.po;
  const std::array<float, 5> t{0, Po / 2, Po, 1 - (1 - Po) / 2, 1};
  const t_Contour& ct = sq->contour();
  const t_Profil& section = *sq->RetourneSectionDeControle(0);
  for (int q = 0; q < 3; ++q) {
    const t_courbe_patch& c = def->GetCourbe_patch(q);
    ASSERT_EQ(c.Count(), 5);
    for (int k = 0; k < 5; ++k) {
      SCOPED_TRACE(testing::Message() << q << " " << k);
      const t_point_controle_surface_hermite p = c.GET_element(k);
      const float u = t[static_cast<std::size_t>(k)];
      const t_vect3 attendu = q == 0 ? ct.Pt_Bordure_a(u) : q == 1 ? section.Point_a(u) : ct.Pt_Corne_a(u);
      attendreProche(p.coord, attendu, 1e-5f);
      // Along the curve: to the previous (slot 4) and next (slot 0) point.
      EXPECT_EQ(p.tangente_utilisee[4], k > 0);
      EXPECT_EQ(p.tangente_utilisee[0], k < 4);
      if (k < 4) {
        const t_vect3 suivant = c.GET_element(k + 1).coord;
        EXPECT_NEAR(normeVect3(p.tangente[0]), distance3d(p.coord, suivant) / 3, 1e-4f);
        EXPECT_GT(p.tangente[0].x, 0.0f);
      }
      // Across: up (slot 2) and down (slot 6), opposite, up the sail.
      EXPECT_EQ(p.tangente_utilisee[2], q < 2);
      EXPECT_EQ(p.tangente_utilisee[6], q > 0);
      if (q < 2) {
        const t_vect3 dessus = def->GetCourbe_patch(q + 1).GET_element(k).coord;
        EXPECT_NEAR(normeVect3(p.tangente[2]), distance3d(p.coord, dessus) / 3, 1e-4f);
        EXPECT_GT(p.tangente[2].z / normeVect3(p.tangente[2]), 0.9f);
      }
      if (q > 0) {
        EXPECT_LT(p.tangente[6].z, 0.0f);
      }
      for (int slot = 0; slot < 8; ++slot) {
        const t_vect3& v = p.tangente[static_cast<std::size_t>(slot)];
        ASSERT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z)) << slot;
      }
    }
  }
  // Without control sections only the foot and the head: still finite.
  auto nu = squelette(kCreux, kCreux);
  auto def2 = creerDefinitionSurfaceHermite(*nu);
  ASSERT_EQ(def2->count(), 2);
  const t_vect3 v = def2->GetCourbe_patch(0).GET_element(2).tangente[2];
  EXPECT_GT(v.z, 0.0f);
}

}  // namespace
