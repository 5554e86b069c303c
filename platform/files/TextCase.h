#pragma once
// Names that the original compared without regard to case (keys, file
// names, parameter and sheet names). Text is UTF-8; the letters folded are
// those of the western code page (ASCII, Latin-1, OE, S and Z caron, Y
// diaeresis), as the original's string lists did.

#include <string>
#include <string_view>

// The next character of s at i (advancing i), folded to lower case; a byte
// that starts no valid character stands for itself.
char32_t nextFoldedCharacter(std::string_view s, std::size_t& i);

// Orders like the original's case-insensitive compare: <0, 0, >0.
int CompareTextNoCase(std::string_view a, std::string_view b);
bool SameTextNoCase(std::string_view a, std::string_view b);

// The text with ASCII and Latin-1 letters upper-cased, byte for byte the same
// length: a key under which names that differ only in case meet.
std::string caseFoldedKey(std::string_view utf8);
