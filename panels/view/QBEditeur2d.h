#pragma once
// The 2D editor: an editor that owns its view, made on its window's canvas
// at the window's client size, and its mouse handler. The handler supplies
// the view gestures (rubber band, pan, zooms) and leaves the selection and
// object gestures to a concrete editor's handler, as the editor leaves its
// drawing to the concrete editor.

#include "panels/view/QBEditeur.h"
#include "panels/view/QBGestionSouris.h"

#include <memory>

class t_editeur_2d;

class t_gestionnaire_souris_editeur_2d : public t_gestionnaire_souris {
 public:
  // Thresholds of 2 pixels; the editor is a back reference, not owned (it
  // may be still under construction: it is only stored here).
  explicit t_gestionnaire_souris_editeur_2d(t_editeur_2d* p_editeur);

  // A dotted outline that inverts what lies under it, on the editor's
  // window: drawn twice, it is gone. The canvas pen is left as it was.
  void tracer_rectangle(const TRect& p_rectangle, TShiftState p_shift) override;
  // Frames the rectangle, between the editor's zoom hooks.
  void selectionner_rectangle_zoom(const TRect& p_rectangle, TShiftState p_shift) override;
  // Moves the frame so that the drawing follows the mouse from the
  // rectangle's bottom-right (the last handled point) to its top-left (the
  // mouse); the end of the gesture is saved in the view's history.
  void deplacer_vue(const TRect& p_rectangle, TShiftState p_shift, bool p_fin) override;
  // Scales the frame by p_coef about the world point under p_PointCanvas
  // (which stays put) or about the frame's centre; the end of the gesture is
  // saved in the view's history. A frame axis of no extent stays as it is.
  void zoomer_vue(double p_coef, int p_param, TShiftState p_shift, bool p_fin, bool p_zoomCenteredOnPoint,
                  t_couple_entier p_PointCanvas) override;

 protected:
  t_editeur_2d* f_editeur_2d;
};

class t_editeur_2d : public t_editeur {
 public:
  // A concrete editor passes its own handler, made with a pointer to itself.
  t_editeur_2d(TForm& p_fenetre, std::unique_ptr<t_gestionnaire_souris_editeur_2d> p_gestionnaire);

  t_vue_QB& vue_2d() { return *f_vue_2d; }
  t_gestionnaire_souris_editeur_2d& gestionnaire_souris() { return *f_gestionnaire_souris; }

 protected:
  // Declared first: the base's view pointer refers to it.
  std::unique_ptr<t_vue_QB> f_vue_2d;
  std::unique_ptr<t_gestionnaire_souris_editeur_2d> f_gestionnaire_souris;
};
