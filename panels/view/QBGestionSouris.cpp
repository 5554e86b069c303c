/*
 * Follows one mouse gesture from press to release. A press records the position and keys, the
 * first move past a threshold picks the gesture, further moves feed it, and the release finishes
 * it. Pan and zoom work in steps from the last handled position, whereas a selection band keeps
 * its press corner. Calling tracer_rectangle again with the same band is how it gets erased, so
 * those calls must stay paired.
 */
#include "panels/view/QBGestionSouris.h"

#include "geometry/vectors/VectorMath.h"

#include <cstdlib>

using enum t_etat_gestionnaire_souris;

t_gestionnaire_souris::t_gestionnaire_souris(int p_seuil_x, int p_seuil_y)
    : f_rectangle(0, 0, 0, 0), f_seuil_x(p_seuil_x), f_seuil_y(p_seuil_y) {}

void t_gestionnaire_souris::appuyer_souris(int p_x, int p_y, TShiftState p_shift) {
  f_etat = k_appui_souris;
  f_shift = p_shift;
  ramener(p_x, p_y);
  if (objet_selectionnable_en(p_x, p_y, p_shift)) traiter_appui_souris(p_x, p_y, p_shift);
}

void t_gestionnaire_souris::deplacer_souris(int p_x, int p_y, TShiftState p_shift) {
  switch (f_etat) {
    case k_neutre:
      action_deplacement_souris(p_x, p_y);
      break;
    case k_appui_souris: {
      // Both distances must be under their thresholds to remain a click. With thresholds of 2, a
      // move of (1, 1) is ignored and (2, 0) starts a gesture.
      if (std::abs(p_x - f_x) < f_seuil_x && std::abs(p_y - f_y) < f_seuil_y) break;
      const bool ctrl = p_shift.contains(TShiftKey::ssCtrl);
      // Tested at the press position, since the mouse may already have left the object. An object
      // found there takes precedence over pan, zoom and band.
      if (objet_selectionnable_en(f_x, f_y, p_shift)) {
        f_etat = k_trainer_objet;
        commencer_deplacement_objet(f_x, f_y, p_shift);
        // The distance already covered is applied at once, so the object does not lag behind the
        // mouse by the threshold.
        deplacer_objet(p_x, p_y, p_shift);
      } else if (p_shift.contains(TShiftKey::ssRight) && !ctrl && !p_shift.contains(TShiftKey::ssShift)) {
        f_etat = k_deplace_vue;
        pas_de_deplacement(p_x, p_y, p_shift, false);
      } else if (ctrl && p_shift.contains(TShiftKey::ssLeft)) {
        f_etat = k_zoom_prog;
        pas_de_zoom(p_x, p_y, p_shift, false);
      } else {
        f_etat = k_trace_selection;
        // ramener put both corners at the press, so moving this one opens the band. Nothing has
        // been drawn yet, hence a single trace and no erasing.
        f_rectangle.f_xmin = p_x;
        f_rectangle.f_ymin = p_y;
        tracer_rectangle(f_rectangle.Rect(), p_shift);
      }
      break;
    }
    case k_trainer_objet:
      deplacer_objet(p_x, p_y, p_shift);
      break;
    case k_trace_selection:
    case k_trace_zoom:
      suivre_rectangle(p_x, p_y, p_shift);
      break;
    case k_deplace_vue:
      pas_de_deplacement(p_x, p_y, p_shift, false);
      break;
    case k_zoom_prog:
      pas_de_zoom(p_x, p_y, p_shift, false);
      break;
  }
}

void t_gestionnaire_souris::relacher_souris(int p_x, int p_y, TShiftState p_shift) {
  const t_etat_gestionnaire_souris etat = f_etat;
  // Reset before any handler runs, so a handler that reads etat() finds the gesture already over.
  f_etat = k_neutre;
  switch (etat) {
    case k_neutre:
      break;
    case k_appui_souris:
      // The keys and buttons of the press decide the click, not those at the release. A plain
      // right click widens the frame by 1.2 and Ctrl narrows it by the same factor, about the
      // release point.
      if (f_shift.contains(TShiftKey::ssRight)) {
        const double coef = f_shift.contains(TShiftKey::ssCtrl) ? 1 / 1.2 : 1.2;
        zoomer_vue(coef, 0, TShiftState{}, true, true, creerCoupleEntier(p_x, p_y));
      } else {
        selectionner_point(f_x, f_y, f_shift);
      }
      break;
    case k_trainer_objet:
      arreter_deplacement_objet(p_x, p_y, p_shift);
      break;
    case k_trace_selection:
      tracer_rectangle(f_rectangle.Rect(), p_shift);
      selectionner_rectangle(f_rectangle.Rect(), p_shift);
      break;
    case k_trace_zoom:
      // Erases the band before the zoom repaints; a band of 3 pixels or less in either direction
      // is then dropped.
      tracer_rectangle(f_rectangle.Rect(), p_shift);
      if (f_rectangle.largeur() > 3 && f_rectangle.hauteur() > 3) {
        selectionner_rectangle_zoom(f_rectangle.Rect(), p_shift);
      }
      break;
    case k_deplace_vue:
      pas_de_deplacement(p_x, p_y, p_shift, true);
      break;
    case k_zoom_prog:
      pas_de_zoom(p_x, p_y, p_shift, true);
      break;
  }
}

void t_gestionnaire_souris::appuyer_clavier(TKeyCode p_touche, TShiftState p_shift) {
  action_appui_clavier(p_touche, p_shift);
}

void t_gestionnaire_souris::traiter_appui_souris(int, int, TShiftState) {}

bool t_gestionnaire_souris::objet_selectionnable_en(int, int, TShiftState) { return false; }

void t_gestionnaire_souris::ramener(int p_x, int p_y) {
  f_x = p_x;
  f_y = p_y;
  f_rectangle = t_rectangle_entier(p_x, p_x, p_y, p_y);
}

void t_gestionnaire_souris::pas_de_deplacement(int p_x, int p_y, TShiftState p_shift, bool p_fin) {
  // From the new mouse position to the last handled one.
  deplacer_vue({p_x, p_y, f_rectangle.xmin(), f_rectangle.ymin()}, p_shift, p_fin);
  // The band is kept as a single point during a pan, which lets its xmin and ymin serve as the
  // start of the next step.
  ramener(p_x, p_y);
}

void t_gestionnaire_souris::pas_de_zoom(int p_x, int p_y, TShiftState p_shift, bool p_fin) {
  const int dx = p_x - f_x;
  const int dy = p_y - f_y;
  // The longer displacement decides, and a tie goes to the horizontal. Moving 50 left and 10 down
  // gives d = -50, so the coefficient is 1.05 to the power -2, about 0.907.
  const int d = std::abs(dx) >= std::abs(dy) ? dx : dy;
  // 25 pixels right or down multiply the frame by 1.05.
  const float coef = puissanceReelle(1.05f, static_cast<float>(d) / 25);
  zoomer_vue(coef, 0, p_shift, p_fin, true, creerCoupleEntier(p_x, p_y));
  // Moving the origin makes the next step count only new pixels; successive coefficients multiply,
  // so their exponents add up over the drag.
  f_x = p_x;
  f_y = p_y;
}

void t_gestionnaire_souris::suivre_rectangle(int p_x, int p_y, TShiftState p_shift) {
  // The old band has to be traced again before its corner changes, otherwise its outline would
  // stay on the screen.
  tracer_rectangle(f_rectangle.Rect(), p_shift);
  f_rectangle.f_xmin = p_x;
  f_rectangle.f_ymin = p_y;
  tracer_rectangle(f_rectangle.Rect(), p_shift);
}
