/*
 * Exercises the containers that own seams and groups of seams: copying, replacing, invalidating,
 * sorting, emptying, rebuilding, and filling overlap rows for flattening. The fixture cuts a line
 * across the zone's projected outline and builds a seam from the two crossings, which a list then
 * takes over as a unique_ptr. Raw addresses noted beforehand show whether a list moved, replaced
 * or copied a seam. Seams are built with a pointer to the fixture's zone, and the rebuilding test
 * swaps that zone's outline between steps, so the order of its calls matters.
 */
#include "seams/lists/kv_couture3DL.h"
#include "seams/lists/kv_coutureListe.h"
#include "seams/flatten/kv_Mizaplat.h"

#include "MouleEssai.h"
#include "geometry/curves/kv_Courbe.h"
#include "geometry/vectors/VectorMath.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

namespace kv_couture_liste_test {

namespace {

using essai_coutures::expectVect2;
using essai_coutures::t_moule;
using essai_coutures::VoileMoule;
using essai_coutures::ZoneMoule;

// A seam of another class (as the geodesic seam is), counting its
// invalidations.
class CoutureEspion : public t_couture {
 public:
  using t_couture::t_couture;
  // Copies through the derived class, so a list copied seam by seam can keep the type that the
  // dynamic_cast below looks for. The counter is copied along with the rest.
  std::unique_ptr<t_couture> get_copie() const override { return std::make_unique<CoutureEspion>(*this); }
  // Counts the call, then lets the base class do its own invalidation.
  void invalider() override {
    ++nbInvalidations;
    t_couture::invalider();
  }
  int nbInvalidations = 0;
};

// The plane mould: plane coordinates x in [-1.5, 1.5], y in [-1, 1].
class ListeCoutures : public ::testing::Test {
 protected:
  ListeCoutures() : voile(t_moule::plan), zone(voile) {}

  // A seam from (-1.5, y1) to (1.5, y2), laid in the plane.
  std::unique_ptr<CoutureEspion> couture(float y1, float y2) {
    t_res_idpoly res;
    // The line is given as a point and a direction. With y1 = 0.2 and y2 = 0.9 the direction is
    // (3, 0.7), so from (-1.5, 0.2) it reaches the other side at (1.5, 0.9).
    intersectionDroitePolygone(zone.Getcontour().Getpolygone_projete(), t_vect2{-1.5f, y1},
                               t_vect2{3.0f, y2 - y1}, res);
    // An EXPECT, because the ASSERT macros need a function returning void.
    EXPECT_TRUE(res.inter_Ok);
    return std::make_unique<CoutureEspion>(&zone, res, 0.01f, 0, t_dispoContraintes{}, false, true, true, 0);
  }

  // Must stay declared before zone, which is built from it: members are initialised in declaration
  // order.
  VoileMoule voile;
  ZoneMoule zone;
};

TEST_F(ListeCoutures, CopyKeepsEachSeamsClassAndOrder) {
  t_liste_coutures liste;
  auto derivee = couture(0.0f, 0.0f);
  derivee->reglages().f_NbPenons = 4;
  liste.ajouter(std::move(derivee));
  // Copy-constructing a plain t_couture drops the derived part on purpose, giving the list one
  // seam of each class.
  liste.ajouter(std::make_unique<t_couture>(*couture(0.5f, 0.5f)));
  const t_liste_coutures copie(liste);
  ASSERT_EQ(copie.Count(), 2);
  EXPECT_NE(dynamic_cast<CoutureEspion*>(&copie.GetCouture(0)), nullptr);
  EXPECT_EQ(dynamic_cast<CoutureEspion*>(&copie.GetCouture(1)), nullptr);
  EXPECT_NE(&copie.GetCouture(0), &liste.GetCouture(0));
  EXPECT_EQ(copie.GetCouture(0).reglages().f_NbPenons, 4);
  expectVect2(vect3VersVect2(copie.GetCouture(1).courbe().Point1()), t_vect2{-1.5f, 0.5f});
}

TEST_F(ListeCoutures, SetCoutureAppendsAtCountAndHandsBackWhatItReplaces) {
  t_liste_coutures liste;
  EXPECT_EQ(liste.SetCouture(0, couture(0.0f, 0.0f)), nullptr);
  auto* premiere = &liste.GetCouture(0);
  EXPECT_EQ(liste.SetCouture(liste.Count(), couture(0.5f, 0.5f)), nullptr);
  ASSERT_EQ(liste.Count(), 2);

  auto nouvelle = couture(-0.5f, -0.5f);
  // Noted before the move, which leaves nouvelle empty.
  auto* adresseNouvelle = nouvelle.get();
  auto remplacee = liste.SetCouture(0, std::move(nouvelle));
  // The old seam is still alive here because the returned pointer owns it, so its address can be
  // compared.
  EXPECT_EQ(remplacee.get(), premiere);
  EXPECT_EQ(&liste.GetCouture(0), adresseNouvelle);
  EXPECT_EQ(liste.Count(), 2);
  EXPECT_THROW(liste.SetCouture(-1, couture(0.0f, 0.0f)), std::out_of_range);
  EXPECT_THROW(liste.SetCouture(0, nullptr), std::invalid_argument);
}

TEST_F(ListeCoutures, InvalidatesOneSeamOnlyWhenItHoldsIt) {
  t_liste_coutures liste;
  liste.ajouter(couture(0.0f, 0.0f));
  liste.ajouter(couture(0.5f, 0.5f));
  auto etrangere = couture(-0.5f, -0.5f);
  // The static_cast holds only while the list contains nothing but seams made by couture().
  const auto nb = [&](int i) { return static_cast<CoutureEspion&>(liste.GetCouture(i)).nbInvalidations; };

  liste.invalider(etrangere.get());
  // Counts cannot be negative, so a zero sum means that neither the listed seams nor the foreign
  // one was invalidated.
  EXPECT_EQ(nb(0) + nb(1) + etrangere->nbInvalidations, 0);
  liste.invalider(&liste.GetCouture(1));
  EXPECT_EQ(nb(0), 0);
  EXPECT_EQ(nb(1), 1);
  // Null stands for the whole list: the counts go from 0 and 1 to 1 and 2.
  liste.invalider(nullptr);
  EXPECT_EQ(nb(0), 1);
  EXPECT_EQ(nb(1), 2);
}

TEST_F(ListeCoutures, SortsByStartAndByMiddleHeight) {
  // The two orders differ: the seam that starts lower ends higher.
  t_liste_coutures liste;
  liste.ajouter(couture(0.2f, 0.9f));   // start 0.2, middle 0.55
  liste.ajouter(couture(0.5f, 0.5f));   // start 0.5, middle 0.5
  liste.ajouter(couture(-0.8f, 0.9f));  // start -0.8, middle 0.05
  std::vector<CoutureEspion*> seams;
  // Remembers the insertion order by address; sorting reorders the list but leaves the seams
  // themselves where they are.
  for (int i = 0; i < 3; ++i) seams.push_back(static_cast<CoutureEspion*>(&liste.GetCouture(i)));

  liste.trierParHauteurDebutCoutureDansVoile();
  EXPECT_EQ(&liste.GetCouture(0), seams[2]);
  EXPECT_EQ(&liste.GetCouture(1), seams[0]);
  EXPECT_EQ(&liste.GetCouture(2), seams[1]);

  // Starts from the order 2, 0, 1 left by the first sort, so the last two seams have to change
  // places (0.5 before 0.55).
  liste.trierParHauteurMilieuCoutureDansVoile();
  EXPECT_EQ(&liste.GetCouture(0), seams[2]);
  EXPECT_EQ(&liste.GetCouture(1), seams[1]);
  EXPECT_EQ(&liste.GetCouture(2), seams[0]);
}

TEST_F(ListeCoutures, EmptyingWithoutFreeingHandsTheSeamsOver) {
  t_liste_coutures liste;
  liste.ajouter(couture(0.0f, 0.0f));
  liste.ajouter(couture(0.5f, 0.5f));
  auto* premiere = &liste.GetCouture(0);
  auto coutures = liste.viderSansDetruire();
  EXPECT_EQ(liste.Count(), 0);
  ASSERT_EQ(coutures.size(), 2u);
  EXPECT_EQ(coutures[0].get(), premiere);
  // The second seam passes through a short-lived list and is taken out before that list is
  // destroyed at the end of the lambda.
  auto extraite = [&] {
    t_liste_coutures l;
    l.ajouter(std::move(coutures[1]));
    return l.extraire(0);
  }();
  EXPECT_NE(extraite, nullptr);
  // The seam is still owned by the vector, but the list no longer knows it and answers -1.
  EXPECT_EQ(liste.indice(premiere), -1);
}

// Every seam follows a changed outline: snapped along its tangents, or
// placed again from its constraints (here ratios along the foot and the
// head), which differ on a wider outline.
TEST_F(ListeCoutures, RebuildsEverySeamOnTheOutlineGiven) {
  // Plain seams on the zone's current outline, from the foot to the head.
  const auto verticale = [&](float x) {
    t_res_idpoly res;
    intersectionDroitePolygone(zone.Getcontour().Getpolygone_projete(), {x, 0.0f}, {0.0f, 1.0f}, res);
    EXPECT_TRUE(res.inter_Ok);
    auto c = std::make_unique<t_couture>(&zone, res, 0.01f, 0, t_dispoContraintes{}, false, false, false, 0);
    // The constraints passed in are defaults. Measuring them from the ends gives the ratios that
    // reconstruireSelonContraintes later places the seam by.
    c->MAJDispoContraintesSelonPositionCourante();
    return c;
  };
  const auto contour = [&](double p_hauteur, double p_largeur) {
    zone.contourPlat = std::make_unique<t_contour_zone>(
        essai_coutures::contourMoule(essai::rectangle(p_hauteur, p_largeur), 12));
  };
  const float xs[] = {0.3f, -0.6f};
  const auto verifier = [&](t_liste_coutures& l, const float (&x)[2], float y) {
    for (int i = 0; i < 2; ++i) {
      SCOPED_TRACE(i);
      expectVect2(vect3VersVect2(l.GetCouture(i).courbe().Point1()), {x[i], -y}, 1e-4f);
      expectVect2(vect3VersVect2(l.GetCouture(i).courbe().Point2()), {x[i], y}, 1e-4f);
    }
  };
  const float largeur = static_cast<float>(essai_coutures::kPlanLargeur);

  t_liste_coutures liste;
  for (const float x : xs) liste.ajouter(verticale(x));
  // 1 higher: the ends keep their x along the tangents.
  contour(essai_coutures::kPlanHauteur + 1, essai_coutures::kPlanLargeur);
  liste.reconstruire(zone.Getcontour());
  // The height goes from 2 to 3, so the ends move from -1 and 1 to -1.5 and 1.5.
  verifier(liste, xs, 1.5f);

  // 1 wider: snapped, the ends keep their x; placed from their ratios, they
  // move with the corners.
  t_liste_coutures parRapports;
  // Back to the mould's own outline, so that the new seams are cut, and their ratios measured, at
  // the original width.
  zone.contourPlat.reset();
  for (const float x : xs) parRapports.ajouter(verticale(x));
  contour(essai_coutures::kPlanHauteur, essai_coutures::kPlanLargeur + 1);
  liste.reconstruire(zone.Getcontour());
  verifier(liste, xs, 1.0f);
  parRapports.reconstruireSelonContraintes(zone.Getcontour());
  float xr[2];
  // Keeps the ratio along the side while the width goes from 3 to 4: x = 0.3 has ratio 1.8 / 3 =
  // 0.6 and lands on 0.6 * 4 - 2 = 0.4; x = -0.6 has ratio 0.3 and lands on -0.8.
  for (int i = 0; i < 2; ++i) xr[i] = (xs[i] + largeur / 2) / largeur * (largeur + 1) - (largeur + 1) / 2;
  verifier(parRapports, xr, 1.0f);
}

TEST_F(ListeCoutures, New3DLGroupHasTwoStraightPolarGuidesAndTenSeams) {
  t_res_idpoly res;
  intersectionDroitePolygone(zone.Getcontour().Getpolygone_projete(), t_vect2{-1.5f, 0.0f}, t_vect2{1.0f, 0.0f},
                             res);
  // Whatever curve kind is asked for, the guides are polar splines.
  const t_couture3DL groupe(&zone, res, 1, true);
  EXPECT_EQ(groupe.NbCouturesEntre(), 10);
  for (const t_couture* guide : {&groupe.Couture1(), &groupe.Couture2()}) {
    EXPECT_EQ(guide->courbe().Gettype_courbe(), t_type_courbe::spolaire);
    EXPECT_EQ(guide->Getrecouvrement(), 0.0f);
    EXPECT_FALSE(guide->CreeFromScript());
    EXPECT_TRUE(guide->ContourNonFlatZone());
    EXPECT_EQ(guide->Parent(), &zone);
    // Straight: its middle lies on the chord.
    EXPECT_NEAR(guide->Point_a_courbe(0.5f).y, 0.0f, 1e-4f);
    // A second point off the middle rules out an S-shaped curve that crosses the chord at its
    // middle.
    EXPECT_NEAR(guide->Point_a_courbe(0.3f).y, 0.0f, 1e-4f);
  }
  EXPECT_NE(&groupe.Couture1(), &groupe.Couture2());

  t_liste_coutures3DL liste;
  auto g = std::make_unique<t_couture3DL>(groupe);
  // Differs from the 10 a new group starts with, so a copy rebuilt with defaults would be noticed.
  g->SetNbCouturesEntre(7);
  liste.ajouter(std::move(g));
  const t_liste_coutures3DL copie(liste);
  ASSERT_EQ(copie.Count(), 1);
  EXPECT_EQ(copie.GetCouture3DL(0).NbCouturesEntre(), 7);
  EXPECT_NE(&copie.GetCouture3DL(0).Couture1(), &liste.GetCouture3DL(0).Couture1());
  // With one group held, index 1 equals the count and is already out of range.
  EXPECT_THROW(liste.Supprimer(1), std::out_of_range);
  liste.Supprimer(0);
  EXPECT_EQ(liste.Count(), 0);
}

TEST_F(ListeCoutures, OverlapRowForTheFlatteningMesh) {
  t_liste_coutures liste;
  // The value serves as both height and overlap. The zero in the middle shows that a seam without
  // overlap still takes its column.
  for (const float recou : {0.02f, 0.0f, 0.035f}) {
    auto c = couture(recou, recou);
    c->Setrecouvrement(recou);
    liste.ajouter(std::move(c));
  }
  t_3dAdevelopper maillage;
  liste.Ajout_infoRecou(maillage);
  // Each call appends one row to the same mesh, so this one becomes row 1 beneath the three-column
  // row 0.
  t_liste_coutures().Ajout_infoRecou(maillage);
  const t_matrice& m = maillage.info_recouvrement();
  ASSERT_EQ(m.nbLignes(), 2);
  ASSERT_EQ(m.nbColonnes(), 3);
  EXPECT_FLOAT_EQ(m.GET_valeur(0, 0), 0.02f);
  EXPECT_FLOAT_EQ(m.GET_valeur(0, 1), 0.0f);
  EXPECT_FLOAT_EQ(m.GET_valeur(0, 2), 0.035f);
  // An empty list adds an empty row.
  EXPECT_FLOAT_EQ(m.GET_valeur(1, 0), 0.0f);
}

}  // namespace

}  // namespace kv_couture_liste_test
