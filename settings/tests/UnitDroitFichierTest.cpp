/*
 * Exercises a file-right record pairing a right id with a user id, and the list that owns such
 * records, checking defaults, resets, text output, bad arguments and copies that share nothing
 * with their source.
 */
#include "settings/database/UnitDroitFichier.h"

#include <gtest/gtest.h>

namespace {

std::unique_ptr<T_DroitFichier> droit(std::int32_t idDroit, std::int32_t idUser) {
  auto d = std::make_unique<T_DroitFichier>();
  d->f_idDroit = idDroit;
  d->f_idUser = idUser;
  return d;
}

TEST(DroitFichier, RecordAndListVerbs) {
  T_DroitFichier d;
  EXPECT_EQ(d.f_idDroit, 0);
  EXPECT_EQ(d.f_idUser, 0);
  // The temporary dies at the end of this statement, so the values read next must have been
  // copied.
  d.CopyFrom(*droit(3, 4));
  EXPECT_EQ(d.f_idDroit, 3);
  EXPECT_EQ(d.f_idUser, 4);
  d.Raz();
  EXPECT_EQ(d.f_idDroit + d.f_idUser, 0);

  T_ListDroitsFichier liste;
  liste.ajouter(droit(1, 10));
  liste.ajouter(droit(2, 20));
  EXPECT_EQ(liste.toString(), " idUser :10 id Droit :1\r idUser :20 id Droit :2\r");
  EXPECT_EQ(liste.toSQL(), "");
  EXPECT_EQ(liste.Items(2), nullptr);
  EXPECT_EQ(liste.Items(-1), nullptr);
  // An index past the end is ignored, whereas a null record throws.
  liste.supprimer(5);
  EXPECT_EQ(liste.Count(), 2);
  EXPECT_THROW(liste.ajouter(nullptr), std::invalid_argument);
}

TEST(DroitFichier, CopiesAreDeep) {
  T_ListDroitsFichier liste;
  liste.ajouter(droit(1, 10));
  liste.ajouter(droit(2, 20));
  const std::unique_ptr<T_ListDroitsFichier> copie = liste.copie();
  ASSERT_EQ(copie->Count(), 2);
  EXPECT_EQ(copie->toString(), liste.toString());
  EXPECT_NE(copie->Items(0), liste.Items(0));
  liste.Items(0)->f_idUser = 99;
  EXPECT_EQ(copie->Items(0)->f_idUser, 10);

  T_ListDroitsFichier autre;
  autre.ajouter(droit(7, 7));
  // The earlier (7, 7) entry must vanish: copying replaces rather than appends.
  autre.CopyFrom(liste);
  EXPECT_EQ(autre.toString(), liste.toString());
  // Self-copy must not empty the list before reading it.
  autre.CopyFrom(autre);
  EXPECT_EQ(autre.Count(), 2);
  autre.vider();
  EXPECT_EQ(autre.Count(), 0);
}

}  // namespace
