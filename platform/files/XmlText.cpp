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

// The character at p_texte[i] that is written in its "_xHHHH_" form, and
// the bytes it takes; 0 bytes for none.
struct t_aEchapper {
  char32_t valeur = 0;
  std::size_t octets = 0;
};

t_aEchapper aEchapper(std::string_view p_texte, std::size_t i) {
  const auto c = static_cast<unsigned char>(p_texte[i]);
  if (controleRefuse(c)) return {c, 1};
  // U+FFFE and U+FFFF: EF BF BE and EF BF BF.
  if (p_texte.compare(i, 2, "\xEF\xBF") == 0 && i + 2 < p_texte.size() &&
      (p_texte[i + 2] == '\xBE' || p_texte[i + 2] == '\xBF'))
    return {p_texte[i + 2] == '\xBE' ? 0xFFFEu : 0xFFFFu, 3};
  return {};
}

int chiffreHexa(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The value of "_xHHHH" at p_texte[i], -1 when there is none there.
int debutForme(std::string_view p_texte, std::size_t i) {
  if (i + 5 >= p_texte.size() || p_texte[i] != '_' || p_texte[i + 1] != 'x') return -1;
  int v = 0;
  for (std::size_t k = i + 2; k < i + 6; ++k) {
    const int h = chiffreHexa(p_texte[k]);
    if (h < 0) return -1;
    v = v * 16 + h;
  }
  return v;
}

// The value of a whole "_xHHHH_" at p_texte[i], -1 when there is none there.
int forme(std::string_view p_texte, std::size_t i) {
  const int v = debutForme(p_texte, i);
  return v >= 0 && i + 6 < p_texte.size() && p_texte[i + 6] == '_' ? v : -1;
}

void ajouterForme(std::string& p_dest, char32_t p_valeur) {
  const char* hexa = "0123456789ABCDEF";
  p_dest += "_x";
  for (int decalage = 12; decalage >= 0; decalage -= 4) p_dest += hexa[(p_valeur >> decalage) & 0xF];
  p_dest += '_';
}

// The character in UTF-8 (a scalar value: no surrogate, not past U+10FFFF).
void ajouterCaractere(std::string& p_dest, char32_t c) {
  if (c < 0x80) {
    p_dest += static_cast<char>(c);
    return;
  }
  const int suite = c < 0x800 ? 1 : c < 0x10000 ? 2 : 3;  // continuation bytes
  p_dest += static_cast<char>(((0xFF00 >> (suite + 1)) & 0xFF) | (c >> (6 * suite)));
  for (int k = suite - 1; k >= 0; --k) p_dest += static_cast<char>(0x80 | ((c >> (6 * k)) & 0x3F));
}

bool hautSubstitut(int v) { return v >= 0xD800 && v <= 0xDBFF; }
bool basSubstitut(int v) { return v >= 0xDC00 && v <= 0xDFFF; }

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

bool doitEchapperXstring(std::string_view p_texte) {
  for (std::size_t i = 0; i < p_texte.size(); ++i)
    if (aEchapper(p_texte, i).octets != 0) return true;
  return false;
}

std::string echapperXstring(std::string_view p_texte) {
  std::string r;
  r.reserve(p_texte.size() + 8);
  for (std::size_t i = 0; i < p_texte.size();) {
    const t_aEchapper e = aEchapper(p_texte, i);
    if (e.octets != 0) {
      ajouterForme(r, e.valeur);
      i += e.octets;
      continue;
    }
    // Any "_xHHHH", not only one closed by "_": the next character may be
    // written as a form, whose "_" would close it.
    if (debutForme(p_texte, i) >= 0)
      ajouterForme(r, '_');
    else
      r += p_texte[i];
    ++i;
  }
  return r;
}

std::string desechapperXstring(std::string_view p_texte) {
  std::string r;
  r.reserve(p_texte.size());
  for (std::size_t i = 0; i < p_texte.size(); ++i) {
    const int v = forme(p_texte, i);
    if (v < 0) {
      r += p_texte[i];
      continue;
    }
    if (!hautSubstitut(v) && !basSubstitut(v)) {
      ajouterCaractere(r, static_cast<char32_t>(v));
      i += 6;
      continue;
    }
    // Writers of UTF-16 give a character past U+FFFF as its two halves.
    const int bas = hautSubstitut(v) ? forme(p_texte, i + 7) : -1;
    if (basSubstitut(bas)) {
      ajouterCaractere(r, static_cast<char32_t>(0x10000 + ((v - 0xD800) << 10) + (bas - 0xDC00)));
      i += 13;
      continue;
    }
    r += p_texte[i];
  }
  return r;
}
