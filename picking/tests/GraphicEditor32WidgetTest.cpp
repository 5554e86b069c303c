/*
 * Drives the widget as a user would: it is resized and shown, then given a press, a release and a
 * wheel turn through sendEvent. The editor inside must take the widget's size and draw, and the
 * owner's callbacks must receive the mouse data. The callbacks copy what they get into vectors,
 * which are compared once the events are sent.
 */
#include "picking/editor/GraphicEditor32Widget.h"

#include "picking/tests/GraphicEditor32TestSupport.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <vector>

TEST(GraphicEditor32WidgetTest, TheDrawingFollowsTheWidgetAndMouseEventsReachTheOwner) {
  demarrerApplicationQt();
  TGraphicEditor32Widget w;
  int resizes = 0;
  w.Editeur().OnResize = [&] { ++resizes; };
  w.resize(320, 200);
  w.show();
  QCoreApplication::processEvents();
  EXPECT_EQ(w.Editeur().Width(), 320);
  EXPECT_EQ(w.Editeur().Height(), 200);
  EXPECT_GE(resizes, 1);
  // pixel() returns ARGB, so shifting by 24 bits leaves the alpha; 0xFF means the centre pixel is
  // opaque.
  EXPECT_EQ(w.Editeur().Bitmap().pixel(160, 100) >> 24, 0xFFu) << "drawn, not left empty";

  std::vector<TGraphicEditor32Widget::t_souris> appuis, clics, molettes;
  w.OnMouseDown = [&](const auto& s) { appuis.push_back(s); };
  w.OnClick = [&](const auto& s) { clics.push_back(s); };
  w.OnMouseWheel = [&](const auto& s) { molettes.push_back(s); };
  QMouseEvent appui(QEvent::MouseButtonPress, QPointF(30, 40), w.mapToGlobal(QPointF(30, 40)), Qt::RightButton,
                    Qt::RightButton, Qt::ShiftModifier);
  QCoreApplication::sendEvent(&w, &appui);
  // A left release with no left press before it still counts as the one click expected below.
  QMouseEvent relache(QEvent::MouseButtonRelease, QPointF(31, 40), w.mapToGlobal(QPointF(31, 40)), Qt::LeftButton,
                      Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&w, &relache);
  QWheelEvent molette(QPointF(5, 6), w.mapToGlobal(QPointF(5, 6)), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(&w, &molette);

  // ASSERT stops here if nothing arrived, since indexing an empty vector is undefined.
  ASSERT_EQ(appuis.size(), 1u);
  EXPECT_EQ(appuis[0].X, 30);
  EXPECT_EQ(appuis[0].Y, 40);
  EXPECT_EQ(appuis[0].bouton, Qt::RightButton);
  EXPECT_EQ(appuis[0].modificateurs, Qt::ShiftModifier);
  ASSERT_EQ(clics.size(), 1u);
  EXPECT_EQ(clics[0].X, 31);
  ASSERT_EQ(molettes.size(), 1u);
  EXPECT_EQ(molettes[0].molette, 120);
  EXPECT_EQ(molettes[0].X, 5);
}
