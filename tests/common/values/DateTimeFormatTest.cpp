/*
 * Checks FormatDateTime, which expands a pattern of case-insensitive letters into date and time
 * fields, along with the DayOfWeek and CurrentDateTime helpers. Text in single or double quotes is
 * copied. A letter's meaning can depend on its neighbours, as m directly after h means minutes.
 * The composite letters c, t, tt, ddddd and dddddd expand to formats held in a DateTimeFormats
 * context, whose default gives month-first short dates, and an empty pattern behaves like c.
 */
#include "common/values/DateTimeFormat.h"

#include <gtest/gtest.h>

#include "common/values/ValueReaders.h"

namespace talvern {
namespace {

// Tuesday 5 March 2024, 14:07:09.045
constexpr DateTime kAfternoon{2024, 3, 5, 14, 7, 9, 45};
// Zero time fields let c drop its time part and make a 12-hour clock show 12.
constexpr DateTime kMidnight{2024, 12, 31, 0, 0, 0, 0};
// Single-digit fields show where unpadded letters differ from padded ones.
constexpr DateTime kMorning{1999, 1, 2, 9, 5, 3, 7};

TEST(FormatDateTime, PatternLetters) {
  struct Case { const char* pattern; DateTime when; const char* expected; };
  // An am/pm or a/p marker switches h to a 12-hour clock and prints in the marker's own case,
  // while ampm prints the context's strings. The default short date is mm/dd/yy, so ddddd gives
  // 03/05/24 for 5 March.
  const Case cases[] = {
      {"dd/mm/yyyy", kAfternoon, "05/03/2024"},
      {"d/m/yy", kAfternoon, "5/3/24"},
      {"DD/MM/YYYY", kAfternoon, "05/03/2024"},  // letters are case-insensitive
      {"ddd dddd", kAfternoon, "Tue Tuesday"},
      {"mmm mmmm", kAfternoon, "Mar March"},
      {"dd/mmm/yy", kAfternoon, "05/Mar/24"},
      {"yyy", kAfternoon, "2024"},
      {"hh:mm", kAfternoon, "14:07"},  // m after h means minutes
      {"h:m", kMorning, "9:5"},
      {"hh x mm", kAfternoon, "14 x 03"},  // another letter in between: month again
      {"mm:ss", kAfternoon, "03:09"},  // no h before: month
      {"HH:NN:SS", kAfternoon, "14:07:09"},
      {"h:nn:ss am/pm", kAfternoon, "2:07:09 pm"},
      {"h:nn AM/PM", kMorning, "9:05 AM"},
      {"hh:nn A/P", kAfternoon, "02:07 P"},
      {"h a/p", kMorning, "9 a"},
      {"hh ampm", kAfternoon, "02 PM"},
      {"h am/pm", kMidnight, "12 am"},
      {"h:nn \"am/pm\"", kAfternoon, "14:07 am/pm"},  // quoted marker is no marker
      {"hhnnsszzz", kAfternoon, "140709045"},
      {"s.z", kMorning, "3.7"},
      {"zzz", kMorning, "007"},
      {"'dd' \"yy\" dd", kAfternoon, "dd yy 05"},
      {"'unterminated", kAfternoon, "unterminated"},
      {"ddddd", kAfternoon, "03/05/24"},
      {"dddddd", kAfternoon, "Tuesday, March 5, 2024"},
      {"t", kAfternoon, "14:07"},
      {"tt", kAfternoon, "14:07:09"},
      {"c", kAfternoon, "03/05/24 14:07:09"},
      {"c", kMidnight, "12/31/24"},
      {"", kAfternoon, "03/05/24 14:07:09"},
      {"'Year:' yyyy!", kAfternoon, "Year: 2024!"},
      {"Year", kAfternoon, "24ear"},  // unquoted "Y" is the year
  };
  // The pattern is quoted in the failure message so blanks at its ends stay visible.
  for (const Case& c : cases)
    EXPECT_EQ(FormatDateTime(c.pattern, c.when), c.expected) << '"' << c.pattern << '"';
}

TEST(FormatDateTime, AbcUsesTheShortDate) {
  // Only c is a pattern letter here, so a and b are copied. At midnight c prints just the short
  // date.
  EXPECT_EQ(FormatDateTime("abc", kMidnight), "ab12/31/24");
}

TEST(FormatDateTime, QuotedDatePatternsPrintUpperCaseLiterally) {
  // QuoteDateFormat keeps lowercase pattern letters active but quotes upper-case ones, so the same
  // pattern in capitals prints as written.
  EXPECT_EQ(FormatDateTime(QuoteDateFormat("dd/mm/yyyy"), kAfternoon), "05/03/2024");
  EXPECT_EQ(FormatDateTime(QuoteDateFormat("DD/MM/YYYY"), kAfternoon), "DD/MM/YYYY");
  EXPECT_EQ(FormatDateTime(QuoteDateFormat("hh:nn"), kAfternoon), "14:07");
}

TEST(FormatDateTime, FormatsAndNamesComeFromTheContext) {
  DateTimeFormats spanish;
  spanish.shortDateFormat = "dd/mm/yyyy";
  spanish.longTimeFormat = "hh:nn:ss";
  spanish.dateSeparator = '-';
  spanish.timeSeparator = '.';
  spanish.shortMonthNames[2] = "mar";
  // Day names are indexed from zero starting at Sunday, so Tuesday, DayOfWeek 3, is entry 2. Month
  // names work the same way, with March in entry 2.
  spanish.longDayNames[2] = "martes";
  spanish.timeAMString = "a.m.";
  // The context's separators replace / and : in the expanded short date and long time, turning
  // 05/03/2024 14:07:09 into 05-03-2024 14.07.09.
  EXPECT_EQ(FormatDateTime("c", kAfternoon, spanish), "05-03-2024 14.07.09");
  EXPECT_EQ(FormatDateTime("dddd d mmm", kAfternoon, spanish), "martes 5 mar");
  EXPECT_EQ(FormatDateTime("h ampm", kMorning, spanish), "9 a.m.");
  // A quoted / is copied as it stands and is not swapped for the date separator.
  EXPECT_EQ(FormatDateTime("dd\"/\"mm", kAfternoon, spanish), "05/03");
}

TEST(FormatDateTime, SelfReferringFormatsStop) {
  DateTimeFormats loop;
  loop.shortDateFormat = "c";
  loop.longTimeFormat = "tt";
  // A format that expands back into itself yields an empty string instead of expanding without
  // end.
  EXPECT_EQ(FormatDateTime("c", kMidnight, loop), "");
  EXPECT_EQ(FormatDateTime("tt", kAfternoon, loop), "");
}

TEST(FormatDateTime, OutOfRangeFieldsDoNotReadOutsideTheNameTables) {
  const DateTime bad{2024, 13, 40, 25, 61, 61, 1000};
  // A month past 12 prints the last short name instead of reading past the table.
  EXPECT_EQ(FormatDateTime("mmm", bad), "Dec");
  EXPECT_FALSE(FormatDateTime("dddd", bad).empty());
}

TEST(DayOfWeek, SundayIsOne) {
  // DayOfWeek counts from Sunday as 1 to Saturday as 7; the 29 February case covers a leap day.
  EXPECT_EQ(DayOfWeek({2024, 3, 5}), 3);   // Tuesday
  EXPECT_EQ(DayOfWeek({2000, 1, 1}), 7);   // Saturday
  EXPECT_EQ(DayOfWeek({1899, 12, 30}), 7); // Saturday
  EXPECT_EQ(DayOfWeek({2024, 2, 29}), 5);  // Thursday
  EXPECT_EQ(DayOfWeek({2023, 1, 1}), 1);   // Sunday
}

TEST(CurrentDateTime, GivesAPlausibleClock) {
  // The real clock is read, so only ranges are checked.
  const DateTime now = CurrentDateTime();
  EXPECT_GE(now.year, 2020);
  EXPECT_GE(now.month, 1);
  EXPECT_LE(now.month, 12);
  EXPECT_GE(now.millisecond, 0);
  EXPECT_LE(now.millisecond, 999);
}

}  // namespace
}  // namespace talvern
