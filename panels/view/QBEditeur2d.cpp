/*
 * Turns the mouse gestures of a 2D editor into changes of its view's frame. Each view gesture
 * reads world points through the current view, changes the frame, then calls action_apres_zoom to
 * repaint. Pan and progressive zoom steps save a history entry only when p_fin is set, so a whole
 * drag counts as one view.
 */
#include "panels/view/QBEditeur2d.h"
#include "geometry/vectors/VectorMath.h"

#include <cassert>

namespace {

// New bounds of one frame axis scaled by p_coef so that p_point keeps its
// place; an axis of no extent is left as it is.
void etirerAxe(float& p_min, float& p_max, ext p_point, ext p_coef) {
  const ext etendue = static_cast<ext>(p_max) - p_min;
  if (etendue == 0) return;
  // The point's relative position is kept. For bounds 0 to 10, point 2 and coefficient 2, the
  // fraction is 0.2 and the new extent 20, which gives -2 to 18 with the point still at a fifth.
  const ext fraction = (p_point - p_min) / etendue;
  const ext nouvelle = etendue * p_coef;
  p_min = static_cast<float>(p_point - nouvelle * fraction);
  p_max = static_cast<float>(p_min + nouvelle);
}

}  // namespace

t_gestionnaire_souris_editeur_2d::t_gestionnaire_souris_editeur_2d(t_editeur_2d* p_editeur)
    : t_gestionnaire_souris(2, 2), f_editeur_2d(p_editeur) {}

void t_gestionnaire_souris_editeur_2d::tracer_rectangle(const TRect& p_rectangle, TShiftState) {
  assert(f_editeur_2d != nullptr);
  TCanvas& c = f_editeur_2d->fenetre()->Canvas();
  const TPen avant = c.Pen;
  c.Pen.Style = TPenStyle::psDot;
  c.Pen.Mode = TPenMode::pmNot;
  c.Pen.Color = f_editeur_2d->vue_2d().color();
  c.MoveTo(p_rectangle.Left, p_rectangle.Top);
  c.LineTo(p_rectangle.Right, p_rectangle.Top);
  c.LineTo(p_rectangle.Right, p_rectangle.Bottom);
  c.LineTo(p_rectangle.Left, p_rectangle.Bottom);
  c.LineTo(p_rectangle.Left, p_rectangle.Top);
  // Only the three pen fields changed above need putting back.
  c.Pen.Style = avant.Style;
  c.Pen.Mode = avant.Mode;
  c.Pen.Color = avant.Color;
}

void t_gestionnaire_souris_editeur_2d::selectionner_rectangle_zoom(const TRect& p_rectangle, TShiftState) {
  assert(f_editeur_2d != nullptr);
  f_editeur_2d->action_avant_zoom();
  // This call saves the new frame in the view's history itself, so no ajouter_vue follows here.
  f_editeur_2d->vue_2d().definir_rectangle_zoom(p_rectangle);
  f_editeur_2d->action_apres_zoom();
}

void t_gestionnaire_souris_editeur_2d::deplacer_vue(const TRect& p_rectangle, TShiftState, bool p_fin) {
  assert(f_editeur_2d != nullptr);
  t_vue_QB& vue = f_editeur_2d->vue_2d();
  // Both points are converted before the frame moves, so they share one scale. If the mouse goes
  // right by 10 pixels at 0.1 unit each, A.x exceeds B.x by 1 and the frame shifts by -1, which
  // carries the drawing to the right.
  const t_vect2 A = vue.convert_dessin2reel({p_rectangle.Left, p_rectangle.Top});
  const t_vect2 B = vue.convert_dessin2reel({p_rectangle.Right, p_rectangle.Bottom});
  vue.deplacer_cadre(B.x - A.x, B.y - A.y);
  if (p_fin) vue.ajouter_vue();
  f_editeur_2d->action_apres_zoom();
}

void t_gestionnaire_souris_editeur_2d::zoomer_vue(double p_coef, int, TShiftState, bool p_fin,
                                                  bool p_zoomCenteredOnPoint, t_couple_entier p_PointCanvas) {
  assert(f_editeur_2d != nullptr);
  t_vue_QB& vue = f_editeur_2d->vue_2d();
  float minX = vue.minCadreX();
  float maxX = vue.maxCadreX();
  float minY = vue.minCadreY();
  float maxY = vue.maxCadreY();
  t_vect2 centre;
  if (p_zoomCenteredOnPoint) {
    // Must come before the frame is written: the fixed point is the one under the mouse in the
    // view as it was before this step.
    centre = vue.convert_dessin2reel(p_PointCanvas);
  } else {
    centre = {static_cast<float>((static_cast<ext>(minX) + maxX) / 2),
              static_cast<float>((static_cast<ext>(minY) + maxY) / 2)};
  }
  // The bounds are scaled as local copies, so neither axis is computed from a partly updated
  // frame.
  etirerAxe(minX, maxX, centre.x, p_coef);
  etirerAxe(minY, maxY, centre.y, p_coef);
  vue.SetminCadreX(minX);
  vue.SetmaxCadreX(maxX);
  vue.SetminCadreY(minY);
  vue.SetmaxCadreY(maxY);
  vue.definir_vue();
  if (p_fin) vue.ajouter_vue();
  f_editeur_2d->action_apres_zoom();
}

t_editeur_2d::t_editeur_2d(TForm& p_fenetre, std::unique_ptr<t_gestionnaire_souris_editeur_2d> p_gestionnaire)
    : t_editeur(&p_fenetre, nullptr),
      f_vue_2d(std::make_unique<t_vue_QB>(&p_fenetre.Canvas(), p_fenetre.ClientWidth(), p_fenetre.ClientHeight())),
      f_gestionnaire_souris(std::move(p_gestionnaire)) {
  // The base is constructed before f_vue_2d exists, so it first receives a null view and gets the
  // real one here.
  f_vue = f_vue_2d.get();
}
