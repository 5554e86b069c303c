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

// A control character XML 1.0 has no place for, as a character or a byte.
bool controleRefuse(unsigned valeur) { return valeur < 0x20 && valeur != '\t' && valeur != '\n' && valeur != '\r'; }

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

std::string texteXmlPermis(std::string_view p_texte) {
  // Most names and values hold nothing to change: no copy made twice.
  if (estTexteXmlPermis(p_texte)) return std::string(p_texte);
  std::string sans;
  sans.reserve(p_texte.size());
  for (const char c : p_texte) {
    if (!controleRefuse(static_cast<unsigned char>(c))) sans += c;
  }
  return utf8Valide(sans);
}

bool estTexteXmlPermis(std::string_view p_texte) {
  for (std::size_t i = 0; i < p_texte.size();) {
    const std::size_t n = longueurSequence(p_texte, i);
    if (n == 0 || controleRefuse(static_cast<unsigned char>(p_texte[i]))) return false;
    i += n;
  }
  return true;
}

std::string texteXml(const pugi::xml_document& p_doc, const char* p_indent, unsigned p_format) {
  t_ecrivainTexte e;
  // pugixml writes a control character of a text or an attribute as a
  // character reference ("&#09;" for a tab, which an attribute must keep);
  // those XML 1.0 forbids are left out below, and then what texteXmlPermis
  // leaves out of the rest: the text of a name or a value reads back as
  // that of the whole, its references gone first. Comments and processing
  // instructions are written as they stand.
  p_doc.save(e, p_indent, p_format, pugi::encoding_utf8);
  const std::string& s = e.texte;
  std::string texte;
  texte.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s.compare(i, 2, "&#") == 0) {
      std::size_t j = i + 2;
      unsigned valeur = 0;
      while (j < s.size() && j < i + 6 && s[j] >= '0' && s[j] <= '9') valeur = valeur * 10 + unsigned(s[j++] - '0');
      if (j > i + 2 && j < s.size() && s[j] == ';' && controleRefuse(valeur)) {
        i = j;
        continue;
      }
    }
    texte += s[i];
  }
  return texteXmlPermis(texte);
}
