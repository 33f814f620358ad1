#include "common/values/NumberFormat.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string_view>
#include <vector>

namespace talvern {

namespace {

constexpr int kSignificantDigits = 15;

// A magnitude as decimal digits: value = 0.d1d2d3... x 10^exponent. No leading or trailing
// zero digits; no digits stand for zero. The digits live in the value itself, so that
// decomposing and rounding never allocate.
struct Decimal {
  std::array<char, kSignificantDigits + 1> buffer{};
  int count = 0;
  int exponent = 0;
  bool negative = false;

  std::string_view digits() const { return {buffer.data(), static_cast<std::size_t>(count)}; }
  bool empty() const { return count == 0; }
};

void StripTrailingZeros(Decimal& d) {
  while (d.count > 0 && d.buffer[d.count - 1] == '0') --d.count;
  if (d.count == 0) d.exponent = 0;
}

__extension__ typedef unsigned __int128 Wide;

constexpr std::array<Wide, 23> MakeWidePowersOfTen() {
  std::array<Wide, 23> powers{};
  powers[0] = 1;
  for (std::size_t i = 1; i < powers.size(); ++i) powers[i] = powers[i - 1] * 10;
  return powers;
}

constexpr std::array<Wide, 23> kWidePowersOfTen = MakeWidePowersOfTen();
constexpr std::uint64_t kSmallestFull = 100'000'000'000'000;  // 10^14: 15 digits

// The 15 significant digits of a positive magnitude, rounded half to even on its exact
// binary value (as std::to_chars rounds), by whole-number arithmetic: the magnitude is
// mantissa / 2^shift, and mantissa x 10^p stays within 128 bits for p up to 22. Gives
// magnitude ~ whole x 10^(exponent - 15) with 10^14 <= whole < 10^15. Covers 1E-8 .. 1E15
// roughly; false outside, where to_chars takes over.
bool ExactSignificand(double magnitude, std::uint64_t& significand, int& exponent) {
  const auto bits = std::bit_cast<std::uint64_t>(magnitude);
  const int biasedExponent = static_cast<int>(bits >> 52);
  if (biasedExponent == 0) return false;  // zero or subnormal: far below the range
  const std::uint64_t mantissa = (bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);
  const int shift = 1075 - biasedExponent;  // magnitude = mantissa / 2^shift
  if (shift <= 0 || shift >= 127) return false;
  // floor(log10(2) x binary exponent), 78913 / 2^18 being log10(2): at most one below the
  // decimal exponent, which the digit count below corrects.
  int power = ((52 - shift) * 78913) >> 18;
  for (int attempt = 0; attempt < 3; ++attempt) {
    const int p = kSignificantDigits - 1 - power;
    if (p < 0 || p >= static_cast<int>(kWidePowersOfTen.size())) return false;
    const Wide scaled = static_cast<Wide>(mantissa) * kWidePowersOfTen[static_cast<std::size_t>(p)];
    Wide whole = scaled >> shift;
    const Wide rest = scaled - (whole << shift);
    const Wide half = static_cast<Wide>(1) << (shift - 1);
    if (whole >= kSmallestFull * 10) {
      ++power;
      continue;
    }
    if (whole < kSmallestFull) {
      --power;
      continue;
    }
    if (rest > half || (rest == half && (whole & 1) != 0)) ++whole;
    if (whole == kSmallestFull * 10) {  // rounded up into one more digit
      whole = kSmallestFull;
      ++power;
    }
    significand = static_cast<std::uint64_t>(whole);
    exponent = power + 1;
    return true;
  }
  return false;
}

bool ExactDigits(double magnitude, Decimal& d) {
  std::uint64_t digits = 0;
  if (!ExactSignificand(magnitude, digits, d.exponent)) return false;
  for (int i = kSignificantDigits - 1; i >= 0; --i) {
    d.buffer[static_cast<std::size_t>(i)] = static_cast<char>('0' + digits % 10);
    digits /= 10;
  }
  d.count = kSignificantDigits;
  return true;
}

Decimal Decompose(double value) {
  Decimal d;
  d.negative = value < 0;
  if (value == 0) return d;
  if (!ExactDigits(std::fabs(value), d)) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value),
                                      std::chars_format::scientific, kSignificantDigits - 1);
    const std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));
    const std::size_t e = text.find('e');
    for (char c : text.substr(0, e)) {
      if (c != '.') d.buffer[static_cast<std::size_t>(d.count++)] = c;
    }
    std::string_view power = text.substr(e + 1);
    if (!power.empty() && power.front() == '+') power.remove_prefix(1);
    int exponent = 0;
    std::from_chars(power.data(), power.data() + power.size(), exponent);
    d.exponent = exponent + 1;
  }
  StripTrailingZeros(d);
  return d;
}

// Keeps the first `keep` digits, rounding half away from zero.
void RoundTo(Decimal& d, int keep) {
  if (keep >= d.count) return;
  if (keep < 0) {
    d.count = 0;
    d.exponent = 0;
    return;
  }
  const bool up = d.buffer[static_cast<std::size_t>(keep)] >= '5';
  d.count = keep;
  if (up) {
    int i = keep - 1;
    while (i >= 0 && d.buffer[static_cast<std::size_t>(i)] == '9') d.buffer[static_cast<std::size_t>(i--)] = '0';
    if (i < 0) {
      // Every kept digit was a 9: the digits become "1" and zeros, which are stripped.
      d.buffer[0] = '1';
      d.count = 1;
      ++d.exponent;
    } else {
      ++d.buffer[static_cast<std::size_t>(i)];
    }
  }
  StripTrailingZeros(d);
}

// Appends the digits before the decimal point (none for values below 1).
void AppendIntegerDigits(std::string& out, const Decimal& d) {
  if (d.exponent <= 0) return;
  const std::string_view digits = d.digits().substr(0, static_cast<std::size_t>(d.exponent));
  out.append(digits);
  out.append(static_cast<std::size_t>(d.exponent) - digits.size(), '0');
}

// Appends the digits after the decimal point; returns how many.
std::size_t AppendFractionDigits(std::string& out, const Decimal& d) {
  const std::size_t before = out.size();
  if (d.exponent >= 0) {
    out.append(d.digits().substr(std::min<std::size_t>(static_cast<std::size_t>(d.exponent), d.digits().size())));
  } else {
    out.append(static_cast<std::size_t>(-d.exponent), '0');
    out.append(d.digits());
  }
  return out.size() - before;
}

std::string IntegerDigits(const Decimal& d) {
  std::string result;
  AppendIntegerDigits(result, d);
  return result;
}
std::string FractionDigits(const Decimal& d) {
  std::string result;
  AppendFractionDigits(result, d);
  return result;
}

std::string NonFinite(double value) {
  if (std::isnan(value)) return "NAN";
  return value > 0 ? "INF" : "-INF";
}

// One ";" section of a picture, broken into what it writes.
struct Item {
  enum Kind { Literal, IntDigit, Point, FracDigit, Exponent } kind;
  std::string text;   // Literal: the text; Exponent: the "E" as written
  char sign = '+';    // Exponent: "+" always writes a sign, "-" only for negatives
  int minDigits = 0;  // Exponent: zeros after the sign
};

struct Section {
  std::vector<Item> items;
  int intPlaces = 0;
  int minInt = 0;  // placeholders from the first integer "0" on
  int fracPlaces = 0;
  int minFrac = 0;  // placeholders up to the last fraction "0"
  bool thousands = false;
  bool scientific = false;
};

Section ParseSection(std::string_view s) {
  Section section;
  bool afterPoint = false;
  int firstZero = -1;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (c == '"' || c == '\'') {
      const std::size_t close = s.find(c, i + 1);
      const std::size_t end = close == std::string_view::npos ? s.size() : close;
      section.items.push_back({Item::Literal, std::string(s.substr(i + 1, end - i - 1))});
      i = end;
    } else if ((c == '0' || c == '#') && !section.scientific) {
      if (afterPoint) {
        ++section.fracPlaces;
        if (c == '0') section.minFrac = section.fracPlaces;
        section.items.push_back({Item::FracDigit, {}});
      } else {
        if (c == '0' && firstZero < 0) firstZero = section.intPlaces;
        ++section.intPlaces;
        section.items.push_back({Item::IntDigit, {}});
      }
    } else if (c == '0' || c == '#') {
      // Placeholders after the exponent's own digits write nothing.
    } else if (c == '.') {
      if (!afterPoint && !section.scientific) section.items.push_back({Item::Point, {}});
      afterPoint = true;
    } else if (c == ',') {
      section.thousands = true;
    } else if ((c == 'E' || c == 'e') && !section.scientific && i + 1 < s.size() &&
               (s[i + 1] == '+' || s[i + 1] == '-')) {
      Item exponent{Item::Exponent, std::string(1, c), s[i + 1]};
      i += 2;
      while (i < s.size() && s[i] == '0' && exponent.minDigits < 4) ++exponent.minDigits, ++i;
      --i;
      section.items.push_back(exponent);
      section.scientific = true;
    } else {
      section.items.push_back({Item::Literal, std::string(1, c)});
    }
  }
  section.minInt = firstZero < 0 ? 0 : section.intPlaces - firstZero;
  return section;
}

// Sections split at ";" outside quotes; at most three count.
std::vector<std::string_view> SplitSections(std::string_view picture) {
  std::vector<std::string_view> sections;
  std::size_t start = 0;
  char quote = 0;
  for (std::size_t i = 0; i < picture.size() && sections.size() < 3; ++i) {
    const char c = picture[i];
    if (quote != 0) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == ';') {
      sections.push_back(picture.substr(start, i - start));
      start = i + 1;
    }
  }
  if (sections.size() < 3) sections.push_back(picture.substr(start));
  return sections;
}

void RoundForSection(const Section& section, Decimal& d) {
  if (section.scientific) {
    RoundTo(d, std::max(1, section.intPlaces + section.fracPlaces));
  } else {
    RoundTo(d, d.exponent + section.fracPlaces);
  }
}

class SectionWriter {
 public:
  SectionWriter(const Section& section, const Decimal& d, const NumberSeparators& seps)
      : section_(section), seps_(seps) {
    if (section.scientific) {
      const auto intPlaces = static_cast<std::size_t>(section.intPlaces);
      if (!d.empty()) {
        const std::string_view digits = d.digits();
        intDigits_ = digits.substr(0, std::min(intPlaces, digits.size()));
        intDigits_.append(intPlaces - intDigits_.size(), '0');
        fracDigits_ = digits.size() > intPlaces ? digits.substr(intPlaces) : std::string_view();
        exponent_ = d.exponent - section.intPlaces;
      }
    } else {
      intDigits_ = IntegerDigits(d);
      fracDigits_ = FractionDigits(d);
    }
    if (static_cast<int>(intDigits_.size()) < section.minInt)
      intDigits_.insert(0, section.minInt - intDigits_.size(), '0');
    fracShown_ = std::max<int>(section.minFrac, static_cast<int>(fracDigits_.size()));
  }

  std::string Write(bool minus) {
    std::string out = minus ? "-" : "";
    int intIndex = 0;
    int fracIndex = 0;
    for (const Item& item : section_.items) {
      switch (item.kind) {
        case Item::Literal:
          out += item.text;
          break;
        case Item::IntDigit:
          WriteIntPlace(out, intIndex++);
          break;
        case Item::Point:
          if (section_.intPlaces == 0) WriteIntDigits(out, 0, intDigits_.size());
          if (fracShown_ > 0) out += seps_.decimal;
          break;
        case Item::FracDigit:
          if (fracIndex < fracShown_) {
            out += fracIndex < static_cast<int>(fracDigits_.size()) ? fracDigits_[fracIndex] : '0';
          }
          ++fracIndex;
          break;
        case Item::Exponent: {
          out += item.text;
          if (exponent_ < 0) out += '-';
          else if (item.sign == '+') out += '+';
          const std::string digits = std::to_string(exponent_ < 0 ? -exponent_ : exponent_);
          if (static_cast<int>(digits.size()) < item.minDigits)
            out.append(item.minDigits - digits.size(), '0');
          out += digits;
          break;
        }
      }
    }
    return out;
  }

 private:
  // The k-th integer placeholder writes the digit aligned with it; the first one also
  // writes every digit that has no placeholder of its own.
  void WriteIntPlace(std::string& out, int k) {
    const int aligned = static_cast<int>(intDigits_.size()) - section_.intPlaces + k;
    if (aligned < 0) return;
    WriteIntDigits(out, k == 0 ? 0 : aligned, aligned + 1);
  }

  void WriteIntDigits(std::string& out, std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i) {
      out += intDigits_[i];
      const std::size_t remaining = intDigits_.size() - 1 - i;
      if (section_.thousands && !section_.scientific && remaining > 0 && remaining % 3 == 0)
        out += seps_.thousand;
    }
  }

  const Section& section_;
  const NumberSeparators& seps_;
  std::string intDigits_;
  std::string fracDigits_;
  int fracShown_ = 0;
  int exponent_ = 0;
};

constexpr double kExactPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                        1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

std::uint64_t PowerOfTen(int n) {
  return static_cast<std::uint64_t>(kWidePowersOfTen[static_cast<std::size_t>(n)]);
}

// A magnitude as the fixed format writes it in the common case: rounded to `precision`
// significant digits, half away from zero, it is figures x 10^(exponent - precision) with
// exactly `precision` figures, and every figure lands within the integer part and the
// decimals asked for (so no second rounding to the decimals happens).
struct FixedDigits {
  std::uint64_t figures = 0;
  int exponent = 0;
};

// False where the exact digits are not at hand (zero, far magnitudes), where the value
// needs the general format, or where the decimals cut into the significant digits.
bool RoundFixed(double value, int precision, int digits, FixedDigits& f) {
  std::uint64_t whole = 0;
  if (!ExactSignificand(std::fabs(value), whole, f.exponent)) return false;
  // RoundTo's rule on the 15 digits: up when the first dropped digit is 5 or more.
  const std::uint64_t dropped = PowerOfTen(kSignificantDigits - precision);
  f.figures = whole / dropped;
  if (dropped > 1 && whole % dropped >= dropped / 2) ++f.figures;
  if (f.figures == PowerOfTen(precision)) {  // 9...9 rounded up into one more digit
    f.figures /= 10;
    ++f.exponent;
  }
  return f.exponent <= precision && f.exponent + digits >= precision;
}

// "00" to "99": figures are written two at a time.
constexpr std::array<char, 200> MakeFigurePairs() {
  std::array<char, 200> pairs{};
  for (std::size_t i = 0; i < 100; ++i) {
    pairs[2 * i] = static_cast<char>('0' + i / 10);
    pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
  }
  return pairs;
}
constexpr std::array<char, 200> kFigurePairs = MakeFigurePairs();

// The last `count` decimal figures of value, leading zeros included, at out.
void WriteFigures(std::uint64_t value, int count, char* out) {
  char* at = out + count;
  for (; count >= 2; count -= 2) {
    at -= 2;
    std::copy_n(kFigurePairs.data() + 2 * (value % 100), 2, at);
    value /= 100;
  }
  if (count == 1) *--at = static_cast<char>('0' + value % 10);
}

// The fixed format from FixedDigits, built in one buffer of zeros: the same text as from
// the decimal digits, whose trailing zeros the padding to `digits` decimals puts back.
void AppendFixedDigits(std::string& out, bool negative, const FixedDigits& f, int precision,
                       int digits, const NumberSeparators& seps) {
  // Sign, up to 15 integer figures, the separator, up to 18 decimals.
  std::array<char, 40> text;
  text.fill('0');
  char* at = text.data();
  if (negative) *at++ = '-';
  // The figures before the point, or the one "0" of a value below 1.
  const int integerFigures = std::max(f.exponent, 0);
  const int fractionFigures = precision - integerFigures;
  const std::uint64_t scale = PowerOfTen(fractionFigures);
  WriteFigures(f.figures / scale, integerFigures, at);
  at += std::max(integerFigures, 1);
  if (digits > 0) {
    *at++ = seps.decimal;
    // Zeros between the point and the first figure of a value below 0.1 are in place.
    WriteFigures(f.figures % scale, fractionFigures, at + std::max(-f.exponent, 0));
    at += digits;
  }
  out.append(text.data(), static_cast<std::size_t>(at - text.data()));
}

// The fixed format through the decimal digits, for what FixedDigits does not cover.
void AppendFixedDecimal(std::string& out, double value, int precision, int digits,
                        const NumberSeparators& seps) {
  Decimal d = Decompose(value);
  RoundTo(d, precision);
  if (d.exponent > precision) {
    out += FormatGeneral(value, precision, seps);
    return;
  }
  RoundTo(d, d.exponent + digits);
  if (d.negative && !d.empty()) out += '-';
  if (d.exponent > 0) {
    AppendIntegerDigits(out, d);
  } else {
    out += '0';
  }
  if (digits > 0) {
    out += seps.decimal;
    const std::size_t written = AppendFractionDigits(out, d);
    out.append(static_cast<std::size_t>(digits) - written, '0');
  }
}

// Writes the fixed format; true when it came from f, which then holds the digits.
bool WriteFixed(std::string& out, double value, int precision, int digits,
                const NumberSeparators& seps, FixedDigits& f) {
  if (!std::isfinite(value)) {
    out += NonFinite(value);
    return false;
  }
  if (RoundFixed(value, precision, digits, f)) {
    AppendFixedDigits(out, value < 0, f, precision, digits, seps);
    return true;
  }
  AppendFixedDecimal(out, value, precision, digits, seps);
  return false;
}

// The value of figures x 10^(exponent - precision), rounded to the nearest double as a
// correct decimal reader rounds it; false when that takes more than one operation.
bool ValueOfFixedDigits(const FixedDigits& f, int precision, double& magnitude) {
  const int scale = f.exponent - precision;
  if (scale >= 0) {
    // Below 10^precision: a whole number every double holds exactly.
    magnitude = static_cast<double>(f.figures) * kExactPowersOfTen[scale];
    return true;
  }
  if (-scale >= static_cast<int>(std::size(kExactPowersOfTen))) return false;
  // Two exact operands: the division rounds once, to the nearest double.
  magnitude = static_cast<double>(f.figures) / kExactPowersOfTen[-scale];
  return true;
}

}  // namespace

std::string FormatGeneral(double value, int precision, const NumberSeparators& seps) {
  if (!std::isfinite(value)) return NonFinite(value);
  precision = std::clamp(precision, 1, kSignificantDigits);
  Decimal d = Decompose(value);
  RoundTo(d, precision);
  if (d.empty()) return "0";
  std::string out = d.negative ? "-" : "";
  if (d.exponent > precision || d.exponent < -4) {
    out += d.buffer[0];
    if (d.count > 1) {
      out += seps.decimal;
      out += d.digits().substr(1);
    }
    out += 'E' + std::to_string(d.exponent - 1);
    return out;
  }
  const std::string integer = IntegerDigits(d);
  const std::string fraction = FractionDigits(d);
  out += integer.empty() ? "0" : integer;
  if (!fraction.empty()) out += seps.decimal + fraction;
  return out;
}

std::string FormatFixed(double value, int precision, int digits, const NumberSeparators& seps) {
  precision = std::clamp(precision, 1, kSignificantDigits);
  digits = std::clamp(digits, 0, 18);
  std::string out;
  FixedDigits f;
  WriteFixed(out, value, precision, digits, seps, f);
  return out;
}

double AppendFixed(std::string& out, double value, int precision, int digits,
                   const NumberSeparators& seps) {
  precision = std::clamp(precision, 1, kSignificantDigits);
  digits = std::clamp(digits, 0, 18);
  const std::size_t start = out.size();
  FixedDigits f;
  double magnitude = 0;
  // With other separators the text may read as something else: only reading it tells.
  if (WriteFixed(out, value, precision, digits, seps, f) && PlainSeparators(seps) &&
      ValueOfFixedDigits(f, precision, magnitude)) {
    return value < 0 ? -magnitude : magnitude;
  }
  return ParseNumber(std::string_view(out).substr(start), seps).value;
}

bool FixedReadBack(double value, int precision, int digits, const NumberSeparators& seps,
                   double& readBack) {
  precision = std::clamp(precision, 1, kSignificantDigits);
  digits = std::clamp(digits, 0, 18);
  FixedDigits f;
  double magnitude = 0;
  // The conditions under which AppendFixed works its value out from the digits.
  if (!std::isfinite(value) || !RoundFixed(value, precision, digits, f) || !PlainSeparators(seps) ||
      !ValueOfFixedDigits(f, precision, magnitude)) {
    return false;
  }
  readBack = value < 0 ? -magnitude : magnitude;
  return true;
}

std::string FormatFloat(std::string_view picture, double value, const NumberSeparators& seps) {
  if (!std::isfinite(value)) return NonFinite(value);
  const std::vector<std::string_view> sections = SplitSections(picture);
  auto present = [&](std::size_t index) {
    return index < sections.size() && !sections[index].empty();
  };
  if (!present(0)) return FormatGeneral(value, kSignificantDigits, seps);

  std::size_t index = 0;
  if (value < 0 && present(1)) index = 1;
  if (value == 0 && present(2)) index = 2;
  Section section = ParseSection(sections[index]);
  Decimal d = Decompose(value);
  // Fixed notation of 1E18 and beyond would invent digits the value does not hold.
  if (!section.scientific && d.exponent > 18) return FormatGeneral(value, kSignificantDigits, seps);
  RoundForSection(section, d);
  if (d.empty() && index != 2) {
    // A value that rounds to zero is written by the zero section, without a sign.
    index = present(2) ? 2 : 0;
    section = ParseSection(sections[index]);
    d = Decimal{};
  }
  const bool minus = d.negative && !d.empty() && index == 0;
  return SectionWriter(section, d, seps).Write(minus);
}

}  // namespace talvern
