// The workbook writer on its own: the compound file as olefile reads it (small, padded
// streams and streams past the 109 FAT sectors of the header), and workbooks as xlrd reads
// them: styles that accumulate, shared strings cut over CONTINUE records, colours beyond
// the palette, sheet names, merges, font heights, and saves that fail cleanly.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <algorithm>
#include <cstdio>
#include <random>
#include <iterator>
#include <string>
#include <thread>

#include "tests/xls/XlsTestSupport.h"
#include "xls/CompoundFile.h"
#include "xls/XlsWorkbook.h"

namespace talvern {
namespace {

using xlstest::DumpXls;
using xlstest::OwnDirectory;
using xlstest::RunPython;
using xlstest::ShellQuote;

void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// olefile reads back the very stream given, padded to the 4096-byte cutoff when shorter;
// a stream over 109 * 128 sectors needs DIFAT sectors, which olefile must follow.
TEST(CompoundFile, OlefileReadsTheStreamBack) {
  TALVERN_REQUIRE_XLRD();
  const std::filesystem::path dir = OwnDirectory();
  std::mt19937 random(7);
  struct Case {
    const char* name;
    std::size_t size;
    std::size_t expectedSize;
  };
  const Case cases[] = {
      {"tiny", 100, 4096},
      {"cutoff", 4096, 4096},
      {"odd", 70001, 70001},
      // 109 FAT sectors map 109 * 128 * 512 bytes: this one needs two DIFAT sectors.
      {"difat", 109u * 128 * 512 + 300u * 128 * 512 + 17, 109u * 128 * 512 + 300u * 128 * 512 + 17},
  };
  for (const Case& c : cases) {
    std::string stream(c.size, '\0');
    for (char& b : stream) b = static_cast<char>(random());
    WriteBytes(dir / (std::string(c.name) + ".stream"), stream);
    WriteCompoundFile((dir / (std::string(c.name) + ".xls")).string(), stream);
  }
  const std::string script =
      "import olefile, sys\n"
      "for name, size in zip(sys.argv[2::2], sys.argv[3::2]):\n"
      "    path = sys.argv[1] + '/' + name\n"
      "    ole = olefile.OleFileIO(path + '.xls')\n"
      "    data = ole.openstream('Workbook').read()\n"
      "    want = open(path + '.stream', 'rb').read()\n"
      "    ok = len(data) == int(size) and data[:len(want)] == want and not data[len(want):].strip(b'\\0')\n"
      "    print(name, ole.listdir(), ole.get_type('Workbook'), 'ok' if ok else 'differs')\n";
  std::string arguments = ShellQuote(dir.string());
  for (const Case& c : cases) arguments += std::string(" ") + c.name + " " + std::to_string(c.expectedSize);
  EXPECT_EQ(RunPython(dir, script, arguments),
            "tiny [['Workbook']] 2 ok\n"
            "cutoff [['Workbook']] 2 ok\n"
            "odd [['Workbook']] 2 ok\n"
            "difat [['Workbook']] 2 ok\n");
}

// A fill given first survives the value, number format, alignment and font written later;
// a range sets its parts on every cell and its value on the first.
TEST(XlsWorkbook, StylePartsAccumulate) {
  TALVERN_REQUIRE_XLRD();
  const std::filesystem::path dir = OwnDirectory();
  XlsWorkbook book;
  XlsSheet& sheet = book.Sheet(0);
  sheet.Range(0, 0, 0, 1).SetFill(XlsFill::Solid, 0x00FFFF);  // yellow
  sheet.Range(0, 0, 0, 1).SetBorder(XlsBorder::Thick, 0xFF0000);  // blue
  sheet.Cell(0, 0).SetNumber(-1234.5);
  sheet.Cell(0, 0).SetNumberFormat(kXlsFormatTwoDecimals);
  sheet.Cell(0, 0).SetHorizontalAlignment(kXlsAlignRight);
  XlsFont font;
  font.name = "Courier New";
  font.height = 12;
  font.bold = true;
  font.italic = true;
  font.underline = true;
  font.strikeOut = true;
  font.color = 0x0000FF;  // red
  sheet.Cell(0, 0).SetFont(font);
  sheet.Cell(0, 1).SetValue("x");
  sheet.Cell(0, 1).SetFontName("Times New Roman");
  sheet.Cell(0, 1).SetFontSize(9);
  sheet.Cell(0, 1).SetBold(true);
  sheet.Cell(0, 1).SetFontColor(0x008000);
  sheet.Cell(1, 0).SetValue("old");
  sheet.Cell(1, 0).SetValue("new");  // a value replaces the value only
  sheet.Cell(1, 2).SetNumber(7);
  sheet.Cell(1, 2).SetNumberFormat(kXlsFormatInteger);
  sheet.Cell(1, 2).SetHorizontalAlignment(kXlsAlignCenter);
  sheet.RaiseColumnWidth(0, 12);
  sheet.RaiseColumnWidth(0, 5);  // never lowered
  sheet.RaiseColumnWidthPixels(2, 70);
  book.Save((dir / "styles.xls").string());
  EXPECT_EQ(DumpXls(dir / "styles.xls"),
            "[Sheet1]\n"
            "A1 number -1234.5 fmt=0.00 align=right font=Courier New,12,bold,italic,underline,strike,#FF0000 "
            "fill=#FFFF00 border=thick,#0000FF\n"
            "B1 text 'x' font=Times New Roman,9,bold,#008000 fill=#FFFF00 border=thick,#0000FF\n"
            "A2 text 'new'\n"
            "C2 number 7.0 fmt=0 align=center\n"
            "width A=12\n"
            "width C=10\n");
}

// Strings longer than a record, in one-byte and two-byte form, and thousands of short ones
// cross CONTINUE records; each comes back whole.
TEST(XlsWorkbook, SharedStringsCrossContinueRecords) {
  TALVERN_REQUIRE_XLRD();
  const std::filesystem::path dir = OwnDirectory();
  XlsWorkbook book;
  XlsSheet& sheet = book.Sheet(0);
  std::string latin;
  for (int i = 0; i < 9000; ++i) latin += static_cast<char>('a' + i % 26);
  std::string euros;
  for (int i = 0; i < 7000; ++i) euros += "\xE2\x82\xAC";  // U+20AC, two bytes a character
  std::string accented;
  for (int i = 0; i < 5000; ++i) accented += "\xC3\xA9";  // U+00E9, one byte compressed
  sheet.Cell(0, 0).SetValue(latin);
  sheet.Cell(0, 1).SetValue(euros);
  sheet.Cell(0, 2).SetValue(accented);
  sheet.Cell(0, 3).SetValue("\xF0\x9F\x98\x80 and \xE2\x82\xAC");  // outside the BMP
  for (int r = 1; r <= 3000; ++r) sheet.Cell(r, 0).SetValue("row " + std::to_string(r));
  for (int r = 1; r <= 3000; ++r) sheet.Cell(r, 1).SetValue("row " + std::to_string(r % 10));
  book.Save((dir / "strings.xls").string());
  const std::string script =
      "import sys, xlrd\n"
      "s = xlrd.open_workbook(sys.argv[1]).sheet_by_index(0)\n"
      "ok = s.cell_value(0, 0) == ''.join(chr(97 + i % 26) for i in range(9000))\n"
      "ok = ok and s.cell_value(0, 1) == '\\u20ac' * 7000 and s.cell_value(0, 2) == '\\u00e9' * 5000\n"
      "ok = ok and s.cell_value(0, 3) == '\\U0001F600 and \\u20ac'\n"
      "ok = ok and all(s.cell_value(r, 0) == 'row %d' % r for r in range(1, 3001))\n"
      "ok = ok and all(s.cell_value(r, 1) == 'row %d' % (r % 10) for r in range(1, 3001))\n"
      "print('ok' if ok else 'differs', s.nrows)\n";
  EXPECT_EQ(RunPython(dir, script, ShellQuote((dir / "strings.xls").string())), "ok 3001\n");
}

// Colours of the standard palette keep their slot; others take the slots no used colour
// needs, in order, and those left over the nearest colour among them.
TEST(XlsWorkbook, ColoursBeyondThePaletteTakeTheNearest) {
  TALVERN_REQUIRE_XLRD();
  const std::filesystem::path dir = OwnDirectory();
  XlsWorkbook book;
  XlsSheet& sheet = book.Sheet(0);
  for (int i = 0; i < 60; ++i) {
    const XlsColor color = static_cast<XlsColor>(0x10 + i * 3) | 0x20 << 8 | 0x30 << 16;
    sheet.Cell(i, 0).SetFill(XlsFill::Solid, color);
  }
  sheet.Cell(60, 0).SetFill(XlsFill::Solid, 0x000000);
  const std::string script =
      "import sys, xlrd\n"
      "b = xlrd.open_workbook(sys.argv[1], formatting_info=True)\n"
      "s = b.sheet_by_index(0)\n"
      "for r in range(s.nrows):\n"
      "    xf = b.xf_list[s.cell_xf_index(r, 0)]\n"
      "    print('%02X%02X%02X' % b.colour_map[xf.background.pattern_colour_index])\n";
  book.Save((dir / "colours.xls").string());
  std::string expected;
  const auto hex = [](int v) {
    char text[3];
    std::snprintf(text, sizeof text, "%02X", v);
    return std::string(text);
  };
  // Black is used and has its standard slot: 55 slots are left for the others, and the
  // five that find none take the nearest of them.
  for (int i = 0; i < 60; ++i) expected += hex(0x10 + std::min(i, 54) * 3) + "2030\n";
  expected += "000000\n";
  EXPECT_EQ(RunPython(dir, script, ShellQuote((dir / "colours.xls").string())), expected);
}

// Names the format forbids are made valid; duplicates get a suffix, ignoring case.
TEST(XlsWorkbook, SheetNamesAreMadeValid) {
  XlsWorkbook book;
  EXPECT_EQ(book.Sheet(0).Name(), "Sheet1");
  const struct {
    const char* given;
    const char* expected;
  } cases[] = {
      {"Totals", "Totals"},
      {"totals", "totals (2)"},
      {"a[b]c:d*e?f/g\\h", "a_b_c_d_e_f_g_h"},
      {"'quoted'", "_quoted_"},
      {"A name far longer than thirty-one characters", "A name far longer than thirty-o"},
      {"A name far longer than thirty-one characters too", "A name far longer than thir (2)"},
      {"", "Sheet8"},
      {"Caf\xC3\xA9 \xE2\x82\xAC 1234567890123456789012345", "Caf\xC3\xA9 \xE2\x82\xAC 123456789012345678901234"},
  };
  for (const auto& c : cases) {
    const int index = book.AddSheet(c.given);
    EXPECT_EQ(book.Sheet(index).Name(), c.expected) << c.given;
  }
  book.RenameSheet(0, "TOTALS");
  EXPECT_EQ(book.Sheet(0).Name(), "TOTALS (3)");
  book.RenameSheet(0, "Sheet1");
  EXPECT_EQ(book.Sheet(0).Name(), "Sheet1");
}

// A merge over a merged range is refused and the first one stays; font heights are held
// within 1 to 409 points; cells outside the sheet are refused with a message naming them.
TEST(XlsWorkbook, MergesFontHeightsAndLimits) {
  TALVERN_REQUIRE_XLRD();
  const std::filesystem::path dir = OwnDirectory();
  XlsWorkbook book;
  XlsSheet& sheet = book.Sheet(0);
  EXPECT_TRUE(sheet.Range(0, 0, 1, 2).Merge());
  EXPECT_FALSE(sheet.Range(1, 2, 3, 3).Merge());
  EXPECT_FALSE(sheet.Cell(5, 5).Merge());
  EXPECT_TRUE(sheet.Range(2, 0, 2, 1).Merge());
  XlsFont font;
  font.height = 0;
  sheet.Cell(4, 0).SetFont(font);
  sheet.Cell(4, 0).SetValue("small");
  font.height = 1000;
  sheet.Cell(4, 1).SetFont(font);
  sheet.Cell(4, 1).SetValue("large");
  sheet.Cell(kXlsMaxRows - 1, kXlsMaxColumns - 1).SetValue("corner");
  EXPECT_THROW(sheet.Cell(kXlsMaxRows, 0), XlsError);
  try {
    sheet.Range(0, 250, 0, 256);
    FAIL() << "no error";
  } catch (const XlsError& e) {
    EXPECT_EQ(std::string(e.what()),
              "sheet \"Sheet1\": cell (0, 250) to (0, 256) lies outside the 65536 rows and 256 "
              "columns of a sheet");
  }
  book.Save((dir / "merges.xls").string());
  EXPECT_EQ(DumpXls(dir / "merges.xls"),
            "[Sheet1]\n"
            "A5 text 'small' font=Arial,1,#000000\n"
            "B5 text 'large' font=Arial,409,#000000\n"
            "IV65536 text 'corner'\n"
            "merge A1:C2\n"
            "merge A3:B3\n");
}

// A save that fails leaves no temporary file and keeps what the target was.
TEST(XlsWorkbook, FailedSaveLeavesNothingBehind) {
  const std::filesystem::path dir = OwnDirectory();
  XlsWorkbook book;
  book.Sheet(0).Cell(0, 0).SetValue("a");
  const std::filesystem::path missing = dir / "missing" / "out.xls";
  try {
    book.Save(missing.string());
    FAIL() << "no error";
  } catch (const XlsError& e) {
    EXPECT_EQ(std::string(e.what()), "Can't save the workbook \"" + missing.string() +
                                         "\": No such file or directory");
  }
  // The target is a directory: the file is written, but cannot replace it.
  const std::filesystem::path target = dir / "taken.xls";
  std::filesystem::create_directories(target / "inside");
  EXPECT_THROW(book.Save(target.string()), XlsError);
  EXPECT_TRUE(std::filesystem::is_directory(target / "inside"));
  int entries = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir)) ++entries;
  EXPECT_EQ(entries, 1);  // the directory only: no temporary file left
}

// A pipe is written straight (there is no directory to stage a file in) and stays a pipe.
TEST(XlsWorkbook, SavesIntoAPipe) {
  TALVERN_REQUIRE_XLRD();
  const std::filesystem::path dir = OwnDirectory();
  const std::filesystem::path fifo = dir / "pipe.xls";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::string received;
  std::thread reader([&] {
    std::ifstream in(fifo, std::ios::binary);
    received.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  });
  XlsWorkbook book;
  book.Sheet(0).Cell(0, 0).SetValue("through a pipe");
  book.Save(fifo.string());
  reader.join();
  EXPECT_TRUE(std::filesystem::is_fifo(fifo));
  WriteBytes(dir / "received.xls", received);
  EXPECT_EQ(DumpXls(dir / "received.xls"), "[Sheet1]\nA1 text 'through a pipe'\n");
}

// A link is followed: the file it leads to gets the workbook and the link stays a link.
TEST(XlsWorkbook, SavesThroughALink) {
  TALVERN_REQUIRE_XLRD();
  const std::filesystem::path dir = OwnDirectory();
  std::filesystem::create_directories(dir / "real");
  WriteBytes(dir / "real" / "book.xls", "old");
  std::filesystem::create_symlink("real/book.xls", dir / "link.xls");
  XlsWorkbook book;
  book.Sheet(0).Cell(0, 0).SetValue("linked");
  book.Save((dir / "link.xls").string());
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "link.xls"));
  EXPECT_EQ(DumpXls(dir / "real" / "book.xls"), "[Sheet1]\nA1 text 'linked'\n");
}

}  // namespace
}  // namespace talvern
