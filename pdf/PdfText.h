// PDF syntax for strings and names: literal strings, the kerned text array, names.
//
// Contract: the Append functions append to the caller's string; the Write functions write
// at a cursor into room the caller reserved (LiteralStringBytes, KernedTextBytes) and
// return the end of what they wrote. Text is Windows-1252 bytes (the euro sign is the
// byte 0x80) and is written byte for byte, escaped only where PDF syntax needs it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace talvern {

/// Appends "(" + text + ")": a backslash before "(", ")" and "\", control bytes (below 32
/// and 127) as three-digit octal escapes so that line ends survive reading.
void AppendLiteralString(std::string& out, std::string_view text);

/// Most bytes a literal string of a text of textBytes bytes takes (every byte escaped).
constexpr std::size_t LiteralStringBytes(std::size_t textBytes) { return 4 * textBytes + 2; }

/// Writes the literal string of AppendLiteralString.
char* WriteLiteralString(char* at, std::string_view text);

/// Appends "/" + name, writing bytes outside the regular printable characters as "#xx".
void AppendName(std::string& out, std::string_view name);

/// Kerning amounts between Windows-1252 code pairs, in 1/1000 em (negative: closer).
class KerningTable {
 public:
  /// Records the amount for a pair (the last amount for a pair wins).
  void Set(std::uint8_t first, std::uint8_t second, int amount);
  /// The amount for a pair, 0 when none.
  int Get(std::uint8_t first, std::uint8_t second) const {
    return amounts_.empty() ? 0 : amounts_[first * 256 + second];
  }
  /// True when no pair has a non-zero amount.
  bool Empty() const { return pairs_ == 0; }

 private:
  std::vector<std::int16_t> amounts_;
  int pairs_ = 0;
};

/// Most bytes the TJ array of a text of textBytes bytes takes (every byte an octal escape
/// followed by the widest adjustment, ") -32768 (").
constexpr std::size_t KernedTextBytes(std::size_t textBytes) { return 16 * textBytes + 8; }

/// Writes the text as a " TJ" array: the text is cut between every kerned pair and the
/// pieces are separated by the adjustment in 1/1000 em, which TJ subtracts from the
/// advance ("[(A) 80 (V)] TJ" for a pair kerned by -80).
char* WriteKernedText(char* at, std::string_view text, const KerningTable& kerning);

}  // namespace talvern
