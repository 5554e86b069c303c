#pragma once
// The 2D view: maps a rectangle of the world plane (the plane of a flat panel
// or of a panel layout; the view itself has no unit) onto a pixel canvas of a
// given size, with the same scale on both axes up to a pixel aspect ratio, a
// 5 % margin and the y axis turned upwards. It converts points both ways,
// gives pick tolerances in world units and keeps a history of frames for
// going back and forth between views.
//
// The frame (minCadreX .. maxCadreY) is what the caller asks to see; the
// window (minX .. maxY) is what is shown, recomputed lazily after the frame,
// the canvas size or the ratio change. A canvas or a window of no extent
// makes the computations leave things as they are rather than divide by 0.
//
// The canvas is not owned. Not copyable (editors and drawings refer to it).

#include "geometry/vectors/Kv_decla.h"
#include "platform/drawing/Canvas.h"

#include <vector>

// The argument of definir_zoom.
struct t_donnees_zoom {
  float echelle = 0.0f;
  t_vect2 translation;
};

class t_vue_QB {
 public:
  // Ratio 1, drawing colour red (255), no origin cross, empty history; the
  // window is computed on first use.
  t_vue_QB(TCanvas* p_canvas, int p_largeurCanvas, int p_hauteurCanvas);
  virtual ~t_vue_QB() = default;
  t_vue_QB(const t_vue_QB&) = delete;
  t_vue_QB& operator=(const t_vue_QB&) = delete;

  // World point to pixel, halves rounded to even. An axis of the window
  // with no extent maps to the middle of the canvas; results are held
  // within +-1e9 pixels.
  t_couple_entier convert_reel2dessin(const t_vect2& Preel) const;
  // Pixel to world point, unrounded. On a canvas of no extent along an axis
  // that coordinate is the window's minimum.
  t_vect2 convert_dessin2reel(const t_couple_entier& Pdessin) const;

  // Computes the window now when it is stale.
  void definir_vue() const;
  // Moves the frame by (p_dX, p_dY), then computes the window.
  void deplacer_cadre(float p_dX, float p_dY);
  void redimensionner(int p_largeur, int p_hauteur);
  // Frames the pixel rectangle and saves the new frame in the history.
  void definir_rectangle_zoom(const TRect& p_selection);
  // The origin cross in white, when dessin_repere is set and a canvas is
  // attached: short arms towards -x and -y, long ones towards +x and +y.
  void dessiner_repere();

  // History of frames. ajouter_vue saves the frame after the current entry,
  // dropping the entries after it; the others restore an entry without
  // saving anything, and do nothing on an empty history.
  void ajouter_vue();
  void prev_vue();
  void next_vue();
  void first_vue();
  void last_vue();
  int nombre_vues() const { return static_cast<int>(f_liste_vue.size()); }
  int index_vue() const { return f_index_vue; }

  // Hooks of a view that draws off-screen; empty here.
  virtual void commencer_dessin() {}
  virtual void finir_dessin() {}
  virtual void swap() {}
  virtual void cadrer(float p_left, float p_right, float p_bottom, float p_top, bool p_est_dans_contexte);
  virtual void definir_zoom(const t_donnees_zoom& p_donnees);

  // The window shown (computed first when stale).
  float minX() const;
  float maxX() const;
  float minY() const;
  float maxY() const;

  // The frame; writing one bound makes the window stale.
  float minCadreX() const { return f_minCadreX; }
  float maxCadreX() const { return f_maxCadreX; }
  float minCadreY() const { return f_minCadreY; }
  float maxCadreY() const { return f_maxCadreY; }
  void SetminCadreX(float p_value) { ecrire(f_minCadreX, p_value); }
  void SetmaxCadreX(float p_value) { ecrire(f_maxCadreX, p_value); }
  void SetminCadreY(float p_value) { ecrire(f_minCadreY, p_value); }
  void SetmaxCadreY(float p_value) { ecrire(f_maxCadreY, p_value); }

  TCanvas* Canvas() const { return f_canvas; }
  void SetCanvas(TCanvas* p_canvas) { f_canvas = p_canvas; }
  int Largeur() const { return f_largeur; }
  int Hauteur() const { return f_hauteur; }
  TColor color() const { return f_color; }
  // Also the canvas pen's colour when a canvas is attached.
  void Setcolor(TColor p_color);
  TColor color_fond() const { return f_color_fond; }
  void Setcolor_fond(TColor p_color) { f_color_fond = p_color; }
  bool dessin_repere() const { return f_dessin_repere; }
  void Setdessin_repere(bool p_value) { f_dessin_repere = p_value; }
  // World units per pixel along x divided by those along y.
  float ratio() const { return f_ratio; }
  void Setratio(float p_value) { ecrire(f_ratio, p_value); }

  // Pick tolerances: the world length of 5.6 pixels along x (epsilon,
  // epsilonX) and along y; 0 on a canvas of no extent.
  float epsilon() const { return epsilonX(); }
  float epsilonX() const;
  float epsilonY() const;

 protected:
  // A saved frame.
  struct t_cadre_vue {
    float minCadreX = 0.0f;
    float maxCadreX = 0.0f;
    float minCadreY = 0.0f;
    float maxCadreY = 0.0f;
  };

  void restaurer_vue(int p_index);
  // Writes a value the window depends on, which makes the window stale.
  void ecrire(float& p_champ, float p_value);

  mutable float f_minX = 0.0f;
  mutable float f_maxX = 0.0f;
  mutable float f_minY = 0.0f;
  mutable float f_maxY = 0.0f;
  float f_minCadreX = 0.0f;
  float f_maxCadreX = 0.0f;
  float f_minCadreY = 0.0f;
  float f_maxCadreY = 0.0f;
  float f_ratio = 1.0f;
  TColor f_color = 255;
  TColor f_color_fond = 0;
  TCanvas* f_canvas = nullptr;
  int f_largeur = 0;
  int f_hauteur = 0;
  std::vector<t_cadre_vue> f_liste_vue;
  int f_index_vue = -1;
  bool f_dessin_repere = false;
  mutable bool f_vue_calcule_ok = false;
};
