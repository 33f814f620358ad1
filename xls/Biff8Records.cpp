/*
 * Builds pieces of BIFF8 byte streams. Record writes a type and length header and splits longer
 * data into CONTINUE records. Utf16 converts UTF-8 text to at most a given number of UTF-16 units.
 * The string writers prefix a length and a flag byte, then store each unit in one byte when all
 * units are below 0x100, or in two bytes otherwise.
 */
#include "xls/Biff8Records.h"

#include <algorithm>

#include "xls/ByteWriter.h"

namespace talvern::biff8 {

using namespace xlsbytes;

// The do-while writes one header even for empty data, which gives the zero-length records such as
// EOF. For example, 20000 bytes become records of 8224, 8224 and 3552 bytes, and the last two are
// typed 0x003C.
void Record(std::string& out, unsigned type, std::string_view data) {
  do {
    const std::size_t size = std::min(data.size(), kMaxRecordData);
    U16(out, type);
    U16(out, static_cast<unsigned>(size));
    out.append(data.substr(0, size));
    data.remove_prefix(size);
    type = kContinue;
  } while (!data.empty());
}

std::u16string Utf16(std::string_view utf8, std::size_t maxUnits) {
  std::u16string out;
  out.reserve(std::min(utf8.size(), maxUnits));
  std::size_t i = 0;
  while (i < utf8.size()) {
    const auto byte = static_cast<unsigned char>(utf8[i]);
    char32_t ch = 0xFFFD;
    std::size_t length = 1;
    if (byte < 0x80) {
      ch = byte;
    } else {
      // The lead byte gives the sequence length. Bytes 0x80–0xBF and 0xF8–0xFF give 0, so they
      // become U+FFFD and consume one byte.
      const std::size_t need = byte >= 0xF0 && byte < 0xF8 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 0;
      if (need > 0 && i + need <= utf8.size()) {
        // The mask keeps the lead byte's payload bits: 0x1F for 2 bytes, 0x0F for 3, and 0x07 for
        // 4.
        char32_t value = byte & (0x7F >> need);
        bool valid = true;
        for (std::size_t k = 1; k < need; ++k) {
          const auto next = static_cast<unsigned char>(utf8[i + k]);
          valid = valid && (next & 0xC0) == 0x80;
          value = value << 6 | (next & 0x3F);
        }
        // When this check fails, length stays 1, so only the lead byte is replaced and the
        // following bytes are examined again on their own.
        if (valid && value <= 0x10FFFF && !(value >= 0xD800 && value <= 0xDFFF)) {
          ch = value;
          length = need;
        }
      }
    }
    const std::size_t units = ch > 0xFFFF ? 2 : 1;
    // Stops before a character whose units would exceed maxUnits, so a surrogate pair is never
    // split. With maxUnits 1, a leading character above U+FFFF yields an empty string.
    if (out.size() + units > maxUnits) break;
    if (ch > 0xFFFF) {
      // Example: U+1F600 minus 0x10000 is 0xF600. Its high ten bits give 0xD800+0x3D = 0xD83D, and
      // its low ten bits give 0xDC00+0x200 = 0xDE00.
      out += static_cast<char16_t>(0xD800 + ((ch - 0x10000) >> 10));
      out += static_cast<char16_t>(0xDC00 + ((ch - 0x10000) & 0x3FF));
    } else {
      out += static_cast<char16_t>(ch);
    }
    i += length;
  }
  return out;
}

bool Compressible(std::u16string_view text) {
  return std::all_of(text.begin(), text.end(), [](char16_t c) { return c < 0x100; });
}

void AppendCharacters(std::string& out, std::u16string_view text, bool compressed) {
  for (const char16_t c : text) {
    if (compressed) {
      U8(out, c);
    } else {
      U16(out, c);
    }
  }
}

void AppendShortString(std::string& out, std::u16string_view text) {
  const bool compressed = Compressible(text);
  // The length is stored in one byte, so callers keep text at or below 255 units. Utf16 is called
  // with 255 for font names and 31 for sheet names.
  U8(out, static_cast<unsigned>(text.size()));
  U8(out, compressed ? 0 : 1);
  AppendCharacters(out, text, compressed);
}

void AppendString(std::string& out, std::u16string_view text) {
  const bool compressed = Compressible(text);
  U16(out, static_cast<unsigned>(text.size()));
  U8(out, compressed ? 0 : 1);
  AppendCharacters(out, text, compressed);
}

}  // namespace talvern::biff8
