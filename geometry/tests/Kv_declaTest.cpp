#include "geometry/Kv_decla.h"

#include <gtest/gtest.h>

TEST(Chaine8, TextStopsAtTheFirstZeroByte) {
  EXPECT_EQ(t_chaine8::depuis("17092012").texte(), "17092012");
  EXPECT_EQ(t_chaine8::depuis("020598").texte(), "020598");
  EXPECT_EQ(t_chaine8::depuis("1709201299").texte(), "17092012");
  EXPECT_EQ(t_chaine8{}.texte(), "");
}

TEST(VectorRecords, BuildersKeepComponentOrder) {
  EXPECT_EQ(creerVect2(1, 2), (t_vect2{1, 2}));
  EXPECT_EQ(creerVect3(1, 2, 3)[2], 3.0f);
  EXPECT_EQ(creerCoupleEntier(4, 5)[1], 5);
  EXPECT_EQ(creerCoulRGB(1, 2, 3).B, 3);
}
