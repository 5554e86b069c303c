#pragma once
// The mouse state machine of the 2D editors: turns raw presses, moves and
// releases (pixels of the window's client area, with the keys and buttons
// held) into gestures: a click on a point, the drag of an object, a rubber
// band selection, a pan, a progressive zoom, a click zoom. It only decides
// the gesture; what a gesture does belongs to the virtual operations, which a
// concrete handler supplies.

#include "geometry/vectors/Kv_decla.h"
#include "panels/view/HxRectangle.h"
#include "platform/drawing/Form.h"

enum class t_etat_gestionnaire_souris {
  k_neutre,           // no button pressed
  k_appui_souris,     // pressed, not yet moved past the thresholds
  k_trainer_objet,    // dragging an object
  k_trace_selection,  // drawing a selection band
  k_deplace_vue,      // panning
  k_zoom_prog,        // progressive zoom
  k_trace_zoom,       // drawing a zoom band; no gesture enters it here
};

class t_gestionnaire_souris {
 public:
  // The drag thresholds in pixels; the band starts as the point (0, 0).
  t_gestionnaire_souris(int p_seuil_x, int p_seuil_y);
  virtual ~t_gestionnaire_souris() = default;
  t_gestionnaire_souris(const t_gestionnaire_souris&) = delete;
  t_gestionnaire_souris& operator=(const t_gestionnaire_souris&) = delete;

  // Entry points of the window's events. A press always starts a new
  // gesture; a release ends the running one.
  void appuyer_souris(int p_x, int p_y, TShiftState p_shift);
  void deplacer_souris(int p_x, int p_y, TShiftState p_shift);
  void relacher_souris(int p_x, int p_y, TShiftState p_shift);
  // A key pressed, with the keys held with it.
  void appuyer_clavier(TKeyCode p_touche, TShiftState p_shift);

  t_etat_gestionnaire_souris etat() const { return f_etat; }
  const t_rectangle_entier& rectangle() const { return f_rectangle; }

  // The gestures, in this order.
  virtual void tracer_rectangle(const TRect& p_rectangle, TShiftState p_shift) = 0;
  virtual void selectionner_point(int p_x, int p_y, TShiftState p_shift) = 0;
  // A press on an object that can be selected; nothing here.
  virtual void traiter_appui_souris(int p_x, int p_y, TShiftState p_shift);
  virtual void selectionner_rectangle(const TRect& p_rectangle, TShiftState p_shift) = 0;
  virtual void selectionner_rectangle_zoom(const TRect& p_rectangle, TShiftState p_shift) = 0;
  virtual void deplacer_vue(const TRect& p_rectangle, TShiftState p_shift, bool p_fin) = 0;
  // p_coef above 1 shows more of the world.
  virtual void zoomer_vue(double p_coef, int p_param, TShiftState p_shift, bool p_fin, bool p_zoomCenteredOnPoint,
                          t_couple_entier p_PointCanvas) = 0;
  // Whether a press there would take an object; false here.
  virtual bool objet_selectionnable_en(int p_x, int p_y, TShiftState p_shift);
  virtual void commencer_deplacement_objet(int p_x, int p_y, TShiftState p_shift) = 0;
  virtual void deplacer_objet(int p_x, int p_y, TShiftState p_shift) = 0;
  virtual void arreter_deplacement_objet(int p_x, int p_y, TShiftState p_shift) = 0;
  virtual void action_deplacement_souris(int p_x, int p_y) = 0;
  virtual void action_appui_clavier(TKeyCode p_touche, TShiftState p_shift) = 0;

 protected:
  // The band becomes the point (x, y), which becomes the last handled one.
  void ramener(int p_x, int p_y);
  // One step of a pan, from the last handled position to (x, y).
  void pas_de_deplacement(int p_x, int p_y, TShiftState p_shift, bool p_fin);
  // One step of the progressive zoom from the last handled position.
  void pas_de_zoom(int p_x, int p_y, TShiftState p_shift, bool p_fin);
  // The band's moving corner goes to (x, y), drawn after the old one is
  // erased.
  void suivre_rectangle(int p_x, int p_y, TShiftState p_shift);

  t_etat_gestionnaire_souris f_etat = t_etat_gestionnaire_souris::k_neutre;
  // The press position, later the last one a pan or zoom step handled.
  int f_x = 0;
  int f_y = 0;
  // Held at the press.
  TShiftState f_shift;
  // Raw corner (f_xmax, f_ymax) stays at the press, (f_xmin, f_ymin)
  // follows the mouse.
  t_rectangle_entier f_rectangle;
  int f_seuil_x = 0;
  int f_seuil_y = 0;
};
