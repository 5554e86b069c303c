#include "panels/view/HxRectangle.h"

#include <gtest/gtest.h>

TEST(HxRectangleTest, RawCornersGiveOrderedBoundsAndTheEmptyTest) {
  struct Cas {
    int xa, xb, ya, yb;
    int xmin, xmax, ymin, ymax;
    bool vide;
  };
  const Cas cas[] = {
      {10, 2, 7, 3, 2, 10, 3, 7, false},
      {2, 10, 3, 7, 2, 10, 3, 7, false},
      {5, 5, 1, 9, 5, 5, 1, 9, true},    // no width
      {1, 9, 4, 4, 1, 9, 4, 4, true},    // no height
      {-3, -8, 0, 0, -8, -3, 0, 0, true},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(testing::Message() << c.xa << " " << c.xb << " " << c.ya << " " << c.yb);
    const t_rectangle_entier r(c.xa, c.xb, c.ya, c.yb);
    EXPECT_EQ(r.xmin(), c.xmin);
    EXPECT_EQ(r.xmax(), c.xmax);
    EXPECT_EQ(r.ymin(), c.ymin);
    EXPECT_EQ(r.ymax(), c.ymax);
    EXPECT_EQ(r.largeur(), c.xmax - c.xmin);
    EXPECT_EQ(r.hauteur(), c.ymax - c.ymin);
    EXPECT_EQ(r.est_vide(), c.vide);
    EXPECT_EQ(r.Rect(), (TRect{c.xmin, c.ymin, c.xmax, c.ymax}));
  }
}

TEST(HxRectangleTest, GrowingMovesOnlyTheRawCornerOnTheOutsideSide) {
  t_rectangle_entier r(0, 10, 0, 10);
  r.inclure(-5, 20);
  EXPECT_EQ(r.Rect(), (TRect{-5, 0, 10, 20}));
  r.inclure(3, 3);  // inside: nothing moves
  EXPECT_EQ(r.Rect(), (TRect{-5, 0, 10, 20}));

  // Union with a rectangle given by unordered corners.
  r.ajouter(t_rectangle_entier(30, 12, 25, -1));
  EXPECT_EQ(r.Rect(), (TRect{-5, -1, 30, 25}));

  r.translater(5, -2);
  EXPECT_EQ(r.Rect(), (TRect{0, -3, 35, 23}));
}

TEST(HxRectangleTest, IncludingTestsTheLowCornerFirst) {
  // Raw corners in reverse order: a point beyond f_xmin moves f_xmin even
  // when it is also beyond f_xmax.
  t_rectangle_entier r(10, 2, 0, 0);
  r.inclure(5, 0);
  EXPECT_EQ(r.f_xmin, 5);
  EXPECT_EQ(r.f_xmax, 2);
}
