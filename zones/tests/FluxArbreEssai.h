#pragma once
// The zone tree record in the zone tests: a tree written and read for a
// date tag, the bytes compared, and straight seams across the plane sail's
// zones (3 along x by 2 along y, tack at the origin).

#include "zones/tests/VoileZonesEssai.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>

namespace essai_flux_arbre {

inline constexpr const char* kCourante = "06062012";

inline t_chaine8 V(const std::string& p_tag) { return t_chaine8::depuis(p_tag); }

inline std::string ecrire(const t_arbre_zones& z, const std::string& p_tag = kCourante) {
  std::ostringstream o(std::ios::binary);
  z.ecrire_sur_stream(o, V(p_tag));
  return o.str();
}

// Reads the whole record into z.
inline void lire(t_arbre_zones& z, const std::string& p_octets, const std::string& p_tag = kCourante) {
  std::istringstream in(p_octets);
  z.Lire_Stream(in, V(p_tag), nullptr);
  EXPECT_EQ(in.tellg(), static_cast<std::streampos>(p_octets.size()));
}

// Equal bytes, or where the first difference lies.
inline ::testing::AssertionResult memesOctets(const std::string& a, const std::string& b) {
  if (a == b) return ::testing::AssertionSuccess();
  std::size_t i = 0;
  while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
  const auto hex = [i](const std::string& o) {
    std::ostringstream h;
    for (std::size_t k = i >= 16 ? i - 16 : 0; k < std::min(o.size(), i + 16); ++k) {
      h << std::hex << static_cast<int>(static_cast<unsigned char>(o[k])) << ' ';
    }
    return h.str();
  };
  return ::testing::AssertionFailure() << "sizes " << a.size() << " and " << b.size() << ", first difference at "
                                       << i << ":\n  " << hex(a) << "\n  " << hex(b);
}

// A seam of the zone along y (or x) = constant, across it.
inline std::unique_ptr<t_couture> horizontale(t_arbre_zones& z, float y) {
  const t_vect2 M = z.Getcontour().Projeter_Point3d_Sur_PlanRef({1.0f, y, 0.0f});
  return essai_voile_zones::coutureLe(z, M, {1.0f, 0.0f}, 0.0f);
}
inline std::unique_ptr<t_couture> verticale(t_arbre_zones& z, float x) {
  const t_vect2 M = z.Getcontour().Projeter_Point3d_Sur_PlanRef({x, 1.0f, 0.0f});
  return essai_voile_zones::coutureLe(z, M, {0.0f, 1.0f}, 0.0f);
}

}  // namespace essai_flux_arbre
