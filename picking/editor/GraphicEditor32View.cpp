/*
 * Computes where the editor's content lands. Points pass between world and canvas through a
 * frame's scales and offsets, while pictures reach the world through chains of elementary affine
 * maps, built from the innermost outwards. Hit testing inverts such a chain to find the picture
 * pixel under the mouse. The frame needs non-zero scales before it can convert back to world or
 * place an icon.
 */
#include "picking/editor/GraphicEditor32View.h"

#include <algorithm>
#include <cmath>
#include <numbers>

int arrondiPixel(double p_valeur) {
  // NaN would pass through the clamp, and converting it to int is undefined.
  if (!(p_valeur == p_valeur)) return 0;
  return static_cast<int>(std::nearbyint(std::clamp(p_valeur, -1e9, 1e9)));
}

t_vect2 ReelToCanvasDansCadrage(const t_vect2& p_point, int p_hauteur, const t_cadrage& p_cadrage) {
  const float x = (p_point.x - p_cadrage.CadreMinX) * p_cadrage.echX + p_cadrage.decX;
  const float y = static_cast<float>(p_hauteur) - ((p_point.y - p_cadrage.CadreMinY) * p_cadrage.echY + p_cadrage.decY);
  return {x, y};
}

t_vect2 CanvasToReelDansCadrage(const t_vect2& p_point, int p_hauteur, const t_cadrage& p_cadrage) {
  const float x = (p_point.x - p_cadrage.decX) / p_cadrage.echX + p_cadrage.CadreMinX;
  // Undoes the flip before the offset and scale: with height 100, decY 10, echY 2 and CadreMinY 0,
  // canvas y 50 gives (100 - 50 - 10) / 2 = 20.
  const float y = (static_cast<float>(p_hauteur) - p_point.y - p_cadrage.decY) / p_cadrage.echY + p_cadrage.CadreMinY;
  return {x, y};
}

t_vect2 t_affine2d::appliquer(const t_vect2& p) const {
  return {static_cast<float>(a * p.x + b * p.y + e), static_cast<float>(c * p.x + d * p.y + f)};
}

t_affine2d t_affine2d::apres(const t_affine2d& q) const {
  t_affine2d r;
  r.a = a * q.a + b * q.c;
  r.b = a * q.b + b * q.d;
  r.c = c * q.a + d * q.c;
  r.d = c * q.b + d * q.d;
  // The inner map's offset passes through this linear part first, so swapping the operands changes
  // the result.
  r.e = a * q.e + b * q.f + e;
  r.f = c * q.e + d * q.f + f;
  return r;
}

bool t_affine2d::inversible() const {
  const double det = a * d - b * c;
  return std::isfinite(det) && std::fabs(det) > 1e-300;
}

t_affine2d t_affine2d::inverse() const {
  if (!inversible()) return {};
  const double det = a * d - b * c;
  t_affine2d r;
  r.a = d / det;
  r.b = -b / det;
  r.c = -c / det;
  r.d = a / det;
  // Needs the linear part inverted just above: x' = 2x + 10 gives a = 0.5, then e = -5.
  r.e = -(r.a * e + r.b * f);
  r.f = -(r.c * e + r.d * f);
  return r;
}

t_affine2d t_affine2d::translation(double tx, double ty) { return {1.0, 0.0, 0.0, 1.0, tx, ty}; }

t_affine2d t_affine2d::echelle(double sx, double sy) { return {sx, 0.0, 0.0, sy, 0.0, 0.0}; }

t_affine2d t_affine2d::rotation(double p_angleRad, double cx, double cy) {
  const double co = std::cos(p_angleRad);
  const double si = std::sin(p_angleRad);
  return {co, -si, si, co, cx - co * cx + si * cy, cy - si * cx - co * cy};
}

namespace {

constexpr double kDegre = std::numbers::pi / 180.0;

}  // namespace

t_affine2d TransformationBitmapFond(float p_decX, float p_decY, float p_scaleX, float p_scaleY,
                                    float p_angleDeg) {
  // Flipped coordinates already have y up, so the pixel centre (i + 0.5,
  // H - j - 0.5) lands at (scaleX (i + 0.5) + decX, scaleY (H - j - 0.5) + decY).
  const t_affine2d place = t_affine2d::translation(p_decX, p_decY).apres(t_affine2d::echelle(p_scaleX, p_scaleY));
  // The turn comes last and so swings the offset too: with decX 10, decY 0 and 90 degrees, the
  // picture's lower-left corner lands at (0, 10).
  return t_affine2d::rotation(p_angleDeg * kDegre, 0.0, 0.0).apres(place);
}

t_affine2d TransformationBitmapElement(const t_GraphicElement& p_element, int p_largeur, int p_hauteur) {
  const double s = p_element.BitmapScale;
  t_affine2d t = t_affine2d::echelle(s, s);
  if (!p_element.Bitmap32Puce) {
    // The map being turned is already scaled, hence the factor s in the centre; the minus sign
    // makes the counter-clockwise rotation clockwise.
    t = t_affine2d::rotation(-p_element.BitmapRotation * kDegre, s * p_largeur / 2.0, s * p_hauteur / 2.0).apres(t);
  }
  return t_affine2d::translation(p_element.BitmapPosX, p_element.BitmapPosY).apres(t);
}

t_affine2d TransformationInverseBitmapElement(const t_GraphicElement& p_element, int p_largeur, int p_hauteur) {
  return TransformationBitmapElement(p_element, p_largeur, p_hauteur).inverse();
}

t_affine2d PlacementBitmapElement(const t_GraphicElement& p_element, int p_largeur, int p_hauteur,
                                  const t_cadrage& p_cadrage) {
  const t_affine2d apres = TransformationBitmapElement(p_element, p_largeur, p_hauteur);
  if (!p_element.Bitmap32Puce) return apres;
  // The half pixels bring a pixel centre onto the anchor when the sizes are even: for 16 x 16,
  // (7.5, 8.5), the centre of pixel (7, 7), goes to the origin.
  t_affine2d t = t_affine2d::translation(-p_largeur / 2.0 + 0.5, -p_hauteur / 2.0 - 0.5);
  // Dividing by the frame's scales cancels the zoom, so one picture pixel covers BitmapScale
  // canvas pixels.
  t = t_affine2d::echelle(1.0 / p_cadrage.echX, 1.0 / p_cadrage.echY).apres(t);
  t = t_affine2d::rotation(-p_element.BitmapRotation * kDegre, 0.0, 0.0).apres(t);
  return apres.apres(t);
}

std::vector<std::string> lignesTitre(const std::string& p_titre) {
  std::vector<std::string> lignes;
  std::string courante;
  for (std::size_t i = 0; i < p_titre.size(); ++i) {
    const char c = p_titre[i];
    if (c == '\r' || c == '\n') {
      lignes.push_back(courante);
      courante.clear();
      // CR LF counts as one break; without the skip it would add an empty line.
      if (c == '\r' && i + 1 < p_titre.size() && p_titre[i + 1] == '\n') ++i;
    } else {
      courante += c;
    }
  }
  // Pushed even when empty, so an empty title still yields one line.
  lignes.push_back(courante);
  return lignes;
}

std::vector<t_ligneTitre> disposerTitre(const t_GraphicElement& p_element, const t_vect2& p_ancreCanvas,
                                        const t_mesureTexte& p_mesure) {
  const std::vector<std::string> lignes = lignesTitre(p_element.Titre);
  // One height serves the whole block, so empty lines keep their place.
  const int h = p_mesure.mesurer(kPoliceEditeur, p_element.TailleTitre, "8").hauteur;
  const int n = static_cast<int>(lignes.size());
  std::vector<t_ligneTitre> resultat;
  resultat.reserve(lignes.size());
  for (int k = 0; k < n; ++k) {
    const std::string& texte = lignes[static_cast<std::size_t>(k)];
    const int w = p_mesure.mesurer(kPoliceEditeur, p_element.TailleTitre, texte).largeur;
    float x = p_ancreCanvas.x + static_cast<float>(p_element.DecTitreHoriz);
    switch (p_element.CentrageTitreHoriz) {
      case t_centrageTitreHoriz::CTH_Left: break;
      case t_centrageTitreHoriz::CTH_Center: x -= std::nearbyint(w / 2.0f); break;
      case t_centrageTitreHoriz::CTH_Right: x -= static_cast<float>(w); break;
    }
    float y = p_ancreCanvas.y + static_cast<float>(p_element.DecTitreVerti + k * h);
    switch (p_element.CentrageTitreVerti) {
      case t_centrageTitreVerti::CTV_Top: break;
      // The same whole-pixel shift applies to the whole block: three lines of 13 give 19.5,
      // rounded to 20, so an anchor at y 100 without offset puts them at 80, 93 and 106.
      case t_centrageTitreVerti::CTV_Center: y -= std::nearbyint(n * h / 2.0f); break;
      case t_centrageTitreVerti::CTV_Bottom: y -= static_cast<float>(n * h); break;
    }
    resultat.push_back({texte, arrondiPixel(x), arrondiPixel(y), w});
  }
  return resultat;
}
