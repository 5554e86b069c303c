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

// ---- The "_xHHHH_" form (Office Open XML's), for a text that must keep a
// character XML 1.0 has no place for through a file strict readers take: a
// control character the rule above leaves out, U+FFFE or U+FFFF, written as
// "_x", four hexadecimal digits and "_". The file says where its texts are
// so written; a text is read back with desechapperXstring only there.

// Whether the text holds a character that must be written so.
bool doitEchapperXstring(std::string_view p_texte);
// Each such character in its form, and each "_" that starts "_xHHHH"
// (closed by "_" or not) as "_x005F_": neither a form the text holds nor
// one written just after it reads as a character, and the text reads back
// as it was. The rest as it stands.
std::string echapperXstring(std::string_view p_texte);
// Every "_xHHHH_" (digits in either case) as its character; a high and a
// low surrogate's forms one after the other as the one character they
// make; the form of a lone surrogate, which is no character, as it stands.
std::string desechapperXstring(std::string_view p_texte);
