// Helpers shared by the BIFF8 writer and the drawing writer: records with their header,
// split into CONTINUE records where the data is longer than a record holds, and the
// Unicode strings of the format.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace talvern::biff8 {

/// Most data bytes one record holds.
inline constexpr std::size_t kMaxRecordData = 8224;
inline constexpr unsigned kContinue = 0x003C;

/// Appends one record; data longer than a record holds goes on in CONTINUE records.
void Record(std::string& out, unsigned type, std::string_view data);

/// UTF-8 text as UTF-16 code units, at most maxUnits of them (cut between characters);
/// malformed bytes become U+FFFD.
std::u16string Utf16(std::string_view utf8, std::size_t maxUnits);

/// True when every unit fits in one byte (the compressed form of the format).
bool Compressible(std::u16string_view text);

/// The characters of a string in the form flags chose: one byte or two bytes each.
void AppendCharacters(std::string& out, std::u16string_view text, bool compressed);

/// A string with a 1-byte length (ShortXLUnicodeString) or a 2-byte length (XLUnicodeString).
void AppendShortString(std::string& out, std::u16string_view text);
void AppendString(std::string& out, std::u16string_view text);

}  // namespace talvern::biff8
