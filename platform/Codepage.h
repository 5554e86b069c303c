#pragma once
// Text in memory is UTF-8; the original wrote its text files in the Windows
// ANSI code page (Windows-1252). These convert at the file boundary.

#include <string>
#include <string_view>

// UTF-8 to Windows-1252. A character the code page lacks, or a byte that is
// not valid UTF-8, becomes "?", as the original's conversion did.
std::string utf8ToWindows1252(std::string_view utf8);

// Windows-1252 to UTF-8. The five bytes the code page leaves undefined
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the control characters of the same
// number, as Windows does, so no byte is ever lost.
std::string windows1252ToUtf8(std::string_view ansi);
