// Export file names and the separator choice of the command-line export.
#include <gtest/gtest.h>

#include <string>

#include "viewer/exports/ExportDispatch.h"

namespace talvern {
namespace {

// One table row: the name given, the export type, the export directory, the flag that says whether
// that directory applies, and the full name expected.
struct NameCase {
  const char* name;
  ExportType type;
  const char* exportDir;
  bool apply;
  const char* expected;
};

// The rows show that a trailing slash on the directory is not doubled and that an empty directory
// leaves the bare name. BMP and JPG get no extension, and a name that already has one keeps it. A
// name holding a directory of its own, with either slash, ignores the export directory. A dot
// inside a directory part does not count as an extension.
const NameCase kNames[] = {
    {"report", ExportType::ASCII, "/srv/exports", true, "/srv/exports/report.TXT"},
    {"report", ExportType::ASCII, "/srv/exports/", true, "/srv/exports/report.TXT"},
    {"report", ExportType::ASCII, "", true, "report.TXT"},  // never the root directory
    {"report", ExportType::PDF, "/srv/exports", false, "report.PDF"},
    {"report", ExportType::Excel, "", false, "report.XLS"},
    {"report", ExportType::HTML, "", false, "report.html"},
    {"report", ExportType::SYLK, "", false, "report.slk"},
    {"report", ExportType::BMP, "", false, "report"},
    {"report", ExportType::JPG, "", false, "report"},
    {"report.csv", ExportType::ASCII, "", false, "report.csv"},
    {"out/report", ExportType::PDF, "/srv/exports", true, "out/report.PDF"},
    {"old.d/report", ExportType::PDF, "", true, "old.d/report.PDF"},
    {"c:\\x\\report", ExportType::PDF, "/srv", true, "c:\\x\\report.PDF"},
};

TEST(CompleteExportFileName, Table) {
  for (const NameCase& c : kNames) {
    bool apply = c.apply;
    EXPECT_EQ(CompleteExportFileName(c.name, c.type, c.exportDir, apply), c.expected)
        << c.name << " kind " << static_cast<int>(c.type) << " dir " << c.exportDir;
    EXPECT_FALSE(apply);
  }
}

TEST(ChooseColumnSeparator, EntriesOfTheListOnly) {
  EXPECT_EQ(ChooseColumnSeparator(""), ',');
  EXPECT_EQ(ChooseColumnSeparator(";"), ';');
  EXPECT_EQ(ChooseColumnSeparator("/"), '/');
  EXPECT_EQ(ChooseColumnSeparator("|"), '|');
  // Any text that is not exactly one listed entry, such as a tab or ";;", falls back to the comma
  // default.
  EXPECT_EQ(ChooseColumnSeparator("\t"), ',');  // there is no tab entry
  EXPECT_EQ(ChooseColumnSeparator(";;"), ',');
  EXPECT_EQ(kColumnSeparators.size(), 14u);
  EXPECT_EQ(kTextDelimiters.front(), '"');
}

}  // namespace
}  // namespace talvern
