/*
 * Runs the redraw cycle: paint clears the window, then calls the concrete editor's dessiner
 * between the view's two drawing hooks. A zoom notifies the manager before and repaints after, and
 * the manager's corriger_affichage leads to the same paint.
 */
#include "panels/view/QBEditeur.h"

void t_gestionnaire_zoom::corriger_affichage() {
  if (f_editeur != nullptr) f_editeur->paint();
}

t_editeur::t_editeur(TForm* p_fenetre, t_vue_QB* p_vue)
    : f_fenetre(p_fenetre), f_vue(p_vue), f_zoom(std::make_unique<t_gestionnaire_zoom>(this)) {}

void t_editeur::action_avant_zoom() { f_zoom->ajouter(); }

void t_editeur::action_apres_zoom() { paint(); }

void t_editeur::paint() {
  effacerFenetre();
  if (f_vue != nullptr) f_vue->commencer_dessin();
  dessiner();
  if (f_vue != nullptr) f_vue->finir_dessin();
}

void t_editeur::activer() { f_zoom->brancher(); }

void t_editeur::effacerFenetre() {
  if (f_fenetre == nullptr) return;
  TCanvas& canvas = f_fenetre->Canvas();
  // The whole brush is copied so that the fill colour does not leak into later drawing.
  const TBrush pinceau = canvas.Brush;
  canvas.Brush.Color = f_fenetre->Color();
  canvas.FillRect({0, 0, f_fenetre->ClientWidth(), f_fenetre->ClientHeight()});
  canvas.Brush = pinceau;
}
