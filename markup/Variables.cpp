// Report variables, text expansion ($DATE, $TIME, $PAGE, %NAME%), VAR and INITIALIZE.
#include <algorithm>
#include <charconv>
#include <functional>
#include <queue>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "common/values/DateTimeFormat.h"
#include "common/values/NumberFormat.h"
#include "markup/TagText.h"
#include "markup/ViewParser.h"

namespace talvern {

namespace {

// Digits of precision and decimals of a running total, as totals have always been written.
constexpr int kTotalPrecision = 10;
constexpr int kTotalDecimals = 18;

std::string_view EntryValue(const std::string& entry) {
  return std::string_view(entry).substr(entry.find('=') + 1);
}

// A total past ten whole digits is written in exponent notation ("1,5E10"), which the
// amount reader refuses: read as no number, the total would start again from the next
// row's amount. Its own notation is read back here; any other text as an amount.
double ReadTotal(std::string_view text, const NumberSeparators& seps) {
  const ParsedNumber amount = ParseNumber(text, seps);
  if (amount.isNumber || text.find('E') == std::string_view::npos || seps.decimal == 'E') {
    return amount.value;
  }
  std::string plain(text);
  for (char& c : plain) {
    if (c == seps.decimal) c = '.';
  }
  double value = 0;
  const auto [end, error] = std::from_chars(plain.data(), plain.data() + plain.size(), value);
  return error == std::errc() && end == plain.data() + plain.size() ? value : amount.value;
}

bool IsQuote(char c) { return c == '\'' || c == '"'; }

}  // namespace

// ----- variable list -------------------------------------------------------------------

int TViewParser::FindVariable(const std::string& name) const {
  const std::string_view key = TrimView(name);
  // A name ends at the first "=" of its entry: a key holding one names nothing.
  if (key.find('=') != std::string_view::npos) return -1;
  return Variables.Find(UpperText(key));
}

void TViewParser::SetVariable(const std::string& name, const std::string& value) {
  // An entry needs a name without "=": a nameless one would replace every "%%" of the
  // report's text, and a name holding "=" could never be found again.
  const std::string key = TrimText(name);
  if (key.empty() || Contains(key, "=")) return;
  std::string entry = UpperText(TrimText(name)) + "=" + TrimRightText(value);
  if (const int at = FindVariable(name); at >= 0) {
    Variables.Replace(static_cast<std::size_t>(at), std::move(entry));
  } else if (static_cast<std::int64_t>(Variables.size()) < Limits.MaxVariables) {
    Variables.push_back(std::move(entry));
  } else if (!variablesRefused_) {
    variablesRefused_ = true;
    // A bound on the names keeps a runaway report's memory in check.
    Omit("Report \"" + ReportFile + "\" defines more than " +
         std::to_string(Limits.MaxVariables) + " variables (setting MaxVariables); \"" + key +
         "\" and later new names are not stored (line " + std::to_string(reportLine_) + ")");
  }
}

std::string TViewParser::GetVariable(const std::string& name) const {
  const int at = FindVariable(name);
  if (at < 0) return {};
  return std::string(EntryValue(Variables[at]));
}

std::pair<std::string, std::string> TViewParser::VariableAt(int index) const {
  if (index < 0 || index >= static_cast<int>(Variables.size())) return {};
  const std::string& entry = Variables[index];
  const std::size_t eq = entry.find('=');
  return {entry.substr(0, eq), entry.substr(eq + 1)};
}

void TViewParser::AddToVariable(const std::string& name, const std::string& text) {
  AddAmount(name, text);
}

void TViewParser::AddAmount(const std::string& name, std::string_view text, TotalIndex* known) {
  double sum = ParseNumber(text, Separators_).value;
  int at = -1;
  if (known != nullptr && known->generation == Variables.Generation() && known->name == name) {
    at = known->index;
  } else {
    at = FindVariable(name);
    if (known != nullptr && at >= 0) *known = TotalIndex{name, Variables.Generation(), at};
  }
  if (at < 0) {
    SetVariable(name, FormatFixed(sum, kTotalPrecision, kTotalDecimals, Separators_));
    return;
  }
  // A total runs at every row: its entry is found once and changed in place, and its text
  // is written only when something reads it.
  const auto index = static_cast<std::size_t>(at);
  sum += StoredTotal(index);
  double written = 0;
  // An "E" among the separators makes the text read back as ReadTotal reads it.
  const bool plainText = Separators_.decimal != 'E' && Separators_.thousand != 'E';
  if (plainText && FixedReadBack(sum, kTotalPrecision, kTotalDecimals, Separators_, written)) {
    Variables.SetTotal(index, sum, kTotalPrecision, kTotalDecimals, Separators_);
  } else {
    Variables.SetValue(index, [&](std::string& entry) {
      written = AppendFixed(entry, sum, kTotalPrecision, kTotalDecimals, Separators_);
    });
    // The value the next row would read back from that text is kept beside it.
    if (const std::string_view value = EntryValue(Variables[index]); value.find('E') != std::string_view::npos) {
      written = ReadTotal(value, Separators_);
    }
  }
  if (totalMemos_.size() <= index) totalMemos_.resize(index + 1);
  totalMemos_[index] = TotalMemo{Variables.Version(index), Separators_, written};
}

double TViewParser::StoredTotal(std::size_t index) const {
  // Whatever wrote the entry since (VAR, SET, CLEAR, INITIALIZE, a reset) left another
  // text, or the separators that read it changed: the text is read again.
  if (index < totalMemos_.size()) {
    const TotalMemo& memo = totalMemos_[index];
    if (memo.version == Variables.Version(index) && memo.separators.decimal == Separators_.decimal &&
        memo.separators.thousand == Separators_.thousand) {
      return memo.value;
    }
  }
  return ReadTotal(EntryValue(Variables[index]), Separators_);
}

// ----- expansion -----------------------------------------------------------------------

std::string TViewParser::ExpandText(const std::string& text) {
  std::string result = text;
  PrintObject& po = *printObject_;

  for (std::size_t p = result.find('$'); p != std::string::npos; p = result.find('$', p + 1)) {
    const std::size_t close = result.find(')', p);
    const std::string function =
        close == std::string::npos ? result.substr(p) : result.substr(p, close - p + 1);
    std::string argument;
    if (const std::size_t open = function.find('('), end = function.find(')');
        open != std::string::npos && end != std::string::npos && end > open) {
      argument = function.substr(open + 1, end - open - 1);
    }
    const std::string upper = UpperText(function);

    if (StartsWith(upper, "$DATE(")) {
      DateTime today = CurrentDateTime();
      today.hour = today.minute = today.second = today.millisecond = 0;
      result.replace(p, function.size(),
                     FormatDateTime(QuoteDateFormat(argument), today, DateFormats_));
    } else if (StartsWith(upper, "$TIME(")) {
      for (char& c : argument) {
        if (c == 'm') c = 'n';  // minutes: "m" alone would be the month
      }
      result.replace(p, function.size(),
                     FormatDateTime(QuoteDateFormat(argument), CurrentDateTime(), DateFormats_));
    } else if (StartsWith(upper, "$PAGE(")) {
      result.erase(p, function.size());
      // The report's text becomes a format; the print object formats it safely.
      const std::string format = argument + " %2d   ";
      po.SetPrintPageNumbers(true);
      const double y = InHeader ? MarginTop + HeaderHeight : po.GetY();
      if (CenterMode) {
        po.SetPageNumber(format, 1, 0, y, false, CurrentFont);
      } else if (RightMode) {
        po.SetPageNumber(format, 2, 0, y, false, CurrentFont);
      } else {
        po.SetPageNumber(" " + format, 0, 0, y, false, CurrentFont);
      }
    } else if (StartsWith(upper, "$PAGE")) {
      const long long page = static_cast<long long>(po.CurrentPageNumber()) + PageNumberOffset;
      result.replace(p, 5, std::to_string(page));
    }
  }

  if (Contains(result, "%")) ExpandVariables(result);
  return result;
}

// Each variable, in list order, replaces the first "%NAME%" of the text as it stands when
// its turn comes. Only the variables whose placeholder stands in the text can do anything,
// so they are found from the text's own "%" pairs through the name index, and taken in
// list order; a replacement can only make new placeholders around the text it put in,
// so only that stretch is searched again.
void TViewParser::ExpandVariables(std::string& result) const {
  const std::size_t longest = Variables.LongestName();
  std::priority_queue<int, std::vector<int>, std::greater<>> candidates;
  int last = -1;
  const auto next = [&](const std::vector<int>& indexes) {
    const auto after = std::upper_bound(indexes.begin(), indexes.end(), last);
    if (after != indexes.end()) candidates.push(*after);
  };
  const auto collect = [&](std::size_t from, std::size_t to) {
    for (std::size_t p = result.find('%', from); p != std::string::npos && p < to;
         p = result.find('%', p + 1)) {
      for (std::size_t q = result.find('%', p + 1); q != std::string::npos && q - p - 1 <= longest;
           q = result.find('%', q + 1)) {
        if (const std::vector<int>* indexes =
                Variables.WrittenName(UpperText(std::string_view(result).substr(p + 1, q - p - 1)))) {
          next(*indexes);
        }
      }
    }
  };
  collect(0, result.size());
  while (!candidates.empty()) {
    const int index = candidates.top();
    candidates.pop();
    if (index <= last) continue;
    const std::string& entry = Variables[static_cast<std::size_t>(index)];
    const std::size_t eq = entry.find('=');
    const std::string placeholder = "%" + entry.substr(0, eq) + "%";
    const std::size_t at = UpperText(result).find(placeholder);
    if (at == std::string::npos) continue;
    const std::string_view value = std::string_view(entry).substr(eq + 1);
    result.replace(at, placeholder.size(), value);
    last = index;
    if (!Contains(result, "%")) break;
    // A later entry of the same name takes the next occurrence.
    next(*Variables.WrittenName(entry.substr(0, eq)));
    collect(at > longest + 1 ? at - longest - 1 : 0, at + value.size() + 1);
  }
}

void TViewParser::RecordShown(std::string_view raw, const std::string& shown) {
  // Page furniture and events run at every page, included files are no lines of the
  // report: the exports walk neither as lines.
  if (!RecordShownTexts || pageEventDepth_ > 0 || includeDepth_ > 0 || reportLine_ == 0) return;
  Shown.Record(reportLine_, raw, shown);
}

// ----- VAR and INITIALIZE --------------------------------------------------------------

void TViewParser::VarTag() {
  const std::string name = tags_.TokenCount >= 2 ? tags_.Tokens[2] : std::string();
  // The value is cut from the tag's text itself, so that it keeps case, blanks and
  // characters the tokenizer drops.
  const std::string_view r = tags_.Text;
  const std::size_t eq = r.find('=');
  std::string value;
  if (eq == std::string::npos) {
    value = tags_.TokenCount >= 4 ? tags_.Tokens[4] : std::string();
  } else if (const std::size_t quoteEnd = r.find("'>"); quoteEnd != std::string::npos) {
    value = quoteEnd >= eq ? std::string(r.substr(eq + 1, quoteEnd - eq)) : std::string();
  } else {
    value = TrimText(r.substr(eq + 1));
    if (!value.empty() && value.back() == '>') value = TrimText(value.substr(0, value.size() - 1));
  }
  if (!value.empty() && IsQuote(value.back())) value.pop_back();
  if (!value.empty() && IsQuote(value.front())) value.erase(0, 1);
  SetVariable(name, value);
}

void TViewParser::InitializeTag() {
  TInst_Init init;
  init.Name = tags_.TokenCount >= 2 ? tags_.Tokens[2] : std::string();
  TokenCursor = 2;
  do {
    if (NextToken() == "VALUE") init.Value = TrimText(NextValue());
  } while (!CurrentToken().empty());
  if (InDetail) {
    SetVariable(init.Name, init.Value);
  } else {
    PrintItems.emplace_back(std::move(init));
  }
}

}  // namespace talvern
