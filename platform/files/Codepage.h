#pragma once
// Text in memory is UTF-8; the original wrote its text files in the Windows
// ANSI code page (Windows-1252). These convert at the file boundary.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

// UTF-8 to Windows-1252. A character the code page lacks, or a byte that is
// not valid UTF-8, becomes "?", as the original's conversion did.
std::string utf8ToWindows1252(std::string_view utf8);

// Windows-1252 to UTF-8. The five bytes the code page leaves undefined
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the control characters of the same
// number, as Windows does, so no byte is ever lost.
std::string windows1252ToUtf8(std::string_view ansi);

// ---- Other code pages, named as iconv knows them ("CP1253", "GBK", "UTF-8")

// The bytes in that code page as UTF-8; a sequence the code page does not
// define becomes U+FFFD. nullopt when iconv does not know the code page.
std::optional<std::string> codepageToUtf8(std::string_view bytes, const std::string& codepage);

// UTF-8 in that code page. Each character the code page lacks goes through
// `lacking`, whose text (in the code page already) is written instead; a
// byte that is not valid UTF-8 becomes "?". Throws std::invalid_argument
// when iconv does not know the code page.
std::string utf8ToCodepage(std::string_view utf8, const std::string& codepage,
                           const std::function<std::string(char32_t)>& lacking);

// ---- UTF-16LE code units (no byte-order mark, no terminator), as binary
// records keep counted names

// UTF-8 as UTF-16LE units; a byte that is not valid UTF-8 becomes U+FFFD.
std::string utf8ToUtf16LE(std::string_view utf8);
// UTF-16LE units as UTF-8; each byte of a lone surrogate, and an odd last
// byte, becomes U+FFFD.
std::string utf16LEToUtf8(std::string_view units);
