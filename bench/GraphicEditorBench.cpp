// A full redraw of the picture editor: a 6000 x 4000 photograph under ten
// profiles (line, picked points, title) into a 1920 x 1080 view, beside a
// bare QPainter drawImage of the same photograph through the same transform
// into the same view. Before timing, the two views are checked to show the
// same photograph: away from the profiles the editor draws on top, their
// pixels agree.

#include "bench/Comparaison.h"
#include "picking/editor/GraphicEditor32.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTransform>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace GraphicEditorBench {

constexpr int kPhotoWidth = 6000;
constexpr int kPhotoHeight = 4000;
constexpr int kViewWidth = 1920;
constexpr int kViewHeight = 1080;
constexpr int kProfiles = 10;

void startGui() {
  if (QCoreApplication::instance() != nullptr) return;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char name[] = "sail_bench";
  static char* argv[] = {name, nullptr};
  new QGuiApplication(argc, argv);  // lives as long as the benchmark program
}

// The editor as the picking window sets it up, with its scene.
struct Scene {
  TBitmap32 photo;
  std::unique_ptr<TGraphicEditor32> editor;

  Scene() : photo(kPhotoWidth, kPhotoHeight) {
    std::mt19937 gen(3);
    std::uniform_int_distribution<int> noise(0, 15);
    for (int y = 0; y < kPhotoHeight; ++y) {
      TColor32* row = photo.row(y);
      for (int x = 0; x < kPhotoWidth; ++x) {
        const int v = 120 + (x * 100) / kPhotoWidth + noise(gen);
        row[x] = Color32(v, v, 255 - v / 2);
      }
    }
    startGui();
    editor = std::make_unique<TGraphicEditor32>();
    TGraphicEditor32& e = *editor;
    e.SetFixedRanges(true);
    e.SetCadrageHistorique(false);
    e.SetOrthonorme(true);
    e.SetRepereRelatif(false);
    e.SetDessinerLaGrille(false);
    e.SetDessinerLesAxes(false);
    e.SetDessinerUnCadre(false);
    e.SetMarge(0);
    e.SetCouleurFond(Color32(255, 255, 255));
    e.EditorResize(kViewWidth, kViewHeight);
    e.BitmapFond() = photo;
    e.SetUseBitmapFond(true);
    e.SetminXminY({0, 0});
    e.SetmaxXmaxY({kPhotoWidth, kPhotoHeight});
    for (int k = 0; k < kProfiles; ++k) {
      const float y0 = 300.0f + 340.0f * k;
      auto spline = std::make_shared<t_liste_vect2>();
      for (int i = 0; i < 50; ++i) {
        const float t = i / 49.0f;
        spline->Ajouter({500.0f + 5000.0f * t, y0 + 250.0f * std::sin(3.14159265f * t)});
      }
      auto picked = std::make_shared<t_liste_vect2>();
      for (int i = 0; i < 50; i += 7) picked->Ajouter((*spline)[i]);
      t_GraphicElement line = GraphicElementParDefaut;
      line.Tag1 = 2;
      line.ListePoints = spline;
      line.DessinerPointControle = false;
      line.TailleCourbe = 1.5f;
      line.CouleurCourbe = 0xFF0000;
      line.DessinerTitre = true;
      line.Titre = "H=" + std::to_string(10 * k) + ".00%";
      line.TailleTitre = 12;
      line.PosTitre = (*spline)[0];
      line.CentrageTitreVerti = t_centrageTitreVerti::CTV_Center;
      line.CentrageTitreHoriz = t_centrageTitreHoriz::CTH_Right;
      line.DecTitreHoriz = -5;
      e.ListeElements().ajouter(line);
      t_GraphicElement points = GraphicElementParDefaut;
      points.Tag1 = 3;
      points.ListePoints = picked;
      points.TaillePoint = 4;
      points.RelierPoints = false;
      points.CouleurPoints = 0x00FFFF;
      points.CouleurDebut = 0xFF0000;
      points.CouleurFin = 0x00FFFF;
      e.ListeElements().ajouter(points);
    }
    e.Retracer();
  }
};

Scene& scene() {
  static Scene s;
  return s;
}

// The bare anchor: clear the view, then the photograph through the frame's
// transform (photograph pixels to view pixels, y flipped twice) with
// bilinear filtering.
struct Bare {
  QImage view{kViewWidth, kViewHeight, QImage::Format_ARGB32_Premultiplied};
  QImage photo;
  QTransform transform;

  Bare() {
    const TBitmap32& p = scene().photo;
    photo = QImage(reinterpret_cast<const uchar*>(p.pixels().data()), p.width(), p.height(), p.width() * 4,
                   QImage::Format_ARGB32);
    const t_cadrage& F = scene().editor->Cadrage();
    const double dy = kViewHeight - F.decY - (kPhotoHeight - F.CadreMinY) * F.echY;
    transform = QTransform(F.echX, 0, 0, F.echY, F.decX - F.CadreMinX * F.echX + 0.5, dy + 0.5);
  }

  void draw() {
    view.fill(Qt::white);
    QPainter painter(&view);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.setTransform(transform);
    painter.drawImage(QPointF(0, 0), photo);
  }
};

Bare& bare() {
  static Bare b;
  return b;
}

// The share of the view's pixels whose colours agree within 2.
double partEgale(const TBitmap32& editeur, const QImage& vue) {
  long egaux = 0;
  for (int y = 0; y < kViewHeight; ++y) {
    const TColor32* a = editeur.row(y);
    const auto* b = reinterpret_cast<const QRgb*>(vue.constScanLine(y));
    for (int x = 0; x < kViewWidth; ++x) {
      egaux += std::abs(RedOf(a[x]) - qRed(b[x])) <= 2 && std::abs(GreenOf(a[x]) - qGreen(b[x])) <= 2 &&
               std::abs(BlueOf(a[x]) - qBlue(b[x])) <= 2;
    }
  }
  return static_cast<double>(egaux) / (double(kViewWidth) * kViewHeight);
}

void BM_GraphicEditorRedraw(benchmark::State& state) {
  TGraphicEditor32& e = *scene().editor;
  Bare& b = bare();
  e.Retracer();
  b.draw();
  const double part = partEgale(e.Bitmap(), b.view);
  state.counters["same_pixels"] = part;
  if (part < 0.9) {
    state.SkipWithError("the editor's view does not show the photograph as drawImage does");
    return;
  }
  banc::comparer(
      state, "QPainter drawImage of the photograph",
      [&] {
        e.Retracer();
        benchmark::DoNotOptimize(e.Bitmap().pixels().data());
      },
      [&] {
        b.draw();
        benchmark::DoNotOptimize(b.view.constBits());
      });
}
BENCHMARK(BM_GraphicEditorRedraw)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace GraphicEditorBench
