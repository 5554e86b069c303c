/*
 * Fits a set of polylines into a pixel rectangle and maps points through the result.
 * calculerCadrage starts from the box of the points, adds margins, repairs empty or flat extents,
 * applies the extent limits and widens one axis to the pixel aspect, then derives the scales and
 * offsets. reelVersPixel and changerEchelleCadrage work on the fields it leaves in t_infoCadrage,
 * so it has to run first on the same structure.
 */
#include "panels/view/kv_cadrage.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kManquant = 1e8f;

// Both bounds about their centre, the extent becoming e.
void etendreAutourDuCentre(float& p_min, float& p_max, float e) {
  const float c = (p_min + p_max) / 2.0f;
  p_min = c - e / 2.0f;
  p_max = c + e / 2.0f;
}

}  // namespace

bool boiteEnglobantePolylignes(const t_polylignes& p_polylignes, t_cadre& p_cadre) {
  float minX = kManquant, minY = kManquant, maxX = -kManquant, maxY = -kManquant;
  bool aucun = true;
  for (const t_liste_vect2* l : p_polylignes) {
    if (l == nullptr) continue;
    for (const t_vect2& p : *l) {
      if (p.x >= kManquant || p.x <= -kManquant || p.y >= kManquant || p.y <= -kManquant) continue;
      aucun = false;
      minX = std::min(minX, p.x);
      minY = std::min(minY, p.y);
      maxX = std::max(maxX, p.x);
      maxY = std::max(maxY, p.y);
    }
  }
  // The members go in as min, max, height, then width. With no point taken the box stays inverted,
  // which is why the result says so.
  p_cadre = t_cadre{minX, minY, maxX, maxY, maxY - minY, maxX - minX};
  return aucun;
}

void calculerCadrage(t_infoCadrage& I, const t_polylignes& p_polylignes, int W, int H, const TPoint& p_marge) {
  t_cadre b;
  const bool vide = boiteEnglobantePolylignes(p_polylignes, b);
  I.cadreMinX = b.minX;
  I.cadreMinY = b.minY;
  I.cadreMaxX = b.MaxX;
  I.cadreMaxY = b.MaxY;
  float d = 0.05f * (I.cadreMaxX - I.cadreMinX);
  I.cadreMaxX += d;
  I.cadreMinX -= d;
  d = 0.05f * (I.cadreMaxY - I.cadreMinY);
  I.cadreMaxY += d;
  I.cadreMinY -= d;
  // An inverted box has a negative extent that would upset the limits and divisions below, so it
  // is replaced here.
  if (vide) {
    I.cadreMinX = I.cadreMinY = -0.01f;
    I.cadreMaxX = I.cadreMaxY = 0.01f;
  }
  // A horizontal line has no height; it becomes 0.02 high so that the divisions below stay finite.
  if (std::fabs(I.cadreMaxY - I.cadreMinY) < 1e-8f) {
    I.cadreMaxY += 0.01f;
    I.cadreMinY -= 0.01f;
  }
  if (std::fabs(I.cadreMaxX - I.cadreMinX) < 1e-8f) {
    I.cadreMaxX += 0.01f;
    I.cadreMinX -= 0.01f;
  }
  // The minimum is applied before the maximum, so the maximum wins if the two conflict. The aspect
  // step comes later and may still widen an axis beyond scaleMax.
  if (I.scaleMin.x > 0 && I.cadreMaxX - I.cadreMinX < I.scaleMin.x)
    etendreAutourDuCentre(I.cadreMinX, I.cadreMaxX, I.scaleMin.x);
  if (I.scaleMin.y > 0 && I.cadreMaxY - I.cadreMinY < I.scaleMin.y)
    etendreAutourDuCentre(I.cadreMinY, I.cadreMaxY, I.scaleMin.y);
  if (I.scaleMax.x > 0 && I.cadreMaxX - I.cadreMinX > I.scaleMax.x)
    etendreAutourDuCentre(I.cadreMinX, I.cadreMaxX, I.scaleMax.x);
  if (I.scaleMax.y > 0 && I.cadreMaxY - I.cadreMinY > I.scaleMax.y)
    etendreAutourDuCentre(I.cadreMinY, I.cadreMaxY, I.scaleMax.y);

  const float largeurPixels = static_cast<float>(W - 2 * p_marge.X);
  const float hauteurPixels = static_cast<float>(H - 2 * p_marge.Y);
  const float rw = hauteurPixels / largeurPixels;
  const float ex = I.cadreMaxX - I.cadreMinX;
  const float ey = I.cadreMaxY - I.cadreMinY;
  // Only one axis grows, so nothing already framed is cut off. With 100 x 50 pixels and a 10 x 10
  // window, ey / ex = 1 exceeds rw = 0.5: the width becomes 20 and both scales are 5.
  if (ey / ex > rw)
    etendreAutourDuCentre(I.cadreMinX, I.cadreMaxX, ey / rw);
  else
    etendreAutourDuCentre(I.cadreMinY, I.cadreMaxY, rw * ex);

  I.decX = static_cast<float>(p_marge.X);
  I.decY = static_cast<float>(p_marge.Y);
  I.echY = hauteurPixels / (I.cadreMaxY - I.cadreMinY);
  I.echX = largeurPixels / (I.cadreMaxX - I.cadreMinX);
}

t_vect2 reelVersPixel(const t_vect2& p_point, const t_infoCadrage& I, int H) {
  return {(p_point.x - I.cadreMinX) * I.echX + I.decX,
          static_cast<float>(H) - ((p_point.y - I.cadreMinY) * I.echY + I.decY)};
}

void changerEchelleCadrage(t_infoCadrage& I, const t_vect2& P, float p_echX, float p_echY) {
  // Solves for the offset that leaves P's pixel unchanged, so it must use the old scale before it
  // is overwritten. With P 4 units from the minimum, offset 10 and scale 5 going to 10, the offset
  // becomes 4 * 5 + 10 - 40 = -10; P stays at pixel 30.
  I.decX = (P.x - I.cadreMinX) * I.echX + I.decX - (P.x - I.cadreMinX) * p_echX;
  I.decY = (P.y - I.cadreMinY) * I.echY + I.decY - (P.y - I.cadreMinY) * p_echY;
  I.echX = p_echX;
  I.echY = p_echY;
}
