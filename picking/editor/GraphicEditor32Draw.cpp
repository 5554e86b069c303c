/*
 * Paints an editor's scene with Qt, either into a 32-bit picture or into a one-page PDF, and
 * measures text in the same fonts. Both entry points build a t_dessinScene over a painter and a
 * frame, and its scene() computes the frame before any layer converts world points with it. Layers
 * then go from back to front: logo and photograph, grid and axes, elements in list order,
 * dimension lines. They share a few primitives that take canvas coordinates and choose between
 * smooth bitmap output and whole-pixel opaque vector output.
 */
#include "picking/editor/GraphicEditor32Draw.h"

#include "geometry/text/TextTools.h"
#include "geometry/splines/UnitSpline.h"
#include "geometry/vectors/VectorMath.h"
#include "geometry/curves/kv_Courbe.h"
#include "geometry/curves/kv_CourbeCubik.h"
#include "platform/system/Dialogs.h"
#include "platform/files/SafeSave.h"

#include <QBuffer>
#include <QByteArray>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPolygonF>
#include <QTransform>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Shared by t_mesureQt and dessinerSceneDansBitmap: titles measured for hit testing have the size
// they are drawn with as long as both use the same value.
constexpr int kPpiEcran = 96;
constexpr TColor kCouleurGrille = 0xBBB0B0;
constexpr TColor kCouleurRayons = 0xFFF0F0;
constexpr TColor kNoir = 0x000000;
constexpr TColor kBlanc = 0xFFFFFF;
// Upper bound on grid steps per axis, so that a tiny step on a wide control cannot hold up a
// redraw.
constexpr int kMaxLignesGrille = 10000;
constexpr int kTailleLabels = 8;
// The literal is split after \xA9 because a hex escape takes every hex digit that follows, and the
// next letter, e, is one.
constexpr char kMessageCotation[] = "Attention la cotation autre que centre n'est pas accept\xC3\xA9" "e (GraphicEditor32)";

// Font size in pixels of p_points points at p_ppi, halves rounded away
// from zero as the platform does; at least one pixel.
int pixelsDePoints(int p_points, int p_ppi) {
  // Worked example: 8 points at 96 ppi give 768, then (1536 + 72) / 144 = 11 pixels, for an exact
  // 10.67. A negative size counts by its magnitude, and long long keeps the product from
  // overflowing.
  const long long num = std::llabs(static_cast<long long>(p_points)) * p_ppi;
  return std::max(1, static_cast<int>((num * 2 + 72) / 144));
}

QFont policeQt(const std::string& p_nom, int p_points, int p_ppi) {
  QFont f(QString::fromUtf8(p_nom.data(), static_cast<qsizetype>(p_nom.size())));
  // A size in pixels ties the font to the resolution passed in; a point size would be scaled by
  // whatever device Qt paints on.
  f.setPixelSize(pixelsDePoints(p_points, p_ppi));
  return f;
}

QString texteQt(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

QColor couleurQt(TColor p_couleur, int p_alpha = 255) {
  // The low byte is red and the third byte blue, so kCouleurRayons, 0xFFF0F0, comes out as red F0,
  // green F0, blue FF: a pale blue.
  const TColor c = couleurRGB(p_couleur);
  return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF, std::clamp(p_alpha, 0, 255));
}

QColor couleur32Qt(TColor32 c) { return QColor(RedOf(c), GreenOf(c), BlueOf(c), AlphaOf(c)); }

t_tailleTexte mesurerQt(const QFont& p_police, std::string_view p_texte) {
  const QFontMetrics fm(p_police);
  // The height is that of the font's line, whatever the text: an empty string has width 0 but full
  // height.
  return {fm.horizontalAdvance(texteQt(p_texte)), fm.height()};
}

// Measures in the fonts the bitmap drawing uses.
class t_mesureQt final : public t_mesureTexte {
 public:
  t_tailleTexte mesurer(const std::string& p_police, int p_taillePoints, const std::string& p_texte) const override {
    return mesurerQt(policeQt(p_police, p_taillePoints, kPpiEcran), p_texte);
  }
};

// Measures every text in one font, whatever is asked: a vector drawing
// writes titles in its canvas font.
class t_mesurePolice final : public t_mesureTexte {
 public:
  explicit t_mesurePolice(QFont p_police) : police_(std::move(p_police)) {}
  t_tailleTexte mesurer(const std::string&, int, const std::string& p_texte) const override {
    return mesurerQt(police_, p_texte);
  }

 private:
  QFont police_;
};

// A read-only view of a picture, without copying its pixels.
QImage imageDe(const TBitmap32& p_bitmap) {
  // The image borrows the pixels, so the picture must outlive it and must not be resized
  // meanwhile. Rows follow each other without padding, hence a stride of four bytes per pixel.
  const auto* octets = reinterpret_cast<const uchar*>(p_bitmap.pixels().data());
  return QImage(octets, p_bitmap.width(), p_bitmap.height(), p_bitmap.width() * 4, QImage::Format_ARGB32);
}

// QTransform takes as its second argument what x adds to the new y, which is c here, so b and c
// change places.
QTransform transformQt(const t_affine2d& t) { return QTransform(t.a, t.c, t.b, t.d, t.e, t.f); }

// World to canvas for a drawing p_hauteur pixels high.
t_affine2d affineCadrage(const t_cadrage& F, int p_hauteur) {
  // Gives x' = decX + (x - CadreMinX) * echX and y' = p_hauteur - decY - (y - CadreMinY) * echY.
  // With CadreMinX -1, echX 100 and decX 10, world x 0 lands on pixel 110. It must stay the same
  // mapping as mondeVersCanvas, otherwise pictures drift away from the lines drawn over them.
  return {F.echX, 0.0, 0.0, -static_cast<double>(F.echY), F.decX - static_cast<double>(F.CadreMinX) * F.echX,
          p_hauteur - static_cast<double>(F.decY) + static_cast<double>(F.CadreMinY) * F.echY};
}

// Picture pixel coordinates (y down) to flipped ones (y up).
t_affine2d retournement(int p_hauteur) { return {1.0, 0.0, 0.0, -1.0, 0.0, static_cast<double>(p_hauteur)}; }

// Canvas coordinates name pixel centres: pixel (i, j) is centred on canvas
// point (i, j), as the platform's canvases address pixels.
const t_affine2d kCentrePixel = t_affine2d::translation(0.5, 0.5);

QPointF qpt(const t_vect2& p) { return {p.x, p.y}; }
// With antialiasing Qt centres pixel i on i + 0.5; without this shift a one-pixel line would
// spread over two rows at half strength.
QPointF surPixel(const QPointF& p) { return p + QPointF(0.5, 0.5); }
QPoint pixelEntier(const QPointF& p) { return {arrondiPixel(p.x()), arrondiPixel(p.y())}; }

// Label step of a grid axis for a visible extent, and its decimals.
double pasGrille(double p_etendue) {
  // Aims at about ten steps, scaled into 1 to 10 with the power of ten kept aside. An extent of 2
  // gives 0.2, scaled to 2 with power 0.1, so the step is 0.2; an extent of 37 gives 3.7, which
  // becomes a step of 5.
  double s = p_etendue / 10.0;
  double puissance = 1.0;
  // The bound ends the loop for an extent of zero or infinity, which no scaling brings into range.
  // Both grids turn such frames away earlier through cadreDessinable.
  for (int i = 0; i < 1000; ++i) {
    if (s > 10.0) {
      s /= 10.0;
      puissance *= 10.0;
    } else if (s < 1.0) {
      s *= 10.0;
      puissance /= 10.0;
    } else {
      break;
    }
  }
  // The thresholds put between 7 and 20 steps across the extent: 3.5 goes up to 5 and leaves 7,
  // while 10 goes down to 5 and leaves 20.
  s = s < 1.0 ? 0.5 : (s < 1.5 ? 1.0 : (s < 3.5 ? 2.0 : 5.0));
  return s * puissance;
}

int decimalesGrille(double p_etendue) {
  // One decimal more per decade keeps pace with pasGrille: extent 2 has step 0.2 and one decimal,
  // extent 0.2 has step 0.02 and two.
  if (p_etendue > 10.0) return 0;
  if (p_etendue > 1.0) return 1;
  if (p_etendue > 0.1) return 2;
  return 3;
}

std::int64_t multiple(double p_valeur, double p_pas) {
  // The clamp keeps the quotient within what a 64-bit integer holds, since converting a larger
  // double is undefined, and within the range where a double still tells neighbouring integers
  // apart.
  return static_cast<std::int64_t>(std::nearbyint(std::clamp(p_valeur / p_pas, -1e15, 1e15)));
}

// Indices of the points of a list drawn as a line: all, or with a step n > 0
// the multiples of n, the ends always.
std::vector<int> indicesDessines(int p_nombre, int p_pas) {
  std::vector<int> indices;
  for (int i = 0; i < p_nombre; ++i) {
    // The test for p_pas <= 0 comes first and so guards the modulo against a zero step. Eight
    // points with step 3 give 0, 3, 6, 7.
    if (p_pas <= 0 || i == 0 || i == p_nombre - 1 || i % p_pas == 0) indices.push_back(i);
  }
  return indices;
}

// The direction in degrees brought into (-90, 90], so that turned text
// reads upright.
double angleLisible(double p_degres) {
  // fmod keeps the sign, so one full turn at most is added or removed to reach (-180, 180]; a half
  // turn then does the rest. 135 becomes -45, and 270 becomes -90 and then 90, because -90 itself
  // is excluded.
  double a = std::fmod(p_degres, 360.0);
  if (a <= -180.0) a += 360.0;
  if (a > 180.0) a -= 360.0;
  if (a > 90.0) a -= 180.0;
  if (a <= -90.0) a += 180.0;
  return a;
}

// Made for a single drawing. It keeps references to the editor, the painter and the frame, which
// must outlive it. vect_ separates the two outputs throughout, and ppi_ sets the pixel size of its
// fonts.
class t_dessinScene {
 public:
  t_dessinScene(TGraphicEditor32& p_editeur, QPainter& p_painter, int p_largeur, int p_hauteur, t_cadrage& p_cadrage,
           bool p_vectoriel, int p_ppi)
      : ed_(p_editeur),
        p_(p_painter),
        W_(p_largeur),
        H_(p_hauteur),
        F_(p_cadrage),
        vect_(p_vectoriel),
        ppi_(p_ppi),
        policeCanvas_(policeQt(kPoliceEditeur, kTailleLabels, p_ppi)) {}

  void scene();

 private:
  // --- primitives, in canvas coordinates ---
  void trait(QPointF a, QPointF b, const QColor& c, bool aa, int typeTrait = 0);
  void polyligne(const QPolygonF& pts, const QColor& c, float largeur, bool aa);
  void remplir(const QPolygonF& pts, const QColor& c, bool aa);
  void marqueur(QPointF centre, t_FormePoint forme, TColor contour, TColor remplissage, float s);
  void texte(int x, int y, const QFont& police, const QColor& c, const std::string& s);
  void texteTourne(int x, int y, double angleDeg, const QFont& police, const QColor& c, const std::string& s);

  // --- layers ---
  void logo();
  void photographie();
  void grille();
  void grillePolaire();
  void axesEtCadre(int wL, int hL, bool avecPlot);
  void element(const t_GraphicElement& el);
  void image(const t_GraphicElement& el);
  void spline(const t_GraphicElement& el);
  void splineRelative(const t_GraphicElement& el);
  void courbeSpline(const QPolygonF& pts, const t_GraphicElement& el);
  void courbe(const t_GraphicElement& el);
  void courbeRelative(const t_GraphicElement& el);
  void listePoints(const t_GraphicElement& el);
  void titre(const t_GraphicElement& el);
  void cotations();
  void fleche(const t_vect2& pointe, const t_vect2& autre, const t_GraphicCotation& c, const QColor& col);

  // Element positions go through this one, which honours polar mode and elements in canvas
  // coordinates; mondeVersCanvas takes plain world points. Using the wrong one misplaces the
  // element as soon as either mode is on.
  QPointF versCanvas(const t_GraphicElement& el, const t_vect2& p) const {
    return qpt(ed_.VersCanvas(el, p, H_, F_));
  }
  // For what belongs to the scene and not to an element: grid, axes and dimension lines. Their
  // points are therefore plain x and y even in polar mode.
  QPointF mondeVersCanvas(const t_vect2& p) const { return qpt(ReelToCanvasDansCadrage(p, H_, F_)); }

  TGraphicEditor32& ed_;
  QPainter& p_;
  int W_;
  int H_;
  // A reference, so the frame that scene() computes is left with the caller for later conversions.
  t_cadrage& F_;
  bool vect_;
  int ppi_;
  QFont policeCanvas_;
};

void t_dessinScene::trait(QPointF a, QPointF b, const QColor& c, bool aa, int typeTrait) {
  // Vector output and plain solid lines use a zero-width pen, one device pixel wide, between whole
  // pixels. The stipple type is ignored in vector output, and on a bitmap a stippled line is
  // antialiased whatever aa says.
  if (vect_ || (typeTrait == 0 && !aa)) {
    p_.setRenderHint(QPainter::Antialiasing, false);
    p_.setPen(QPen(c, 0));
    p_.drawLine(pixelEntier(a), pixelEntier(b));
    return;
  }
  p_.setRenderHint(QPainter::Antialiasing, true);
  if (typeTrait != 0) {
    // Two pixels of grid colour, two of background.
    p_.setPen(QPen(couleur32Qt(ed_.CouleurFond()), 1.0));
    // The solid pass in the background colour comes first, so the gaps of the dashes show that
    // colour and not what was drawn there before. Dash lengths count in pen widths, so the width
    // of 1 is what makes them two pixels.
    p_.drawLine(surPixel(a), surPixel(b));
    QPen pointille(c, 1.0);
    pointille.setDashPattern({2.0, 2.0});
    p_.setPen(pointille);
    p_.drawLine(surPixel(a), surPixel(b));
    return;
  }
  p_.setPen(QPen(c, 1.0));
  p_.drawLine(surPixel(a), surPixel(b));
}

void t_dessinScene::polyligne(const QPolygonF& pts, const QColor& c, float largeur, bool aa) {
  p_.setRenderHint(QPainter::Antialiasing, aa && !vect_);
  p_.setBrush(Qt::NoBrush);
  // Just over one pixel: the painter's one-pixel fast path blends the
  // vertices of a polyline twice; the general stroker makes one outline.
  QPen pen(c, 1.0001);
  if (vect_) {
    // Vector lines take whole widths of at least one pixel, and the doubling used for bitmaps does
    // not apply here.
    pen.setWidth(std::max(1, arrondiPixel(largeur)));
  } else if (largeur != 1.0f) {
    // The line's outline grown by the width on each side.
    pen.setWidthF(2.0 * std::max(largeur, 0.0f));
    pen.setJoinStyle(Qt::RoundJoin);
    pen.setCapStyle(Qt::RoundCap);
  }
  p_.setPen(pen);
  p_.drawPolyline(pts.translated(0.5, 0.5));
}

void t_dessinScene::remplir(const QPolygonF& pts, const QColor& c, bool aa) {
  p_.setRenderHint(QPainter::Antialiasing, aa && !vect_);
  p_.setPen(Qt::NoPen);
  p_.setBrush(c);
  // With the winding rule an outline that crosses itself in the same sense is filled throughout;
  // the default odd-even rule would leave holes in the overlaps.
  p_.drawPolygon(pts.translated(0.5, 0.5), Qt::WindingFill);
  // Later outlines rely on the empty brush: marqueur draws its ring right after this call, and a
  // brush left set would fill it a second time.
  p_.setBrush(Qt::NoBrush);
}

// s is the half size in canvas pixels, so markers keep their size when the view zooms. A cross has
// no inside and ignores remplissage.
void t_dessinScene::marqueur(QPointF centre, t_FormePoint forme, TColor contour, TColor remplissage, float s) {
  const QColor cContour = couleurQt(contour);
  if (forme == t_FormePoint::FP_Croix) {
    trait(centre - QPointF(s, 0), centre + QPointF(s, 0), cContour, true);
    trait(centre - QPointF(0, s), centre + QPointF(0, s), cContour, true);
    return;
  }
  if (vect_) {
    const double x = centre.x();
    const double y = centre.y();
    const QPoint hautGauche(arrondiPixel(x - s), arrondiPixel(y - s));
    // The extra pixel makes this corner exclusive, and the QRect below takes an inclusive one,
    // hence its QPoint(1, 1). Centre 50 with s 3 gives pixels 47 to 53, seven wide and centred on
    // 50.
    const QPoint basDroite(arrondiPixel(x + s + 1), arrondiPixel(y + s + 1));
    p_.setRenderHint(QPainter::Antialiasing, false);
    p_.setPen(QPen(cContour, 0));
    p_.setBrush(couleurQt(remplissage));
    p_.drawEllipse(QRect(hautGauche, basDroite - QPoint(1, 1)));
    p_.setBrush(Qt::NoBrush);
    return;
  }
  // Cosines at 16 steps of 22.5 degrees. The sine of step k is read 12 places further on, since
  // the cosine of an angle plus 270 degrees is its sine: step 4 reads entry 0 and gets 1.
  static constexpr std::array<double, 16> kCos = {1.0,     0.9239,  0.7071,  0.3827, 0.0,    -0.3827,
                                                  -0.7071, -0.9239, -1.0,    -0.9239, -0.7071, -0.3827,
                                                  0.0,     0.3827,  0.7071,  0.9239};
  QPolygonF disque;
  for (int k = 0; k < 16; ++k) {
    disque << centre + QPointF(s * kCos[static_cast<std::size_t>(k)], s * kCos[static_cast<std::size_t>((k + 12) % 16)]);
  }
  // A fill in the contour's own colour is made more transparent, so that the ring still stands out
  // from it.
  const bool memeCouleur = couleurRGB(remplissage) == couleurRGB(contour);
  remplir(disque, couleurQt(remplissage, memeCouleur ? 100 : 200), true);
  p_.setRenderHint(QPainter::Antialiasing, true);
  p_.setPen(QPen(cContour, 1.0));
  p_.drawPolygon(disque.translated(0.5, 0.5));
}

void t_dessinScene::texte(int x, int y, const QFont& police, const QColor& c, const std::string& s) {
  texteTourne(x, y, 0.0, police, c, s);
}

void t_dessinScene::texteTourne(int x, int y, double angleDeg, const QFont& police, const QColor& c, const std::string& s) {
  p_.save();
  p_.setRenderHint(QPainter::TextAntialiasing, true);
  p_.setFont(police);
  p_.setPen(c);
  // (x, y) is the top left corner of the text. Moving the origin there before turning makes the
  // text rotate about that corner; in the other order the position would be turned too.
  p_.translate(x, y);
  // Qt turns clockwise for positive angles because y points down; the sign makes angleDeg
  // counterclockwise, as angles are in the world.
  if (angleDeg != 0.0) p_.rotate(-angleDeg);
  // drawText places the baseline, so the ascent is added to keep y as the top of the text.
  p_.drawText(QPointF(0.0, QFontMetrics(police).ascent()), texteQt(s));
  p_.restore();
}

void t_dessinScene::logo() {
  const TBitmap32& logo = ed_.LogoFond();
  if (logo.empty()) return;
  const QImage img = imageDe(logo);
  // Rounding may lose up to half a tile, which the added one and the inclusive loops make up for.
  // A width of 240 with a logo of 100 gives nx = 3 and four tiles reaching 400; the painter clips
  // the surplus.
  const int nx = arrondiPixel(static_cast<double>(W_) / logo.width()) + 1;
  const int ny = arrondiPixel(static_cast<double>(H_) / logo.height()) + 1;
  p_.setRenderHint(QPainter::SmoothPixmapTransform, true);
  for (int i = 0; i <= nx; ++i) {
    for (int j = 0; j <= ny; ++j) p_.drawImage(QPoint(i * logo.width(), j * logo.height()), img);
  }
}

void t_dessinScene::photographie() {
  const TBitmap32& photo = ed_.BitmapFond();
  if (photo.empty()) return;
  const t_affine2d place = TransformationBitmapFond(ed_.BitmapFond_decX(), ed_.BitmapFond_decY(),
                                                    ed_.BitmapFond_scaleX(), ed_.BitmapFond_scaleY(),
                                                    ed_.BitmapFond_angleDeg());
  // Read from right to left: flip the rows so that y goes up, place the picture in the world,
  // bring it to the canvas, then move by half a pixel. The flip uses the photograph's own height
  // and has to come before the placement.
  const t_affine2d t = kCentrePixel.apres(affineCadrage(F_, H_)).apres(place).apres(retournement(photo.height()));
  p_.save();
  p_.setRenderHint(QPainter::SmoothPixmapTransform, true);
  p_.setTransform(transformQt(t));
  p_.drawImage(QPointF(0.0, 0.0), imageDe(photo));
  p_.restore();
}

void t_dessinScene::scene() {
  // Vector output starts on the control's colour. Nothing here clears a bitmap target, so what it
  // already holds stays under the scene.
  if (vect_) p_.fillRect(QRect(0, 0, W_, H_), couleurQt(ed_.Color()));
  // Must come before the photograph and every later layer, which read F_. A frame that is already
  // valid is kept as it is.
  ed_.CalculerCadre(W_, H_, F_);
  if (!vect_ && ed_.UseLogoFond()) logo();
  if (!vect_ && ed_.UseBitmapFond()) photographie();
  if (ed_.Polaire()) {
    grillePolaire();
  } else {
    grille();
  }
  const t_liste_GraphicElement& liste = ed_.ListeElements();
  for (int i = 0; i < liste.Count(); ++i) {
    if (liste.Items(i).Dessiner) element(liste.Items(i));
  }
  cotations();
}

// --- Grid -----------------------------------------------------------------------

bool cadreDessinable(const t_cadrage& F) {
  // Bounds the extents that the grids divide by and step through. A NaN fails each comparison and
  // is rejected as well, and the callers then skip the axes and the border along with the grid.
  const float w = F.CadreMaxX - F.CadreMinX;
  const float h = F.CadreMaxY - F.CadreMinY;
  return w >= 1e-10f && w <= 1e10f && h >= 1e-10f && h <= 1e10f;
}

void t_dessinScene::grille() {
  if (!cadreDessinable(F_)) return;
  const int M = ed_.Marge();
  int wL = 0;
  int hL = 0;
  if (ed_.DessinerLaGrille()) {
    const QColor cGrille = couleurQt(kCouleurGrille);
    const int type = ed_.TypeTraitGrille();
    // Relative drawings run along a chord from 0 to 1, so the grid is fixed: x from 0 to 1 and y
    // from -0.5 to 0.5 in tenths, without labels, leaving wL and hL at 0.
    if (ed_.RepereRelatif()) {
      for (int i = 0; i <= 10; ++i) {
        const double x = mondeVersCanvas({i / 10.0f, 0.0f}).x();
        const double y = mondeVersCanvas({0.0f, (i - 5) / 10.0f}).y();
        trait({x, 0.0}, {x, static_cast<double>(H_)}, cGrille, false, type);
        trait({0.0, y}, {static_cast<double>(W_), y}, cGrille, false, type);
      }
    } else {
      const QColor cTexte = couleurQt(kNoir);
      const double ex = F_.CadreMaxX - F_.CadreMinX;
      const double ey = F_.CadreMaxY - F_.CadreMinY;
      const double sx = pasGrille(ex);
      const double sy = pasGrille(ey);
      const int dx = decimalesGrille(ex);
      const int dy = decimalesGrille(ey);
      // The top left corner of the plot area, from which x lines go right and y lines go down;
      // that is why y below is y0 minus k steps.
      const t_vect2 pm = CanvasToReelDansCadrage({static_cast<float>(M), static_cast<float>(M)}, H_, F_);
      // Lines are counted as whole multiples of the step, so label parity belongs to the value and
      // not to the screen position. With step 1 and a left edge at -3.2, mx is -3 and labels fall
      // on -2, 0, 2, whatever the panning.
      const std::int64_t mx = multiple(pm.x, sx);
      const std::int64_t my = multiple(pm.y, sy);
      const double x0 = static_cast<double>(mx) * sx;
      const double y0 = static_cast<double>(my) * sy;
      // hL and wL are the room taken by the labels at the bottom and on the left. Where they
      // exceed the margin they push back the grid lines, the axes and the inner frame.
      if (ed_.DessinerLesAbscisses()) hL = mesurerQt(policeCanvas_, formaterReelFixe(x0, dx, 3)).hauteur + 2;
      if (ed_.DessinerLesOrdonnees()) wL = mesurerQt(policeCanvas_, formaterReelFixe(y0, dy, 3)).largeur + 4;
      const int basLignes = H_ - std::max(hL, M);
      for (int k = 0; k < kMaxLignesGrille; ++k) {
        const double x = x0 + k * sx;
        const double X = mondeVersCanvas({static_cast<float>(x), 0.0f}).x();
        // Written as a negation so that a NaN position ends the loop too.
        if (!(X < W_ - M)) break;
        // The rounded start may lie left of the margin or among the y labels; such lines are
        // skipped, and the loop goes on to those further right.
        if (X <= std::max(M, wL)) continue;
        const bool label = ((mx + k) & 1) == 0 && ed_.DessinerLesAbscisses();
        // A line with a label runs 4 pixels further, past the inner frame, and so acts as its tick
        // mark.
        trait({X, static_cast<double>(M)}, {X, static_cast<double>(label ? basLignes : basLignes - 4)}, cGrille, false,
              type);
        if (label) {
          const std::string s = formaterReelFixe(x, dx, 3);
          const t_tailleTexte t = mesurerQt(policeCanvas_, s);
          texte(arrondiPixel(X) - arrondiPixel(t.largeur / 2.0), H_ - t.hauteur - 1, policeCanvas_, cTexte, s);
        }
      }
      for (int k = 0; k < kMaxLignesGrille; ++k) {
        const double y = y0 - k * sy;
        const double Y = mondeVersCanvas({0.0f, static_cast<float>(y)}).y();
        if (!(Y < H_ - M)) break;
        // Skips without leaving the loop: a line may lie in the strip of the x labels, below the
        // plot but still above the bottom margin.
        if (!(Y < H_ - std::max(M, hL))) continue;
        const bool label = ((my - k) & 1) == 0 && ed_.DessinerLesOrdonnees();
        // The counterpart of the x lines: those without a label start 4 pixels later, where the
        // inner frame stands.
        const int debut = std::max(wL, M) + (label ? 0 : 4);
        trait({static_cast<double>(debut), Y}, {static_cast<double>(W_ - M), Y}, cGrille, false, type);
        if (label) {
          const std::string s = formaterReelFixe(y, dy, 3);
          const t_tailleTexte t = mesurerQt(policeCanvas_, s);
          texte(2, arrondiPixel(Y) - arrondiPixel(t.hauteur / 2.0), policeCanvas_, cTexte, s);
        }
      }
    }
  }
  axesEtCadre(wL, hL, ed_.DessinerLaGrille());
}

void t_dessinScene::axesEtCadre(int wL, int hL, bool avecPlot) {
  const int M = ed_.Marge();
  const QColor noir = couleurQt(kNoir);
  if (ed_.DessinerLesAxes()) {
    // An origin outside the picture puts its axis off the canvas, where the painter clips it.
    const QPointF O = mondeVersCanvas({0.0f, 0.0f});
    const double gauche = ed_.DessinerLesOrdonnees() ? std::max(wL, M) : M;
    const double bas = ed_.DessinerLesAbscisses() ? H_ - std::max(hL, M) : H_ - M;
    trait({gauche, O.y()}, {static_cast<double>(W_ - M), O.y()}, noir, false);
    trait({O.x(), static_cast<double>(M)}, {O.x(), bas}, noir, false);
  }
  if (ed_.DessinerUnCadre()) {
    p_.setRenderHint(QPainter::Antialiasing, false);
    p_.setPen(QPen(noir, 0));
    p_.setBrush(Qt::NoBrush);
    // drawRect's outline reaches one pixel beyond the rectangle's size, hence the minus one: a
    // width of 100 is outlined on pixels 0 to 99.
    p_.drawRect(QRect(0, 0, W_ - 1, H_ - 1));
    if (avecPlot) {
      const int gauche = std::max(wL, M) + 4;
      const int bas = H_ - std::max(hL, M) - 4;
      // A QRect made from two points includes both, and the outline adds a pixel, so one is taken
      // off to bring the right side exactly to W_ - M. normalized() handles a control too small
      // for its margins, where the corners change sides.
      p_.drawRect(QRect(QPoint(gauche, M), QPoint(W_ - M, bas)).normalized().adjusted(0, 0, -1, -1));
    }
  }
}

void t_dessinScene::grillePolaire() {
  if (!cadreDessinable(F_)) return;
  const int M = ed_.Marge();
  int hL = 0;
  if (ed_.DessinerLaGrille()) {
    const QPointF pole = mondeVersCanvas({0.0f, 0.0f});
    // R becomes the distance from the pole to the farthest corner of the frame, so the spokes
    // reach the edge of the view even when the pole is off centre.
    float R = 0.0f;
    for (const t_vect2& coin : {t_vect2{F_.CadreMinX, F_.CadreMinY}, t_vect2{F_.CadreMaxX, F_.CadreMinY},
                                t_vect2{F_.CadreMaxX, F_.CadreMaxY}, t_vect2{F_.CadreMinX, F_.CadreMaxY}}) {
      // Corners left of the pole have a negative radius; their distance counts.
      R = std::max(R, std::fabs(ed_.ReelToPolaire(coin).y));
    }
    const QColor cRayons = couleurQt(kCouleurRayons);
    for (int k = 0; k < 36; ++k) {
      trait(pole, mondeVersCanvas(ed_.PolaireToReel({k * 10.0f, R})), cRayons, false);
    }
    const QColor cGrille = couleurQt(kCouleurGrille);
    const double ex = F_.CadreMaxX - F_.CadreMinX;
    const double step = pasGrille(ex);
    const int dec = decimalesGrille(ex);
    const t_vect2 pm = CanvasToReelDansCadrage({static_cast<float>(M), static_cast<float>(M)}, H_, F_);
    // Rings are found by walking along the horizontal axis as the x lines of grille do, so r may
    // be negative left of the pole.
    const std::int64_t m0 = multiple(pm.x, step);
    const double r0 = static_cast<double>(m0) * step;
    if (ed_.DessinerLesAbscisses()) hL = mesurerQt(policeCanvas_, formaterReelFixe(r0, dec, 3)).hauteur + 2;
    for (int k = 0; k < kMaxLignesGrille; ++k) {
      const double r = r0 + k * step;
      const double X = mondeVersCanvas({static_cast<float>(r), 0.0f}).x();
      if (!(X < W_ - M)) break;
      // The rings go with their labels: odd multiples get neither, and nothing is drawn when the
      // abscissas are turned off.
      if (((m0 + k) & 1) != 0 || !ed_.DessinerLesAbscisses()) continue;
      // The radius is taken in pixels along x and used in both directions, so a ring stays a
      // circle on screen even when the two scales differ.
      const double rayon = std::fabs(X - pole.x());
      QPointF precedent = pole + QPointF(rayon, 0.0);
      // 250 chords close the ring, the last one coming back to angle 0. Going through trait gives
      // them the same stipple choice as the straight grid.
      for (int i = 1; i <= 250; ++i) {
        const double a = 2.0 * std::numbers::pi * i / 250.0;
        const QPointF suivant = pole + QPointF(rayon * std::cos(a), rayon * std::sin(a));
        trait(precedent, suivant, cGrille, true, ed_.TypeTraitGrille());
        precedent = suivant;
      }
      const std::string s = formaterReelFixe(r, dec, 3);
      const t_tailleTexte t = mesurerQt(policeCanvas_, s);
      const double axeY = pole.y();
      // Labels sit just above the horizontal axis while it is visible, and otherwise at the bottom
      // edge so that they stay readable.
      const int bas = (axeY > 0.0 && axeY < H_) ? arrondiPixel(axeY) - 1 : H_ - 1;
      texte(arrondiPixel(X) - arrondiPixel(t.largeur / 2.0), bas - t.hauteur, policeCanvas_, couleurQt(kNoir), s);
    }
  }
  axesEtCadre(0, hL, false);
}

// --- Elements ---------------------------------------------------------------------

void t_dessinScene::element(const t_GraphicElement& el) {
  // Pictures go first, under the element's own lines, points and title; a vector drawing has none.
  if (!vect_) image(el);
  if (el.Spline != nullptr && el.Spline->EstOk()) spline(el);
  if (el.Courbe != nullptr) courbe(el);
  listePoints(el);
  if (el.DessinerCentre) {
    const TColor remplissage = el.CentrePointCouleurCourbe ? el.CouleurCourbe : el.CouleurPoints;
    marqueur(versCanvas(el, el.Centre), el.FormePoint, el.CouleurPoints, remplissage, el.TaillePoint);
  }
  titre(el);
}

void t_dessinScene::image(const t_GraphicElement& el) {
  if (el.Bitmap32 == nullptr || el.Bitmap32->empty()) return;
  const int w = el.Bitmap32->width();
  const int h = el.Bitmap32->height();
  const t_affine2d versCanvas = el.UseCanvasCoordinates ? t_affine2d{} : affineCadrage(F_, H_);
  // Maps the element's picture pixels to the canvas, flip first as for the photograph. An element
  // in canvas coordinates is placed directly, without the world mapping.
  const t_affine2d place = versCanvas.apres(PlacementBitmapElement(el, w, h, F_)).apres(retournement(h));
  p_.save();
  p_.setRenderHint(QPainter::SmoothPixmapTransform, true);
  p_.setOpacity(std::clamp(el.BitmapMasterAlpha, 0, 255) / 255.0);
  // The half pixel is added for the painter alone. place stays without it because the brackets
  // below go through trait, which adds its own; having it in both would shift them off the
  // picture.
  p_.setTransform(transformQt(kCentrePixel.apres(place)));
  p_.drawImage(QPointF(0.0, 0.0), imageDe(*el.Bitmap32));
  p_.restore();
  if (!el.Selected || el.Bitmap32Puce) return;

  const double W = w;
  const double H = h;
  // Takes picture pixels, so brackets and centre cross follow any rotation or scaling of the
  // picture. For a picture 200 wide, each horizontal bracket is white from 0 to 10 and black from
  // 10 to 20.
  auto pt = [&](double x, double y) { return qpt(place.appliquer({static_cast<float>(x), static_cast<float>(y)})); };
  const QColor blanc = couleurQt(kBlanc);
  const QColor noir = couleurQt(kNoir);
  // Corner brackets: one tenth of each side, white next to the corner.
  for (const auto& [cx, cy, sx, sy] : {std::array<double, 4>{0, 0, 1, 1}, std::array<double, 4>{W, 0, -1, 1},
                                       std::array<double, 4>{W, H, -1, -1}, std::array<double, 4>{0, H, 1, -1}}) {
    trait(pt(cx, cy), pt(cx + sx * W / 20, cy), blanc, true);
    trait(pt(cx + sx * W / 20, cy), pt(cx + sx * W / 10, cy), noir, true);
    trait(pt(cx, cy), pt(cx, cy + sy * H / 20), blanc, true);
    trait(pt(cx, cy + sy * H / 20), pt(cx, cy + sy * H / 10), noir, true);
  }
  trait(pt(9 * W / 20, 9 * H / 20), pt(11 * W / 20, 11 * H / 20), noir, true);
  trait(pt(9 * W / 20, 11 * H / 20), pt(11 * W / 20, 9 * H / 20), noir, true);
}

// A spline's line: one open polyline in the opaque pen colour.
void t_dessinScene::courbeSpline(const QPolygonF& pts, const t_GraphicElement& el) {
  polyligne(pts, couleurQt(el.CouleurCourbe), el.TailleCourbe, el.CourbeAntialiase);
}

void t_dessinScene::spline(const t_GraphicElement& el) {
  const t_Spline& sp = *el.Spline;
  if (ed_.RepereRelatif()) {
    // The relative view divides by a chord and needs two ends; a spline with fewer poles shows
    // nothing there.
    if (sp.nbPoles() > 1) splineRelative(el);
    return;
  }
  QPolygonF pts;
  for (int i = 0; i <= 100; ++i) pts << versCanvas(el, sp.Point_a(static_cast<float>(i) / 100.0f));
  courbeSpline(pts, el);
  if (!el.DessinerPointControle) return;
  const int n = sp.nbPoles();
  for (int k = 0; k < n; ++k) {
    // The first pole wins over the last, so a lone pole gets the start colour.
    const TColor couleur = k == 0 ? el.CouleurDebut : (k == n - 1 ? el.CouleurFin : el.CouleurPoints);
    const TColor remplissage = el.CentrePointCouleurCourbe && !vect_ ? el.CouleurCourbe : couleur;
    marqueur(versCanvas(el, sp.ListePoints(k)), el.FormePoint, couleur, remplissage, el.TaillePoint);
  }
}

// The spline against its chord: x from 0 to 1 along it, y the offset in
// chord lengths, a negative camber shown mirrored with AbsoluEnRelatif.
void t_dessinScene::splineRelative(const t_GraphicElement& el) {
  const t_Spline& sp = *el.Spline;
  float front = 0, draft = 0, camber = 0, back = 0, entry = 0, exit = 0, camber50 = 0;
  sp.SortirValeur(front, draft, camber, back, entry, exit, camber50);
  // Of the seven values only camber, here, and draft, for the guide lines, are used.
  const float signe = camber < 0.0f && ed_.AbsoluEnRelatif() ? -1.0f : 1.0f;
  const t_vect2 P0 = sp.ListePoints(0);
  t_vect2 u = difference2d(P0, sp.ListePoints(sp.nbPoles() - 1));
  // normerVect2 makes u a unit vector and gives back its former length, so u and L both describe
  // the chord from here on.
  const float L = normerVect2(u);
  auto relatif = [&](const t_vect2& P) -> t_vect2 {
    if (L < 1e-12f) return {0.0f, 0.0f};
    const t_vect2 d = difference2d(P0, P);
    // Projection on the chord, then the distance from it, both divided by its length. For a chord
    // from (0, 0) to (4, 0), point (1, 0.5) gives x 0.25 and an offset of size 0.125; with
    // InverseXEnRelatif x becomes 0.75. A chord of no length is caught above, before any division.
    const float x = produitScalaire2d(d, u) / L;
    return {ed_.InverseXEnRelatif() ? 1.0f - x : x, signe * produitVectoriel2d(u, d) / L};
  };
  std::vector<t_vect2> rel{relatif(P0)};
  for (int i = 1; i <= 100; ++i) rel.push_back(relatif(sp.Point_a(static_cast<float>(i) / 100.0f)));
  QPolygonF pts;
  for (const t_vect2& p : rel) pts << versCanvas(el, p);
  courbeSpline(pts, el);
  if (!el.DessinerPointControle) return;
  // Guide lines at the draft, half the draft and halfway from the draft to
  // the end, from the curve down to the chord.
  const QColor interne = couleurQt(el.CouleurElementsInternes);
  // A draft of 0.4 gives guides at 0.4, 0.2 and 0.7. They are mirrored like the points, otherwise
  // they would miss the curve with InverseXEnRelatif.
  for (const float position : {draft, draft / 2.0f, draft + (1.0f - draft) / 2.0f}) {
    const float x = ed_.InverseXEnRelatif() ? 1.0f - position : position;
    for (std::size_t k = 0; k + 1 < rel.size(); ++k) {
      const float x0 = rel[k].x;
      const float x1 = rel[k + 1].x;
      // A positive product means both ends lie on the same side of x, so this piece does not cross
      // it. A piece with equal ends is skipped as well, since the interpolation divides by x1 -
      // x0.
      if ((x - x0) * (x - x1) > 0.0f || x0 == x1) continue;
      const float y = rel[k].y + (rel[k + 1].y - rel[k].y) * (x - x0) / (x1 - x0);
      trait(versCanvas(el, {x, y}), versCanvas(el, {x, 0.0f}), interne, true);
      // The first crossing is enough, even if the curve folds back over the same x.
      break;
    }
  }
}

// The node that a Bezier handle id belongs to; -1 for a node.
int noeudDePoignee(int id) {
  // Handles 3 and 4 belong to the end nodes 0 and 2. From 10 on, a last digit of 1 or 2 marks a
  // handle and the ten below it the node: 21 and 22 belong to 20, while 20 itself is a node.
  if (id == 3) return 0;
  if (id == 4) return 2;
  if (id >= 10 && (id % 10 == 1 || id % 10 == 2)) return id - id % 10;
  return -1;
}

// Adds a canvas point, leaving out what a degenerate curve gives as NaN.
void ajouterFini(QPolygonF& pts, const QPointF& p) {
  // The polyline then joins the neighbours of a dropped point directly.
  if (std::isfinite(p.x()) && std::isfinite(p.y())) pts << p;
}

void t_dessinScene::courbe(const t_GraphicElement& el) {
  if (ed_.RepereRelatif()) {
    courbeRelative(el);
    return;
  }
  const t_courbe& c = *el.Courbe;
  const t_type_courbe type = c.Gettype_courbe();
  auto pointControle = [&](int id) { return versCanvas(el, PositionPointControleCourbe(el, id)); };
  // Drawn before the curve, so the curve covers these lines. For this type 5 and 6 are the handles
  // of ends 0 and 2, and 3 and 4 hang on node 1, unlike the Bezier ids in noeudDePoignee.
  if (el.DessinerPointControle && type == t_type_courbe::cubik) {
    const QColor interne = couleurQt(el.CouleurElementsInternes);
    trait(pointControle(0), pointControle(5), interne, el.CourbeAntialiase);
    trait(pointControle(2), pointControle(6), interne, el.CourbeAntialiase);
    // The type test above is what makes this downcast valid.
    if (static_cast<const t_courbe_cubik&>(c).Mode() == 3) {
      trait(pointControle(1), pointControle(3), interne, el.CourbeAntialiase);
      trait(pointControle(1), pointControle(4), interne, el.CourbeAntialiase);
    }
  }
  if (el.DessinerCourbe) {
    const int n = vect_ ? 100 : 300;
    QPolygonF pts;
    for (int i = 0; i <= n; ++i) {
      // Both operands are converted first; an integer division would give 0 for every point but
      // the last.
      ajouterFini(pts, versCanvas(el, PointCourbeElement(el, static_cast<float>(i) / static_cast<float>(n))));
    }
    courbeSpline(pts, el);
  }
  if (!el.DessinerPointControle) return;
  if (el.DessinerPointControleIntermediaire) {
    const std::vector<t_pointControleCourbe> points = PointsControleCourbe(el);
    if (type == t_type_courbe::bezier) {
      const QColor interne = couleurQt(el.CouleurElementsInternes);
      // Handle lines come before the markers, which then cover their ends.
      for (const t_pointControleCourbe& p : points) {
        const int noeud = noeudDePoignee(p.id);
        if (noeud >= 0) trait(pointControle(noeud), versCanvas(el, p.position), interne, el.CourbeAntialiase);
      }
    }
    const TColor remplissage = el.CentrePointCouleurCourbe ? el.CouleurCourbe : el.CouleurPoints;
    for (const t_pointControleCourbe& p : points) {
      marqueur(versCanvas(el, p.position), el.FormePoint, el.CouleurPoints, remplissage, el.TaillePoint);
    }
  }
  // The ends come last and cover the intermediate markers at the same places. They do not depend
  // on DessinerPointControleIntermediaire, though nothing gets here without DessinerPointControle.
  if (el.DessinerDebut) marqueur(pointControle(0), el.FormePoint, el.CouleurDebut, el.CouleurDebut, el.TaillePoint);
  if (el.DessinerFin) marqueur(pointControle(2), el.FormePoint, el.CouleurFin, el.CouleurFin, el.TaillePoint);
}

// The curve's depth profile against its chord.
void t_dessinScene::courbeRelative(const t_GraphicElement& el) {
  QPolygonF pts;
  for (int i = 0; i <= 100; ++i) {
    const float x = static_cast<float>(i) / 100.0f;
    // The profile is taken as the curve gives it: AbsoluEnRelatif has no effect here, unlike in
    // splineRelative.
    const float creux = el.Courbe->Creux_a(x);
    ajouterFini(pts, versCanvas(el, {ed_.InverseXEnRelatif() ? 1.0f - x : x, creux}));
  }
  courbeSpline(pts, el);
}

void t_dessinScene::listePoints(const t_GraphicElement& el) {
  if (el.ListePoints == nullptr) return;
  const t_liste_vect2& liste = *el.ListePoints;
  const int n = liste.Count();
  if (el.RelierPoints && n >= 2) {
    QPolygonF ligne;
    // Thinning needs both the editor's QuickDraw switch and a positive step in the element. It
    // applies to the fill and the contour alike, while the markers below still consider each
    // point.
    for (int i : indicesDessines(n, ed_.QuickDraw() ? el.QuickDraw : 0)) ligne << versCanvas(el, liste[i]);
    if (el.Remplir) {
      QPolygonF arrondi;
      for (const QPointF& p : ligne) arrondi << QPointF(pixelEntier(p));
      remplir(arrondi, couleurQt(el.CouleurRemplissage, vect_ ? 255 : el.TransparenceRemplissage), true);
    }
    if (el.DessinerCourbe) {
      // With TailleCourbeReel the width is a world length: 0.05 at 200 pixels per unit gives 10,
      // which polyligne then applies on each side of the line.
      const float largeur = el.TailleCourbeReel && !vect_ ? el.TailleCourbe * F_.echX : el.TailleCourbe;
      polyligne(ligne, couleurQt(el.CouleurCourbe, vect_ ? 255 : el.TransparenceContour), largeur,
                el.CourbeAntialiase);
    }
  }
  if (!el.DessinerPointControle) return;
  for (int i = 0; i < n; ++i) {
    const bool premier = i == 0;
    const bool dernier = i == n - 1;
    // The two ends are shown whenever control points are; the flag decides for the points between
    // them.
    if (!premier && !dernier && !el.DessinerPointControleIntermediaire) continue;
    const TColor couleur = premier ? el.CouleurDebut : (dernier ? el.CouleurFin : el.CouleurPoints);
    const TColor remplissage = el.CentrePointCouleurCourbe && !vect_ ? el.CouleurCourbe : couleur;
    marqueur(versCanvas(el, liste[i]), el.FormePoint, couleur, remplissage, el.TaillePoint);
  }
}

void t_dessinScene::titre(const t_GraphicElement& el) {
  if (!el.DessinerTitre || el.Titre.empty()) return;
  const QFont police = vect_ ? policeCanvas_ : policeQt(kPoliceEditeur, el.TailleTitre, ppi_);
  // The layout must measure with the very font that draws, and in vector output that is the canvas
  // font whatever TailleTitre says.
  const t_mesurePolice mesure(police);
  const QColor couleur = couleurQt(el.TitreCouleurCourbe ? el.CouleurCourbe : el.CouleurTitre);
  const int h = mesurerQt(police, "8").hauteur;
  for (const t_ligneTitre& ligne : disposerTitre(el, ed_.VersCanvas(el, el.PosTitre, H_, F_), mesure)) {
    if (el.FillFondTitre && !vect_) {
      const QRect fond(QPoint(ligne.x - 1, ligne.y - 1), QPoint(ligne.x + ligne.largeur, ligne.y + h));
      // The background is filled when it lies wholly inside the picture; a title that sticks out
      // is written without one.
      if (fond.left() > 0 && fond.top() > 0 && fond.right() <= W_ && fond.bottom() <= H_) {
        p_.save();
        // Source mode replaces the pixels and their alpha; normal blending would let the drawing
        // show through a translucent background colour.
        p_.setCompositionMode(QPainter::CompositionMode_Source);
        p_.fillRect(fond.adjusted(0, 0, -1, -1), couleur32Qt(ed_.CouleurFond()));
        p_.restore();
      }
    }
    texte(ligne.x, ligne.y, police, couleur, ligne.texte);
  }
}

// --- Dimension lines ----------------------------------------------------------------

void t_dessinScene::fleche(const t_vect2& pointe, const t_vect2& autre, const t_GraphicCotation& c, const QColor& col) {
  // v points from the tip back along the dimension line. The barbs are that direction turned by
  // OuvertureFleche degrees to either side, so the whole head opens by twice that angle.
  t_vect2 v = difference2d(pointe, autre);
  normerVect2(v);
  const float a = c.OuvertureFleche * 0.017453292519943295f;
  // The length is in world units, so arrowheads grow and shrink with the zoom.
  const t_vect2 lv = multScalaire2d(v, c.LongeurFleche);
  const t_vect2 barbe1 = somme2d(pointe, rotation2dSens(lv, true, a));
  const t_vect2 barbe2 = somme2d(pointe, rotation2dSens(lv, false, a));
  const QPointF tip = mondeVersCanvas(pointe);
  trait(tip, mondeVersCanvas(somme2d(pointe, multScalaire2d(lv, 2.0f))), col, true);
  if (c.FlechePleine) {
    QPolygonF triangle;
    triangle << QPointF(pixelEntier(tip)) << QPointF(pixelEntier(mondeVersCanvas(barbe1)))
             << QPointF(pixelEntier(mondeVersCanvas(barbe2)));
    QColor remplissage = col;
    if (!vect_) remplissage.setAlpha(150);
    remplir(triangle, remplissage, true);
  } else {
    trait(tip, mondeVersCanvas(barbe1), col, true);
    trait(tip, mondeVersCanvas(barbe2), col, true);
  }
}

void t_dessinScene::cotations() {
  const t_liste_GraphicCotation& liste = ed_.ListeCotations();
  for (int i = 0; i < liste.Count(); ++i) {
    const t_GraphicCotation& c = liste.Items(i);
    const QColor col = couleurQt(c.Couleur);
    const t_vect2 D = difference2d(c.Point1, c.Point2);
    // The distance between the two measured points, whatever the layout; it scales relative
    // heights and gives the automatic text.
    const float longueur = normeVect2(D);
    t_vect2 n{0.0f, 1.0f};
    switch (c.TypeAffichage) {
      case t_typeAffichageCotation::COTATION_PERPENDICULAIRE: {
        t_vect2 u = D;
        normerVect2(u);
        n = perpendiculaire2d(u, true);
        break;
      }
      case t_typeAffichageCotation::COTATION_HORIZONTALE: n = {0.0f, 1.0f}; break;
      case t_typeAffichageCotation::COTATION_VERTICALE: n = {-1.0f, 0.0f}; break;
    }
    // n points to the side on which the dimension line stands off; the heights are then measured
    // along it.
    if (c.AffichierADroiteP1P2) n = multScalaire2d(n, -1.0f);
    // A relative H1 of 0.1 over a distance of 50 stands off by 5 world units.
    const float h1 = c.HauteurEstRelativeDistance ? c.H1 * longueur : c.H1;
    const float h2 = c.HauteurEstRelativeDistance ? c.H2 * longueur : c.H2;
    t_vect2 A = somme2d(c.Point1, multScalaire2d(n, h1));
    t_vect2 B = somme2d(c.Point2, multScalaire2d(n, h2));
    if (c.TypeAffichage == t_typeAffichageCotation::COTATION_HORIZONTALE) {
      // Levels both ends at the one further out. For points (0, 0) and (10, 4) with heights of 2,
      // the ends are at 2 and 6 and both go to 6; on the other side they are at -2 and 2 and both
      // go to -2, clear of both points.
      if (c.AffichierADroiteP1P2 && c.Point1.y <= c.Point2.y) {
        B.y = A.y;
      } else {
        A.y = B.y;
      }
    } else if (c.TypeAffichage == t_typeAffichageCotation::COTATION_VERTICALE) {
      // The same choice for x, with the comparison reversed because the unflipped normal points
      // towards negative x.
      if (c.AffichierADroiteP1P2 && c.Point1.x >= c.Point2.x) {
        B.x = A.x;
      } else {
        A.x = B.x;
      }
    }
    // An end that stayed on its measured point needs no extension line.
    if (!egaliteTolerante2d(c.Point1, A, toleranceGeometrique)) {
      trait(mondeVersCanvas(c.Point1), mondeVersCanvas(A), col, true);
    }
    if (!egaliteTolerante2d(c.Point2, B, toleranceGeometrique)) {
      trait(mondeVersCanvas(c.Point2), mondeVersCanvas(B), col, true);
    }
    trait(mondeVersCanvas(A), mondeVersCanvas(B), col, true);
    fleche(A, B, c, col);
    fleche(B, A, c, col);

    const std::string s =
        c.Automatique ? formaterReelFixe(longueur, 3) + (c.AfficherUnite ? c.UniteStr : std::string()) : c.Text;
    const QFont police = policeQt(c.PoliceName, c.TailleText, ppi_);
    const t_tailleTexte t = mesurerQt(police, s);
    if (c.TypeCentrageTextCotation != t_typeCentrageTextCotation::COTATION_CENTREE) {
      // The drawing goes on after the message, and the text is placed as for the centred kind.
      dialogs().showMessage(kMessageCotation);
    }
    const QPointF milieu = (mondeVersCanvas(A) + mondeVersCanvas(B)) / 2.0;
    int x = arrondiPixel(milieu.x()) - arrondiPixel(t.largeur / 2.0);
    // Horizontal text is centred on the line's middle and then raised by the distance; turned text
    // has its bottom edge at that distance above the middle.
    int y = c.TexteToujoursHorizontal
                ? arrondiPixel(milieu.y()) - arrondiPixel(t.hauteur / 2.0) - c.DistancePixelTextTrait
                : arrondiPixel(milieu.y()) - t.hauteur - c.DistancePixelTextTrait;
    double angle = 0.0;
    if (c.TexteToujoursHorizontal) {
      // Three quarters of the width: half brings the edge of the text to the middle of the line,
      // and the rest is the gap. A text 40 wide moves by 30 and leaves 10.
      const int decalage = arrondiPixel(t.largeur / 2.0 + t.largeur / 4.0);
      x += c.AffichierADroiteP1P2 ? decalage : -decalage;
    } else {
      const t_vect2 AB = difference2d(A, B);
      // Half a turn changes nothing for the line itself, and angleLisible then picks the upright
      // reading. A line running towards negative x gives 180 + 180 = 360, hence 0.
      angle = angleLisible(std::atan2(AB.y, AB.x) * 180.0 / std::numbers::pi + 180.0);
    }
    texteTourne(x, y, angle, police, col, s);
  }
}

}  // namespace

void dessinerSceneDansBitmap(TGraphicEditor32& p_editeur, TBitmap32& p_cible, t_cadrage& p_cadrage) {
  // A painter cannot start on an image without pixels, so the frame is left untouched in that
  // case.
  if (p_cible.empty()) return;
  // An opaque background keeps every pixel opaque, and then both layouts
  // hold the same words; premultiplied is the painter's fast path.
  const QImage::Format format = AlphaOf(p_editeur.CouleurFond()) == 255 ? QImage::Format_ARGB32_Premultiplied
                                                                        : QImage::Format_ARGB32;
  // Paints straight into the target's own pixels, which must not be resized until painter and
  // image are gone. The painter is declared after the image and therefore ends before it.
  QImage cible(reinterpret_cast<uchar*>(p_cible.pixels().data()), p_cible.width(), p_cible.height(),
               p_cible.width() * 4, format);
  QPainter painter(&cible);
  t_dessinScene(p_editeur, painter, p_cible.width(), p_cible.height(), p_cadrage, false, kPpiEcran).scene();
}

void DessinerDansPdf(TGraphicEditor32& p_editeur, const std::filesystem::path& p_fichier, int p_largeur,
                     int p_hauteur, int p_pixelsParPouce) {
  if (p_largeur < 1 || p_hauteur < 1 || p_pixelsParPouce < 1) {
    throw std::invalid_argument("A vector drawing needs a positive size and resolution");
  }
  // The document is built in memory and reaches the disk in the last step, so a failure while
  // drawing leaves the file as it was.
  QByteArray octets;
  {
    QBuffer tampon(&octets);
    tampon.open(QIODevice::WriteOnly);
    QPdfWriter pdf(&tampon);
    pdf.setResolution(p_pixelsParPouce);
    // Points per canvas pixel, despite the name. At 96 pixels per inch it is 0.75, so 800 pixels
    // make a page 600 points wide; with no margins, one painter unit is one canvas pixel.
    const double pouces = 72.0 / p_pixelsParPouce;
    pdf.setPageLayout(QPageLayout(QPageSize(QSizeF(p_largeur * pouces, p_hauteur * pouces), QPageSize::Point),
                                  QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    QPainter painter;
    if (!painter.begin(&pdf)) throw std::runtime_error("The vector drawing could not be started");
    // A frame of its own, fitted to the page size; the one used for the control is not passed on.
    t_cadrage cadrage;
    t_dessinScene(p_editeur, painter, p_largeur, p_hauteur, cadrage, true, p_pixelsParPouce).scene();
    // Ends the document before the block closes the writer and the buffer; octets is complete only
    // after that.
    painter.end();
  }
  saveFileSafely(p_fichier, std::string_view(octets.constData(), static_cast<std::size_t>(octets.size())));
}

std::unique_ptr<t_mesureTexte> creerMesureTexteQt() { return std::make_unique<t_mesureQt>(); }
