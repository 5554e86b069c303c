/*
 * Shows a 2D editor through an off-screen picture and passes input on to the mouse handler.
 * Refresh marks the picture as out of date and schedules a paint event; paintEvent then lets the
 * editor draw if needed and copies the picture to the widget. Resizing replaces the picture and
 * tells the view its new size. Painting on the picture is ended with Terminer before the picture
 * is read, replaced or destroyed.
 */
#include "panels/window/FormEditeur2d.h"

#include "panels/view/QBEditeur2d.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace {

TShiftState etatTouches(Qt::KeyboardModifiers p_touches, Qt::MouseButtons p_boutons) {
  TShiftState s;
  if (p_touches & Qt::ShiftModifier) s += TShiftKey::ssShift;
  if (p_touches & Qt::AltModifier) s += TShiftKey::ssAlt;
  if (p_touches & Qt::ControlModifier) s += TShiftKey::ssCtrl;
  if (p_boutons & Qt::LeftButton) s += TShiftKey::ssLeft;
  if (p_boutons & Qt::RightButton) s += TShiftKey::ssRight;
  if (p_boutons & Qt::MiddleButton) s += TShiftKey::ssMiddle;
  return s;
}

// The platform's code of a Qt key: letters and digits keep their ASCII
// code, which Qt gives them too.
TKeyCode codeTouche(int p_touche) {
  if ((p_touche >= Qt::Key_A && p_touche <= Qt::Key_Z) || (p_touche >= Qt::Key_0 && p_touche <= Qt::Key_9) ||
      p_touche == Qt::Key_Space)
    return static_cast<TKeyCode>(p_touche);
  // Function keys are mapped by their distance from F1, so F3 becomes TKey::F1 + 2; this relies on
  // both sets of codes being consecutive.
  if (p_touche >= Qt::Key_F1 && p_touche <= Qt::Key_F12) return static_cast<TKeyCode>(TKey::F1 + (p_touche - Qt::Key_F1));
  switch (p_touche) {
    case Qt::Key_Backspace: return TKey::Back;
    case Qt::Key_Tab: return TKey::Tab;
    case Qt::Key_Return:
    case Qt::Key_Enter: return TKey::Return;
    case Qt::Key_Shift: return TKey::Shift;
    case Qt::Key_Control: return TKey::Control;
    case Qt::Key_Alt: return TKey::Alt;
    case Qt::Key_Escape: return TKey::Escape;
    case Qt::Key_PageUp: return TKey::PageUp;
    case Qt::Key_PageDown: return TKey::PageDown;
    case Qt::Key_End: return TKey::End;
    case Qt::Key_Home: return TKey::Home;
    case Qt::Key_Left: return TKey::Left;
    case Qt::Key_Up: return TKey::Up;
    case Qt::Key_Right: return TKey::Right;
    case Qt::Key_Down: return TKey::Down;
    case Qt::Key_Insert: return TKey::Insert;
    case Qt::Key_Delete: return TKey::Delete;
    case Qt::Key_Plus: return TKey::Plus;
    case Qt::Key_Minus: return TKey::Minus;
    // A key without a counterpart gives 0, and keyPressEvent still passes it on.
    default: return 0;
  }
}

// At least 1 x 1 pixel, because a QImage of no size is null and cannot be painted on.
QImage imageBlanche(int p_largeur, int p_hauteur) {
  QImage image(std::max(1, p_largeur), std::max(1, p_hauteur), QImage::Format_RGB32);
  image.fill(Qt::white);
  return image;
}

}  // namespace

TFormEditeur2d::TFormEditeur2d(QWidget* p_parent)
    : QWidget(p_parent), image_(imageBlanche(width(), height())), canvas_(image_) {
  // paintEvent covers the whole widget with the picture, so Qt need not erase the background
  // first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  // Without tracking, Qt reports moves only while a button is held.
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
}

TFormEditeur2d::~TFormEditeur2d() { canvas_.Terminer(); }

void TFormEditeur2d::Brancher(t_editeur* p_editeur, t_gestionnaire_souris* p_gestionnaire) {
  editeur_ = p_editeur;
  gestionnaire_ = p_gestionnaire;
  Refresh();
}

void TFormEditeur2d::Brancher(t_editeur_2d& p_editeur) { Brancher(&p_editeur, &p_editeur.gestionnaire_souris()); }

void TFormEditeur2d::Refresh() {
  aRedessiner_ = true;
  update();
}

const QImage& TFormEditeur2d::Image() {
  canvas_.Terminer();
  return image_;
}

void TFormEditeur2d::paintEvent(QPaintEvent*) {
  // The flag is cleared before paint() so that a Refresh made while drawing is kept for the next
  // event. Without an editor it stays set, and drawing happens once one is attached.
  if (aRedessiner_ && editeur_ != nullptr) {
    aRedessiner_ = false;
    editeur_->paint();
  }
  QPainter p(this);
  p.drawImage(0, 0, Image());
}

void TFormEditeur2d::resizeEvent(QResizeEvent*) {
  canvas_.Terminer();
  image_ = imageBlanche(width(), height());
  // The view learns the size before Refresh, so the next drawing is computed for the new picture.
  // Both the editor and its view may be null.
  if (editeur_ != nullptr && editeur_->vue() != nullptr) editeur_->vue()->redimensionner(width(), height());
  Refresh();
}

void TFormEditeur2d::mousePressEvent(QMouseEvent* p_event) {
  transmettre(*p_event, &t_gestionnaire_souris::appuyer_souris);
}

void TFormEditeur2d::mouseMoveEvent(QMouseEvent* p_event) {
  transmettre(*p_event, &t_gestionnaire_souris::deplacer_souris);
}

void TFormEditeur2d::mouseReleaseEvent(QMouseEvent* p_event) {
  transmettre(*p_event, &t_gestionnaire_souris::relacher_souris);
}

// Calls the entry point given as a member pointer, so press, move and release share one conversion
// of position and keys.
void TFormEditeur2d::transmettre(const QMouseEvent& p_event, t_entree p_entree) {
  if (gestionnaire_ == nullptr) return;
  const QPoint p = p_event.position().toPoint();
  (gestionnaire_->*p_entree)(p.x(), p.y(), etatTouches(p_event.modifiers(), p_event.buttons()));
  // Only asks for the picture to be shown again; the editor is not redrawn unless Refresh was
  // called too.
  update();
}

void TFormEditeur2d::keyPressEvent(QKeyEvent* p_event) {
  if (gestionnaire_ == nullptr) {
    // The base class ignores the key, which lets Qt offer it to the parent widget.
    QWidget::keyPressEvent(p_event);
    return;
  }
  // A key event carries no mouse buttons, so they are asked of the application.
  gestionnaire_->appuyer_clavier(codeTouche(p_event->key()),
                                 etatTouches(p_event->modifiers(), QGuiApplication::mouseButtons()));
  update();
}
