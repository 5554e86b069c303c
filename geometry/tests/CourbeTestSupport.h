// Checks and a stand-in curve shared by the curve kind tests.
#pragma once

#include "geometry/curves/kv_Courbe.h"

#include <gtest/gtest.h>

#include <functional>
#include <streambuf>
#include <string>
#include <utility>

namespace courbetest {

inline void expectNear(const t_vect2& a, const t_vect2& b, float tol, const std::string& quoi = "") {
  EXPECT_NEAR(a.x, b.x, tol) << quoi;
  EXPECT_NEAR(a.y, b.y, tol) << quoi;
}

inline void expectNear(const t_vect3& a, const t_vect3& b, float tol, const std::string& quoi = "") {
  EXPECT_NEAR(a.x, b.x, tol) << quoi;
  EXPECT_NEAR(a.y, b.y, tol) << quoi;
  EXPECT_NEAR(a.z, b.z, tol) << quoi;
}

// A curve of another kind with a given depth, for the conversions; by
// default on the chord (0, 0, 0) -> (3, 0, 0) with vectdir (0, 3, 0).
class CourbeAutre : public t_courbe {
 public:
  CourbeAutre(t_type_courbe type, std::function<float(float)> c, const t_vect3& p1 = {0, 0, 0},
              const t_vect3& p2 = {3, 0, 0}, const t_vect3& vecDir = {0, 3, 0})
      : t_courbe(p1, p2, vecDir), f_type(type), f_c(std::move(c)) {}
  t_type_courbe Gettype_courbe() const override { return f_type; }
  float Creux_a(float t) const override { return f_c(t); }
  t_type_courbe f_type;
  std::function<float(float)> f_c;
};

// A stream buffer that cannot seek nor tell how much remains, for readers
// that must check field by field.
class FluxSansRetour : public std::streambuf {
 public:
  explicit FluxSansRetour(std::string s) : f_octets(std::move(s)) {
    setg(f_octets.data(), f_octets.data(), f_octets.data() + f_octets.size());
  }

 private:
  std::string f_octets;
};

}  // namespace courbetest
