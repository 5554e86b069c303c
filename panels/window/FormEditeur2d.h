#pragma once
// The host window of a 2D editor: a Qt widget whose client area is a picture
// of its own size, drawn on through a canvas. Paint events draw the editor
// into that picture when it needs it and show the picture; mouse and key
// events go to the mouse handler's entry points, with the buttons and keys
// held as the handler expects them (a released button is no longer held)
// and, for a key, its code (platform/Form.h).
//
// Kept out of the panels library, which needs no Qt Widgets.

#include "panels/qt/CanvasQt.h"
#include "panels/view/QBEditeur.h"
#include "panels/view/QBGestionSouris.h"
#include "platform/drawing/Form.h"

#include <QImage>
#include <QWidget>

class t_editeur_2d;

class TFormEditeur2d : public QWidget, public TForm {
 public:
  explicit TFormEditeur2d(QWidget* p_parent = nullptr);
  ~TFormEditeur2d() override;

  // The editor drawn on paint events and the handler that takes the mouse
  // and keys; neither owned, both may be null. Asks for a full redraw.
  void Brancher(t_editeur* p_editeur, t_gestionnaire_souris* p_gestionnaire);
  // The editor with its own handler.
  void Brancher(t_editeur_2d& p_editeur);

  TCanvas& Canvas() override { return canvas_; }
  int ClientWidth() const override { return width(); }
  int ClientHeight() const override { return height(); }
  void Refresh() override;

  // The picture as drawn so far.
  const QImage& Image();

 protected:
  void paintEvent(QPaintEvent* p_event) override;
  void resizeEvent(QResizeEvent* p_event) override;
  void mousePressEvent(QMouseEvent* p_event) override;
  void mouseMoveEvent(QMouseEvent* p_event) override;
  void mouseReleaseEvent(QMouseEvent* p_event) override;
  void keyPressEvent(QKeyEvent* p_event) override;

 private:
  using t_entree = void (t_gestionnaire_souris::*)(int, int, TShiftState);
  // The event's position and held keys to one entry point of the handler.
  void transmettre(const QMouseEvent& p_event, t_entree p_entree);

  // Declared before the canvas that paints on it.
  QImage image_;
  TCanvasQt canvas_;
  t_editeur* editeur_ = nullptr;
  t_gestionnaire_souris* gestionnaire_ = nullptr;
  bool aRedessiner_ = true;
};
