/*
 * Maps Windows-1252 bytes to Unicode through one 32-entry table for 0x80..0x9F, with every other
 * byte standing for the code point of the same value, and builds the UTF-8 conversions and the
 * upper-casing on that mapping. Decoding never stops on bad input: each rejected byte becomes one
 * '?'.
 */
#include "common/values/Win1252.h"

namespace talvern {

namespace {

// 0x80..0x9F are where Windows-1252 differs from ISO 8859-1.
constexpr char32_t kHighRange[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98-9F
};

void AppendUtf8(std::string& out, char32_t ch) {
  if (ch < 0x80) {
    out += static_cast<char>(ch);
  } else if (ch < 0x800) {
    out += static_cast<char>(0xC0 | (ch >> 6));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  } else {
    // Every character of the code page lies in the Basic Multilingual Plane.
    out += static_cast<char>(0xE0 | (ch >> 12));
    out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  }
}

// Decodes one UTF-8 sequence at `at`, advancing past it; a malformed sequence (bad lead
// byte, missing continuation, overlong form, surrogate, beyond U+10FFFF) advances by one
// byte and yields an invalid code.
constexpr char32_t kInvalid = 0xFFFFFFFF;
// Precondition: at < text.size(), which the loop of Utf8ToWin1252 keeps; it also stops the size
// subtraction below from wrapping. Example: C3 A9 gives length 2 and ch 0x03, then (0x03 << 6) |
// 0x29 = 0xE9, which is at least the minimum 0x80, so U+00E9 is returned with at moved by two.
char32_t DecodeUtf8(std::string_view text, std::size_t& at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  int length = 0;
  char32_t ch = 0;
  char32_t minimum = 0;
  if (lead < 0x80) {
    ++at;
    return lead;
  } else if ((lead & 0xE0) == 0xC0) {
    length = 2, ch = lead & 0x1F, minimum = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, ch = lead & 0x0F, minimum = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, ch = lead & 0x07, minimum = 0x10000;
  } else {
    ++at;
    return kInvalid;
  }
  // A truncated sequence moves on by one byte only: E2 82 at the end gives one invalid code here,
  // then 0x82 fails every lead test above, so the pair becomes two '?'.
  if (text.size() - at < static_cast<std::size_t>(length)) {
    ++at;
    return kInvalid;
  }
  for (int i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(text[at + i]);
    if ((next & 0xC0) != 0x80) {
      ++at;
      return kInvalid;
    }
    ch = (ch << 6) | (next & 0x3F);
  }
  // Overlong forms are caught by the minimum: C0 80 decodes to 0, which is below 0x80.
  if (ch < minimum || ch > 0x10FFFF || (ch >= 0xD800 && ch <= 0xDFFF)) {
    ++at;
    return kInvalid;
  }
  at += length;
  return ch;
}

}  // namespace

char32_t Win1252ToUnicode(unsigned char byte) {
  return byte >= 0x80 && byte <= 0x9F ? kHighRange[byte - 0x80] : byte;
}

char UnicodeToWin1252(char32_t ch) {
  // Bytes 0xA0..0xFF stand for themselves. For 0x80..0x9F the table is searched, so the five C1
  // controls it holds map back, while U+0080 and any character found nowhere give '?'.
  if (ch < 0x80 || (ch >= 0xA0 && ch <= 0xFF)) return static_cast<char>(ch);
  for (int i = 0; i < 32; ++i) {
    if (kHighRange[i] == ch) return static_cast<char>(0x80 + i);
  }
  return '?';
}

std::string Win1252ToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) AppendUtf8(out, Win1252ToUnicode(static_cast<unsigned char>(c)));
  return out;
}

std::string Utf8ToWin1252(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const char32_t ch = DecodeUtf8(text, at);
    out += ch == kInvalid ? '?' : UnicodeToWin1252(ch);
  }
  return out;
}

std::string UpperCase1252(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) {
    const auto b = static_cast<unsigned char>(c);
    // 0xE0..0xFE, less 0xF7, lie 0x20 above their capitals (0xE9 gives 0xC9); 0xDF is below the
    // range and is left as it is.
    if ((b >= 'a' && b <= 'z') || (b >= 0xE0 && b <= 0xFE && b != 0xF7)) {
      c = static_cast<char>(b - 0x20);
    } else if (b == 0x9A || b == 0x9C || b == 0x9E) {  // š œ ž
      c = static_cast<char>(b - 0x10);
    } else if (b == 0xFF) {  // ÿ
      c = static_cast<char>(0x9F);
    }
  }
  return upper;
}

}  // namespace talvern
