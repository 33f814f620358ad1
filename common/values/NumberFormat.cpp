#include "common/values/NumberFormat.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

namespace talvern {

namespace {

// A magnitude as decimal digits: value = 0.d1d2d3... x 10^exponent. No leading or trailing
// zero digits; empty digits stand for zero.
struct Decimal {
  std::string digits;
  int exponent = 0;
  bool negative = false;
};

constexpr int kSignificantDigits = 15;

void StripTrailingZeros(Decimal& d) {
  while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
  if (d.digits.empty()) d.exponent = 0;
}

Decimal Decompose(double value) {
  Decimal d;
  d.negative = value < 0;
  if (value == 0) return d;
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value),
                                    std::chars_format::scientific, kSignificantDigits - 1);
  const std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));
  const std::size_t e = text.find('e');
  for (char c : text.substr(0, e)) {
    if (c != '.') d.digits += c;
  }
  std::string_view power = text.substr(e + 1);
  if (!power.empty() && power.front() == '+') power.remove_prefix(1);
  int exponent = 0;
  std::from_chars(power.data(), power.data() + power.size(), exponent);
  d.exponent = exponent + 1;
  StripTrailingZeros(d);
  return d;
}

// Keeps the first `keep` digits, rounding half away from zero.
void RoundTo(Decimal& d, int keep) {
  if (keep >= static_cast<int>(d.digits.size())) return;
  if (keep < 0) {
    d.digits.clear();
    d.exponent = 0;
    return;
  }
  const bool up = d.digits[keep] >= '5';
  d.digits.resize(keep);
  if (up) {
    int i = keep - 1;
    while (i >= 0 && d.digits[i] == '9') d.digits[i--] = '0';
    if (i < 0) {
      d.digits.insert(d.digits.begin(), '1');
      ++d.exponent;
    } else {
      ++d.digits[i];
    }
  }
  StripTrailingZeros(d);
}

// Digits before the decimal point (none for values below 1) and after it.
std::string IntegerDigits(const Decimal& d) {
  if (d.exponent <= 0) return {};
  std::string result = d.digits.substr(0, std::min<std::size_t>(d.exponent, d.digits.size()));
  result.append(d.exponent - result.size(), '0');
  return result;
}
std::string FractionDigits(const Decimal& d) {
  if (d.exponent >= 0) return d.digits.substr(std::min<std::size_t>(d.exponent, d.digits.size()));
  return std::string(-d.exponent, '0') + d.digits;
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
      if (!d.digits.empty()) {
        intDigits_ = d.digits.substr(0, std::min(intPlaces, d.digits.size()));
        intDigits_.append(intPlaces - intDigits_.size(), '0');
        fracDigits_ = d.digits.size() > intPlaces ? d.digits.substr(intPlaces) : std::string();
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

}  // namespace

std::string FormatGeneral(double value, int precision, const NumberSeparators& seps) {
  if (!std::isfinite(value)) return NonFinite(value);
  precision = std::clamp(precision, 1, kSignificantDigits);
  Decimal d = Decompose(value);
  RoundTo(d, precision);
  if (d.digits.empty()) return "0";
  std::string out = d.negative ? "-" : "";
  if (d.exponent > precision || d.exponent < -4) {
    out += d.digits[0];
    if (d.digits.size() > 1) out += seps.decimal + d.digits.substr(1);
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
  if (!std::isfinite(value)) return NonFinite(value);
  precision = std::clamp(precision, 1, kSignificantDigits);
  digits = std::clamp(digits, 0, 18);
  Decimal d = Decompose(value);
  RoundTo(d, precision);
  if (d.exponent > precision) return FormatGeneral(value, precision, seps);
  RoundTo(d, d.exponent + digits);
  const std::string integer = IntegerDigits(d);
  std::string fraction = FractionDigits(d);
  fraction.append(digits - fraction.size(), '0');
  std::string out = d.negative && !d.digits.empty() ? "-" : "";
  out += integer.empty() ? "0" : integer;
  if (digits > 0) out += seps.decimal + fraction;
  return out;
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
  if (d.digits.empty() && index != 2) {
    // A value that rounds to zero is written by the zero section, without a sign.
    index = present(2) ? 2 : 0;
    section = ParseSection(sections[index]);
    d = Decimal{};
  }
  const bool minus = d.negative && !d.digits.empty() && index == 0;
  return SectionWriter(section, d, seps).Write(minus);
}

}  // namespace talvern
