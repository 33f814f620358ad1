/*
 * Writes a DateTime as text by walking a Delphi-style pattern and appending, for each run of the
 * same letter, a number, a name or a nested named format. The run length picks the form: "m" is
 * the month number, "mmm" its short name. Named formats ("c", "t", "ddddd") are expanded by
 * recursion, limited to two extra levels. Day names come from DayOfWeek; CurrentDateTime reads the
 * local clock.
 */
#include "common/values/DateTimeFormat.h"

#include <chrono>
#include <cctype>
#include <ctime>

namespace talvern {

namespace {

char UpperOf(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

// The prefix must already be upper case, since only the text side is upper-cased; `at` must not be
// past the end of text.
bool StartsWithIgnoreCase(std::string_view text, std::size_t at, std::string_view prefix) {
  if (text.size() - at < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (UpperOf(text[at + i]) != prefix[i]) return false;
  }
  return true;
}

// The sign goes before the zero padding: -5 with two digits gives "-05".
void AppendNumber(std::string& out, int value, int minDigits) {
  std::string digits = std::to_string(value < 0 ? -value : value);
  if (value < 0) out += '-';
  if (static_cast<int>(digits.size()) < minDigits) out.append(minDigits - digits.size(), '0');
  out += digits;
}

// Names are looked up with a clamped index so that an invalid date cannot read outside
// the tables.
template <std::size_t N>
const std::string& Name(const std::array<std::string, N>& names, int oneBased) {
  // For twelve names, 0 reads the first and 13 reads the last.
  const int index = oneBased < 1 ? 0 : (oneBased > static_cast<int>(N) ? N - 1 : oneBased - 1);
  return names[index];
}

class Formatter {
 public:
  Formatter(const DateTime& when, const DateTimeFormats& formats)
      : when_(when), formats_(formats) {}

  std::string Run(std::string_view pattern) {
    // out_ is moved out, so each Formatter produces one result.
    Append(pattern.empty() ? std::string_view("c") : pattern, 0);
    return std::move(out_);
  }

 private:
  // Run of the same letter at position i (its upper-case form given).
  static int Count(std::string_view p, std::size_t i, char upper) {
    int n = 0;
    while (i + n < p.size() && UpperOf(p[i + n]) == upper) ++n;
    return n;
  }

  // "h" is a 12-hour clock when an am/pm marker follows before the next "h".
  static bool TwelveHourClock(std::string_view p, std::size_t from) {
    bool quoted = false;
    for (std::size_t i = from; i < p.size(); ++i) {
      const char c = p[i];
      if (c == '\'' || c == '"') {
        quoted = !quoted;
      } else if (!quoted && (c == 'h' || c == 'H')) {
        return false;
      } else if (!quoted && (c == 'a' || c == 'A')) {
        if (StartsWithIgnoreCase(p, i, "AM/PM") || StartsWithIgnoreCase(p, i, "A/P") ||
            StartsWithIgnoreCase(p, i, "AMPM"))
          return true;
      }
    }
    return false;
  }

  void Append(std::string_view p, int level) {
    char lastToken = ' ';
    std::size_t i = 0;
    while (i < p.size()) {
      const char raw = p[i];
      char token = UpperOf(raw);
      if (token >= 'A' && token <= 'Z') {
        if (token == 'M' && lastToken == 'H') token = 'N';  // "hh:mm" means minutes
        lastToken = token;
      }
      // The run is counted on the letter as written, so an "mm" taken as minutes still spans both
      // letters.
      const int count = (token >= 'A' && token <= 'Z') ? Count(p, i, UpperOf(raw)) : 1;
      std::size_t consumed = static_cast<std::size_t>(count);
      switch (token) {
        case 'Y':
          // With a year of 2024, "yy" writes "24", and "yyy" or longer writes "2024".
          if (count <= 2) AppendNumber(out_, when_.year % 100, 2);
          else AppendNumber(out_, when_.year, 4);
          break;
        case 'M':
          if (count <= 2) AppendNumber(out_, when_.month, count);
          else out_ += Name(count == 3 ? formats_.shortMonthNames : formats_.longMonthNames,
                            when_.month);
          break;
        case 'D':
          // The run length chooses the output: one or two letters give the day number, three the
          // short day name, four the long day name, five the short date format, and six or more
          // the long date format.
          if (count <= 2) AppendNumber(out_, when_.day, count);
          else if (count == 3) out_ += Name(formats_.shortDayNames, DayOfWeek(when_));
          else if (count == 4) out_ += Name(formats_.longDayNames, DayOfWeek(when_));
          else if (count == 5) Nested(formats_.shortDateFormat, level);
          else Nested(formats_.longDateFormat, level);
          break;
        case 'H': {
          int hour = when_.hour;
          // The search starts after this run of h's. 0 o'clock becomes 12 and 13 becomes 1.
          if (TwelveHourClock(p, i + count)) {
            hour %= 12;
            if (hour == 0) hour = 12;
          }
          AppendNumber(out_, hour, count >= 2 ? 2 : 1);
          break;
        }
        case 'N':
          AppendNumber(out_, when_.minute, count >= 2 ? 2 : 1);
          break;
        case 'S':
          AppendNumber(out_, when_.second, count >= 2 ? 2 : 1);
          break;
        case 'Z':
          // Padding is capped at three digits: millisecond 7 with "zzz" gives "007".
          AppendNumber(out_, when_.millisecond, count > 3 ? 3 : count);
          break;
        case 'T':
          Nested(count == 1 ? formats_.shortTimeFormat : formats_.longTimeFormat, level);
          break;
        case 'C':
          Nested(formats_.shortDateFormat, level);
          // At exactly midnight "c" writes the date alone; milliseconds do not count.
          if (when_.hour != 0 || when_.minute != 0 || when_.second != 0) {
            out_ += ' ';
            Nested(formats_.longTimeFormat, level);
          }
          break;
        case 'A':
          // The length of the matched marker replaces the run count; an "a" that starts no marker
          // copies one character.
          consumed = AmPm(p, i);
          break;
        case '/':
          out_ += formats_.dateSeparator;
          break;
        case ':':
          out_ += formats_.timeSeparator;
          break;
        case '\'':
        case '"': {
          const std::size_t close = p.find(raw, i + 1);
          const std::size_t end = close == std::string_view::npos ? p.size() : close;
          out_.append(p.substr(i + 1, end - i - 1));
          // An unclosed quote copies the rest of the pattern; "'ab'" consumes four characters and
          // writes "ab".
          consumed = (close == std::string_view::npos ? p.size() : close + 1) - i;
          break;
        }
        default:
          // Unknown letters are copied as their whole run, and any other character singly.
          out_.append(p.substr(i, consumed));
      }
      i += consumed;
    }
  }

  // "am/pm" and "a/p" keep the case written in the pattern; "ampm" uses the names.
  std::size_t AmPm(std::string_view p, std::size_t i) {
    const bool pm = when_.hour >= 12;
    if (StartsWithIgnoreCase(p, i, "AM/PM")) {
      // With "am/pm" after noon, the two characters at offset 3 are written, keeping the case of
      // the pattern.
      out_.append(p.substr(pm ? i + 3 : i, 2));
      return 5;
    }
    if (StartsWithIgnoreCase(p, i, "A/P")) {
      out_ += p[pm ? i + 2 : i];
      return 3;
    }
    if (StartsWithIgnoreCase(p, i, "AMPM")) {
      out_ += pm ? formats_.timePMString : formats_.timeAMString;
      return 4;
    }
    out_ += p[i];
    return 1;
  }

  // A format that names another format ("c" in the short date format) must not recurse
  // without end.
  void Nested(std::string_view format, int level) {
    // The top-level pattern is level 0, so at most two further levels expand; anything deeper
    // writes nothing.
    if (level < 2) Append(format, level + 1);
  }

  // Both are references, so a Formatter must not outlive the date or the formats it was built
  // with.
  const DateTime& when_;
  const DateTimeFormats& formats_;
  std::string out_;
};

}  // namespace

DateTime CurrentDateTime() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&seconds, &local);
  const auto sinceEpoch = now.time_since_epoch();
  // The milliseconds are what the time since the epoch has beyond whole seconds.
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(sinceEpoch) -
                  std::chrono::duration_cast<std::chrono::seconds>(sinceEpoch);
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
          local.tm_min, local.tm_sec, static_cast<int>(ms.count())};
}

int DayOfWeek(const DateTime& when) {
  // Sakamoto's method, valid for every Gregorian date.
  static constexpr int kOffsets[12] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
  // January and February count as the end of the previous year, which keeps the leap day at the
  // end of the year.
  const int month = when.month < 1 ? 1 : (when.month > 12 ? 12 : when.month);
  const int year = month < 3 ? when.year - 1 : when.year;
  // For 30 December 1899: 1899 + 474 - 18 + 4 + 4 + 30 = 2393, and 2393 % 7 = 6, which gives 7
  // (Saturday).
  int day = (year + year / 4 - year / 100 + year / 400 + kOffsets[month - 1] + when.day) % 7;
  // Dates before year 0 give a negative remainder, which this brings back into 0..6.
  if (day < 0) day += 7;
  return day + 1;
}

std::string FormatDateTime(std::string_view pattern, const DateTime& when,
                           const DateTimeFormats& formats) {
  return Formatter(when, formats).Run(pattern);
}

}  // namespace talvern
