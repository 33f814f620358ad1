// ParseNumber and FormatFixed read and write amounts digit by digit, without the general
// decimal conversions. These tests hold them to what the general conversions give (the
// way both were computed before: std::from_chars on the stripped amount, std::to_chars
// for the 15 significant digits) on many random values, negative, large and tiny, with
// both separator settings.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "common/values/NumberFormat.h"
#include "common/values/ValueReaders.h"

namespace talvern {
namespace {

const NumberSeparators kDot{'.', ','};
const NumberSeparators kComma{',', '.'};

// ParseNumber through std::from_chars: blanks, "-" and thousand separators dropped, only
// digits and the decimal separator allowed.
ParsedNumber ReferenceParse(std::string_view text, const NumberSeparators& seps) {
  std::string kept;
  bool negative = false;
  for (char c : text) {
    if (c == '-') {
      negative = true;
    } else if (c != ' ' && c != '\t' && c != seps.thousand) {
      if (!(c >= '0' && c <= '9') && c != seps.decimal) return {};
      kept += c == seps.decimal ? '.' : c;
    }
  }
  double value = 0;
  const auto [end, error] = std::from_chars(kept.data(), kept.data() + kept.size(), value);
  if (kept.empty() || error != std::errc() || end != kept.data() + kept.size() || !std::isfinite(value)) return {};
  return {negative && value != 0 ? -value : value, true};
}

// FormatFixed through std::to_chars: 15 significant digits, rounded half away from zero to
// `precision` digits and then to `digits` decimals.
std::string ReferenceFixed(double value, int precision, int digits, const NumberSeparators& seps) {
  std::string d;
  int exponent = 0;
  if (value != 0) {
    char buffer[64];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value),
                                   std::chars_format::scientific, 14).ptr;
    const std::string text(buffer, end);
    const std::size_t e = text.find('e');
    for (char c : text.substr(0, e)) {
      if (c != '.') d += c;
    }
    exponent = std::stoi(text.substr(e + 1)) + 1;
  }
  const auto strip = [&] {
    while (!d.empty() && d.back() == '0') d.pop_back();
    if (d.empty()) exponent = 0;
  };
  const auto round = [&](int keep) {
    if (keep >= static_cast<int>(d.size())) return;
    if (keep < 0) {
      d.clear();
      exponent = 0;
      return;
    }
    const bool up = d[static_cast<std::size_t>(keep)] >= '5';
    d.resize(static_cast<std::size_t>(keep));
    if (up) {
      int i = keep - 1;
      while (i >= 0 && d[static_cast<std::size_t>(i)] == '9') d[static_cast<std::size_t>(i--)] = '0';
      if (i < 0) {
        d.insert(d.begin(), '1');
        ++exponent;
      } else {
        ++d[static_cast<std::size_t>(i)];
      }
    }
    strip();
  };
  strip();
  round(precision);
  if (exponent > precision) return FormatGeneral(value, precision, seps);
  round(exponent + digits);
  std::string integer = exponent > 0 ? d.substr(0, std::min<std::size_t>(exponent, d.size())) : "";
  if (exponent > 0) integer.append(static_cast<std::size_t>(exponent) - integer.size(), '0');
  std::string fraction = exponent >= 0 ? d.substr(std::min<std::size_t>(exponent, d.size()))
                                       : std::string(static_cast<std::size_t>(-exponent), '0') + d;
  fraction.append(static_cast<std::size_t>(digits) - fraction.size(), '0');
  std::string out = value < 0 && !d.empty() ? "-" : "";
  out += integer.empty() ? "0" : integer;
  if (digits > 0) out += seps.decimal + fraction;
  return out;
}

// An amount as a report program prints it: thousand separators, trailing or leading sign.
std::string PrintedAmount(long long cents, const NumberSeparators& seps, bool trailingSign) {
  const bool negative = cents < 0;
  const std::string digits = std::to_string(negative ? -cents : cents);
  const std::string whole = digits.size() > 2 ? digits.substr(0, digits.size() - 2) : "0";
  std::string grouped;
  for (std::size_t i = 0; i < whole.size(); ++i) {
    if (i > 0 && (whole.size() - i) % 3 == 0) grouped += seps.thousand;
    grouped += whole[i];
  }
  const std::string fraction = std::string(digits.size() < 2 ? 2 - digits.size() : 0, '0') +
                               digits.substr(digits.size() > 2 ? digits.size() - 2 : 0);
  const std::string text = grouped + seps.decimal + fraction;
  if (!negative) return text;
  return trailingSign ? text + "-" : "-" + text;
}

// Random values of every magnitude the totals meet, and beyond, with both signs.
std::vector<double> RandomValues() {
  std::mt19937_64 random(20261213);
  std::uniform_real_distribution<double> power(-12, 22);
  std::uniform_int_distribution<long long> cents(-9'999'999'999, 9'999'999'999);
  std::vector<double> values;
  for (int i = 0; i < 40000; ++i) {
    values.push_back(std::pow(10.0, power(random)) * (i % 2 ? -1 : 1));
    values.push_back(static_cast<double>(cents(random)) / 100);
  }
  double total = 0;  // a running total, as a column adds it up
  for (int i = 0; i < 20000; ++i) values.push_back(total += static_cast<double>(cents(random)) / 100);
  // Exact halves at the 16th digit (rounded to even by to_chars) and powers of ten.
  for (int k = 1; k < 200; k += 2) values.push_back(k * std::ldexp(1.0, -22));
  for (double v : {123456789012345.5, 123456789012344.5, 999999999999999.5, 1e15, 1e-8, 9.9999999999999995e-9,
                   0.1, 0.5, 1.0, 99999.999999999, 5e-324, 1.7976931348623157e308}) {
    values.push_back(v);
    values.push_back(-v);
  }
  for (int p = -12; p <= 22; ++p) values.push_back(std::pow(10.0, p));
  return values;
}

TEST(NumberFastPath, FormatFixedMatchesTheGeneralConversion) {
  const struct {
    int precision, digits;
  } settings[] = {{10, 18}, {15, 2}, {15, 0}, {7, 4}, {1, 18}};
  for (const NumberSeparators& seps : {kDot, kComma}) {
    for (const auto& s : settings) {
      for (double v : RandomValues()) {
        ASSERT_EQ(FormatFixed(v, s.precision, s.digits, seps), ReferenceFixed(v, s.precision, s.digits, seps))
            << v << " precision " << s.precision << " digits " << s.digits;
      }
    }
  }
}

TEST(NumberFastPath, AppendFixedGivesTheValueReadBackFromItsText) {
  const struct {
    int precision, digits;
  } settings[] = {{10, 18}, {15, 2}, {15, 0}, {7, 4}, {1, 18}, {10, 3}};
  // Besides the usual pairs, separators the digit-by-digit reader leaves to the text:
  // equal ones, a "-" or a digit as the decimal separator.
  const NumberSeparators odd[] = {{'.', '.'}, {'-', ','}, {'5', ','}, {'.', ' '}};
  std::vector<NumberSeparators> all = {kDot, kComma};
  all.insert(all.end(), std::begin(odd), std::end(odd));
  std::vector<double> values = RandomValues();
  for (double v : {0.0, -0.0, std::nan(""), HUGE_VAL, -HUGE_VAL, 1e10, 9999999999.5, -9999999999.4,
                   12345678.9e-20}) {
    values.push_back(v);
  }
  for (const NumberSeparators& seps : all) {
    for (const auto& s : settings) {
      for (double v : values) {
        std::string out = "T=";
        const double readBack = AppendFixed(out, v, s.precision, s.digits, seps);
        const std::string text = FormatFixed(v, s.precision, s.digits, seps);
        ASSERT_EQ(out, "T=" + text) << v;
        const double expected = ParseNumber(text, seps).value;
        ASSERT_EQ(readBack, expected) << v << " precision " << s.precision << " digits " << s.digits
                                      << " separators " << seps.decimal << seps.thousand;
        ASSERT_EQ(std::signbit(readBack), std::signbit(expected)) << v;
      }
    }
  }
}

TEST(NumberFastPath, ParseNumberMatchesTheGeneralConversion) {
  std::mt19937_64 random(7);
  std::uniform_int_distribution<long long> cents(-99'999'999'999'999, 99'999'999'999'999);
  for (const NumberSeparators& seps : {kDot, kComma}) {
    std::vector<std::string> texts;
    for (int i = 0; i < 20000; ++i) texts.push_back(PrintedAmount(cents(random), seps, i % 2 == 0));
    for (double v : RandomValues()) texts.push_back(FormatFixed(v, 10, 18, seps));  // stored totals
    for (const char* odd : {"", "-", ".", ",", "5.", ".5", "1.2.3", "1,2,3", " 1 234 ", "12a", "0-", "--7",
                            "00000000000000000000000000012.5", "1234567890123456789012345", "0.000000000000000000000001",
                            "100000000000000000000000", "1e5", "+5", "12\t34"}) {
      texts.emplace_back(odd);
    }
    for (const std::string& text : texts) {
      const ParsedNumber fast = ParseNumber(text, seps);
      const ParsedNumber reference = ReferenceParse(text, seps);
      ASSERT_EQ(fast.isNumber, reference.isNumber) << '"' << text << '"';
      ASSERT_EQ(fast.value, reference.value) << '"' << text << '"';
      ASSERT_EQ(std::signbit(fast.value), std::signbit(reference.value)) << '"' << text << '"';
    }
  }
}

}  // namespace
}  // namespace talvern
