#pragma once
// The picture editor on screen: a widget that owns a TGraphicEditor32, keeps
// its drawing the widget's size, shows it, and raises its mouse events to
// the owner, who converts, hit-tests, pans and zooms through Editeur().

#include "picking/editor/GraphicEditor32.h"

#include <QWidget>

#include <functional>

class TGraphicEditor32Widget : public QWidget {
 public:
  // One mouse event in the widget's pixels (the editor's canvas pixels).
  struct t_souris {
    int X = 0;
    int Y = 0;
    Qt::MouseButton bouton = Qt::NoButton;        // the button that changed
    Qt::MouseButtons boutons = Qt::NoButton;      // the buttons held down
    Qt::KeyboardModifiers modificateurs = Qt::NoModifier;
    int molette = 0;                              // wheel turn, in eighths of a degree
  };
  using t_gestionnaire = std::function<void(const t_souris&)>;

  explicit TGraphicEditor32Widget(QWidget* p_parent = nullptr);

  TGraphicEditor32& Editeur() { return editeur_; }

  t_gestionnaire OnMouseDown;
  t_gestionnaire OnMouseMove;
  t_gestionnaire OnMouseUp;
  t_gestionnaire OnMouseWheel;
  t_gestionnaire OnClick;  // a left button released over the widget
  t_gestionnaire OnDblClick;

 protected:
  void paintEvent(QPaintEvent* p_event) override;
  void resizeEvent(QResizeEvent* p_event) override;
  void mousePressEvent(QMouseEvent* p_event) override;
  void mouseMoveEvent(QMouseEvent* p_event) override;
  void mouseReleaseEvent(QMouseEvent* p_event) override;
  void mouseDoubleClickEvent(QMouseEvent* p_event) override;
  void wheelEvent(QWheelEvent* p_event) override;

 private:
  TGraphicEditor32 editeur_;
};
