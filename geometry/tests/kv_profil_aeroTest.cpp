/*
 * Checks the list of profile segments: records are added, read back by the index that Add returns,
 * and copied by construction and by assignment.
 */
#include "geometry/curves/kv_profil_aero.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// The last field is only the x extent: from (1, 0) to (2, 1) it holds 1, not 1.41.
t_segmentProfil segment(float x0, float y0, float x1, float y1) {
  // Values need not be consistent: the list only stores and copies them.
  return {{x0, y0}, {x1, y1}, {(x0 + x1) / 2, (y0 + y1) / 2}, {-(y1 - y0), x1 - x0}, x1 - x0};
}

}  // namespace

TEST(ListeSegments, AddAndReadBack) {
  t_liste_segments l;
  EXPECT_EQ(l.Count(), 0);
  EXPECT_EQ(l.Add(segment(0, 0, 1, 0)), 0);
  EXPECT_EQ(l.Add(segment(1, 0, 2, 1)), 1);
  const t_segmentProfil s = l.GET_element(1);
  EXPECT_EQ(s.start, (t_vect2{1, 0}));
  EXPECT_EQ(s.end, (t_vect2{2, 1}));
  EXPECT_EQ(s.midpoint, (t_vect2{1.5f, 0.5f}));
  EXPECT_EQ(s.normal, (t_vect2{-1, 1}));
  EXPECT_EQ(s.length, 1.0f);
  // The index equal to the count is already out of range.
  EXPECT_THROW(l.GET_element(2), std::out_of_range);
  EXPECT_THROW(l.GET_element(-1), std::out_of_range);
}

TEST(ListeSegments, CopyHoldsEqualRecordsOfItsOwn) {
  t_liste_segments l;
  for (int i = 0; i < 3; ++i) l.Add(segment(static_cast<float>(i), 0, static_cast<float>(i + 1), 0.5f));
  const t_liste_segments copie(l);
  t_liste_segments affectee;
  // The target holds a record beforehand, which assignment must replace.
  affectee.Add(segment(9, 9, 9, 9));
  affectee = l;
  // Emptying and refilling the source shows that neither copy shares its storage.
  l.vider();
  l.Add(segment(7, 7, 8, 8));
  for (const t_liste_segments* c : {&copie, static_cast<const t_liste_segments*>(&affectee)}) {
    ASSERT_EQ(c->Count(), 3);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(c->GET_element(i), segment(static_cast<float>(i), 0, static_cast<float>(i + 1), 0.5f));
    }
  }
}
