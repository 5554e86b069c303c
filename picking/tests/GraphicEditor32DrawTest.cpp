/*
 * Checks what the graphic editor draws by reading single pixels or counting colours on its canvas.
 * A test puts elements or dimension lines into the fixture's editor, calls Retracer and compares
 * the bitmap with colours worked out by hand. Pixels show the last Retracer, so a changed setting
 * needs another call before it is read. Exact comparison serves for solid strokes and untouched
 * background, a tolerance for blended or antialiased pixels. The last test writes the scene to a
 * PDF instead and looks at its bytes.
 */
#include "picking/editor/GraphicEditor32.h"
#include "picking/editor/GraphicEditor32Draw.h"

#include "picking/tests/GraphicEditor32TestSupport.h"

#include "geometry/splines/UnitSpline.h"
#include "geometry/curves/kv_CourbeBezier.h"
#include "geometry/curves/kv_CourbeParabole.h"
#include "platform/system/Dialogs.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

// TColor keeps red in its lowest byte and blue in its third, so 0xFF0000 is blue; opaque() below
// takes the bytes apart in that order.
constexpr TColor kBleu = 0xFF0000;
constexpr TColor kRouge = 0x0000FF;
constexpr TColor kJaune = 0x00FFFF;
constexpr TColor kVert = 0x00C000;
constexpr TColor32 kPhotoGauche = Color32(40, 160, 64);
constexpr TColor32 kPhotoDroite = Color32(200, 120, 30);

constexpr TColor32 kFondBlanc = Color32(255, 255, 255);

TColor32 opaque(TColor c) { return Color32(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

// c over the background at alpha a, as 8-bit blending gives it.
TColor32 melange(TColor32 c, int a, TColor32 fond) {
  // Adding 127 rounds to the nearest step. Yellow at alpha 100 over blue gives (100, 100, 155).
  auto m = [a](int x, int y) { return (x * a + y * (255 - a) + 127) / 255; };
  return Color32(m(RedOf(c), RedOf(fond)), m(GreenOf(c), GreenOf(fond)), m(BlueOf(c), BlueOf(fond)));
}

::testing::AssertionResult couleurProche(TColor32 lue, TColor32 attendue, int tolerance = 2) {
  // Each channel is judged by itself. The default of 2 absorbs rounding in the blend; callers pass
  // 40 to 80 where antialiasing may mix in a neighbouring colour.
  const bool proche = std::abs(RedOf(lue) - RedOf(attendue)) <= tolerance &&
                      std::abs(GreenOf(lue) - GreenOf(attendue)) <= tolerance &&
                      std::abs(BlueOf(lue) - BlueOf(attendue)) <= tolerance;
  if (proche) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << std::hex << "read 0x" << lue << ", expected 0x" << attendue;
}

// A 400 x 300 editor showing a 200 x 150 photograph at two pixels a unit,
// as the picking window frames it (no margin, no grid): world (x, y) is
// canvas (2x, 300 - 2y), and canvas points name pixel centres.
class GraphicEditor32DrawTest : public ::testing::Test {
 protected:
  void SetUp() override {
    demarrerApplicationQt();
    ed = std::make_unique<TGraphicEditor32>();
    ed->SetRepereRelatif(false);
    // The fixed range and the canvas have the same proportions (400 / 200 = 300 / 150 = 2), so
    // equal scales on both axes leave no unused strip. The factors in pixelMonde depend on this.
    ed->SetFixedRanges(true);
    ed->SetOrthonorme(true);
    ed->SetminXminY({0, 0});
    ed->SetmaxXmaxY({200, 150});
    ed->SetMarge(0);
    ed->SetDessinerLaGrille(false);
    ed->SetDessinerLesAxes(false);
    ed->SetDessinerUnCadre(false);
    ed->SetCouleurFond(Color32(255, 255, 255));
    ed->EditorResize(400, 300);
  }

  void photographie() {
    TBitmap32 photo(200, 150, kPhotoGauche);
    // The right half, from world x = 100 or canvas x = 200, gets the second colour, so a test can
    // tell which part of the photograph it reads.
    for (int y = 0; y < 150; ++y) {
      for (int x = 100; x < 200; ++x) photo.row(y)[x] = kPhotoDroite;
    }
    ed->BitmapFond() = std::move(photo);
    ed->SetUseBitmapFond(true);
  }

  static std::shared_ptr<const t_liste_vect2> liste(std::initializer_list<t_vect2> pts) {
    t_liste_vect2 l;
    for (const t_vect2& p : pts) l.Ajouter(p);
    return copieMontree(l);
  }

  // A profile as the picking window shows it: its line, then its points.
  void profil(std::initializer_list<t_vect2> pts, TColor couleur, const std::string& titre) {
    // Both elements share one list. The line is added first because the tests expect the
    // half-transparent markers to be blended over it.
    const std::shared_ptr<const t_liste_vect2> l = liste(pts);
    t_GraphicElement ligne = GraphicElementParDefaut;
    ligne.Tag1 = 2;
    ligne.ListePoints = l;
    ligne.DessinerPointControle = false;
    ligne.TailleCourbe = 1.5f;
    ligne.CouleurCourbe = couleur;
    ligne.DessinerTitre = true;
    ligne.Titre = titre;
    ligne.TailleTitre = 12;
    ligne.PosTitre = (*l)[0];
    ed->ListeElements().ajouter(ligne);
    t_GraphicElement points = GraphicElementParDefaut;
    points.Tag1 = 3;
    points.ListePoints = l;
    points.TaillePoint = 4;
    points.RelierPoints = false;
    points.CouleurPoints = kJaune;
    // The first point differs in colour from the others, so a test can tell a start marker from
    // the rest.
    points.CouleurDebut = kBleu;
    points.CouleurFin = kJaune;
    ed->ListeElements().ajouter(points);
  }

  TColor32 pixel(int x, int y) const { return ed->Bitmap().pixel(x, y); }
  // The pixel on which a world point is drawn.
  TColor32 pixelMonde(float x, float y) const {
    // Fractions are cut off, not rounded: (0.5, 0.1) reads pixel (1, 299). World y must be above
    // 0, since y = 0 would give row 300, below the last one.
    return pixel(static_cast<int>(2 * x), static_cast<int>(300 - 2 * y));
  }

  std::unique_ptr<TGraphicEditor32> ed;
};

TEST_F(GraphicEditor32DrawTest, SceneOfAPictureTwoProfilesAndAMeasuringTool) {
  photographie();
  profil({{20, 90}, {40, 100}, {80, 100}, {100, 90}}, kBleu, "H=25.00%");
  profil({{110, 60}, {130, 70}, {170, 70}, {190, 60}}, kRouge, "Top");
  // The tool: its reference, its measured line, and a dimension line
  // 10 units under the reference.
  t_GraphicElement reference = GraphicElementParDefaut;
  reference.Tag1 = 6;
  reference.ListePoints = liste({{20, 30}, {120, 30}});
  reference.CouleurCourbe = kBleu;
  ed->ListeElements().ajouter(reference);
  t_GraphicCotation cote = GraphicCotationParDefaut;
  cote.Point1 = {20, 30};
  cote.Point2 = {120, 30};
  // Both ends are offset by 10, so the dimension line lies at world y = 20, canvas row 260.
  cote.H1 = cote.H2 = 10;
  cote.LongeurFleche = 3;
  cote.Couleur = kVert;
  ed->ListeCotations().Add(cote);
  ed->Retracer();

  // The photograph, away from every element, pixel for pixel.
  EXPECT_EQ(pixel(50, 20), kPhotoGauche);
  EXPECT_EQ(pixel(350, 280), kPhotoDroite);
  // Profile lines, 3 pixels wide, on their straight middle segments.
  EXPECT_EQ(pixelMonde(60, 100), opaque(kBleu));
  EXPECT_EQ(pixel(120, 99), opaque(kBleu));
  EXPECT_EQ(pixel(120, 103), kPhotoGauche);
  EXPECT_EQ(pixelMonde(150, 70), opaque(kRouge));
  // Point markers: discs filled at alpha 100 with their own colour, over
  // the profile's own line.
  EXPECT_TRUE(couleurProche(pixelMonde(40, 100), melange(opaque(kJaune), 100, opaque(kBleu))));
  // An inner point: yellow over the red line gives about (255, 100, 0).
  EXPECT_TRUE(couleurProche(pixelMonde(130, 70), melange(opaque(kJaune), 100, opaque(kRouge))));
  // The first point takes the start colour instead: blue over red gives about (155, 0, 100).
  EXPECT_TRUE(couleurProche(pixelMonde(110, 60), melange(opaque(kBleu), 100, opaque(kRouge))));
  // Marker outlines, 4 pixels from the centre, in the opaque outline colour.
  EXPECT_TRUE(couleurProche(pixel(2 * 130, 300 - 2 * 70 - 4), opaque(kJaune), 40));
  // The reference line and the dimension line with its extension line.
  EXPECT_EQ(pixelMonde(70, 30), opaque(kBleu));
  EXPECT_EQ(pixelMonde(70, 20), opaque(kVert));
  // Halfway between the measured point (20, 30) and the dimension line, so only the extension line
  // can colour it.
  EXPECT_EQ(pixelMonde(20, 25), opaque(kVert));
  EXPECT_EQ(pixelMonde(70, 24), kPhotoGauche) << "the text sits under the dimension line";
}

TEST_F(GraphicEditor32DrawTest, ElementsNotDrawnLeaveNoTraceNotEvenTheirTitle) {
  ed->Retracer();
  // Kept as a copy: a reference would follow the next Retracer and be compared with itself.
  const TBitmap32 vide = ed->Bitmap();
  t_GraphicElement e = GraphicElementParDefaut;
  e.ListePoints = liste({{10, 10}, {100, 100}});
  e.CouleurCourbe = kRouge;
  e.DessinerTitre = true;
  e.Titre = "hidden";
  e.PosTitre = {50, 50};
  e.DessinerCentre = true;
  e.Dessiner = false;
  ed->ListeElements().ajouter(e);
  ed->Retracer();
  EXPECT_EQ(ed->Bitmap(), vide);
  // The same element must draw once it is switched on; otherwise the equality above would prove
  // nothing.
  ed->ListeElements().Items(0).Dessiner = true;
  ed->Retracer();
  EXPECT_NE(ed->Bitmap(), vide);
}

TEST_F(GraphicEditor32DrawTest, QuickDrawKeepsEveryNthPointAndTheEnds) {
  t_GraphicElement e = GraphicElementParDefaut;
  // A spike up to point 1, which a step of 3 leaves out.
  e.ListePoints = liste({{10, 50}, {10, 80}, {10, 50}, {30, 50}, {40, 50}, {50, 50}, {60, 50}});
  e.DessinerPointControle = false;
  e.CouleurCourbe = kRouge;
  // The element only carries the step; it takes effect when the editor's own switch is on. Of
  // points 0 to 6, a step of 3 keeps 0, 3 and 6, that is (10, 50), (30, 50) and (60, 50).
  e.QuickDraw = 3;
  ed->ListeElements().ajouter(e);
  ed->Retracer();
  EXPECT_EQ(pixelMonde(10, 65), opaque(kRouge)) << "QuickDraw is off in the editor";
  ed->SetQuickDraw(true);
  ed->Retracer();
  // Halfway up the spike: with point 1 left out, the line runs flat along y = 50.
  EXPECT_EQ(pixelMonde(10, 65), Color32(255, 255, 255));
  EXPECT_EQ(pixelMonde(45, 50), opaque(kRouge));
  EXPECT_EQ(pixelMonde(30, 50), opaque(kRouge)) << "a vertex is drawn once";
}

TEST_F(GraphicEditor32DrawTest, FillOpacityIsClampedAndLinesTakeTheirOpacity) {
  t_GraphicElement e = GraphicElementParDefaut;
  e.ListePoints = liste({{10, 10}, {60, 10}, {60, 60}, {10, 60}});
  e.Remplir = true;
  e.CouleurRemplissage = kBleu;
  e.DessinerPointControle = false;
  // Without outline and markers, only the fill can colour the pixel tested.
  e.DessinerCourbe = false;
  // Above 255 the opacity counts as 255 and gives pure blue; -5 further down counts as 0 and
  // leaves the background.
  e.TransparenceRemplissage = 300;
  ed->ListeElements().ajouter(e);
  ed->Retracer();
  EXPECT_EQ(pixelMonde(30, 30), opaque(kBleu));
  ed->ListeElements().Items(0).TransparenceRemplissage = -5;
  ed->Retracer();
  EXPECT_EQ(pixelMonde(30, 30), Color32(255, 255, 255));
  ed->ListeElements().Items(0).TransparenceRemplissage = 128;
  ed->Retracer();
  // Half opacity over white gives about (127, 127, 255).
  EXPECT_TRUE(couleurProche(pixelMonde(30, 30), melange(opaque(kBleu), 128, Color32(255, 255, 255))));
  ed->ListeElements().Items(0).Remplir = false;
  ed->ListeElements().Items(0).DessinerCourbe = true;
  ed->ListeElements().Items(0).TransparenceContour = 128;
  ed->ListeElements().Items(0).CouleurCourbe = kRouge;
  ed->Retracer();
  // Lies on the edge from (60, 60) to (10, 60), which the list itself holds, so the check does not
  // depend on the outline being closed.
  EXPECT_TRUE(couleurProche(pixelMonde(30, 60), melange(opaque(kRouge), 128, Color32(255, 255, 255))));
}

TEST_F(GraphicEditor32DrawTest, ASinglePointDrawsOnlyItsStartMarker) {
  t_GraphicElement e = GraphicElementParDefaut;
  e.ListePoints = liste({{50, 50}});
  e.CouleurCourbe = kRouge;
  e.TaillePoint = 5;
  ed->ListeElements().ajouter(e);
  ed->Retracer();
  // No start colour is set here, so blue must come from the default element; over white it gives
  // about (155, 155, 255).
  EXPECT_TRUE(couleurProche(pixelMonde(50, 50), melange(opaque(kBleu), 100, Color32(255, 255, 255))));
  // A cross marker in the same place: two strokes, no fill.
  ed->ListeElements().Items(0).FormePoint = t_FormePoint::FP_Croix;
  ed->Retracer();
  // The point is at canvas (100, 200). Three pixels to the right lies on the horizontal stroke.
  EXPECT_EQ(pixel(100 + 3, 200), opaque(kBleu));
  // Three pixels right and three down is about 4.2 from the centre: a disc of radius 5 or a
  // diagonal cross would colour it, an upright cross does not.
  EXPECT_EQ(pixel(100 + 3, 203), Color32(255, 255, 255));
}

TEST_F(GraphicEditor32DrawTest, LayerPicturesBlendAndShowTheirSelection) {
  photographie();
  TBitmap32 calque(20, 10, Color32(0, 0, 255));
  t_GraphicElement e = GraphicElementParDefaut;
  e.Bitmap32 = copieMontree(calque);
  e.BitmapPosX = 40;
  e.BitmapPosY = 40;
  // World units per picture pixel: 20 x 10 pixels become 40 x 20 units, with the position as the
  // lower left corner.
  e.BitmapScale = 2;
  e.BitmapMasterAlpha = 128;
  ed->ListeElements().ajouter(e);
  ed->Retracer();
  // The layer covers world x 40..80, y 40..60.
  EXPECT_TRUE(couleurProche(pixelMonde(60, 50), melange(Color32(0, 0, 255), 128, kPhotoGauche)));
  EXPECT_EQ(pixelMonde(60, 65), kPhotoGauche);
  ed->ListeElements().Items(0).Selected = true;
  ed->ListeElements().Items(0).BitmapMasterAlpha = 255;
  ed->Retracer();
  // White bracket arms at the corners, a black cross at the centre.
  EXPECT_TRUE(couleurProche(pixelMonde(41, 40), Color32(255, 255, 255), 60));
  EXPECT_TRUE(couleurProche(pixelMonde(60, 50), Color32(0, 0, 0), 60));
}

TEST_F(GraphicEditor32DrawTest, TheLogoIsTiledOverTheWholeCanvas) {
  // The width is no multiple of 30: the last column of tiles starts at x = 390 and is cut off, so
  // the far corner also tests a partial tile.
  ed->LogoFond() = TBitmap32(30, 20, Color32(9, 99, 199));
  ed->SetUseLogoFond(true);
  ed->Retracer();
  EXPECT_EQ(pixel(0, 0), Color32(9, 99, 199));
  EXPECT_EQ(pixel(399, 299), Color32(9, 99, 199));
}

TEST_F(GraphicEditor32DrawTest, SplinesAreDrawnThroughTheirPoles) {
  T_Spolaire spline;
  spline.RemplirAvec(*liste({{20, 50}, {60, 70}, {100, 50}}));
  // Stops here if the spline could not be built, since the point computed from it below would mean
  // nothing.
  ASSERT_TRUE(spline.EstOk());
  t_GraphicElement e = GraphicElementParDefaut;
  e.Spline = copieMontree(spline);
  e.CouleurCourbe = kRouge;
  e.DessinerPointControle = false;
  ed->ListeElements().ajouter(e);
  ed->Retracer();
  const t_vect2 milieu = spline.Point_a(0.5f);
  EXPECT_TRUE(couleurProche(pixel(static_cast<int>(std::lround(2 * milieu.x)),
                                  static_cast<int>(std::lround(300 - 2 * milieu.y))),
                            opaque(kRouge), 80));
  // Canvas (40, 200) is the first pole, world (20, 50).
  EXPECT_EQ(ed->PointEn(40, 200, 3, true, true).idElement, -1) << "poles are points only with markers";
  ed->ListeElements().Items(0).DessinerPointControle = true;
  // No Retracer in between: the search must follow the element's present setting, not the last
  // drawing.
  EXPECT_EQ(ed->PointEn(40, 200, 3, true, true).idPoint, 0);
}

TEST_F(GraphicEditor32DrawTest, CurvesAreDrawnInTheirPlaneOrNonDimensionalAndAsDepthProfiles) {
  // Chord (20, 50) to (180, 50), depth 0.1 chord at mid-chord: the top is
  // at (100, 66).
  t_courbe_parabolik courbe({20, 50, 0}, {180, 50, 0}, {0, 160, 0});
  // The chord is 160 long, so a depth of 0.1 rises 16 units above y = 50.
  courbe.set_vapo(0.1f, 0.5f);
  t_GraphicElement e = GraphicElementParDefaut;
  e.Courbe = copieMontree(courbe);
  e.CourbeAdim = false;
  e.CouleurCourbe = kRouge;
  e.TailleCourbe = 1.5f;
  e.DessinerPointControle = false;
  ed->ListeElements().ajouter(e);
  ed->Retracer();
  for (const float t : {0.25f, 0.5f, 0.7f}) {
    const t_vect3 P = courbe.Point_a(t);
    // The stroke is 3 pixels wide, so the exact colour can be asked for although pixelMonde cuts
    // off fractions.
    EXPECT_EQ(pixelMonde(P.x, P.y), opaque(kRouge)) << t;
  }
  // Between the chord at 50 and the top at 66: the area under the curve must not be filled.
  EXPECT_EQ(pixelMonde(100, 60), kFondBlanc) << "under the curve";
  EXPECT_EQ(pixelMonde(100, 50), kFondBlanc) << "no construction line without markers";

  // Non-dimensional: (t, depth) in world units, here a small curve near
  // the origin.
  ed->ListeElements().Items(0).CourbeAdim = true;
  // The whole curve now spans one world unit, two pixels, so a thick stroke is needed to cover the
  // pixel tested.
  ed->ListeElements().Items(0).TailleCourbe = 6.0f;
  ed->Retracer();
  EXPECT_EQ(pixelMonde(0.5f, 0.1f), opaque(kRouge));
  // The top of the curve drawn before must be gone.
  EXPECT_EQ(pixelMonde(100, 66), kFondBlanc);

  // The relative frame draws the depth profile over the curve's own box.
  ed->SetRepereRelatif(true);
  ed->ListeElements().Items(0).TailleCourbe = 1.5f;
  ed->Retracer();
  for (const float x : {0.3f, 0.5f}) {
    // The fixed factor of pixelMonde no longer holds in the relative frame, so the editor converts
    // the point itself.
    const t_vect2 c = ed->ReelToCanvas({x, courbe.Creux_a(x)});
    EXPECT_EQ(pixel(static_cast<int>(std::lround(c.x)), static_cast<int>(std::lround(c.y))), opaque(kRouge)) << x;
  }
}

TEST_F(GraphicEditor32DrawTest, BezierHandlesGetMarkersAndLinesToTheirNode) {
  t_courbe_bezier courbe({20, 50, 0}, {180, 50, 0}, {0, 160, 0});
  // Adds a node at the middle of the curve; 10 below addresses that node and 12 one of its
  // handles.
  courbe.diviser(0.5f);
  courbe.Depl_PointControle_adim(10, {0.5f, 0.2f});
  t_GraphicElement e = GraphicElementParDefaut;
  e.Courbe = copieMontree(courbe);
  e.CourbeAdim = false;
  e.CouleurCourbe = kRouge;
  e.CouleurPoints = kJaune;
  e.CouleurElementsInternes = kVert;
  // With the curve itself hidden, what is found below can only be markers and construction lines.
  e.DessinerCourbe = false;
  e.TaillePoint = 3;
  ed->ListeElements().ajouter(e);
  ed->Retracer();
  t_vect2 noeud;
  t_vect2 poignee;
  courbe.Posi_PointControle(10, noeud);
  courbe.Posi_PointControle(12, poignee);
  EXPECT_NE(pixelMonde(poignee.x, poignee.y), kFondBlanc) << "a marker on the handle";
  // Halfway from the node to its handle, on the construction line.
  EXPECT_TRUE(couleurProche(pixelMonde((noeud.x + poignee.x) / 2, (noeud.y + poignee.y) / 2), opaque(kVert), 80));
  // A polyline shows its nodes only.
  courbe.SetIsPolyline(true);
  // The element holds a pointer to a const curve made earlier, so the changed curve has to be
  // handed over again.
  ed->ListeElements().Items(0).Courbe = copieMontree(courbe);
  // Asked for again after the switch, so that the pixel tested is where the handle is now.
  courbe.Posi_PointControle(12, poignee);
  ed->Retracer();
  EXPECT_EQ(pixelMonde(poignee.x, poignee.y), kFondBlanc);
  // The node's marker must remain; a blank canvas would pass the check above too.
  EXPECT_NE(pixelMonde(noeud.x, noeud.y), kFondBlanc);
}

TEST_F(GraphicEditor32DrawTest, GridAxesAndBorderOfTheCartesianFrame) {
  ed->SetDessinerLaGrille(true);
  ed->SetDessinerLesAxes(true);
  ed->SetDessinerUnCadre(true);
  ed->SetMarge(10);
  ed->Retracer();
  // The border follows the outer pixels of the canvas, columns 0 and 399, in spite of the margin
  // of 10.
  EXPECT_EQ(pixel(0, 150), Color32(0, 0, 0));
  EXPECT_EQ(pixel(399, 150), Color32(0, 0, 0));
  int grille = 0;
  // Each match adds 1. A row meets every vertical grid line it crosses, so the count shows the
  // grid without relying on where its lines fall.
  for (int x = 0; x < 400; ++x) grille += pixel(x, 100) == Color32(0xB0, 0xB0, 0xBB);
  EXPECT_GT(grille, 5);
  // The same without any of them is blank.
  ed->SetDessinerLaGrille(false);
  ed->SetDessinerLesAxes(false);
  ed->SetDessinerUnCadre(false);
  ed->Retracer();
  EXPECT_EQ(pixel(0, 150), Color32(255, 255, 255));
}

int compter(const TBitmap32& b, TColor32 c) {
  int n = 0;
  // Counts exact matches, which suits straight lines of a solid colour.
  for (const TColor32 p : b.pixels()) n += p == c;
  return n;
}

// Pixels mostly red: antialiased curves seldom cover a pixel fully.
int compterRouges(const TBitmap32& b) {
  int n = 0;
  // Red over white passes once it covers a little more than half the pixel: green falls as 255 *
  // (1 - coverage) and must be below 120.
  for (const TColor32 p : b.pixels()) n += RedOf(p) > 200 && GreenOf(p) < 120 && BlueOf(p) < 120;
  return n;
}

TEST_F(GraphicEditor32DrawTest, PolarGridAndRelativeSplinesAreDrawn) {
  ed->SetDessinerLaGrille(true);
  ed->SetDessinerLesAxes(true);
  ed->SetPolaire(true);
  // In the fixed range a unit is only two pixels, and these points have 1 as their second
  // coordinate; the range is released so that the curve is large enough to count.
  ed->SetFixedRanges(false);
  t_GraphicElement e = GraphicElementParDefaut;
  e.ListePoints = liste({{0, 1}, {90, 1}, {180, 1}});
  e.CouleurCourbe = kRouge;
  ed->ListeElements().ajouter(e);
  ed->Retracer();
  EXPECT_GT(compter(ed->Bitmap(), Color32(0xF0, 0xF0, 0xFF)), 50) << "rays";
  EXPECT_GT(compterRouges(ed->Bitmap()), 50);

  // The relative frame: the spline against its chord, with guide lines.
  ed->SetPolaire(false);
  ed->SetRepereRelatif(true);
  T_Spolaire spline;
  spline.RemplirAvec(*liste({{20, 50}, {60, 80}, {100, 50}}));
  // Removes the polar curve, so the red pixels counted next belong to the spline alone.
  ed->ListeElements().vider();
  // Starts again from the defaults; otherwise the element would carry the old point list beside
  // the spline.
  e = GraphicElementParDefaut;
  e.Spline = copieMontree(spline);
  e.CouleurCourbe = kRouge;
  ed->ListeElements().ajouter(e);
  ed->Retracer();
  EXPECT_GT(compterRouges(ed->Bitmap()), 100);
  // Red is the lowest byte, so 0x808000 is a teal of (0, 128, 128).
  EXPECT_GT(compter(ed->Bitmap(), opaque(0x808000)), 10) << "guide lines";
}

TEST_F(GraphicEditor32DrawTest, OnlyCentredDimensionTextIsAcceptedAndEqualPointsShowZero) {
  ScriptedDialogs dialogues;
  // Puts the scripted dialogs in place until the test ends, so a message is recorded and can be
  // read back.
  const ScopedDialogs portee(dialogues);
  t_GraphicCotation c = GraphicCotationParDefaut;
  // A length of zero with centred text must draw without any message.
  c.Point1 = c.Point2 = {50, 50};
  ed->ListeCotations().Add(c);
  ed->Retracer();
  EXPECT_TRUE(dialogues.calls().empty());
  ed->ListeCotations().Items(0).TypeCentrageTextCotation = t_typeCentrageTextCotation::COTATION_DROITE;
  ed->Retracer();
  // Exactly one message for one redraw; the assertion also guards the access to calls()[0] below.
  ASSERT_EQ(dialogues.calls().size(), 1u);
  // The literal is split after \xA9 because a hexadecimal escape takes in every hex digit that
  // follows, and the next letter, "e", is one. The two bytes are the UTF-8 form of an accented e.
  EXPECT_EQ(dialogues.calls()[0].text, "Attention la cotation autre que centre n'est pas accept\xC3\xA9" "e (GraphicEditor32)");
}

TEST_F(GraphicEditor32DrawTest, TitlesUseTheirColourAndBackground) {
  t_GraphicElement e = GraphicElementParDefaut;
  e.DessinerTitre = true;
  e.Titre = "WWWW";
  // Must be off for the title to take CouleurTitre instead of the curve's colour.
  e.TitreCouleurCourbe = false;
  e.CouleurTitre = kRouge;
  e.TailleTitre = 14;
  e.PosTitre = {50, 100};
  e.FillFondTitre = true;
  // Dark on purpose for the count below: on the fixture's white background every pixel would have
  // a red channel above 128.
  ed->SetCouleurFond(Color32(10, 20, 30));
  ed->ListeElements().ajouter(e);
  ed->Retracer();
  const TGraphicEditor32::t_rect r = ed->GetTextLimits(e);
  // World (50, 100) is canvas (100, 100): the title's position is the upper left corner of its
  // text.
  EXPECT_EQ(r.Left, 100);
  EXPECT_EQ(r.Top, 100);
  int rouges = 0;
  for (int y = r.Top; y < r.Bottom; ++y) {
    for (int x = r.Left; x < r.Right; ++x) rouges += RedOf(pixel(x, y)) > 128;
  }
  EXPECT_GT(rouges, 20);
  // One pixel outside the corner, so neither the text nor its filled background may spill over.
  EXPECT_EQ(pixel(r.Left - 1, r.Top - 1), Color32(10, 20, 30));
}

TEST_F(GraphicEditor32DrawTest, VectorOutputHoldsNoPictures) {
  // Puts a photograph in the background, so that finding no image in the PDF means it was left
  // out.
  photographie();
  profil({{20, 90}, {40, 100}, {80, 100}, {100, 90}}, kBleu, "P");
  const auto dossier = std::filesystem::temp_directory_path() / "graphic_editor_pdf_test";
  // Clears what an earlier run may have left, so the file read below comes from this call.
  std::filesystem::remove_all(dossier);
  std::filesystem::create_directories(dossier);
  const auto fichier = dossier / "scene.pdf";
  DessinerDansPdf(*ed, fichier, 400, 300, 96);
  std::ifstream in(fichier, std::ios::binary);
  // The extra parentheses keep this from being parsed as the declaration of a function.
  std::string contenu((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(contenu.substr(0, 5), "%PDF-");
  EXPECT_EQ(contenu.find("/Subtype /Image"), std::string::npos);
  // A width of zero must be refused with an exception.
  EXPECT_THROW(DessinerDansPdf(*ed, fichier, 0, 300, 96), std::invalid_argument);
  std::filesystem::remove_all(dossier);
}

}  // namespace
