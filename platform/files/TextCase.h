#pragma once
// Names compared without regard to case (keys, file names, parameter and
// sheet names), as the files written on Windows machines expect. Text is
// UTF-8; the letters folded are those of the western code page (ASCII,
// Latin-1, OE, S and Z caron, Y diaeresis), the letters those files hold.

#include <string>
#include <string_view>

// The next character of s at i (advancing i), folded to lower case; a byte
// that starts no valid character stands for itself.
char32_t nextFoldedCharacter(std::string_view s, std::size_t& i);

// Case-insensitive order over those letters: <0, 0, >0.
int CompareTextNoCase(std::string_view a, std::string_view b);
bool SameTextNoCase(std::string_view a, std::string_view b);

// The text with ASCII and Latin-1 letters upper-cased, byte for byte the same
// length: a key under which names that differ only in case meet.
std::string caseFoldedKey(std::string_view utf8);
