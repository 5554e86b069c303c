#pragma once
// The picture editor's frame and the pure arithmetic of its view: world to
// canvas and back, the placement of pictures, the layout of titles, and the
// text-measuring interface that framing uses for titles.
//
// World coordinates have y up; canvas coordinates are pixels of the drawing,
// (0, 0) at the top-left, y down. Pictures are placed in "flipped picture"
// coordinates: x to the right from the picture's left edge, y up from its
// bottom edge, one unit per pixel, so that pixel (i, j) has its centre at
// (i + 0.5, height - j - 0.5).

#include "picking/editor/GraphicEditor32Elements.h"

#include "geometry/vectors/Kv_decla.h"

#include <string>
#include <vector>

// The visible world rectangle and its mapping to the canvas.
struct t_cadrage {
  float CadreMinX = 0.0f;
  float CadreMinY = 0.0f;
  float CadreMaxX = 0.0f;
  float CadreMaxY = 0.0f;
  float echX = 0.0f;  // pixels per world unit along x
  float echY = 0.0f;  // pixels per world unit along y
  float decX = 0.0f;  // pixel offset of the rectangle's left edge
  float decY = 0.0f;  // pixel offset of the rectangle's bottom edge from the canvas bottom
  bool cadreOk = false;  // computed and valid for the current content and size
};

// World point to canvas pixel for a drawing p_hauteur pixels high.
t_vect2 ReelToCanvasDansCadrage(const t_vect2& p_point, int p_hauteur, const t_cadrage& p_cadrage);
// Canvas pixel to world point.
t_vect2 CanvasToReelDansCadrage(const t_vect2& p_point, int p_hauteur, const t_cadrage& p_cadrage);

// Nearest integer, halves to even; clamped to +-1e9 pixels, NaN gives 0.
int arrondiPixel(double p_valeur);

// Size of one line of text in pixels.
struct t_tailleTexte {
  int largeur = 0;
  int hauteur = 0;
};

// Measures text as it will be drawn. The drawing code has its own
// implementation; tests give a fixed-width one.
class t_mesureTexte {
 public:
  virtual ~t_mesureTexte() = default;
  // One line of p_texte in the font p_police at p_taillePoints points.
  virtual t_tailleTexte mesurer(const std::string& p_police, int p_taillePoints,
                                const std::string& p_texte) const = 0;
};

// Font of titles and grid labels.
inline const std::string kPoliceEditeur = "MS Sans Serif";

// Affine map x' = a x + b y + e, y' = c x + d y + f, in double.
struct t_affine2d {
  double a = 1.0, b = 0.0, c = 0.0, d = 1.0, e = 0.0, f = 0.0;

  t_vect2 appliquer(const t_vect2& p) const;
  // This map applied after p_premier.
  t_affine2d apres(const t_affine2d& p_premier) const;
  // The inverse map; the identity when this one is singular.
  t_affine2d inverse() const;
  bool inversible() const;

  static t_affine2d translation(double tx, double ty);
  static t_affine2d echelle(double sx, double sy);
  // Counter-clockwise (y up) by p_angleRad about (cx, cy).
  static t_affine2d rotation(double p_angleRad, double cx, double cy);
};

// The background photograph: flipped picture coordinates to world. Scales, offsets and a counter-clockwise turn about the world
// origin in degrees.
t_affine2d TransformationBitmapFond(float p_decX, float p_decY, float p_scaleX, float p_scaleY,
                                    float p_angleDeg);

// An element's picture (p_largeur x p_hauteur pixels), flipped picture
// coordinates to world: scale by BitmapScale, clockwise turn by
// BitmapRotation about the scaled picture's centre, move to
// (BitmapPosX, BitmapPosY). An icon gets no turn here.
t_affine2d TransformationBitmapElement(const t_GraphicElement& p_element, int p_largeur, int p_hauteur);
t_affine2d TransformationInverseBitmapElement(const t_GraphicElement& p_element, int p_largeur, int p_hauteur);
// The whole placement of an element's picture in flipped picture
// coordinates to world, as drawn: for an icon also its centring on its own
// centre, its fixed pixel size at the frame's scales and its turn.
t_affine2d PlacementBitmapElement(const t_GraphicElement& p_element, int p_largeur, int p_hauteur,
                                  const t_cadrage& p_cadrage);

// Title text split at its line breaks (CR LF, LF or CR).
std::vector<std::string> lignesTitre(const std::string& p_titre);

// One laid-out title line: its text and the top-left corner of its box.
struct t_ligneTitre {
  std::string texte;
  int x = 0;
  int y = 0;
  int largeur = 0;
};

// Lays out the title of p_element about its anchor, given in canvas pixels:
// lines of p_hauteurLigne pixels, each of the width p_mesure gives it in the
// title font.
std::vector<t_ligneTitre> disposerTitre(const t_GraphicElement& p_element, const t_vect2& p_ancreCanvas,
                                        const t_mesureTexte& p_mesure);
