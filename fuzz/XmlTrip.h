#pragma once
// The element trees of two XML documents compared, without recursion (a
// fuzzed document nests deep): names, attributes in order (the first's
// values as the second reads them back, when a writer changes them by a
// rule), child elements in order; and the text a writer wrote, as XML 1.0
// allows it.
#include "fuzz/Trip.h"
#include "platform/files/XmlText.h"

#include <pugixml.hpp>

#include <cstring>
#include <functional>
#include <string>
#include <string_view>

inline pugi::xml_node tripNextElement(pugi::xml_node n) {
  while (n && n.type() != pugi::node_element) n = n.next_sibling();
  return n;
}

// An XML text as XML 1.0 allows it, as a strict reader (xmllint) takes it:
// no control character it refuses, neither as it stands nor by a
// character reference, and, when the text is UTF-8 (`utf8`), valid UTF-8
// without U+FFFE and U+FFFF.
inline void tripXml10(std::string_view text, bool utf8) {
  const auto allowed = [](unsigned long c) {
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto o = static_cast<unsigned char>(text[i]);
    if (o < 0x20 && !allowed(o)) tripFail("the file: a control character 0x" + std::to_string(o) + " at byte " + std::to_string(i));
    if (text.compare(i, 2, "&#") != 0) continue;
    const bool hex = i + 2 < text.size() && text[i + 2] == 'x';
    const std::size_t start = i + (hex ? 3 : 2);
    std::size_t j = start;
    unsigned long c = 0;
    for (; j < text.size() && j < start + 8; ++j) {
      const char d = text[j];
      const int v = d >= '0' && d <= '9'        ? d - '0'
                    : hex && d >= 'a' && d <= 'f' ? d - 'a' + 10
                    : hex && d >= 'A' && d <= 'F' ? d - 'A' + 10
                                                  : -1;
      if (v < 0) break;
      c = c * (hex ? 16 : 10) + static_cast<unsigned long>(v);
    }
    if (j == start || j >= text.size() || text[j] != ';') continue;  // no reference
    if (!allowed(c)) tripFail("the file: a reference to the character " + std::to_string(c) + " at byte " + std::to_string(i));
  }
  if (utf8 && !estTexteXmlPermis(text)) tripFail("the file: text that is not valid UTF-8");
}

// An attribute value as the reader of the second trip reads it back.
using TripXmlValue = std::function<std::string(std::string_view)>;

inline void tripSameElements(pugi::xml_node a, pugi::xml_node b, const TripXmlValue& valueBack = {}) {
  const pugi::xml_node topA = a;
  long ordinal = 0;
  for (;;) {
    ++ordinal;
    const auto where = [&] { return "element " + std::to_string(ordinal); };
    if (std::strcmp(a.name(), b.name()) != 0) tripFail("the name of " + where());
    pugi::xml_attribute x = a.first_attribute();
    pugi::xml_attribute y = b.first_attribute();
    for (; x && y; x = x.next_attribute(), y = y.next_attribute()) {
      if (std::strcmp(x.name(), y.name()) != 0) tripFail("an attribute name of " + where());
      const std::string back = valueBack ? valueBack(x.value()) : std::string(x.value());
      if (back != y.value()) tripFail("the attribute " + std::string(x.name()) + " of " + where());
    }
    if (x || y) tripFail("the attribute count of " + where());
    const pugi::xml_node c = tripNextElement(a.first_child());
    const pugi::xml_node d = tripNextElement(b.first_child());
    if (!c != !d) tripFail("the children of " + where());
    if (c) {
      a = c;
      b = d;
      continue;
    }
    // Up to the next sibling of the nearest element that has one.
    for (;;) {
      if (a == topA) return;
      const pugi::xml_node s = tripNextElement(a.next_sibling());
      const pugi::xml_node t = tripNextElement(b.next_sibling());
      if (!s != !t) tripFail("the siblings of " + where());
      if (s) {
        a = s;
        b = t;
        break;
      }
      a = a.parent();
      b = b.parent();
    }
  }
}
