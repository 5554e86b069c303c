#pragma once
// The sleeve block, the panel settings, the panel groups and seams/' records:
// the checked reads of LecteurBloc.h and the matching little-endian writes.

#include "surface/blocks/LecteurBloc.h"

#include "geometry/text/TextTools.h"
#include "platform/files/Codepage.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <istream>
#include <limits>
#include <ostream>
#include <string>
#include <string_view>

namespace fourreau_flux {

using lecture_bloc::kTailleChaine255;
using lecture_bloc::t_lecteur;

// Writes into a string; the caller sends it whole.
inline void ecrireMot(std::string& o, std::uint32_t m) {
  for (int i = 0; i < 4; ++i) o.push_back(static_cast<char>((m >> (8 * i)) & 0xFFu));
}
inline void ecrireEntier(std::string& o, std::int32_t v) { ecrireMot(o, static_cast<std::uint32_t>(v)); }
inline void ecrireReel(std::string& o, float v) { ecrireMot(o, std::bit_cast<std::uint32_t>(v)); }
inline void ecrireOctet(std::string& o, std::uint8_t v) { o.push_back(static_cast<char>(v)); }
inline void ecrireBooleen(std::string& o, bool v) { ecrireOctet(o, v ? 1 : 0); }
// A counted name: Int32 number of UTF-16LE code units, then the units.
// False, nothing written, when an Int32 cannot count them.
inline bool ecrireNomUtf16(std::string& o, const std::string& p_nom) {
  const std::string unites = utf8ToUtf16LE(p_nom);
  if (unites.size() / 2 > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) return false;
  ecrireEntier(o, static_cast<std::int32_t>(unites.size() / 2));
  o += unites;
  return true;
}
// The length byte, the text cut to 255 bytes of Windows-1252, zero-filled.
inline void ecrireChaine255(std::string& o, const std::string& p_texte) {
  std::string b(static_cast<std::size_t>(kTailleChaine255), '\0');
  const std::string ansi = utf8ToWindows1252(p_texte).substr(0, kTailleChaine255 - 1);
  b[0] = static_cast<char>(ansi.size());
  ansi.copy(b.data() + 1, ansi.size());
  o += b;
}

}  // namespace fourreau_flux
