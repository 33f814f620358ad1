// The one rule by which every export that types its cells (delimited text, SYLK, Excel)
// decides that a cell holds an amount. Reports mark amounts by right alignment, but a
// right-aligned column also holds dates, codes and telephone numbers ("2024-12-31",
// "555-1234"), which must stay text exactly as written.
//
// Contract:
// - ReadCellAmount(text, seps) accepts the text only when the whole of it, blanks at
//   either end aside, is a well-formed amount in the report's number format: an optional
//   sign ("-" or "+") either before the first digit or after the last one (not both),
//   then digits, either without thousand separators or grouped as 1 to 3 digits followed
//   by groups of exactly 3 digits, each group after one thousand separator, and at most
//   one decimal separator followed by at least one digit. Digits may be absent before a
//   decimal separator (".50"). Anything else is no amount.
// - For an amount it gives the value, the number of decimals and the plain form: the
//   sign in front ("-" only), the digits without thousand separators, and the report's
//   decimal separator.
#pragma once

#include <string>
#include <string_view>

#include "common/values/ValueReaders.h"

namespace talvern {

struct CellAmount {
  bool isAmount = false;
  double value = 0;
  /// Digits after the decimal separator.
  int decimals = 0;
  /// "-1234.50" for "1,234.50-" (with the report's decimal separator).
  std::string plain;
};

CellAmount ReadCellAmount(std::string_view text, const NumberSeparators& seps);

}  // namespace talvern
