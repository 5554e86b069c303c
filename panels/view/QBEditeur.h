#pragma once
// The editor base: a window drawn on, a 2D view, a zoom manager and the
// redraw protocol (the view's hooks around the concrete editor's drawing).
// The window and the view are not owned here; the zoom manager is.

#include "panels/view/QBvue.h"
#include "platform/drawing/Form.h"

#include <memory>
#include <vector>

class t_editeur;

// The zoom manager's list, meant for an undo list of zooms; it owns what it
// holds.
class t_liste_zoom {
 public:
  virtual ~t_liste_zoom() = default;
  int Count() const { return static_cast<int>(f_zooms.size()); }

 protected:
  std::vector<t_donnees_zoom> f_zooms;
};

// Redraws its editor on request; the other operations are hooks with
// nothing behind them (an undo list of zooms and toolbar buttons would go
// there).
class t_gestionnaire_zoom : public t_liste_zoom {
 public:
  // The editor is a back reference, not owned.
  explicit t_gestionnaire_zoom(t_editeur* p_editeur) : f_editeur(p_editeur) {}

  // The editor's paint.
  void corriger_affichage();
  virtual void revenir_en_arriere() {}
  virtual void annuler() {}
  virtual void ajouter() {}
  virtual void definir(float /*p_facteur*/) {}
  virtual void brancher() {}
  virtual void corriger_boutons() {}

 protected:
  t_editeur* f_editeur;
};

class t_editeur {
 public:
  // Both not owned; the window and the view must outlive the editor.
  t_editeur(TForm* p_fenetre, t_vue_QB* p_vue);
  virtual ~t_editeur() = default;
  t_editeur(const t_editeur&) = delete;
  t_editeur& operator=(const t_editeur&) = delete;

  virtual void dessiner() = 0;
  virtual void dessiner_pour_selection() = 0;
  // Tells the zoom manager a zoom is coming.
  virtual void action_avant_zoom();
  // Draws again.
  virtual void action_apres_zoom();
  // The window's client area cleared to its background colour (a zoom or a
  // pan never leaves the former drawing behind), then the view's
  // commencer_dessin, dessiner, the view's finir_dessin.
  virtual void paint();

  // The zoom manager's hook for an editor that becomes the active one.
  void activer();

  TForm* fenetre() const { return f_fenetre; }
  t_vue_QB* vue() const { return f_vue; }
  t_gestionnaire_zoom& zoom() { return *f_zoom; }
  bool lectureSeule() const { return f_lectureSeule; }
  void SetlectureSeule(bool p_value) { f_lectureSeule = p_value; }

 protected:
  // Fills the window's client area with its background colour; the brush
  // stays as it was.
  void effacerFenetre();

  TForm* f_fenetre;
  t_vue_QB* f_vue;
  std::unique_ptr<t_gestionnaire_zoom> f_zoom;
  // For concrete editors.
  bool f_lectureSeule = false;
};
