#pragma once
// Value records passed around the whole system, and the owned typed lists.
//
// Coordinates are single precision (float); x to the right, y up.
// All records are plain values: copying one copies its components.

#include <array>
#include <cstdint>
#include <string>

// 2D point or vector.
struct t_vect2 {
  float x = 0.0f;
  float y = 0.0f;

  float& operator[](int i) { return i == 0 ? x : y; }
  float operator[](int i) const { return i == 0 ? x : y; }
  friend bool operator==(const t_vect2&, const t_vect2&) = default;
};

// 3D point or vector.
struct t_vect3 {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;

  float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
  float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
  friend bool operator==(const t_vect3&, const t_vect3&) = default;
};

// Same layout as t_vect3: three singles, despite the name.
using t_vect3Dbl = t_vect3;

// Homogeneous point (x, y, z, w).
struct t_vect4 {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  float w = 0.0f;

  float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w)); }
  float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w)); }
  friend bool operator==(const t_vect4&, const t_vect4&) = default;
};

using t_vect5 = std::array<float, 5>;
using t_vect7 = std::array<float, 7>;

// 4x4 homogeneous transform, first index the row. Points are columns
// (x, y, z, 1): the translation is column 3 of rows 0..2.
struct t_mat44 {
  float m[4][4] = {};

  float* operator[](int row) { return m[row]; }
  const float* operator[](int row) const { return m[row]; }
  friend bool operator==(const t_mat44&, const t_mat44&) = default;
};

// Pair of 32-bit integers.
struct t_couple_entier {
  std::int32_t a = 0;
  std::int32_t b = 0;

  std::int32_t& operator[](int i) { return i == 0 ? a : b; }
  std::int32_t operator[](int i) const { return i == 0 ? a : b; }
  friend bool operator==(const t_couple_entier&, const t_couple_entier&) = default;
};

// Version date tag of stream formats: up to eight characters ddmmyyyy (six,
// ddmmyy, in older files) followed by zero bytes, nine bytes in all.
struct t_chaine8 {
  std::array<char, 9> c = {};

  // The characters up to the first zero byte.
  std::string texte() const;
  // Stores the first eight characters of the text, zero-filled.
  static t_chaine8 depuis(const std::string& text);
  friend bool operator==(const t_chaine8&, const t_chaine8&) = default;
};

// RGB colour of three bytes, in this order.
struct t_coulRGB {
  std::uint8_t R = 0;
  std::uint8_t G = 0;
  std::uint8_t B = 0;
  friend bool operator==(const t_coulRGB&, const t_coulRGB&) = default;
};

// The platform's 32-bit colour (0x00BBGGRR).
using TColor = std::int32_t;

using ptr_vect2 = t_vect2*;
using ptr_vect3 = t_vect3*;

enum class t_modeProjection { MPPerspective, MPOrtho };

// Stored camera.
struct t_viewPoint {
  t_modeProjection modeProjection = t_modeProjection::MPPerspective;
  t_vect3 posOeil;           // eye
  t_vect3 posVisee;          // point looked at
  t_vect3 posHaut;           // up point
  float largeurChampOrtho = 0.0f;  // width of the orthographic field
  float anglePerspectiveY = 0.0f;  // vertical perspective angle
};

t_vect2 creerVect2(float x, float y);
t_vect3 creerVect3(float x, float y, float z);
t_couple_entier creerCoupleEntier(std::int32_t a, std::int32_t b);
t_coulRGB creerCoulRGB(std::uint8_t R, std::uint8_t G, std::uint8_t B);
