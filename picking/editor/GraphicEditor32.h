#pragma once
// The picture editor: a scene of elements and dimension lines (owned lists
// of records, see GraphicEditor32Elements.h) over an optional background
// photograph and tiled logo, drawn into a 32-bit picture of the control's
// size, with its view (framing, zoom, pan, world <-> canvas) and its hit
// test.
//
// The editor handles no input. Its owner shows Bitmap(), passes the
// control's size to EditorResize, and on mouse events combines
// CanvasToReel, PointEn, DeplacerVue, ZoomIn and ZoomOut, then rebuilds the
// element list and calls Retracer.
//
// World coordinates have y up, canvas coordinates are pixels with y down
// (GraphicEditor32View.h). In polar mode every element position is
// (angle in degrees, radius). The frame is computed lazily: conversions and
// drawing compute it when it is invalid; Retracer, invalider, the view
// writers and a resize invalidate it.
//
// Not copyable: it owns its lists, its pictures and its text measurer.

#include "platform/drawing/Bitmap32.h"
#include "picking/editor/GraphicEditor32Elements.h"
#include "picking/editor/GraphicEditor32View.h"

#include <functional>
#include <memory>
#include <string>

// Margin in pixels of a new editor.
inline constexpr int MargeParDefaut = 10;

class TGraphicEditor32 {
 public:
  // Text is measured with p_mesure, or, when null, as the drawing code
  // draws it (which needs a running GUI application for fonts).
  explicit TGraphicEditor32(std::unique_ptr<t_mesureTexte> p_mesure = nullptr);
  ~TGraphicEditor32();
  TGraphicEditor32(const TGraphicEditor32&) = delete;
  TGraphicEditor32& operator=(const TGraphicEditor32&) = delete;

  // --- Scene ---------------------------------------------------------------
  t_liste_GraphicElement& ListeElements() { return FListeElements; }
  const t_liste_GraphicElement& ListeElements() const { return FListeElements; }
  t_liste_GraphicCotation& ListeCotations() { return FListeCotations; }
  const t_liste_GraphicCotation& ListeCotations() const { return FListeCotations; }

  // --- The control ---------------------------------------------------------
  // The drawing, of the control's size, as left by the last redraw.
  const TBitmap32& Bitmap() const { return f_bitmap; }
  int Width() const { return f_bitmap.width(); }
  int Height() const { return f_bitmap.height(); }
  // The control got a new size (negative sides count as 0): the picture is
  // resized, the frame invalidated, the scene redrawn, then OnResize runs.
  void EditorResize(int p_largeur, int p_hauteur);
  // Called after each resize, when set.
  std::function<void()> OnResize;
  // Called whenever the control should show Bitmap() again, when set.
  std::function<void()> OnRepaint;
  // Colour of the control (0x00BBGGRR), under a vector drawing.
  TColor Color() const { return f_color; }
  void SetColor(TColor p_couleur) { f_color = p_couleur; }

  // --- Frame and conversions -----------------------------------------------
  const t_cadrage& Cadrage() const { return f_cadrage; }
  // Computes p_cadrage for a p_largeur x p_hauteur drawing unless it is
  // already valid.
  void CalculerCadre(int p_largeur, int p_hauteur, t_cadrage& p_cadrage);
  // For the control's size and frame (computed first when invalid).
  t_vect2 ReelToCanvas(const t_vect2& p_point);
  t_vect2 CanvasToReel(const t_vect2& p_point);
  float DistReelToCanvas(float p_dist);
  float DistCanvasToReel(float p_dist);
  // World length of 3 pixels diagonally at the current frame.
  float Epsilon();
  // Polar (angle in degrees, radius) to world and back.
  t_vect2 PolaireToReel(const t_vect2& p_point) const;
  t_vect2 ReelToPolaire(const t_vect2& p_point) const;
  // World point to canvas for an element of a drawing: polar mode first,
  // nothing at all for an element in canvas coordinates.
  t_vect2 VersCanvas(const t_GraphicElement& p_element, const t_vect2& p_point, int p_hauteur,
                     const t_cadrage& p_cadrage) const;
  // A world point in flipped pixels of the element's picture.
  t_vect2 PointDansBitmapElement(const t_GraphicElement& p_element, const t_vect2& p_point) const;

  // --- View operations -----------------------------------------------------
  // Zoom in (by 5/6) or out (by 6/5) about canvas pixel (p_X, p_Y); the
  // world point under it stays there. With limits, zooming out past the
  // whole content returns once to automatic framing, zooming in stops at a
  // thousandth of the content.
  void ZoomIn(int p_X, int p_Y, bool p_ZoomLimits);
  void ZoomOut(int p_X, int p_Y, bool p_ZoomLimits);
  // Moves the drawing by (-p_X, -p_Y) pixels.
  void DeplacerVue(int p_X, int p_Y);
  // Back to automatic framing with a growing history; does not redraw.
  void Recadrer();
  void ResetCadrageHistorique();
  // Invalidates the frame and redraws the whole scene into Bitmap().
  void Retracer();
  // Invalidates the frame and asks for a repaint of the present drawing.
  void invalider();

  // --- Hit testing and text ------------------------------------------------
  // What lies under canvas pixel (p_X, p_Y) within p_seuil pixels.
  t_selectionGraphicEditor PointEn(int p_X, int p_Y, int p_seuil, bool p_TestCourbeEntiere,
                                   bool p_pointEstPrioritaireSurSegment);
  // Canvas rectangle (left, top, right, bottom) of the element's title at
  // the control's size and frame; all four on the rounded anchor when the
  // title is empty.
  struct t_rect {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
  };
  t_rect GetTextLimits(const t_GraphicElement& p_graphicElement);
  const t_mesureTexte& MesureTexte() const { return *f_mesure; }

  // --- Properties ----------------------------------------------------------
  t_vect2 minXminY() const { return f_minXminY; }
  void SetminXminY(const t_vect2& p) { f_minXminY = p; }
  t_vect2 maxXmaxY() const { return f_maxXmaxY; }
  void SetmaxXmaxY(const t_vect2& p) { f_maxXmaxY = p; }
  // Smallest and largest visible world width (x) and height (y); 0 or less
  // for no limit.
  t_vect2 ScaleMin() const { return f_scaleMin; }
  void SetScaleMin(const t_vect2& p) { f_scaleMin = p; }
  t_vect2 ScaleMax() const { return f_scaleMax; }
  void SetScaleMax(const t_vect2& p) { f_scaleMax = p; }

  // Writers that repaint without invalidating the frame.
  bool CadrageHistorique() const { return FCadrageHistorique; }
  void SetCadrageHistorique(bool v);
  bool Orthonorme() const { return FOrthonorme; }
  void SetOrthonorme(bool v);
  bool FixedRanges() const { return f_FixedRanges; }
  void SetFixedRanges(bool v);
  TColor32 CouleurFond() const { return f_couleurFond; }
  void SetCouleurFond(TColor32 v);

  // Writers that invalidate the frame.
  bool RepereRelatif() const { return FRepereRelatif; }
  void SetRepereRelatif(bool v);
  bool AbsoluEnRelatif() const { return FAbsoluEnRelatif; }
  void SetAbsoluEnRelatif(bool v);
  bool InverseXEnRelatif() const { return FInverseXEnRelatif; }
  void SetInverseXEnRelatif(bool v);
  bool DessinerLaGrille() const { return f_dessinerLaGrille; }
  void SetDessinerLaGrille(bool v);
  bool DessinerLesAxes() const { return f_dessinerLesAxes; }
  void SetDessinerLesAxes(bool v);
  bool DessinerLesAbscisses() const { return f_dessinerLesAbscisses; }
  void SetDessinerLesAbscisses(bool v);
  bool DessinerLesOrdonnees() const { return f_dessinerLesOrdonnees; }
  void SetDessinerLesOrdonnees(bool v);
  bool DessinerUnCadre() const { return f_dessinerUnCadre; }
  void SetDessinerUnCadre(bool v);
  int Marge() const { return FMarge; }
  void SetMarge(int v);

  // Plain values, shown at the next redraw.
  bool Polaire() const { return FPolaire; }
  void SetPolaire(bool v) { FPolaire = v; }
  bool AxeOriginePolaireVert() const { return FAxeOriginePolaireVert; }
  void SetAxeOriginePolaireVert(bool v) { FAxeOriginePolaireVert = v; }
  TBitmap32& BitmapFond() { return f_BitmapFond; }
  const TBitmap32& BitmapFond() const { return f_BitmapFond; }
  bool UseBitmapFond() const { return f_UseBitmapFond; }
  void SetUseBitmapFond(bool v) { f_UseBitmapFond = v; }
  float BitmapFond_decX() const { return f_BitmapFond_decX; }
  void SetBitmapFond_decX(float v) { f_BitmapFond_decX = v; }
  float BitmapFond_decY() const { return f_BitmapFond_decY; }
  void SetBitmapFond_decY(float v) { f_BitmapFond_decY = v; }
  float BitmapFond_scaleX() const { return f_BitmapFond_scaleX; }
  void SetBitmapFond_scaleX(float v) { f_BitmapFond_scaleX = v; }
  float BitmapFond_scaleY() const { return f_BitmapFond_scaleY; }
  void SetBitmapFond_scaleY(float v) { f_BitmapFond_scaleY = v; }
  float BitmapFond_angleDeg() const { return f_BitmapFond_angleDeg; }
  void SetBitmapFond_angleDeg(float v) { f_BitmapFond_angleDeg = v; }
  TBitmap32& LogoFond() { return f_LogoFond; }
  const TBitmap32& LogoFond() const { return f_LogoFond; }
  bool UseLogoFond() const { return f_UseLogoFond; }
  void SetUseLogoFond(bool v) { f_UseLogoFond = v; }
  // 0: solid grid lines on whole pixels; otherwise stippled.
  int TypeTraitGrille() const { return f_typeTraitGrille; }
  void SetTypeTraitGrille(int v) { f_typeTraitGrille = v; }
  bool QuickDraw() const { return f_QuickDraw; }
  void SetQuickDraw(bool v) { f_QuickDraw = v; }
  float OrientationSceneRad() const { return f_orientationSceneRad; }
  void SetOrientationSceneRad(float v) { f_orientationSceneRad = v; }

  // A world extent gathered by framing; empty until a point counts.
  struct t_etendue {
    float minX = 1e8f, minY = 1e8f, maxX = -1e8f, maxY = -1e8f;
    bool vide = true;
    float largeur() const { return maxX - minX; }
    float hauteur() const { return maxY - minY; }
  };

 private:
  // Content extent: the elements that are drawn, used for framing and not
  // in canvas coordinates. With p_geometrie their geometry; with p_titres
  // their titles, measured at p_cadrage's scales for a drawing p_hauteur
  // pixels high; from p_depart when given.
  t_etendue EtendueElements(bool p_geometrie, bool p_titres, int p_hauteur, const t_cadrage& p_cadrage,
                            const t_etendue* p_depart = nullptr) const;
  void Zoomer(int p_X, int p_Y, bool p_ZoomLimits, bool p_zoomIn);
  void passerEnCadrageFixe();
  void CalculerBornesCadrage(t_etendue& p_bornes, bool p_secondePasse, int p_hauteur, const t_cadrage& p_cadrage);
  void AjusterEchelles(int p_largeur, int p_hauteur, t_cadrage& p_cadrage) const;
  t_etendue EtendueElementsPolaire() const;
  t_etendue EtendueRepereRelatif() const;
  void unionHistorique(t_etendue& p_bornes);
  void DessinerDansBitmap();
  void repeindre();

  t_liste_GraphicElement FListeElements;
  t_liste_GraphicCotation FListeCotations;
  t_cadrage f_cadrage;
  float f_cadreHistoriqueMinX = 1e10f;
  float f_cadreHistoriqueMinY = 1e10f;
  float f_cadreHistoriqueMaxX = -1e10f;
  float f_cadreHistoriqueMaxY = -1e10f;
  t_vect2 f_minXminY{-1.0f, -1.0f};
  t_vect2 f_maxXmaxY{1.0f, 1.0f};
  t_vect2 f_scaleMin{-1.0f, -1.0f};
  t_vect2 f_scaleMax{-1.0f, -1.0f};
  bool FCadrageHistorique = false;
  bool FOrthonorme = false;
  bool f_dessinerLaGrille = true;
  bool f_dessinerLesAxes = true;
  bool f_dessinerLesOrdonnees = true;
  bool f_dessinerLesAbscisses = true;
  bool FRepereRelatif = true;
  bool FAbsoluEnRelatif = true;
  bool FInverseXEnRelatif = false;
  bool f_FixedRanges = false;
  bool FPolaire = false;
  bool FAxeOriginePolaireVert = false;
  int FMarge = MargeParDefaut;
  TColor32 f_couleurFond = 0xFF555555u;
  bool f_dessinerUnCadre = true;
  TBitmap32 f_BitmapFond;
  bool f_UseBitmapFond = false;
  float f_BitmapFond_decX = 0.0f;
  float f_BitmapFond_decY = 0.0f;
  float f_BitmapFond_scaleX = 1.0f;
  float f_BitmapFond_scaleY = 1.0f;
  float f_BitmapFond_angleDeg = 0.0f;
  TBitmap32 f_LogoFond;
  bool f_UseLogoFond = false;
  int f_typeTraitGrille = 0;
  bool f_QuickDraw = false;
  bool f_IsReCadre = false;
  float f_orientationSceneRad = 0.0f;

  TBitmap32 f_bitmap;
  TColor f_color = 0xFFFFFF;
  std::unique_ptr<t_mesureTexte> f_mesure;
};
