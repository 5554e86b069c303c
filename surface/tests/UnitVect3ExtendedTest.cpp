/*
 * Checks the lists of long double values and of long double vectors, and the conversions between
 * extended and float vectors. Each test builds a small list, changes it and reads it back by
 * index. The rules they pin down are that copies own their cells, that writing past the end
 * appends, and that reading outside the list throws.
 */
#include "surface/moulds/UnitVect3Extended.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

namespace {

t_liste_extended liste(std::initializer_list<long double> p_valeurs) {
  t_liste_extended l;
  for (long double v : p_valeurs) l.Ajouter(v);
  return l;
}

TEST(t_liste_extended, CopyKeepsExtendedValuesInItsOwnCells) {
  // 1 + 2^-60 is not a double: only a long double holds it.
  const long double fin = 1.0L + std::ldexp(1.0L, -60);
  t_liste_extended source = liste({fin, -3});
  t_liste_extended copie(source);
  ASSERT_EQ(copie.Count(), 2);
  // If a cell or the copy went through double, fin would be rounded to 1 and this would fail.
  EXPECT_EQ(copie.GET_element(0), fin);
  copie.SET_element(0, 7);
  copie.Mult_Scalaire(2);
  EXPECT_EQ(source.GET_element(0), fin);
  EXPECT_EQ(source.GET_element(1), -3);
}

// An index at or past the end adds one value and leaves no gap: with three values in the list,
// writing at 10 puts the 7 at index 3. Reading has no such leniency.
TEST(t_liste_extended, SetOverwritesInsideAndAppendsPastTheEnd) {
  t_liste_extended l = liste({1, 2});
  l.SET_element(1, 5);
  EXPECT_EQ(l.Count(), 2);
  l.SET_element(2, 6);
  l.SET_element(10, 7);
  ASSERT_EQ(l.Count(), 4);
  EXPECT_EQ(l.GET_element(1), 5);
  EXPECT_EQ(l.GET_element(3), 7);
  EXPECT_THROW(l.GET_element(4), std::out_of_range);
  EXPECT_THROW(l.GET_element(-1), std::out_of_range);
}

TEST(t_liste_extended, StatisticsAndTheirEmptyCases) {
  const t_liste_extended l = liste({2, -1, 5, 5, 0.5L});
  EXPECT_EQ(l.Get_Max(), 5);
  EXPECT_EQ(l.Get_Min(), -1);
  // The sum is 11.5 over 5 values.
  EXPECT_EQ(l.Get_Moyenne(), 2.3L);

  const t_liste_extended vide;
  EXPECT_EQ(vide.Get_Max(), 0);
  EXPECT_EQ(vide.Get_Min(), 0);
  EXPECT_TRUE(std::isnan(vide.Get_Moyenne()));
}

TEST(t_liste_extended, SupprimeIgnoresIndicesOutsideTheList) {
  t_liste_extended l = liste({1, 2, 3});
  l.supprime(-1);
  l.supprime(3);
  EXPECT_EQ(l.Count(), 3);
  l.supprime(1);
  ASSERT_EQ(l.Count(), 2);
  // The value 3 has moved down from index 2 to close the gap.
  EXPECT_EQ(l.GET_element(1), 3);
}

TEST(t_liste_extended, ScalarOperationsApplyToEveryValue) {
  // Each row holds a pointer to a member function, so one loop drives the three operations. The
  // expected values have exact binary forms, which allows EXPECT_EQ.
  struct Cas {
    void (t_liste_extended::*operation)(long double);
    long double argument;
    long double attendus[3];
  };
  const Cas cas[] = {
      {&t_liste_extended::Div_scalaire, 4, {0.25L, -0.5L, 2.5L}},
      {&t_liste_extended::Mult_Scalaire, -2, {-2, 4, -20}},
      {&t_liste_extended::Add_Scalaire, 0.5L, {1.5L, -1.5L, 10.5L}},
  };
  for (const Cas& c : cas) {
    t_liste_extended l = liste({1, -2, 10});
    (l.*c.operation)(c.argument);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(l.GET_element(i), c.attendus[i]) << i;
  }
}

TEST(t_liste_vect3_extended, CopySetAndEmpty) {
  t_liste_vect3_extended l;
  l.SET_element(0, {1, 2, 3});
  // Index 5 is past the end, so this vector lands at index 1.
  l.SET_element(5, {4, 5, 6});
  ASSERT_EQ(l.Count(), 2);
  t_liste_vect3_extended copie(l);
  copie.SET_element(0, {9, 9, 9});
  EXPECT_EQ(l.GET_element(0).x, 1);
  EXPECT_EQ(copie.GET_element(0).x, 9);
  EXPECT_EQ(copie.GET_element(1).z, 6);
  EXPECT_THROW(l.GET_element(2), std::out_of_range);
  l.vider();
  EXPECT_EQ(l.Count(), 0);
  EXPECT_EQ(copie.Count(), 2);
}

TEST(t_vect3_extended, Conversions) {
  const t_vect3 v = extendedVersVect3({0.1L, 0.2L, 0.3L});
  EXPECT_EQ(v, (t_vect3{0.1f, 0.2f, 0.3f}));
  const t_vect3_extended e = vect3VersExtended({0.1f, -2.5f, 3});
  // Widening keeps the value the float really holds, which is not 0.1L.
  EXPECT_EQ(e.x, static_cast<long double>(0.1f));
  EXPECT_EQ(e.y, -2.5L);
  EXPECT_EQ(normeVect3Extended({2, -3, 6}), 7);
}

}  // namespace
