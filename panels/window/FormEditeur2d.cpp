#include "panels/window/FormEditeur2d.h"

#include "panels/view/QBEditeur2d.h"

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

QImage imageBlanche(int p_largeur, int p_hauteur) {
  QImage image(std::max(1, p_largeur), std::max(1, p_hauteur), QImage::Format_RGB32);
  image.fill(Qt::white);
  return image;
}

}  // namespace

TFormEditeur2d::TFormEditeur2d(QWidget* p_parent)
    : QWidget(p_parent), image_(imageBlanche(width(), height())), canvas_(image_) {
  setAttribute(Qt::WA_OpaquePaintEvent);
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

void TFormEditeur2d::transmettre(const QMouseEvent& p_event, t_entree p_entree) {
  if (gestionnaire_ == nullptr) return;
  const QPoint p = p_event.position().toPoint();
  (gestionnaire_->*p_entree)(p.x(), p.y(), etatTouches(p_event.modifiers(), p_event.buttons()));
  update();
}

void TFormEditeur2d::keyPressEvent(QKeyEvent* p_event) {
  if (gestionnaire_ == nullptr) {
    QWidget::keyPressEvent(p_event);
    return;
  }
  gestionnaire_->appuyer_clavier();
  update();
}
