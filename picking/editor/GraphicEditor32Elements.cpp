/*
 * Stores the editor's elements and dimension lines in two owning lists, resolves colours to plain
 * RGB, and turns an element's curve into points. Both lists copy what they are given into
 * separately allocated objects and check an index before using it. The duplicate test for
 * dimension lines only reports; Add does not call it, so a caller wanting no duplicates must ask
 * first. The curve functions dereference the element's Courbe unchecked, so it must be set, and
 * they follow CourbeAdim to choose between adimensional and plain coordinates.
 */
#include "picking/editor/GraphicEditor32Elements.h"

#include "geometry/vectors/VectorMath.h"
#include "geometry/curves/kv_Courbe.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace {

// Throws std::out_of_range for a negative index or one at or past the end, so an empty list
// rejects every index.
template <class T>
void verifierIndice(const std::vector<std::unique_ptr<T>>& items, int i) {
  if (i < 0 || i >= static_cast<int>(items.size())) {
    throw std::out_of_range("List index out of bounds (" + std::to_string(i) + ")");
  }
}

// Standard values of the system colours, by index, as 0x00BBGGRR.
constexpr std::array<TColor, 31> kCouleursSysteme = {
    0xC8C8C8, 0x000000, 0xD1B499, 0xDBCDBF, 0xF0F0F0, 0xFFFFFF, 0x646464, 0x000000,
    0x000000, 0x000000, 0xB4B4B4, 0xFCF7F4, 0xABABAB, 0xD77800, 0xFFFFFF, 0xF0F0F0,
    0xA0A0A0, 0x6D6D6D, 0x000000, 0x000000, 0xFFFFFF, 0x696969, 0xE3E3E3, 0x000000,
    0xE1FFFF, 0x000000, 0xCC6600, 0xEAD1B9, 0xF2E4D7, 0xFF9933, 0xF0F0F0};

// Both dimensions have the same extents (within the tolerance) over the
// coordinate `axe`, in the same order or crosswise.
bool memesBornes(const t_vect2& a1, const t_vect2& a2, const t_vect2& b1, const t_vect2& b2, int axe) {
  return (reelsEgaux(a1[axe], b1[axe]) && reelsEgaux(a2[axe], b2[axe])) ||
         (reelsEgaux(a1[axe], b2[axe]) && reelsEgaux(a2[axe], b1[axe]));
}

}  // namespace

// A non-negative value keeps its low 24 bits. A negative one is a system colour whose low byte
// indexes the table: low byte 15 gives 0xF0F0F0, while 31 or more falls outside the 31 entries and
// gives 0.
TColor couleurRGB(TColor p_couleur) {
  if (p_couleur >= 0) return p_couleur & 0xFFFFFF;
  const auto index = static_cast<std::uint32_t>(p_couleur) & 0xFFu;
  return index < kCouleursSysteme.size() ? kCouleursSysteme[index] : 0;
}

// Each element has its own allocation, so a reference obtained from Items survives growth of the
// list, until that element is removed.
int t_liste_GraphicElement::ajouter(const t_GraphicElement& p_GraphicElement) {
  items_.push_back(std::make_unique<t_GraphicElement>(p_GraphicElement));
  return Count() - 1;
}

// Returns a copy, so assigning to its fields leaves the list unchanged; use Items to edit in
// place.
t_GraphicElement t_liste_GraphicElement::GET_element(int p_indice) const { return Items(p_indice); }

t_GraphicElement& t_liste_GraphicElement::Items(int p_indice) {
  verifierIndice(items_, p_indice);
  return *items_[static_cast<std::size_t>(p_indice)];
}

const t_GraphicElement& t_liste_GraphicElement::Items(int p_indice) const {
  verifierIndice(items_, p_indice);
  return *items_[static_cast<std::size_t>(p_indice)];
}

// Destroys the element and shifts later ones down by one, so indices held for them must be
// adjusted.
void t_liste_GraphicElement::supprimer(int p_indice) {
  verifierIndice(items_, p_indice);
  items_.erase(items_.begin() + p_indice);
}

void t_liste_GraphicElement::vider() { items_.clear(); }

int t_liste_GraphicCotation::Add(const t_GraphicCotation& p_cotation) {
  items_.push_back(std::make_unique<t_GraphicCotation>(p_cotation));
  return Count() - 1;
}

t_GraphicCotation t_liste_GraphicCotation::GET_element(int p_indice) const { return Items(p_indice); }

t_GraphicCotation& t_liste_GraphicCotation::Items(int p_indice) {
  verifierIndice(items_, p_indice);
  return *items_[static_cast<std::size_t>(p_indice)];
}

const t_GraphicCotation& t_liste_GraphicCotation::Items(int p_indice) const {
  verifierIndice(items_, p_indice);
  return *items_[static_cast<std::size_t>(p_indice)];
}

void t_liste_GraphicCotation::supprimer(int p_indice) {
  verifierIndice(items_, p_indice);
  items_.erase(items_.begin() + p_indice);
}

void t_liste_GraphicCotation::vider() { items_.clear(); }

// True means "do not add". Only extents are compared, not the position across them: (0,0)-(10,0)
// and (0,5)-(10,5) both span x from 0 to 10 with no height, so the second counts as a duplicate.
bool t_liste_GraphicCotation::CotationExisteDejaDansListeOuNonValide(const t_vect2& p_Point1,
                                                                     const t_vect2& p_Point2) const {
  const float dx = std::fabs(p_Point1.x - p_Point2.x);
  const float dy = std::fabs(p_Point1.y - p_Point2.y);
  const bool valide = dx > toleranceGeometrique || dy > toleranceGeometrique;
  // Points that coincide within the tolerance are refused even when the list is empty.
  if (!valide) return true;
  for (const auto& c : items_) {
    const float cdx = std::fabs(c->Point1.x - c->Point2.x);
    const float cdy = std::fabs(c->Point1.y - c->Point2.y);
    bool doublon = false;
    // Equal x spans settle the case on x bounds and height; the y test runs only when the x spans
    // differ or the new one is negligible, as for a vertical line.
    if (dx > toleranceGeometrique && reelsEgaux(cdx, dx)) {
      doublon = memesBornes(c->Point1, c->Point2, p_Point1, p_Point2, 0) && reelsEgaux(cdy, dy);
    } else if (dy > toleranceGeometrique && reelsEgaux(cdy, dy)) {
      doublon = memesBornes(c->Point1, c->Point2, p_Point1, p_Point2, 1) && reelsEgaux(cdx, dx);
    }
    if (doublon) return true;
  }
  return false;
}

t_vect2 PositionPointControleCourbe(const t_GraphicElement& p_element, int p_id) {
  t_vect2 p{0.0f, 0.0f};
  if (p_element.CourbeAdim) {
    p_element.Courbe->Posi_PointControle_adim(p_id, p);
  } else {
    p_element.Courbe->Posi_PointControle(p_id, p);
  }
  return p;
}

t_vect2 PointCourbeElement(const t_GraphicElement& p_element, float p_t) {
  const t_courbe& c = *p_element.Courbe;
  // In adimensional form the parameter itself is the abscissa and Creux_a supplies the ordinate;
  // otherwise the curve's 3D point is used without its z.
  if (p_element.CourbeAdim) return {p_t, c.Creux_a(p_t)};
  const t_vect3 P = c.Point_a(p_t);
  return {P.x, P.y};
}

// Collects identifiers by curve type, then looks up each position. The first point is 0, the last
// 2, and inner point j is 10 * j, which keeps inner identifiers clear of the single-digit ones.
std::vector<t_pointControleCourbe> PointsControleCourbe(const t_GraphicElement& p_element) {
  const t_courbe& c = *p_element.Courbe;
  std::vector<int> ids;
  switch (c.Gettype_courbe()) {
    case t_type_courbe::parabolik:
      ids = {0, 1, 2};
      break;
    case t_type_courbe::cubik:
      ids = {0, 1, 2, 3, 4, 5, 6};
      break;
    case t_type_courbe::bezier: {
      const int n = c.GetNbPointsControle();
      // Handles exist only when the curve is not a polyline: 3 and 4 at the ends, 10 * j + 1 and
      // 10 * j + 2 inside. Four points give 0, 3, 10, 11, 12, 20, 21, 22, 2, 4, or just 0, 10, 20,
      // 2 for a polyline.
      const bool poignees = !c.GetIsPolyline();
      for (int j = 0; j < n; ++j) {
        if (j == 0) {
          ids.push_back(0);
          if (poignees) ids.push_back(3);
        } else if (j == n - 1) {
          ids.push_back(2);
          if (poignees) ids.push_back(4);
        } else {
          ids.push_back(10 * j);
          if (poignees) {
            ids.push_back(10 * j + 1);
            ids.push_back(10 * j + 2);
          }
        }
      }
      break;
    }
    case t_type_courbe::spolaire: {
      const int n = c.GetNbPointsControle();
      for (int j = 0; j < n; ++j) ids.push_back(j == 0 ? 0 : (j == n - 1 ? 2 : 10 * j));
      break;
    }
    // Other curve types yield an empty list.
    default:
      break;
  }
  std::vector<t_pointControleCourbe> points;
  points.reserve(ids.size());
  for (int id : ids) points.push_back({id, PositionPointControleCourbe(p_element, id)});
  return points;
}
