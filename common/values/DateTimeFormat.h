// Formatting of dates and times with Delphi's pattern letters. The formatter reads no
// global state: the short and long formats, separators and day and month names are
// passed in a DateTimeFormats value (English names and C-locale formats by default).
// Pattern letters are case-insensitive; anything else is copied, "..." and '...' literally.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace talvern {

/// A calendar date and a time of day, as the clock or a report gives them.
struct DateTime {
  int year = 1899;
  int month = 12;  ///< 1..12
  int day = 30;    ///< 1..31
  int hour = 0;    ///< 0..23
  int minute = 0;
  int second = 0;
  int millisecond = 0;
};

/// Formats and names the pattern letters refer to ("c", "t", "ddddd", "mmm", "/", ":"...).
struct DateTimeFormats {
  std::string shortDateFormat = "mm/dd/yy";           ///< "ddddd", "c"
  std::string longDateFormat = "dddd, mmmm d, yyyy";  ///< "dddddd"
  std::string shortTimeFormat = "hh:nn";              ///< "t"
  std::string longTimeFormat = "hh:nn:ss";            ///< "tt", "c"
  char dateSeparator = '/';                           ///< written for "/"
  char timeSeparator = ':';                           ///< written for ":"
  std::string timeAMString = "AM";                    ///< "ampm" before noon
  std::string timePMString = "PM";                    ///< "ampm" from noon
  std::array<std::string, 12> shortMonthNames = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::array<std::string, 12> longMonthNames = {
      "January", "February", "March",     "April",   "May",      "June",
      "July",    "August",   "September", "October", "November", "December"};
  std::array<std::string, 7> shortDayNames = {"Sun", "Mon", "Tue", "Wed",
                                              "Thu", "Fri", "Sat"};  ///< Sunday first
  std::array<std::string, 7> longDayNames = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                             "Thursday", "Friday", "Saturday"};
};

/// The local date and time now, to the millisecond.
DateTime CurrentDateTime();
/// Day of the week of a date, 1 = Sunday .. 7 = Saturday (proleptic Gregorian calendar).
int DayOfWeek(const DateTime& when);
/// The date and time written with a Delphi pattern; an empty pattern means "c".
std::string FormatDateTime(std::string_view pattern, const DateTime& when,
                           const DateTimeFormats& formats = {});

}  // namespace talvern
