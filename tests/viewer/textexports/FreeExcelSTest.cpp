// TFreeExcelS: records, the work file, and its error messages.
#include <filesystem>
#include <string>

#include "tests/viewer/textexports/ExportTestSupport.h"
#include "viewer/exports/FreeExcelS.h"
#include "viewer/exports/TextExports.h"

namespace talvern::test {
namespace {

// Runs the action and returns the message of the TextExportError it throws, or "no error" when it
// returns normally; any other exception passes through to the test.
std::string ErrorOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const TextExportError& e) {
    return e.what();
  }
  return "no error";
}

TEST(FreeExcelS, WritesCellsWidthsAndRemovesTheWorkFile) {
  const std::filesystem::path dir = TestDirectory();
  const std::filesystem::path file = dir / "book.slk";
  TFreeExcelS writer(file.string());
  // The work file, named after the target with the extension swapped for "$$$", exists as soon as
  // the writer is constructed, before any cell is written.
  EXPECT_TRUE(std::filesystem::exists(dir / "book.$$$"));
  // The text is written quoted, its semicolon doubled and the byte 0xE9 turned into the UTF-8 é,
  // as the expected "C;Y2;X3;K" record below shows.
  writer.WriteString(2, 3, "a;b\xE9", 1);
  writer.WriteNumber(4, 1, 1234.5, 2);
  writer.WriteNumber(4, 2, -0.125, 3);
  writer.SetColumnWidth(256, 7);
  writer.SetColumnWidth(2, 9);
  writer.SetColumnWidth(5, 4);
  // A width of 0 takes column 5 out again, so no "F;W5" record reaches the file.
  writer.SetColumnWidth(5, 0);  // removed again
  writer.Close();
  EXPECT_FALSE(std::filesystem::exists(dir / "book.$$$"));
  const std::vector<std::string> lines = FileLines(file);
  // The last nine lines: widths in ascending column order (2 before 256, whatever order they were
  // set in), then each cell after its own format record, then the closing "E".
  const std::vector<std::string> tail(lines.end() - 9, lines.end());
  EXPECT_EQ(tail, (std::vector<std::string>{
                      "F;W2 2 9", "F;W256 256 7", "F;P0;FD0C;Y2;X3 ",
                      "C;Y2;X3;K\"a;;b\xC3\xA9\"", "F;SM5;FF2R;Y4;X1 ", "C;Y4;X1;K1234.500000",
                      "F;SM5;FF3R;Y4;X2 ", "C;Y4;X2;K-0.125000", "E"}));
}

TEST(FreeExcelS, ErrorMessages) {
  const std::filesystem::path dir = TestDirectory();
  const std::string file = (dir / "e.slk").string();
  {
    // Each call throws before anything is written, and the writer leaves scope without Close.
    TFreeExcelS writer(file);
    EXPECT_EQ(ErrorOf([&] { writer.WriteString(0, 1, "x", 0); }), "Cell (X,Y) can't be 0");
    EXPECT_EQ(ErrorOf([&] { writer.WriteNumber(1, 0, 1, 0); }), "Cell (X,Y) can't be 0");
    EXPECT_EQ(ErrorOf([&] { writer.SetColumnWidth(0, 5); }), "Column index can be from 1 to 256");
    EXPECT_EQ(ErrorOf([&] { writer.SetColumnWidth(257, 5); }),
              "Column index can be from 1 to 256");
  }
  // A writer that is not closed leaves neither the work file nor the target.
  EXPECT_FALSE(std::filesystem::exists(dir / "e.$$$"));
  EXPECT_FALSE(std::filesystem::exists(file));

  // The message carries the path in double quotation marks and the system's error text after a CR
  // LF.
  const std::string missing = (dir / "none" / "x.slk").string();
  EXPECT_EQ(ErrorOf([&] { TFreeExcelS writer(missing); }),
            "Can't create file \"" + missing + "\" - Exception:\r\nNo such file or directory");
}

TEST(FreeExcelS, TargetWithTheWorkExtensionKeepsItsCells) {
  const std::filesystem::path dir = TestDirectory();
  // A target that already ends in the work extension keeps its cells and gets no second "$$$" file
  // beside it.
  const std::filesystem::path file = dir / "odd.$$$";
  TFreeExcelS writer(file.string());
  writer.WriteString(1, 1, "kept", 0);
  writer.Close();
  const std::vector<std::string> lines = FileLines(file);
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[lines.size() - 2], "C;Y1;X1;K\"kept\"");
  EXPECT_FALSE(std::filesystem::exists(dir / "odd.$$$.$$$"));
}

}  // namespace
}  // namespace talvern::test
