/*
 * Maps between world and canvas pixels. The frame is the world area asked for; definir_vue derives
 * from it the window actually shown, adapted to the canvas and widened by a margin. The window is
 * cached behind f_vue_calcule_ok: conversions and bounds call definir_vue first, so whatever
 * changes the frame or the canvas size must clear that flag. A history list stores frames, not
 * windows, and f_index_vue marks the current entry.
 */
#include "panels/view/QBvue.h"
#include "geometry/vectors/VectorMath.h"

#include "platform/system/Dialogs.h"

#include <algorithm>
#include <cmath>

namespace {

// Halves to even, as every rounding of the drawing does; a NaN gives 0 and the result
// stays within +-1e9 so that it fits an integer and a canvas call.
std::int32_t arrondiPixel(ext p_valeur) {
  // std::clamp lets a NaN through, and converting one to an integer is undefined, so it is caught
  // first.
  if (std::isnan(p_valeur)) return 0;
  return static_cast<std::int32_t>(std::nearbyint(std::clamp<ext>(p_valeur, -1e9L, 1e9L)));
}

}  // namespace

t_vue_QB::t_vue_QB(TCanvas* p_canvas, int p_largeurCanvas, int p_hauteurCanvas)
    : f_canvas(p_canvas), f_largeur(p_largeurCanvas), f_hauteur(p_hauteurCanvas) {}

void t_vue_QB::definir_vue() const {
  if (f_vue_calcule_ok) return;
  // Set before the early return below, so an unusable size is not examined again until a change
  // clears the flag.
  f_vue_calcule_ok = true;
  // A canvas or a ratio without extent leaves the window as it was.
  if (f_largeur <= 0 || f_hauteur <= 0 || !(f_ratio > 0.0f) || !std::isfinite(f_ratio)) return;
  const ext w = static_cast<ext>(f_maxCadreX) - f_minCadreX;
  const ext h = static_cast<ext>(f_maxCadreY) - f_minCadreY;
  const ext cx = (static_cast<ext>(f_minCadreX) + f_maxCadreX) / 2;
  const ext cy = (static_cast<ext>(f_minCadreY) + f_maxCadreY) / 2;
  ext marge = 0;
  if (h / (f_hauteur / static_cast<ext>(f_ratio)) > w / f_largeur) {
    // The frame is relatively taller than the canvas: its height decides.
    f_minY = f_minCadreY;
    f_maxY = f_maxCadreY;
    // For a 10 by 10 frame from the origin on a 200 by 100 canvas with ratio 1, the height needs
    // 0.1 unit per pixel against 0.05. The width becomes 20 around the centre 5, so x runs from -5
    // to 15 and y from 0 to 10.
    const ext largeurVue = h / f_hauteur * f_largeur * f_ratio;
    f_minX = static_cast<float>(cx - largeurVue / 2);
    f_maxX = static_cast<float>(cx + largeurVue / 2);
    marge = 0.05L * h;
  } else {
    f_minX = f_minCadreX;
    f_maxX = f_maxCadreX;
    const ext hauteurVue = w / f_largeur * f_hauteur / f_ratio;
    f_minY = static_cast<float>(cy - hauteurVue / 2);
    f_maxY = static_cast<float>(cy + hauteurVue / 2);
    marge = 0.05L * w;
  }
  // The same margin, 5% of the deciding side, goes on all four sides: in the 10 by 10 case it is
  // 0.5, giving x from -5.5 to 15.5 and y from -0.5 to 10.5.
  f_minX = static_cast<float>(f_minX - marge);
  f_minY = static_cast<float>(f_minY - marge);
  f_maxX = static_cast<float>(f_maxX + marge);
  f_maxY = static_cast<float>(f_maxY + marge);
}

float t_vue_QB::minX() const {
  definir_vue();
  return f_minX;
}

float t_vue_QB::maxX() const {
  definir_vue();
  return f_maxX;
}

float t_vue_QB::minY() const {
  definir_vue();
  return f_minY;
}

float t_vue_QB::maxY() const {
  definir_vue();
  return f_maxY;
}

t_couple_entier t_vue_QB::convert_reel2dessin(const t_vect2& Preel) const {
  definir_vue();
  const ext dx = static_cast<ext>(f_maxX) - f_minX;
  const ext dy = static_cast<ext>(f_maxY) - f_minY;
  t_couple_entier p;
  // A window without extent on an axis would divide by zero, so every point lands at the middle of
  // the canvas on that axis.
  p.a = dx != 0 ? arrondiPixel((Preel.x - static_cast<ext>(f_minX)) * f_largeur / dx)
                : arrondiPixel(f_largeur / 2.0L);
  // The vertical axis is flipped: f_minY falls on f_hauteur and f_maxY on 0.
  p.b = dy != 0 ? arrondiPixel(f_hauteur - (Preel.y - static_cast<ext>(f_minY)) * f_hauteur / dy)
                : arrondiPixel(f_hauteur / 2.0L);
  return p;
}

t_vect2 t_vue_QB::convert_dessin2reel(const t_couple_entier& Pdessin) const {
  definir_vue();
  const ext dx = static_cast<ext>(f_maxX) - f_minX;
  const ext dy = static_cast<ext>(f_maxY) - f_minY;
  // The inverse of convert_reel2dessin, up to pixel rounding. On an axis where the canvas has no
  // size, the window's lower bound is returned.
  t_vect2 p{f_minX, f_minY};
  if (f_largeur != 0) p.x = static_cast<float>(dx * Pdessin.a / f_largeur + f_minX);
  if (f_hauteur != 0) p.y = static_cast<float>(dy * (f_hauteur - static_cast<ext>(Pdessin.b)) / f_hauteur + f_minY);
  return p;
}

void t_vue_QB::deplacer_cadre(float p_dX, float p_dY) {
  SetminCadreX(f_minCadreX + p_dX);
  SetmaxCadreX(f_maxCadreX + p_dX);
  SetminCadreY(f_minCadreY + p_dY);
  SetmaxCadreY(f_maxCadreY + p_dY);
  definir_vue();
}

void t_vue_QB::redimensionner(int p_largeur, int p_hauteur) {
  f_largeur = p_largeur;
  f_hauteur = p_hauteur;
  // The window is not rebuilt here but at the next reading, so several resizes in a row cost one
  // computation.
  f_vue_calcule_ok = false;
}

void t_vue_QB::definir_rectangle_zoom(const TRect& p_selection) {
  // Both corners are converted before any bound is written, so they are read through the same
  // window.
  const t_vect2 P = convert_dessin2reel({p_selection.Left, p_selection.Top});
  const t_vect2 Q = convert_dessin2reel({p_selection.Right, p_selection.Bottom});
  // Screen y runs downwards.
  SetminCadreX(P.x);
  SetmaxCadreX(Q.x);
  SetminCadreY(Q.y);
  SetmaxCadreY(P.y);
  definir_vue();
  ajouter_vue();
}

void t_vue_QB::dessiner_repere() {
  if (!f_dessin_repere || f_canvas == nullptr) return;
  TCanvas& c = *f_canvas;
  c.Pen.Style = TPenStyle::psSolid;
  c.Pen.Color = 0xFFFFFF;
  c.Pen.Width = 0;
  const t_couple_entier o = convert_reel2dessin({0.0f, 0.0f});
  const int s = std::min(f_largeur, f_hauteur);
  // Each axis runs a short way to the negative side and further to the positive side: a smaller
  // canvas side of 450 pixels gives 10 and 30.
  const int court = arrondiPixel(s / 45.0L);
  const int long_ = arrondiPixel(s / 15.0L);
  c.MoveTo(o.a - court, o.b);
  c.LineTo(o.a + long_, o.b);
  c.MoveTo(o.a, o.b + court);
  c.LineTo(o.a, o.b - long_);
}

void t_vue_QB::ajouter_vue() {
  const int count = nombre_vues();
  if (count != f_index_vue + 1) {
    if (f_index_vue > count - 1) {
      dialogs().showMessage("erreur dans la liste de vue");
      return;
    }
    // After going back, the views ahead of the current one are dropped. With five views and index
    // 2, the list is cut to three, the new frame becomes the fourth and the index moves to 3.
    f_liste_vue.resize(static_cast<std::size_t>(f_index_vue + 1));
  }
  f_liste_vue.push_back({f_minCadreX, f_maxCadreX, f_minCadreY, f_maxCadreY});
  ++f_index_vue;
}

void t_vue_QB::prev_vue() {
  // Already at the first view, or no view saved: nothing changes.
  if (f_index_vue <= 0) return;
  restaurer_vue(f_index_vue - 1);
}

void t_vue_QB::next_vue() {
  if (f_index_vue >= nombre_vues() - 1) return;
  restaurer_vue(f_index_vue + 1);
}

void t_vue_QB::first_vue() {
  if (f_liste_vue.empty()) return;
  restaurer_vue(0);
}

void t_vue_QB::last_vue() {
  // With an empty list the index passed on would be -1.
  if (f_liste_vue.empty()) return;
  restaurer_vue(nombre_vues() - 1);
}

void t_vue_QB::restaurer_vue(int p_index) {
  // Moves within the history without altering the list, so the views on either side stay
  // reachable.
  f_index_vue = p_index;
  const t_cadre_vue& v = f_liste_vue[static_cast<std::size_t>(p_index)];
  f_minCadreX = v.minCadreX;
  f_maxCadreX = v.maxCadreX;
  f_minCadreY = v.minCadreY;
  f_maxCadreY = v.maxCadreY;
  // The frame fields were assigned directly, so the flag has to be cleared by hand or the former
  // window would stay in use.
  f_vue_calcule_ok = false;
  definir_vue();
}

void t_vue_QB::cadrer(float, float, float, float, bool) {}

void t_vue_QB::definir_zoom(const t_donnees_zoom&) {}

void t_vue_QB::ecrire(float& p_champ, float p_value) {
  p_champ = p_value;
  // Cleared even when the value is unchanged; the price is one recomputation.
  f_vue_calcule_ok = false;
}

void t_vue_QB::Setcolor(TColor p_color) {
  f_color = p_color;
  // The pen follows at once, so lines drawn without setting it again use the new colour.
  if (f_canvas != nullptr) f_canvas->Pen.Color = p_color;
}


float t_vue_QB::epsilonX() const {
  if (f_largeur == 0) return 0.0f;
  // The world width of 5.6 pixels (4 times 1.4): a window 21 wide on 200 pixels gives 0.588. The
  // canvas width is tested first because it is the divisor.
  return static_cast<float>((static_cast<ext>(maxX()) - minX()) / f_largeur * 4 * 1.4L);
}

float t_vue_QB::epsilonY() const {
  if (f_hauteur == 0) return 0.0f;
  return static_cast<float>((static_cast<ext>(maxY()) - minY()) / f_hauteur * 4 * 1.4L);
}
