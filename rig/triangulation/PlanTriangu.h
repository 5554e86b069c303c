#pragma once
// What the triangulations share: degrees, and the drawing plane z = 0 of a
// rig seen from the side.

#include "geometry/vectors/VectorMath.h"

#include <numbers>

namespace triangu {

inline constexpr float kDegre = std::numbers::pi_v<float> / 180.0f;
// A track shorter than this has no direction of its own.
inline constexpr float kRailMin = 1e-5f;

// w turned by +90 degrees, and by -90.
inline t_vect2 perp(const t_vect2& w) { return {-w.y, w.x}; }
inline t_vect2 perpR(const t_vect2& w) { return {w.y, -w.x}; }
inline t_vect3 espace(const t_vect2& v) { return {v.x, v.y, 0.0f}; }
inline t_vect2 plan(const t_vect3& v) { return {v.x, v.y}; }

}  // namespace triangu
