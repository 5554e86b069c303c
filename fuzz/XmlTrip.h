#pragma once
// The element trees of two XML documents compared, without recursion (a
// fuzzed document nests deep): names, attributes in order, child elements
// in order.
#include "fuzz/Trip.h"

#include <pugixml.hpp>

#include <string>

inline pugi::xml_node tripNextElement(pugi::xml_node n) {
  while (n && n.type() != pugi::node_element) n = n.next_sibling();
  return n;
}

inline void tripSameElements(pugi::xml_node a, pugi::xml_node b) {
  const pugi::xml_node topA = a;
  long ordinal = 0;
  for (;;) {
    const std::string where = "element " + std::to_string(++ordinal);
    tripSame(std::string(a.name()) == b.name(), "the name of " + where);
    pugi::xml_attribute x = a.first_attribute();
    pugi::xml_attribute y = b.first_attribute();
    for (; x && y; x = x.next_attribute(), y = y.next_attribute()) {
      tripSame(std::string(x.name()) == y.name(), "an attribute name of " + where);
      tripSame(std::string(x.value()) == y.value(), "the attribute " + std::string(x.name()) + " of " + where);
    }
    tripSame(!x && !y, "the attribute count of " + where);
    const pugi::xml_node c = tripNextElement(a.first_child());
    const pugi::xml_node d = tripNextElement(b.first_child());
    tripSame(!c == !d, "the children of " + where);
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
      tripSame(!s == !t, "the siblings of " + where);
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
