/*
 * Connects Qt's events to the editor and to the owner's callbacks. A resize is passed to the
 * editor, the editor's repaint notice schedules update(), and the next paint event draws its
 * bitmap. Mouse and wheel events become t_souris values and go out through callbacks that may be
 * unset.
 */
#include "picking/editor/GraphicEditor32Widget.h"

#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

namespace {

TGraphicEditor32Widget::t_souris souris(const QMouseEvent& e) {
  const QPoint p = e.position().toPoint();
  return {p.x(), p.y(), e.button(), e.buttons(), e.modifiers(), 0};
}

void lever(const TGraphicEditor32Widget::t_gestionnaire& p_gestionnaire, const TGraphicEditor32Widget::t_souris& s) {
  if (p_gestionnaire) p_gestionnaire(s);
}

}  // namespace

TGraphicEditor32Widget::TGraphicEditor32Widget(QWidget* p_parent) : QWidget(p_parent) {
  // The widget promises Qt to cover its whole area itself, which the white fill in paintEvent does
  // even when there is no bitmap.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMouseTracking(true);
  editeur_.OnRepaint = [this] { update(); };
}

void TGraphicEditor32Widget::paintEvent(QPaintEvent*) {
  const TBitmap32& b = editeur_.Bitmap();
  QPainter painter(this);
  painter.fillRect(rect(), Qt::white);
  if (b.empty()) return;
  // The image wraps the bitmap's own pixels without copying them, so it must not outlive this
  // call.
  const QImage image(reinterpret_cast<const uchar*>(b.pixels().data()), b.width(), b.height(), b.width() * 4,
                     QImage::Format_ARGB32);
  painter.drawImage(QPoint(0, 0), image);
}

void TGraphicEditor32Widget::resizeEvent(QResizeEvent*) { editeur_.EditorResize(width(), height()); }

void TGraphicEditor32Widget::mousePressEvent(QMouseEvent* p_event) { lever(OnMouseDown, souris(*p_event)); }

void TGraphicEditor32Widget::mouseMoveEvent(QMouseEvent* p_event) { lever(OnMouseMove, souris(*p_event)); }

void TGraphicEditor32Widget::mouseReleaseEvent(QMouseEvent* p_event) {
  const t_souris s = souris(*p_event);
  lever(OnMouseUp, s);
  // Qt also delivers a release that ends a drag outside the widget, hence the bounds test.
  if (s.bouton == Qt::LeftButton && rect().contains(s.X, s.Y)) lever(OnClick, s);
}

void TGraphicEditor32Widget::mouseDoubleClickEvent(QMouseEvent* p_event) { lever(OnDblClick, souris(*p_event)); }

void TGraphicEditor32Widget::wheelEvent(QWheelEvent* p_event) {
  const QPoint p = p_event->position().toPoint();
  lever(OnMouseWheel, {p.x(), p.y(), Qt::NoButton, p_event->buttons(), p_event->modifiers(), p_event->angleDelta().y()});
}
