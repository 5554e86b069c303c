/*
 * Checks a stroke font and the text drawn with it. The first tests ask t_Numeros for single
 * glyphs, which come as a flat list of points, two per stroke, and compare them with strokes
 * worked out by hand or with the box they must fit. Another follows the glyph cache: a setter
 * marks it stale and the next request rebuilds it. The last goes through texteVersPolylignes,
 * where strokes are joined into polylines and the text is aligned.
 */
#include "panels/marking/kv_numeros.h"

#include "geometry/polylines/kv_polygones2d.h"
#include "geometry/polylists/kv_polygonesListes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Trait {
  float x0, y0, x1, y1;
};

// Points 2k and 2k + 1 are the ends of one stroke. A lone last point would be dropped silently
// here, which is why the box test checks for an even count itself.
std::vector<Trait> traits(t_Numeros& p_police, char32_t c) {
  const auto l = p_police.recupereListePointsSegments(c);
  std::vector<Trait> v;
  for (int k = 0; k + 1 < l->Count(); k += 2) v.push_back({(*l)[k].x, (*l)[k].y, (*l)[k + 1].x, (*l)[k + 1].y});
  return v;
}

void attendreTraits(const std::vector<Trait>& p_obtenus, const std::vector<Trait>& p_attendus) {
  // A fatal failure leaves only this helper, before the loop could index past the shorter list;
  // the calling test goes on.
  ASSERT_EQ(p_obtenus.size(), p_attendus.size());
  for (std::size_t i = 0; i < p_attendus.size(); ++i) {
    SCOPED_TRACE(i);
    // Ends are compared in order, so a stroke drawn the other way round fails even though it looks
    // the same.
    EXPECT_NEAR(p_obtenus[i].x0, p_attendus[i].x0, 1e-6);
    EXPECT_NEAR(p_obtenus[i].y0, p_attendus[i].y0, 1e-6);
    EXPECT_NEAR(p_obtenus[i].x1, p_attendus[i].x1, 1e-6);
    EXPECT_NEAR(p_obtenus[i].y1, p_attendus[i].y1, 1e-6);
  }
}

// The space is left out because it has no strokes, and the box test expects some from each
// character but the point.
const std::u32string kTousLesCaracteres = U"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.,-_\\/^+";

}  // namespace

TEST(kv_numerosTest, GlyphsFromTheGridUprightWithTheBaselineAtZero) {
  // T = 1, m = 0.125; grid point n lies in row (n - 1) / 7 counted from the
  // top (y = 2) and column (n - 1) % 7.
  struct Cas {
    const char* nom;
    float densite;
    // Underlining lifts the foot of the glyph from 0 to 0.125 and adds a stroke along 0. In the
    // "0" the pen gets there from (1, 0.125) down to (1, 0), so the path stays connected.
    bool souligne;
    char32_t c;
    std::vector<Trait> attendus;
  };
  const Cas cas[] = {
      {"gapped A, floating ends 0.25 short", 0.5f, false, U'A',
       {{0, 0, 0, 1.75f}, {0.25f, 2, 0.75f, 2}, {1, 1.75f, 1, 0}, {0.25f, 1, 0.75f, 1}}},
      {"gapped T", 0.5f, false, U'T', {{0, 2, 1, 2}, {0.5f, 1.75f, 0.5f, 0}}},
      {"gapped 1, a floating stroke at both ends", 0.5f, false, U'1',
       {{0.125f, 1.125f, 0.5f, 2}, {0.5f, 1.75f, 0.5f, 0.25f}, {0.125f, 0, 0.875f, 0}}},
      {"solid L", 1, false, U'L', {{0, 2, 0, 0}, {0, 0, 1, 0}}},
      {"solid +", 1, false, U'+', {{0.5f, 2, 0.5f, 1.125f}, {0.625f, 1, 1, 1}, {0.5f, 0.875f, 0.5f, 0}, {0.375f, 1, 0, 1}}},
      {"solid underlined 0", 1, true, U'0',
       {{0, 2, 0, 0.125f},
        {0, 0.125f, 1, 0.125f},
        {1, 0.125f, 1, 2},
        {1, 2, 0, 2},
        {0, 2, 1, 0.125f},
        {1, 0.125f, 1, 0},
        {1, 0, 0, 0}}},
      {"solid 0 not underlined", 1, false, U'0', {{0, 2, 0, 0}, {0, 0, 1, 0}, {1, 0, 1, 2}, {1, 2, 0, 2}, {0, 2, 1, 0}}},
      {"a lower-case letter is its upper case", 1, false, U'l', {{0, 2, 0, 0}, {0, 0, 1, 0}}},
      {"the point is a stroke of no length: nothing", 1, false, U'.', {}},
      {"a space", 1, false, U' ', {}},
      {"a character outside the font", 0.5f, false, U'é', {}},
  };
  for (const Cas& k : cas) {
    SCOPED_TRACE(k.nom);
    // A new font for each case, so that no setting carries over from the one before.
    t_Numeros police;
    police.SetDensite(k.densite);
    police.SetUnderlineChars(k.souligne);
    attendreTraits(traits(police, k.c), k.attendus);
  }
}

TEST(kv_numerosTest, EveryGlyphOfBothStylesStaysInItsBox) {
  for (float densite : {0.2f, 0.5f, 1.0f}) {
    for (bool souligne : {false, true}) {
      t_Numeros police;
      police.SetTaille(3);
      police.SetDensite(densite);
      police.SetUnderlineChars(souligne);
      for (char32_t c : kTousLesCaracteres) {
        const auto l = police.recupereListePointsSegments(c);
        EXPECT_EQ(l->Count() % 2, 0);
        if (c != U'.') {
          EXPECT_GT(l->Count(), 0) << static_cast<char>(c) << " densite " << densite;
        }
        for (const t_vect2& q : *l) {
          // A glyph is as wide as its size and twice as high, hence 3 by 6 here.
          EXPECT_TRUE(q.x >= -1e-6f && q.x <= 3 + 1e-6f && q.y >= -1e-6f && q.y <= 6 + 1e-6f)
              << static_cast<char>(c) << " (" << q.x << ", " << q.y << ")";
        }
      }
    }
  }
}

TEST(kv_numerosTest, WritingAnySettingRebuildsTheGlyphs) {
  t_Numeros police;
  EXPECT_TRUE(police.invalide());
  // The strokes are not needed; asking for a glyph is what builds the font and clears the stale
  // mark.
  traits(police, U'A');
  EXPECT_FALSE(police.invalide());
  police.SetDensite(police.Densite());
  EXPECT_TRUE(police.invalide()) << "even with the value it had";
  police.SetTaille(2);
  // The gap grows with the size: the stem starts 0.5 below the top at 4, where size 1 leaves 0.25.
  attendreTraits(traits(police, U'T'), {{0, 4, 2, 4}, {1, 3.5f, 1, 0}});
  police.SetDensite(1);
  // At density 1 the gap closes, and the pen goes back along the bar from (2, 4) to (1, 4) to
  // reach the stem.
  attendreTraits(traits(police, U'T'), {{0, 4, 2, 4}, {2, 4, 1, 4}, {1, 4, 1, 0}});
}

TEST(kv_numerosTest, TextsBecomePolylinesPlacedAndAligned) {
  struct Cas {
    const char* texte;
    // Mode 0 starts the text at 0, mode 1 ends its drawn part at 0 and mode 2 centres that part.
    // For "10", drawn from 0.125 to 3, mode 1 shifts by -3 and mode 2 by -1.5625.
    int mode;
    // The height h is also the advance per character, so the second "1" of "1 1" starts at 4 and
    // ends at 4.875.
    float h;
    int polylignes;
    float minX, maxX;
  };
  const Cas cas[] = {
      // "1" from 0.125 to 0.875, "0" from 2 to 3; each is one polyline.
      {"10", 0, 2, 2, 0.125f, 3},
      {"10", 1, 2, 2, -2.875f, 0},
      {"10", 2, 2, 2, -1.4375f, 1.4375f},
      // "." draws nothing and pulls the "5" back by 0.7 h: 2 * 2 - 1.4.
      {"1.5", 0, 2, 2, 0.125f, 3.6f},
      // A space takes its place.
      {"1 1", 0, 2, 2, 0.125f, 4.875f},
      {"", 0, 2, 0, 0, 0},
  };
  for (const Cas& k : cas) {
    SCOPED_TRACE(std::string(k.texte) + " mode " + std::to_string(k.mode));
    t_liste_polygone_2d l;
    l.Ajouter(std::make_unique<t_polygone_2d>());  // appended to, not replaced
    texteVersPolylignes(l, k.texte, k.mode, k.h);
    ASSERT_EQ(l.Count(), 1 + k.polylignes);
    // With nothing drawn the extremes below would keep their starting values of 1e30.
    if (k.polylignes == 0) continue;
    float minX = 1e30f, maxX = -1e30f, minY = 1e30f, maxY = -1e30f;
    // Starts at 1 to pass over the empty polyline put in beforehand.
    for (int i = 1; i < l.Count(); ++i) {
      for (const t_vect2& q : l.GET_element(i)) {
        minX = std::min(minX, q.x);
        maxX = std::max(maxX, q.x);
        minY = std::min(minY, q.y);
        maxY = std::max(maxY, q.y);
      }
    }
    EXPECT_NEAR(minX, k.minX, 1e-5);
    EXPECT_NEAR(maxX, k.maxX, 1e-5);
    EXPECT_NEAR(minY, 0, 1e-6) << "on the baseline";
    EXPECT_NEAR(maxY, k.h, 1e-6);
  }
  // "1" upright: its flag leaves the top of the stem downwards to the left.
  t_liste_polygone_2d un;
  texteVersPolylignes(un, "1", 0, 2);
  ASSERT_EQ(un.Count(), 1);
  const t_polygone_2d& p = un.GET_element(0);
  // Fatal, since the points are indexed next. Flag, stem and base form a single polyline, whose
  // first three points go from the flag's low end to the top and down to the baseline.
  ASSERT_EQ(p.Count(), 5);
  EXPECT_NEAR(p[0].x, 0.125f, 1e-6);
  EXPECT_NEAR(p[0].y, 1.125f, 1e-6);
  EXPECT_NEAR(p[1].y, 2, 1e-6);
  EXPECT_NEAR(p[2].y, 0, 1e-6);
}
