#pragma once
// The element trees of two XML documents compared, without recursion (a
// fuzzed document nests deep): names, attributes in order, child elements
// in order.
#include "fuzz/Trip.h"

#include <pugixml.hpp>

#include <cstring>
#include <string>

inline pugi::xml_node tripNextElement(pugi::xml_node n) {
  while (n && n.type() != pugi::node_element) n = n.next_sibling();
  return n;
}

inline void tripSameElements(pugi::xml_node a, pugi::xml_node b) {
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
      if (std::strcmp(x.value(), y.value()) != 0) tripFail("the attribute " + std::string(x.name()) + " of " + where());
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
