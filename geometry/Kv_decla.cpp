/*
 * Turns date tags into text and back and builds the small value records; depuis copies eight
 * characters at most, so the ninth byte stays zero and texte finds an end.
 */
#include "geometry/Kv_decla.h"

#include <algorithm>

std::string t_chaine8::texte() const {
  const auto end = std::find(c.begin(), c.end(), '\0');
  return std::string(c.begin(), end);
}

t_chaine8 t_chaine8::depuis(const std::string& text) {
  t_chaine8 tag;
  std::copy_n(text.begin(), std::min<std::size_t>(text.size(), 8), tag.c.begin());
  return tag;
}

t_vect2 creerVect2(float x, float y) { return {x, y}; }
t_vect3 creerVect3(float x, float y, float z) { return {x, y, z}; }
t_couple_entier creerCoupleEntier(std::int32_t a, std::int32_t b) { return {a, b}; }
t_coulRGB creerCoulRGB(std::uint8_t R, std::uint8_t G, std::uint8_t B) { return {R, G, B}; }
