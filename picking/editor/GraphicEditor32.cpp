/*
 * Frames a list of graphic elements in a bitmap control, converts between world, polar and canvas
 * coordinates, and zooms or pans the view. CalculerCadre is the centre: it gathers the extent of
 * the elements, adds margins and limits, and derives scales and offsets in a t_cadrage, which it
 * keeps until cadreOk is cleared. Retracer clears that flag, draws into the bitmap and then asks
 * for a repaint. Zooming and panning first freeze the current window as fixed ranges and then
 * change those ranges; Recadrer returns to automatic framing.
 */
#include "picking/editor/GraphicEditor32.h"

#include "picking/editor/GraphicEditor32Draw.h"

#include "geometry/splines/UnitSpline.h"
#include "geometry/curves/kv_Courbe.h"
#include "geometry/vectors/VectorMath.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// The inverse of kZoomOut (0.8333333 * 1.2 = 1), so one step in followed by one step out restores
// the window's size.
constexpr float kZoomIn = 0.8333333f;
constexpr float kZoomOut = 1.2f;
constexpr float kLimitePoint = 1e8f;

// The strict comparisons are false for NaN as well, so such points are left out along with the
// huge ones.
bool pointCompte(const t_vect2& p) {
  return p.x > -kLimitePoint && p.x < kLimitePoint && p.y > -kLimitePoint && p.y < kLimitePoint;
}

void ajouterPoint(TGraphicEditor32::t_etendue& e, const t_vect2& p) {
  if (!pointCompte(p)) return;
  e.minX = std::min(e.minX, p.x);
  e.minY = std::min(e.minY, p.y);
  e.maxX = std::max(e.maxX, p.x);
  e.maxY = std::max(e.maxY, p.y);
  e.vide = false;
}

// Has to hold before a spline is evaluated or asked for its values.
bool splineValide(const t_GraphicElement& el) { return el.Spline != nullptr && el.Spline->EstOk(); }

// The 21 points of a spline that framing takes.
template <class F>
void pourPointsCadrageSpline(const t_Spline& p_spline, F p_fonction) {
  // Samples t = 0, 0.05 up to 1. An integer counter makes sure the last sample is taken, which
  // adding up 0.05 might miss.
  for (int i = 0; i <= 20; ++i) p_fonction(p_spline.Point_a(static_cast<float>(i) * 0.05f));
}

// The bounding box of the element's curve polygon (non-dimensional when
// CourbeAdim), given as its two corners.
template <class F>
void pourCoinsCadrageCourbe(const t_GraphicElement& el, F p_fonction) {
  // The element's Courbe must not be null; the callers test it.
  const t_polygone_2d& poly = el.CourbeAdim ? el.Courbe->GetPolygone2d_adim() : el.Courbe->GetPolygone2d();
  t_vect2 mini{1e30f, 1e30f};
  t_vect2 maxi{-1e30f, -1e30f};
  bool vide = true;
  for (const t_vect2& p : poly) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;
    mini = {std::min(mini.x, p.x), std::min(mini.y, p.y)};
    maxi = {std::max(maxi.x, p.x), std::max(maxi.y, p.y)};
    vide = false;
  }
  // Without a finite point the callback is never called, so the starting values of the box do not
  // reach the caller.
  if (vide) return;
  p_fonction(mini);
  p_fonction(maxi);
}

// Elements given in canvas pixels are left out: they do not move with the frame, so they cannot
// help to define it.
bool compteDansCadrage(const t_GraphicElement& el) {
  return el.Dessiner && el.UtilisePourCadrage && !el.UseCanvasCoordinates;
}

// Widens the width of [lo, hi] about its centre to at least (p_min > 0) and
// at most (p_max > 0) the given sizes.
void limiterAxe(float& lo, float& hi, float p_min, float p_max) {
  // The centre is taken once, before any change. [2, 4] with a minimum of 10 becomes [-2, 8]; a
  // limit of 0 or less is ignored.
  const float centre = (lo + hi) / 2.0f;
  if (p_min > 0.0f && hi - lo < p_min) {
    lo = centre - p_min / 2.0f;
    hi = centre + p_min / 2.0f;
  }
  if (p_max > 0.0f && hi - lo > p_max) {
    lo = centre - p_max / 2.0f;
    hi = centre + p_max / 2.0f;
  }
}

}  // namespace

TGraphicEditor32::TGraphicEditor32(std::unique_ptr<t_mesureTexte> p_mesure)
    : f_mesure(p_mesure ? std::move(p_mesure) : creerMesureTexteQt()) {}

TGraphicEditor32::~TGraphicEditor32() = default;

// --- The control --------------------------------------------------------------

void TGraphicEditor32::EditorResize(int p_largeur, int p_hauteur) {
  // Negative sizes become 0. The frame depends on the size, so it is dropped before drawing, and
  // OnResize comes last so that its listener finds the new bitmap already drawn.
  f_bitmap = TBitmap32(std::max(p_largeur, 0), std::max(p_hauteur, 0), Color32(0, 0, 0));
  f_cadrage.cadreOk = false;
  DessinerDansBitmap();
  repeindre();
  if (OnResize) OnResize();
}

void TGraphicEditor32::repeindre() {
  if (OnRepaint) OnRepaint();
}

void TGraphicEditor32::DessinerDansBitmap() {
  // The background is filled even when every element is hidden; the scene needs at least one pixel
  // each way.
  std::fill(f_bitmap.pixels().begin(), f_bitmap.pixels().end(), f_couleurFond);
  if (f_bitmap.width() >= 1 && f_bitmap.height() >= 1) dessinerSceneDansBitmap(*this, f_bitmap, f_cadrage);
}

void TGraphicEditor32::Retracer() {
  f_cadrage.cadreOk = false;
  DessinerDansBitmap();
  repeindre();
  // Any ordinary redraw ends the state in which Zoomer has already reframed. Zoomer therefore sets
  // this flag after its own call to Retracer.
  f_IsReCadre = false;
}

// Drops the frame and asks for a repaint without drawing into the bitmap; Retracer does that.
void TGraphicEditor32::invalider() {
  f_cadrage.cadreOk = false;
  repeindre();
}

// --- Properties -----------------------------------------------------------------

void TGraphicEditor32::SetCadrageHistorique(bool v) { FCadrageHistorique = v; repeindre(); }
void TGraphicEditor32::SetOrthonorme(bool v) { FOrthonorme = v; repeindre(); }
void TGraphicEditor32::SetFixedRanges(bool v) { f_FixedRanges = v; repeindre(); }
void TGraphicEditor32::SetCouleurFond(TColor32 v) { f_couleurFond = v; repeindre(); }
// From here down the setters also drop the frame, so the next conversion computes it again with
// the new setting.
void TGraphicEditor32::SetRepereRelatif(bool v) { FRepereRelatif = v; invalider(); }
void TGraphicEditor32::SetAbsoluEnRelatif(bool v) { FAbsoluEnRelatif = v; invalider(); }
void TGraphicEditor32::SetInverseXEnRelatif(bool v) { FInverseXEnRelatif = v; invalider(); }
void TGraphicEditor32::SetDessinerLaGrille(bool v) { f_dessinerLaGrille = v; invalider(); }
void TGraphicEditor32::SetDessinerLesAxes(bool v) { f_dessinerLesAxes = v; invalider(); }
void TGraphicEditor32::SetDessinerLesAbscisses(bool v) { f_dessinerLesAbscisses = v; invalider(); }
void TGraphicEditor32::SetDessinerLesOrdonnees(bool v) { f_dessinerLesOrdonnees = v; invalider(); }
void TGraphicEditor32::SetDessinerUnCadre(bool v) { f_dessinerUnCadre = v; invalider(); }
void TGraphicEditor32::SetMarge(int v) { FMarge = v; invalider(); }

// --- Conversions ------------------------------------------------------------------

t_vect2 TGraphicEditor32::ReelToCanvas(const t_vect2& p_point) {
  // Brings the frame up to date before it is used; when cadreOk is set this costs nothing. The
  // other conversions below do the same.
  CalculerCadre(Width(), Height(), f_cadrage);
  return ReelToCanvasDansCadrage(p_point, Height(), f_cadrage);
}

t_vect2 TGraphicEditor32::CanvasToReel(const t_vect2& p_point) {
  CalculerCadre(Width(), Height(), f_cadrage);
  return CanvasToReelDansCadrage(p_point, Height(), f_cadrage);
}

float TGraphicEditor32::DistReelToCanvas(float p_dist) {
  CalculerCadre(Width(), Height(), f_cadrage);
  // Uses the x scale alone, so the length holds for other directions only when both axes have the
  // same scale.
  return p_dist * f_cadrage.echX;
}

float TGraphicEditor32::DistCanvasToReel(float p_dist) {
  CalculerCadre(Width(), Height(), f_cadrage);
  return p_dist / f_cadrage.echX;
}

// World length of a diagonal of 3 by 3 pixels: at 10 pixels per unit on both axes, about 0.42.
float TGraphicEditor32::Epsilon() {
  return distance2d(CanvasToReel({0.0f, 0.0f}), CanvasToReel({3.0f, 3.0f}));
}

// A polar point holds its angle in degrees in x and its radius in y. (90, 2) gives (0, 2); when
// the origin axis is vertical, angle 0 already points up.
t_vect2 TGraphicEditor32::PolaireToReel(const t_vect2& p_point) const {
  const double a = FAxeOriginePolaireVert ? 90.0 : 0.0;
  const double t = (p_point.x + a) * std::numbers::pi / 180.0;
  return {static_cast<float>(p_point.y * std::cos(t)), static_cast<float>(p_point.y * std::sin(t))};
}

t_vect2 TGraphicEditor32::ReelToPolaire(const t_vect2& p_point) const {
  const double a = FAxeOriginePolaireVert ? 90.0 : 0.0;
  const double x = p_point.x;
  const double y = p_point.y;
  double t = 0.0;
  double r = 0.0;
  // Too close to the origin for a direction: the radius is 0 and the angle just the axis offset,
  // with its sign reversed.
  if (x * x + y * y >= 1e-20) {
    if (std::fabs(x) >= 1e-10) {
      // atan covers only -90 to 90 degrees, so points left of the y axis get a negative radius
      // instead: (-1, 1) gives -45 degrees and -1.414. PolaireToReel turns that back into the same
      // point.
      t = std::atan(y / x);
      r = x / std::cos(t);
    } else if (y > 0.0) {
      t = std::numbers::pi / 2.0;
      r = y;
    } else {
      t = -std::numbers::pi / 2.0;
      r = -y;
    }
  }
  return {static_cast<float>(t * 180.0 / std::numbers::pi - a), static_cast<float>(r)};
}

// Uses the frame it is given and does not compute it, so p_cadrage has to be up to date. Polar
// points pass through the plane first.
t_vect2 TGraphicEditor32::VersCanvas(const t_GraphicElement& p_element, const t_vect2& p_point, int p_hauteur,
                                     const t_cadrage& p_cadrage) const {
  if (p_element.UseCanvasCoordinates) return p_point;
  const t_vect2 reel = FPolaire ? PolaireToReel(p_point) : p_point;
  return ReelToCanvasDansCadrage(reel, p_hauteur, p_cadrage);
}

// Takes the point back through the element's own placement into the pixels of its bitmap. Without
// a bitmap the point is returned unchanged.
t_vect2 TGraphicEditor32::PointDansBitmapElement(const t_GraphicElement& p_element, const t_vect2& p_point) const {
  if (p_element.Bitmap32 == nullptr) return p_point;
  return TransformationInverseBitmapElement(p_element, p_element.Bitmap32->width(), p_element.Bitmap32->height())
      .appliquer(p_point);
}

// --- Framing ----------------------------------------------------------------------

TGraphicEditor32::t_etendue TGraphicEditor32::EtendueElements(bool p_geometrie, bool p_titres, int p_hauteur,
                                                              const t_cadrage& p_cadrage,
                                                              const t_etendue* p_depart) const {
  // Gathers geometry, titles or both. A starting extent counts as filled, so the result is not
  // empty even if no element adds to it.
  t_etendue e;
  if (p_depart != nullptr) {
    e = *p_depart;
    e.vide = false;
  }
  for (int i = 0; i < FListeElements.Count(); ++i) {
    const t_GraphicElement& el = FListeElements.Items(i);
    if (!compteDansCadrage(el)) continue;
    if (p_geometrie) {
      if (el.DessinerCentre) ajouterPoint(e, el.Centre);
      if (el.Bitmap32 != nullptr && !el.Bitmap32Puce && !el.Bitmap32->empty()) {
        const int w = el.Bitmap32->width();
        const int h = el.Bitmap32->height();
        const t_affine2d t = TransformationBitmapElement(el, w, h);
        const float fw = static_cast<float>(w);
        const float fh = static_cast<float>(h);
        // All four corners are needed, since a transformed image may have its extremes at any of
        // them.
        for (const t_vect2& coin : {t_vect2{0, 0}, t_vect2{fw, 0}, t_vect2{fw, fh}, t_vect2{0, fh}}) {
          ajouterPoint(e, t.appliquer(coin));
        }
      }
      if (splineValide(el)) pourPointsCadrageSpline(*el.Spline, [&](const t_vect2& p) { ajouterPoint(e, p); });
      if (el.Courbe != nullptr) pourCoinsCadrageCourbe(el, [&](const t_vect2& p) { ajouterPoint(e, p); });
      if (el.ListePoints != nullptr) {
        for (const t_vect2& p : *el.ListePoints) ajouterPoint(e, p);
      }
    }
    if (p_titres && el.DessinerTitre && !el.Titre.empty()) {
      // Titles have a size in pixels, so they are laid out in canvas coordinates and their corners
      // brought back to the world. That makes their extent depend on the scales in p_cadrage,
      // which must be known beforehand.
      const t_vect2 ancre = ReelToCanvasDansCadrage(FPolaire ? PolaireToReel(el.PosTitre) : el.PosTitre, p_hauteur,
                                                    p_cadrage);
      const int h = f_mesure->mesurer(kPoliceEditeur, el.TailleTitre, "8").hauteur;
      for (const t_ligneTitre& ligne : disposerTitre(el, ancre, *f_mesure)) {
        for (const t_vect2& coin : {t_vect2{static_cast<float>(ligne.x), static_cast<float>(ligne.y)},
                                    t_vect2{static_cast<float>(ligne.x + ligne.largeur),
                                            static_cast<float>(ligne.y + h)}}) {
          const t_vect2 reel = CanvasToReelDansCadrage(coin, p_hauteur, p_cadrage);
          // Returned to polar form so that titles and the unconverted geometry points are in the
          // same coordinates.
          ajouterPoint(e, FPolaire ? ReelToPolaire(reel) : reel);
        }
      }
    }
  }
  return e;
}

TGraphicEditor32::t_etendue TGraphicEditor32::EtendueElementsPolaire() const {
  // Points are converted before they are boxed, because a box of angles and radii is not a box in
  // the plane. Angles 0 and 90 at radius 2, with a horizontal origin axis, give 0 to 2 on both
  // axes. Bitmaps and titles are not counted.
  t_etendue e;
  for (int i = 0; i < FListeElements.Count(); ++i) {
    const t_GraphicElement& el = FListeElements.Items(i);
    if (!compteDansCadrage(el)) continue;
    if (el.DessinerCentre) ajouterPoint(e, PolaireToReel(el.Centre));
    if (splineValide(el)) {
      pourPointsCadrageSpline(*el.Spline, [&](const t_vect2& p) { ajouterPoint(e, PolaireToReel(p)); });
    }
    // The curve is not polar data: its box is taken as it is.
    if (el.Courbe != nullptr) pourCoinsCadrageCourbe(el, [&](const t_vect2& p) { ajouterPoint(e, p); });
    if (el.ListePoints != nullptr) {
      for (const t_vect2& p : *el.ListePoints) ajouterPoint(e, PolaireToReel(p));
    }
  }
  return e;
}

TGraphicEditor32::t_etendue TGraphicEditor32::EtendueRepereRelatif() const {
  // Starts from x in 0 to 1 and y in -0.1 to 0.1, so the extent is usable even without elements.
  t_etendue e{0.0f, -0.1f, 1.0f, 0.1f, false};
  for (int i = 0; i < FListeElements.Count(); ++i) {
    const t_GraphicElement& el = FListeElements.Items(i);
    if (!compteDansCadrage(el)) continue;
    float front = 0, draft = 0, camber = 0, back = 0, entry = 0, exit = 0, camber50 = 0;
    if (splineValide(el) && el.Spline->SortirValeur(front, draft, camber, back, entry, exit, camber50)) {
      // In absolute mode a negative camber counts by its size and so extends the frame upwards. A
      // spline affects only y here.
      if (camber < 0.0f && FAbsoluEnRelatif) camber = -camber;
      e.minY = std::min(e.minY, camber);
      e.maxY = std::max(e.maxY, camber);
    }
    if (el.Courbe != nullptr) {
      // A curve's non-dimensional box replaces what was gathered so far.
      t_etendue boite;
      t_GraphicElement adim = el;
      // Works on a copy of the element, so the non-dimensional polygon can be forced without
      // changing the element in the list.
      adim.CourbeAdim = true;
      pourCoinsCadrageCourbe(adim, [&](const t_vect2& p) { ajouterPoint(boite, p); });
      if (!boite.vide) e = boite;
    }
    if (el.ListePoints != nullptr) {
      for (const t_vect2& p : *el.ListePoints) ajouterPoint(e, p);
    }
  }
  return e;
}

// Works both ways: the bounds grow to include the history, and the history then takes the result.
// While the option is on, the frame can therefore grow but not shrink until the history is reset.
void TGraphicEditor32::unionHistorique(t_etendue& p_bornes) {
  if (!FCadrageHistorique) return;
  p_bornes.minX = std::min(p_bornes.minX, f_cadreHistoriqueMinX);
  p_bornes.minY = std::min(p_bornes.minY, f_cadreHistoriqueMinY);
  p_bornes.maxX = std::max(p_bornes.maxX, f_cadreHistoriqueMaxX);
  p_bornes.maxY = std::max(p_bornes.maxY, f_cadreHistoriqueMaxY);
  f_cadreHistoriqueMinX = p_bornes.minX;
  f_cadreHistoriqueMinY = p_bornes.minY;
  f_cadreHistoriqueMaxX = p_bornes.maxX;
  f_cadreHistoriqueMaxY = p_bornes.maxY;
}

void TGraphicEditor32::CalculerBornesCadrage(t_etendue& p_bornes, bool p_secondePasse, int p_hauteur,
                                             const t_cadrage& p_cadrage) {
  bool vide = false;
  // Fixed ranges are taken as they are, with no margin; only the flat tests and size limits below
  // can still alter them.
  if (f_FixedRanges) {
    p_bornes = {f_minXminY.x, f_minXminY.y, f_maxXmaxY.x, f_maxXmaxY.y, false};
  } else {
    const t_etendue depart = p_bornes;
    if (FPolaire) {
      p_bornes = EtendueElementsPolaire();
    } else if (p_secondePasse) {
      // The bounds passed in are the starting point of the second pass, which adds only the
      // titles; the first pass ignores them.
      p_bornes = EtendueElements(false, true, p_hauteur, p_cadrage, &depart);
    } else {
      p_bornes = EtendueElements(true, false, p_hauteur, p_cadrage);
    }
    vide = p_bornes.vide;
    if (!vide) {
      // 5 % on each side: 0 to 10 becomes -0.5 to 10.5. CalculerCadre counts on this proportion
      // when it takes the margin off again.
      const float mx = p_bornes.largeur() * 0.05f;
      const float my = p_bornes.hauteur() * 0.05f;
      p_bornes.maxX += mx;
      p_bornes.minX -= mx;
      p_bornes.maxY += my;
      p_bornes.minY -= my;
    }
  }
  unionHistorique(p_bornes);
  // Put in after the union, so that this default box does not enter the history.
  if (vide) p_bornes = {-0.01f, -0.01f, 0.01f, 0.01f, false};
  // A flat extent would lead to a division by zero in AjusterEchelles; it becomes 0.02 wide or
  // high.
  if (std::fabs(p_bornes.maxY - p_bornes.minY) < 1e-8f) {
    p_bornes.maxY += 0.01f;
    p_bornes.minY -= 0.01f;
  }
  if (std::fabs(p_bornes.maxX - p_bornes.minX) < 1e-8f) {
    p_bornes.maxX += 0.01f;
    p_bornes.minX -= 0.01f;
  }
  // A limit of -1 switches that side off. Minimums go first and maximums last, so a maximum wins
  // over a larger minimum.
  limiterAxe(p_bornes.minX, p_bornes.maxX, f_scaleMin.x, -1.0f);
  limiterAxe(p_bornes.minY, p_bornes.maxY, f_scaleMin.y, -1.0f);
  limiterAxe(p_bornes.minX, p_bornes.maxX, -1.0f, f_scaleMax.x);
  limiterAxe(p_bornes.minY, p_bornes.maxY, -1.0f, f_scaleMax.y);
}

void TGraphicEditor32::AjusterEchelles(int p_largeur, int p_hauteur, t_cadrage& F) const {
  // A control smaller than its margins still gets finite, positive scales.
  const float utileX = std::max(static_cast<float>(p_largeur - 2 * FMarge), 1.0f);
  const float utileY = std::max(static_cast<float>(p_hauteur - 2 * FMarge), 1.0f);
  // These modes need equal scales, so the axis with room to spare is widened about its centre.
  // With 200 x 100 usable pixels and a 10 x 10 window, h / w = 1 exceeds r = 0.5: the width
  // becomes 20 and both scales are 10. In other modes each axis is stretched separately to fill
  // the control.
  if (FOrthonorme || FRepereRelatif || FPolaire) {
    const float r = utileY / utileX;
    const float w = F.CadreMaxX - F.CadreMinX;
    const float h = F.CadreMaxY - F.CadreMinY;
    if (h / w > r) {
      const float cx = (F.CadreMinX + F.CadreMaxX) / 2.0f;
      F.CadreMinX = cx - h / r / 2.0f;
      F.CadreMaxX = cx + h / r / 2.0f;
    } else {
      const float cy = (F.CadreMinY + F.CadreMaxY) / 2.0f;
      F.CadreMinY = cy - r * w / 2.0f;
      F.CadreMaxY = cy + r * w / 2.0f;
    }
  }
  F.decX = static_cast<float>(FMarge);
  F.decY = static_cast<float>(FMarge);
  F.echY = utileY / (F.CadreMaxY - F.CadreMinY);
  F.echX = utileX / (F.CadreMaxX - F.CadreMinX);
}

void TGraphicEditor32::CalculerCadre(int p_largeur, int p_hauteur, t_cadrage& F) {
  // Whatever changes the size, the elements or a framing option has to clear cadreOk first, or the
  // old frame is returned.
  if (F.cadreOk) return;
  F.cadreOk = true;
  t_etendue b;
  if (FRepereRelatif) {
    // The relative frame gets no margins, flat tests or size limits; only the history can enlarge
    // it.
    b = EtendueRepereRelatif();
    unionHistorique(b);
  } else {
    CalculerBornesCadrage(b, false, p_hauteur, F);
  }
  F.CadreMinX = b.minX;
  F.CadreMinY = b.minY;
  F.CadreMaxX = b.maxX;
  F.CadreMaxY = b.maxY;
  AjusterEchelles(p_largeur, p_hauteur, F);
  // These modes are finished after one pass, so their titles do not enlarge the frame.
  if (FRepereRelatif || f_FixedRanges || FPolaire) return;

  // Second pass: the titles, measured at the first pass's scales, from the
  // first frame without its margins.
  const float rx = (F.CadreMaxX - F.CadreMinX) / 22.0f;
  // With a margin of 5 % on each side the window is 1.1 times the content, and 1/22 of it is one
  // margin: content 10 gives a window of 11, and 11 / 22 = 0.5.
  const float ry = (F.CadreMaxY - F.CadreMinY) / 22.0f;
  b = {F.CadreMinX + rx, F.CadreMinY + ry, F.CadreMaxX - rx, F.CadreMaxY - ry, false};
  const t_cadrage premier = F;
  CalculerBornesCadrage(b, true, p_hauteur, premier);
  F.CadreMinX = b.minX;
  F.CadreMinY = b.minY;
  F.CadreMaxX = b.maxX;
  F.CadreMaxY = b.maxY;
  // The window may have grown for the titles, so the aspect and the scales are worked out again.
  AjusterEchelles(p_largeur, p_hauteur, F);
}

// --- View operations ------------------------------------------------------------

void TGraphicEditor32::passerEnCadrageFixe() {
  // The frame is computed before the mode changes, as the current window is to become the fixed
  // one without a jump. cadreOk stays set, so the caller can still convert pixels with this frame.
  CalculerCadre(Width(), Height(), f_cadrage);
  f_FixedRanges = true;
  // With the history on, the union would keep the window at its largest size and undo a zoom in.
  FCadrageHistorique = false;
  f_minXminY = {f_cadrage.CadreMinX, f_cadrage.CadreMinY};
  f_maxXmaxY = {f_cadrage.CadreMaxX, f_cadrage.CadreMaxY};
}

void TGraphicEditor32::Zoomer(int p_X, int p_Y, bool p_ZoomLimits, bool p_zoomIn) {
  passerEnCadrageFixe();
  const float k = p_zoomIn ? kZoomIn : kZoomOut;
  const t_vect2 P = CanvasToReel({static_cast<float>(p_X), static_cast<float>(p_Y)});
  float w = f_maxXmaxY.x - f_minXminY.x;
  float h = f_maxXmaxY.y - f_minXminY.y;
  // Position of the cursor's point as a fraction of the window; keeping this fraction keeps the
  // point under the cursor.
  const float fx = (P.x - f_minXminY.x) / w;
  const float fy = (P.y - f_minXminY.y) / h;
  w *= k;
  h *= k;

  // Measured at the current scales, titles included and without margins, for comparison with the
  // window wanted.
  const t_etendue contenu = EtendueElements(true, true, Height(), f_cadrage);
  const float cw = contenu.vide ? 0.0f : contenu.largeur();
  const float ch = contenu.vide ? 0.0f : contenu.hauteur();
  // Ratios compared by cross products: a flat content has no width or height.
  const bool auDela = !contenu.vide && (ch * w > h * cw ? h > ch : w > cw);
  // The axis on which the content is relatively larger decides. Content 10 x 2 in a window of 12 x
  // 6 is compared by width, and 12 > 10 means the window would pass the content. The view then
  // returns to automatic framing, once only for repeated requests.
  if (p_ZoomLimits && auDela) {
    if (!f_IsReCadre) {
      Recadrer();
      Retracer();
    }
    f_IsReCadre = true;
    return;
  }
  // Zooming in stops at a thousandth of the content. On an axis where the content is flat the
  // bound is 0 and stops nothing.
  if (p_zoomIn && (w <= cw / 1000.0f || h <= ch / 1000.0f)) return;
  // With a window from 0 to 10 and the cursor at 2, zooming in gives a width of 8.333 and a window
  // from 0.333 to 8.667; 2 is still a fifth of the way along.
  f_minXminY = {P.x - w * fx, P.y - h * fy};
  f_maxXmaxY = {P.x + w * (1.0f - fx), P.y + h * (1.0f - fy)};
  Retracer();
}

void TGraphicEditor32::ZoomIn(int p_X, int p_Y, bool p_ZoomLimits) { Zoomer(p_X, p_Y, p_ZoomLimits, true); }

void TGraphicEditor32::ZoomOut(int p_X, int p_Y, bool p_ZoomLimits) { Zoomer(p_X, p_Y, p_ZoomLimits, false); }

void TGraphicEditor32::DeplacerVue(int p_X, int p_Y) {
  passerEnCadrageFixe();
  // p_X and p_Y are a displacement in pixels, measured from pixel (0, 0). Both points are read
  // before the ranges change, and both corners get the same shift, so the window keeps its size.
  const t_vect2 A = CanvasToReel({0.0f, 0.0f});
  const t_vect2 B = CanvasToReel({static_cast<float>(p_X), static_cast<float>(p_Y)});
  const t_vect2 d = difference2d(A, B);
  f_minXminY = somme2d(f_minXminY, d);
  f_maxXmaxY = somme2d(f_maxXmaxY, d);
  Retracer();
}

// Changes the settings only; the new frame appears when Retracer is called. The history is emptied
// before it is switched on, otherwise old bounds would hold the frame open.
void TGraphicEditor32::Recadrer() {
  f_FixedRanges = false;
  ResetCadrageHistorique();
  FCadrageHistorique = true;
}

void TGraphicEditor32::ResetCadrageHistorique() {
  // Inverted bounds, so the next union takes over the current extent unchanged.
  f_cadreHistoriqueMinX = 1e10f;
  f_cadreHistoriqueMinY = 1e10f;
  f_cadreHistoriqueMaxX = -1e10f;
  f_cadreHistoriqueMaxY = -1e10f;
}

TGraphicEditor32::t_rect TGraphicEditor32::GetTextLimits(const t_GraphicElement& p_graphicElement) {
  CalculerCadre(Width(), Height(), f_cadrage);
  const t_vect2 ancre = VersCanvas(p_graphicElement, p_graphicElement.PosTitre, Height(), f_cadrage);
  // An empty title gives a rectangle of no size at its anchor, instead of the inverted starting
  // values used below.
  if (p_graphicElement.Titre.empty()) {
    const int x = arrondiPixel(ancre.x);
    const int y = arrondiPixel(ancre.y);
    return {x, y, x, y};
  }
  t_rect r{1000000, 1000000, -1000000, -1000000};
  for (const t_ligneTitre& ligne : disposerTitre(p_graphicElement, ancre, *f_mesure)) {
    // Each line is measured with its own text here, while framing uses one height for all lines of
    // a title.
    const int h = f_mesure->mesurer(kPoliceEditeur, p_graphicElement.TailleTitre, ligne.texte).hauteur;
    r.Left = std::min(r.Left, ligne.x);
    r.Top = std::min(r.Top, ligne.y);
    r.Right = std::max(r.Right, ligne.x + ligne.largeur);
    r.Bottom = std::max(r.Bottom, ligne.y + h);
  }
  return r;
}
