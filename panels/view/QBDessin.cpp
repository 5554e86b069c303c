/*
 * Draws segments, text, discs, axes and polylines by converting world coordinates to pixels
 * through the view and setting the canvas pen, brush or font before each drawing call.
 * DessinerRepere sends its axes and ticks through dessinerTrait to DessinerSegment, which also
 * serves as a hit test that touches no canvas. Each routine that draws checks for a null canvas
 * first.
 */
#include "panels/view/QBDessin.h"

#include "geometry/vectors/VectorMath.h"

#include <cmath>
#include <cstdint>

namespace {

// Beyond 2^24 a float no longer tells whole numbers apart; a tick walk past it
// would never end.
constexpr std::int64_t kGraduationsMax = std::int64_t{1} << 24;

void allerA(TCanvas& c, const t_couple_entier& p) { c.MoveTo(p.a, p.b); }
void ligneVers(TCanvas& c, const t_couple_entier& p) { c.LineTo(p.a, p.b); }

void dessinerTrait(t_vue_QB& p_vue, float x1, float y1, float x2, float y2) {
  // Only fills the reference parameter: in drawing mode DessinerSegment never writes it, and the
  // zero width asks for the thinnest pen.
  float inutilisee = 0.0f;
  DessinerSegment(p_vue, true, inutilisee, x1, y1, x2, y2, 0.0f, 0.0f, 0.0f, 0.0f);
}

// Ticks at the whole numbers from 0 up to p_max and from 0 down to p_min;
// p_trait draws one of half-length h at coordinate v.
template <class Trait>
void graduer(float p_min, float p_max, float t, Trait p_trait) {
  // Both walks start at 0, whatever the window. For 3 to 12 this one draws 0 to 12 and the second
  // draws nothing; for -2 to 2 the tick at 0 is drawn by both.
  for (std::int64_t i = 0; i <= kGraduationsMax && static_cast<float>(i) <= p_max; ++i) {
    p_trait(static_cast<float>(i), i % 10 == 0 ? 3 * t : t);
  }
  for (std::int64_t i = 0; i >= -kGraduationsMax && static_cast<float>(i) >= p_min; --i) {
    p_trait(static_cast<float>(i), i % 10 == 0 ? 3 * t : t);
  }
}

}  // namespace

bool DessinerSegment(t_vue_QB& p_vue, bool p_dessin, float& p_distance, float x1, float y1, float x2, float y2,
                     float p_largeur, float xt, float yt, float p_tolerance) {
  if (p_dessin) {
    if (TCanvas* c = p_vue.Canvas()) {
      c->Pen.Style = TPenStyle::psSolid;
      c->Pen.Color = p_vue.color();
      // The cap at 1e6 keeps the cast within an int even for an infinite width, and a NaN fails
      // the test and gives 0.
      c->Pen.Width = p_largeur > 0 ? static_cast<int>(std::nearbyint(std::fmin(p_largeur, 1e6f))) : 0;
      allerA(*c, p_vue.convert_reel2dessin({x1, y1}));
      ligneVers(*c, p_vue.convert_reel2dessin({x2, y2}));
    }
    return false;
  }
  const t_vect2 A{x1, y1};
  const t_vect2 B{x2, y2};
  const t_vect2 P{xt, yt};
  const float d = std::fabs(distanceSigneePointDroite2d(P, A, B));
  const float t = abscisseProjetee2d(P, A, B);
  const float L = distance2d(A, B);
  p_distance = 1e10f;
  // With A (0, 0), B (10, 0), P (5, 1) and a tolerance of 2, the distance is 1 and the foot is at
  // 5 of 10, so the segment is picked. A segment of zero length has L = 0 and can never be picked.
  if (d <= p_tolerance && t > 0 && t < L) {
    p_distance = d;
    return true;
  }
  return false;
}

void DessinerTexte(t_vue_QB& p_vue, const std::string& p_texte, float x, float y) {
  TCanvas* c = p_vue.Canvas();
  if (c == nullptr) return;
  c->Brush.Color = p_vue.color_fond();
  c->Font.Color = p_vue.color();
  c->Font.Size = 8;
  const t_couple_entier p = p_vue.convert_reel2dessin({x, y});
  c->TextOut(p.a, p.b, p_texte);
}

void DessinerPoint(t_vue_QB& p_vue, int p_taille, float x, float y) {
  TCanvas* c = p_vue.Canvas();
  if (c == nullptr) return;
  c->Pen.Style = TPenStyle::psSolid;
  c->Pen.Color = p_vue.color();
  c->Pen.Width = 0;
  c->Brush.Color = p_vue.color();
  // A size of 5 gives a radius of 7 pixels; 0 or 12 falls back to 2.
  const int r = (p_taille >= 1 && p_taille <= 9 ? p_taille : 0) + 2;
  const t_couple_entier p = p_vue.convert_reel2dessin({x, y});
  c->Ellipse(p.a - r, p.b - r, p.a + r, p.b + r);
}

void DessinerRepere(t_vue_QB& p_vue) {
  if (!p_vue.dessin_repere()) return;
  const float minX = p_vue.minX();
  const float maxX = p_vue.maxX();
  const float minY = p_vue.minY();
  const float maxY = p_vue.maxY();
  // The tick half-length is a world length taken from the window height for both axes: a height of
  // 10 gives 0.05, and 0.15 for every tenth tick.
  const float t = (maxY - minY) / 200;
  dessinerTrait(p_vue, minX, 0, maxX, 0);
  dessinerTrait(p_vue, 0, minY, 0, maxY);
  // The tick walk is skipped when even the longest ticks, which reach 3 * t on each side of the
  // axis, would fall outside the window.
  if (3 * t > minY && -3 * t < maxY) {
    graduer(minX, maxX, t, [&](float x, float h) { dessinerTrait(p_vue, x, -h, x, h); });
  }
  if (3 * t > minX && -3 * t < maxX) {
    graduer(minY, maxY, t, [&](float y, float h) { dessinerTrait(p_vue, -h, y, h, y); });
  }
}

void DessinerPolyligne(t_vue_QB& p_vue, const t_polygone_2d& p_polyligne, TColor p_couleur) {
  TCanvas* c = p_vue.Canvas();
  if (c == nullptr || p_polyligne.Count() == 0) return;
  const TColor avant = p_vue.color();
  p_vue.Setcolor(p_couleur);
  c->Pen.Style = TPenStyle::psSolid;
  c->Pen.Color = p_couleur;
  allerA(*c, p_vue.convert_reel2dessin(p_polyligne.GET_element(0)));
  for (int i = 1; i < p_polyligne.Count(); ++i) ligneVers(*c, p_vue.convert_reel2dessin(p_polyligne.GET_element(i)));
  // Setcolor also writes the canvas pen, so the pen colour ends as the view's former colour, not
  // as the pen's own earlier one.
  p_vue.Setcolor(avant);
}
