// Conversion between the reports' single-byte code page, Windows-1252, and UTF-8. Text
// stays in Windows-1252 inside the suite; it is converted only where a library or a file
// format needs Unicode. The conversions never fail: what cannot be represented becomes "?".
#pragma once

#include <string>
#include <string_view>

namespace talvern {

/// The Unicode character of a Windows-1252 byte; the five undefined bytes (0x81, 0x8D,
/// 0x8F, 0x90, 0x9D) give the C1 control of the same value, as Windows converts them.
char32_t Win1252ToUnicode(unsigned char byte);
/// The Windows-1252 byte of a Unicode character, or "?" when the code page lacks it.
char UnicodeToWin1252(char32_t ch);
/// Windows-1252 text as UTF-8.
std::string Win1252ToUtf8(std::string_view text);
/// UTF-8 text as Windows-1252; each malformed sequence or unmappable character gives "?".
std::string Utf8ToWin1252(std::string_view text);
/// Windows-1252 text in upper case, letters with accents included ("é" gives "É", "ÿ"
/// gives "Ÿ"); "ß" and the signs stay as they are.
std::string UpperCase1252(std::string_view text);

}  // namespace talvern
