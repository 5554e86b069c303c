#pragma once
// The text of an XML document as XML 1.0 allows it, for every XML file we
// write. One rule: a control character XML 1.0 has no place for (below
// U+0020 but tab, line feed and carriage return) is left out, and a byte
// that is not part of valid UTF-8, like U+FFFE and U+FFFF, becomes U+FFFD.
// Escaped as "&#1;" or written as it stands, other readers (xmllint) refuse
// the whole file. A name or a value written so reads back as
// texteXmlPermis gives it; our readers still take the files written before,
// with their "&#1;" and stray bytes, as they read them then.

#include <pugixml.hpp>

#include <string>
#include <string_view>

// The document saved in UTF-8 with pugixml's p_indent and p_format, under
// the rule above.
std::string texteXml(const pugi::xml_document& p_doc, const char* p_indent, unsigned p_format);

// UTF-8 with each byte that is not part of valid UTF-8, and each U+FFFE and
// U+FFFF, replaced by U+FFFD.
std::string utf8Valide(std::string_view p_octets);

// The text under the rule above: the refused control characters left out,
// then utf8Valide. A name or a value of an XML file we write reads back so.
std::string texteXmlPermis(std::string_view p_texte);
// Whether the text is already as texteXmlPermis leaves it.
bool estTexteXmlPermis(std::string_view p_texte);
