#pragma once
// What the picture editor draws: element records, dimension-line records,
// the selection that hit testing returns, and the two lists that hold them.
//
// An element is a plain value record. Its geometry (point list, spline,
// curve, picture) is held read-only and shared: an element, and every copy
// of it, keeps what it shows alive, so no redraw can read geometry that its
// owner has since freed or replaced. Owners hand over a copy of their
// geometry (a picture's copy shares its pixels) or geometry made for the
// element; what the owner changes afterwards shows at the next rebuild of
// the list. Positions are world coordinates (y up) unless the element says
// UseCanvasCoordinates (pixels, y down).
//
// Colours are the platform's TColor: 0x00BBGGRR for RGB, or a system-colour
// code (bit 31 set, the system colour index in the low byte).

#include "geometry/vectors/Kv_decla.h"

#include <memory>
#include <string>
#include <vector>

class TBitmap32;
class t_Spline;
class t_courbe;

// Horizontal placement of each title line against the anchor.
enum class t_centrageTitreHoriz {
  CTH_Left,    // the line starts at the anchor
  CTH_Center,  // the line is centred on the anchor
  CTH_Right,   // the line ends at the anchor
};

// Vertical placement of the block of title lines against the anchor.
enum class t_centrageTitreVerti {
  CTV_Top,     // the block starts at the anchor and goes down
  CTV_Center,  // the block is centred on the anchor
  CTV_Bottom,  // the block ends at the anchor
};

// Shape of a point marker.
enum class t_FormePoint {
  FP_Croix,  // a cross of two strokes
  FP_Rond,   // a filled disc with an outline
};

// Pen style of a line; carried for owners, the editor draws solid lines.
enum class TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };

// One element of the scene. Member initializers give GraphicElementParDefaut.
struct t_GraphicElement {
  bool DessinerDebut = true;                       // marker on the first point
  bool DessinerFin = true;                         // marker on the last point
  bool DessinerPointControleIntermediaire = true;  // markers on the inner points
  bool DessinerCourbe = true;                      // the line through the points
  bool Dessiner = true;                            // drawn at all
  bool DessinerPointControle = true;               // point markers; points can be hit
  bool DessinerTitre = false;
  bool Editer = true;                              // can be hit
  bool EditerSeulementLimites = false;             // only the ends can be hit
  bool Valide = true;                              // carried for the owner
  bool RelierPoints = true;                        // ListePoints as a polyline
  bool Remplir = false;                            // fill the points' polygon
  TColor CouleurCourbe = 0xFFFFFF;
  TColor CouleurPoints = 0x000000;
  TColor CouleurRemplissage = 0xFFFFFF;
  TColor CouleurElementsInternes = 0x808000;
  TColor CouleurDebut = 0xFF0000;
  TColor CouleurFin = 0x0000FF;
  int TransparenceRemplissage = 255;  // fill opacity 0..255 (clamped)
  int TransparenceContour = 255;      // line opacity 0..255 (clamped)
  float TaillePoint = 2.0f;           // marker half size / radius, pixels
  float TailleCourbe = 1.0f;          // line width, pixels unless TailleCourbeReel
  TPenStyle PenStyleCourbe = TPenStyle::psSolid;
  bool CourbeAntialiase = true;
  int QuickDraw = -1;                 // decimation step of ListePoints; <= 0 none
  std::string Titre;                  // lines separated by line breaks
  t_vect2 PosTitre;
  t_centrageTitreHoriz CentrageTitreHoriz = t_centrageTitreHoriz::CTH_Left;
  t_centrageTitreVerti CentrageTitreVerti = t_centrageTitreVerti::CTV_Top;
  int DecTitreHoriz = 0;              // pixels, positive to the right
  int DecTitreVerti = 0;              // pixels, positive downwards
  bool TitreCouleurCourbe = true;     // title in CouleurCourbe, not CouleurTitre
  TColor CouleurTitre = 0x000000;
  int TailleTitre = 8;                // points
  bool FillFondTitre = false;
  bool DessinerCentre = false;
  t_vect2 Centre;
  t_FormePoint FormePoint = t_FormePoint::FP_Rond;
  bool CourbeAdim = true;
  bool UtilisePourCadrage = true;     // counts for automatic framing
  std::shared_ptr<const t_courbe> Courbe;
  std::shared_ptr<const t_Spline> Spline;
  std::shared_ptr<const t_liste_vect2> ListePoints;
  std::shared_ptr<const t_liste_vect3> ListePoints3d;  // carried for the owner
  int Tag1 = -1;                      // owner's kind code
  int Tag2 = -1;                      // owner's index
  bool UseCanvasCoordinates = false;  // positions are canvas pixels
  bool TailleCourbeReel = false;      // TailleCourbe in world units
  std::shared_ptr<const TBitmap32> Bitmap32;
  float BitmapScale = 1.0f;           // world units per picture pixel
  float BitmapRotation = 0.0f;        // degrees, clockwise on the canvas
  float BitmapPosX = 0.0f;            // lower-left corner (centre of an icon)
  float BitmapPosY = 0.0f;
  bool Bitmap32Puce = false;          // an icon of fixed pixel size
  bool CentrePointCouleurCourbe = false;  // markers filled with CouleurCourbe
  bool Selected = false;
  // Opacity 0..255 of the picture (clamped): our pictures carry no master
  // alpha of their own, so the element holds it for them.
  int BitmapMasterAlpha = 255;
};
using ptr_GraphicElement = t_GraphicElement*;

// Direction of a dimension line.
enum class t_typeAffichageCotation {
  COTATION_PERPENDICULAIRE,  // parallel to Point1-Point2
  COTATION_HORIZONTALE,
  COTATION_VERTICALE,
};

// Placement of a dimension's text along its line; only the centred one is
// drawn as meant.
enum class t_typeCentrageTextCotation { COTATION_CENTREE, COTATION_DROITE, COTATION_GAUCHE };

// One dimension line between two world points. Member initializers give
// GraphicCotationParDefaut.
struct t_GraphicCotation {
  t_vect2 Point1{0.0f, 0.0f};
  t_vect2 Point2{1.0f, 0.0f};
  bool Automatique = true;          // text = distance "%.3f"
  bool AfficherUnite = true;        // UniteStr after the automatic text
  float H1 = 1.0f;                  // offset of the line's ends from the points
  float H2 = 1.0f;
  bool HauteurEstRelativeDistance = false;  // H1, H2 as fractions of the distance
  t_typeAffichageCotation TypeAffichage = t_typeAffichageCotation::COTATION_PERPENDICULAIRE;
  t_typeCentrageTextCotation TypeCentrageTextCotation = t_typeCentrageTextCotation::COTATION_CENTREE;
  bool AffichierADroiteP1P2 = true;  // line on the right of Point1 -> Point2
  bool TexteToujoursHorizontal = false;
  float TailleTrait = 1.0f;          // carried
  std::string Text;
  std::string UniteStr = "m";
  TColor Couleur = 0x000000;
  int TailleText = 10;               // points
  std::string PoliceName = "Verdana";
  int DistancePixelTextTrait = 5;
  float LongeurFleche = 0.1f;        // world units
  float OuvertureFleche = 20.0f;     // half opening, degrees
  bool FlechePleine = true;
};

inline const t_GraphicElement GraphicElementParDefaut{};
inline const t_GraphicCotation GraphicCotationParDefaut{};

// Result of hit testing.
struct t_selectionGraphicEditor {
  int idElement = -1;  // index in the element list; -1 when nothing was hit
  int idPoint = -1;    // point within the element; -1 for a line, picture or centre
  t_GraphicElement GraphicElement;  // copy of the element hit (default when none)
  // The list's own record, valid until the list changes; null when none.
  ptr_GraphicElement ptrGraphicElement = nullptr;
};

// The editor's elements, in drawing order. Records are owned by the list and
// keep their address while the list holds them; the objects they reference
// are never freed by the list. Indices outside the list throw
// std::out_of_range.
class t_liste_GraphicElement {
 public:
  // Appends a copy; returns its index (the count before the call).
  int ajouter(const t_GraphicElement& p_GraphicElement);
  t_GraphicElement GET_element(int p_indice) const;
  // The list's own record.
  t_GraphicElement& Items(int p_indice);
  const t_GraphicElement& Items(int p_indice) const;
  void supprimer(int p_indice);
  void vider();
  int Count() const { return static_cast<int>(items_.size()); }

 private:
  std::vector<std::unique_ptr<t_GraphicElement>> items_;
};

// The editor's dimension lines; same ownership and index rules.
class t_liste_GraphicCotation {
 public:
  int Add(const t_GraphicCotation& p_cotation);
  t_GraphicCotation GET_element(int p_indice) const;
  t_GraphicCotation& Items(int p_indice);
  const t_GraphicCotation& Items(int p_indice) const;
  void supprimer(int p_indice);
  void vider();
  int Count() const { return static_cast<int>(items_.size()); }

  // True when a dimension between the two points must not be added: the
  // points are equal within 1e-5 on both axes, or the list already holds a
  // dimension with the same extents over the same coordinates, either way
  // round.
  bool CotationExisteDejaDansListeOuNonValide(const t_vect2& p_Point1, const t_vect2& p_Point2) const;

 private:
  std::vector<std::unique_ptr<t_GraphicCotation>> items_;
};

// One control point of an element's curve: the curve's own id (so that it
// can be handed back to the curve's point moves) and its position.
struct t_pointControleCourbe {
  int id;
  t_vect2 position;
};

// Control point p_id of the element's curve, in the non-dimensional plane
// (t, depth) when CourbeAdim, else in the curve's plane. Needs Courbe.
t_vect2 PositionPointControleCourbe(const t_GraphicElement& p_element, int p_id);
// The element's curve at parameter p_t: (t, depth at t) when CourbeAdim,
// else x and y of the curve's point. Needs Courbe.
t_vect2 PointCourbeElement(const t_GraphicElement& p_element, float p_t);
// The control points of the element's curve that carry a marker, by kind:
// parabolic 0..2; cubic 0..6; Bezier path: each node (0 first, 10j inner,
// 2 last), each followed, unless a polyline, by its handles (3 for the
// first, 10j + 1 and 10j + 2 inner, 4 for the last); polar spline: its
// nodes 0, 10j, 2. Other kinds have none. Needs Courbe.
std::vector<t_pointControleCourbe> PointsControleCourbe(const t_GraphicElement& p_element);

// The RGB colour (0x00BBGGRR) of a TColor: system colours take the
// platform's standard values, an unknown system code gives black.
TColor couleurRGB(TColor p_couleur);
