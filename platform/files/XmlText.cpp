#include "platform/files/XmlText.h"

namespace {

constexpr std::string_view kRemplacement = "\xEF\xBF\xBD";

// The length of the valid UTF-8 sequence at p_octets[i], 0 when there is
// none (overlong forms, surrogates and values past U+10FFFF included).
std::size_t longueurSequence(std::string_view p_octets, std::size_t i) {
  const auto o = [&](std::size_t k) { return static_cast<unsigned char>(p_octets[k]); };
  const unsigned char c = o(i);
  if (c < 0x80) return 1;
  std::size_t n = 0;
  char32_t v = 0;
  if (c >= 0xC2 && c <= 0xDF) n = 2, v = c & 0x1F;
  else if (c >= 0xE0 && c <= 0xEF) n = 3, v = c & 0x0F;
  else if (c >= 0xF0 && c <= 0xF4) n = 4, v = c & 0x07;
  else return 0;
  if (i + n > p_octets.size()) return 0;
  for (std::size_t k = 1; k < n; ++k) {
    if ((o(i + k) & 0xC0) != 0x80) return 0;
    v = (v << 6) | (o(i + k) & 0x3F);
  }
  const char32_t minimum[] = {0, 0, 0x80, 0x800, 0x10000};
  if (v < minimum[n] || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF) || v == 0xFFFE || v == 0xFFFF) return 0;
  return n;
}

struct t_ecrivainTexte : pugi::xml_writer {
  std::string texte;
  void write(const void* data, std::size_t size) override { texte.append(static_cast<const char*>(data), size); }
};

}  // namespace

std::string utf8Valide(std::string_view p_octets) {
  std::string r;
  r.reserve(p_octets.size());
  for (std::size_t i = 0; i < p_octets.size();) {
    const std::size_t n = longueurSequence(p_octets, i);
    if (n == 0) {
      r += kRemplacement;
      ++i;
    } else {
      r.append(p_octets, i, n);
      i += n;
    }
  }
  return r;
}

std::string texteXml(const pugi::xml_document& p_doc, const char* p_indent, unsigned p_format) {
  t_ecrivainTexte e;
  // Texts and attributes leave them out themselves; comments and
  // processing instructions are written as they stand.
  p_doc.save(e, p_indent, p_format | pugi::format_skip_control_chars, pugi::encoding_utf8);
  std::string texte;
  texte.reserve(e.texte.size());
  for (const char c : e.texte) {
    const auto o = static_cast<unsigned char>(c);
    if (o >= 0x20 || c == '\t' || c == '\n' || c == '\r') texte += c;
  }
  return utf8Valide(texte);
}
