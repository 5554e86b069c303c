/*
 * Checks the plane transforms, the box outline and the element access of positioned texts. A
 * table-driven test puts one text in a fresh list, applies one transform and compares position and
 * angle within 1e-5. The box test works on a bare record, without a list. The last test takes one
 * list through additions, a replacement, a copy, bad indices and a removal, so its later
 * expectations depend on the order of the earlier steps.
 */
#include "panels/marking/qb_ecriturelaize.h"

#include <gtest/gtest.h>

#include <functional>
#include <numbers>
#include <stdexcept>

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Fixes the text and its two sizes, so that cases differ only in position and angle.
t_ecriture ecriture(float x, float y, float angle) { return {"N1", {x, y}, angle, 0.1f, 0.6f}; }

}  // namespace

TEST(qb_ecriturelaizeTest, PlaneTransformsMoveAndTurnEveryText) {
  struct Cas {
    const char* nom;
    std::function<void(t_liste_ecriture&)> transformer;
    t_ecriture avant;
    t_vect2 position;
    float angle;
  };
  // Translation subtracts its vector: 12 - 10 = 2. Positive angles turn from x towards y. A mirror
  // about y = 1 sends y = 4 to 2 * 1 - 4 = -2 and negates the angle; one about x = 2 sends x = 3
  // to 1. RotationHoriz turns about p1 until p1-p2 lies along x: here p2 is straight above, so the
  // turn is -pi/2.
  const Cas cas[] = {
      {"translation by minus the vector", [](auto& l) { l.Translation(10, 5); }, ecriture(12, 7, 0.3f), {2, 2}, 0.3f},
      {"turn about the origin", [](auto& l) { l.Pivote(kPi / 2); }, ecriture(1, 0, 0), {0, 1}, kPi / 2},
      {"same by its other name", [](auto& l) { l.RotationAngleRefOrigine(-kPi / 2); }, ecriture(0, 2, 0.5f),
       {2, 0}, 0.5f - kPi / 2},
      {"mirror about y = 1", [](auto& l) { l.SymetrieX(1); }, ecriture(3, 4, 0.5f), {3, -2}, -0.5f},
      {"mirror about x = 2: left to right reads right to left", [](auto& l) { l.SymetrieY(2); },
       ecriture(3, 4, 0), {1, 4}, kPi},
      {"'X' scales x", [](auto& l) { l.ChangeEchelle('X', 2); }, ecriture(3, 4, 0.2f), {6, 4}, 0.2f},
      {"'x' scales y", [](auto& l) { l.ChangeEchelle('x', 2); }, ecriture(3, 4, 0.2f), {3, 8}, 0.2f},
      {"horizontal about p1", [](auto& l) { l.RotationHoriz({1, 1}, {1, 3}); }, ecriture(1, 2, 0), {2, 1},
       -kPi / 2},
      {"a text at the centre only turns", [](auto& l) { l.RotationHoriz({1, 1}, {1, 3}); }, ecriture(1, 1, 0.1f),
       {1, 1}, 0.1f - kPi / 2},
      {"three points", [](auto& l) { l.Rotation3pts({0, 0}, {1, 0}, {-1, 0}); }, ecriture(2, 1, 0), {-2, -1},
       kPi},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    t_liste_ecriture l;
    l.Ajouter(c.avant);
    c.transformer(l);
    const t_ecriture apres = l.GET_element(0);
    EXPECT_NEAR(apres.position.x, c.position.x, 1e-5);
    EXPECT_NEAR(apres.position.y, c.position.y, 1e-5);
    EXPECT_NEAR(apres.angleRad, c.angle, 1e-5);
    EXPECT_EQ(apres.hauteur, c.avant.hauteur);
    EXPECT_EQ(apres.texte, c.avant.texte);
  }
}

TEST(qb_ecriturelaizeTest, ATextsBoxRunsAlongItsBaseLineAndRisesToItsLeft) {
  struct Cas {
    t_ecriture e;
    std::vector<t_vect2> boite;
  };
  // The width is characters times height times the last value: 2 * 2 * 0.5 = 2 for "AB". At a
  // quarter turn the base line runs up y, so the box extends towards smaller x.
  const Cas cas[] = {
      {{"AB", {1, 1}, 0, 2, 0.5f}, {{1, 1}, {3, 1}, {3, 3}, {1, 3}, {1, 1}}},
      {{"AB", {1, 1}, kPi / 2, 2, 0.5f}, {{1, 1}, {1, 3}, {-1, 3}, {-1, 1}, {1, 1}}},
      // Characters, not bytes.
      {{"\xC3\xA9t\xC3\xA9", {0, 0}, 0, 1, 1}, {{0, 0}, {3, 0}, {3, 1}, {0, 1}, {0, 0}}},
      // Degenerate: P, P, P + e, P + e, P.
      {{"", {4, 5}, 0, 1, 1}, {{4, 5}, {4, 5}, {4, 6}, {4, 6}, {4, 5}}},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.e.texte);
    const t_polygone_2d b = cadreEcriture(c.e);
    // Four corners, then the first again to close the outline.
    ASSERT_EQ(b.Count(), 5);
    for (int i = 0; i < 5; ++i) {
      EXPECT_NEAR(b.GET_element(i).x, c.boite[i].x, 1e-5) << i;
      EXPECT_NEAR(b.GET_element(i).y, c.boite[i].y, 1e-5) << i;
    }
  }
}

TEST(qb_ecriturelaizeTest, RecordsAreCopiedInAndOutAndBadIndicesChangeNothing) {
  t_liste_ecriture l;
  EXPECT_EQ(l.AjouterEcriture("A", {1, 2}, 0.5f, 0.1f, 0.7f), 0);
  EXPECT_EQ(l.Ajouter(ecriture(3, 4, 0)), 1);
  l.SET_element(2, ecriture(5, 6, 0));  // the count: appends
  ASSERT_EQ(l.Count(), 3);
  l.SET_element(0, ecriture(7, 8, 0));
  EXPECT_EQ(l.GET_element(0), ecriture(7, 8, 0));

  // Taken before the translation, so its last text must still be at (5, 6) while the one in l
  // moves to (4, 5).
  const t_liste_ecriture copie(l);
  l.Translation(1, 1);
  EXPECT_EQ(copie.GET_element(2), ecriture(5, 6, 0)) << "a copy of its own";

  // With three texts the valid indices are 0 to 2; the count itself is accepted by SET_element but
  // not here.
  EXPECT_THROW(l.GET_element(3), std::out_of_range);
  EXPECT_THROW(l.supprimer(-1), std::out_of_range);
  EXPECT_THROW(l.SET_element(-1, ecriture(0, 0, 0)), std::out_of_range);
  EXPECT_EQ(l.Count(), 3);

  // The texts behind the removed one move down: the former index 2 is now index 1.
  l.supprimer(1);
  EXPECT_EQ(l.GET_element(1), ecriture(4, 5, 0));

  t_liste_ecriture autre;
  autre.transferer(copie);
  EXPECT_EQ(autre.Count(), 3);
  autre.transferer(autre);
  EXPECT_EQ(autre.Count(), 0) << "emptied first, so nothing is left to copy";
}
