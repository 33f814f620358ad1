// Reading a report file into lines: every kind of line end, files without a last line end,
// empty and unreadable files, a file too large for the heap block, a pipe whose size is not
// known beforehand, and lines replaced by a hook.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "markup/ReportText.h"
#include "tests/markup/ReportRunner.h"

namespace talvern::test {
namespace {

std::vector<std::string> LinesOf(const ReportText& text) { return {text.begin(), text.end()}; }

std::filesystem::path WriteBytes(const std::string& name, const std::string& bytes) {
  const std::filesystem::path file = TestDirectory() / name;
  std::ofstream out(file, std::ios::binary);
  out << bytes;
  return file;
}

struct LinesCase {
  const char* name;
  std::string bytes;
  std::vector<std::string> lines;
};

TEST(ReportTextTest, CutsLinesAtEveryKindOfLineEnd) {
  const LinesCase cases[] = {
      {"CR LF", "a\r\nb\r\n", {"a", "b"}},
      {"LF", "a\nb\n", {"a", "b"}},
      {"CR", "a\rb\r", {"a", "b"}},
      {"mixed, last line without an end", "a\r\nb\nc\rd", {"a", "b", "c", "d"}},
      {"blank lines", "\r\n\n\r", {"", "", ""}},
      {"LF CR is two line ends", "a\n\rb", {"a", "", "b"}},
      {"CR at the very end", "a\r", {"a"}},
      {"a NUL byte stays in its line", std::string("a\0b\nc", 5), {std::string("a\0b", 3), "c"}},
      {"empty file", "", {}},
  };
  for (const LinesCase& c : cases) {
    SCOPED_TRACE(c.name);
    ReportText text;
    ASSERT_TRUE(text.Load(WriteBytes("lines.txt", c.bytes).string()));
    EXPECT_EQ(LinesOf(text), c.lines);
  }
}

TEST(ReportTextTest, AFileThatCannotBeReadGivesNoLines) {
  ReportText text;
  text.Assign("left over\n");
  EXPECT_FALSE(text.Load((TestDirectory() / "missing.txt").string()));
  EXPECT_TRUE(text.empty());
}

TEST(ReportTextTest, ALargeFileReadsWhole) {
  // Large enough for the mapped block; the line ends straddle every 4 KB page border.
  std::string bytes;
  std::vector<std::string> expected;
  for (int i = 0; bytes.size() < (9u << 20); ++i) {
    expected.push_back(std::string(4095, static_cast<char>('a' + i % 26)));
    bytes += expected.back() + "\r\n";
  }
  ReportText text;
  ASSERT_TRUE(text.Load(WriteBytes("large.txt", bytes).string()));
  EXPECT_EQ(LinesOf(text), expected);
}

TEST(ReportTextTest, APipeIsReadToItsEnd) {
  const std::filesystem::path fifo = TestDirectory() / "report.fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string line(1000, 'x');
  std::thread writer([&] {
    std::ofstream out(fifo, std::ios::binary);
    for (int i = 0; i < 300; ++i) out << line << '\n';  // several times the first guess
  });
  ReportText text;
  const bool loaded = text.Load(fifo.string(), nullptr, /*acceptPipe=*/true);
  writer.join();
  ASSERT_TRUE(loaded);
  ASSERT_EQ(text.size(), 300u);
  EXPECT_EQ(text[299], line);
}

TEST(ReportTextTest, AFifoThatIsNoReportIsRefusedWithoutWaiting) {
  // An included file: only regular files are read, and no writer is waited for.
  const std::filesystem::path fifo = TestDirectory() / "include.fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  ReportText text;
  std::string problem;
  EXPECT_FALSE(text.Load(fifo.string(), &problem));
  EXPECT_NE(problem.find("not a regular file"), std::string::npos) << problem;
}

TEST(ReportTextTest, AReplacedLineLeavesTheOthersInPlace) {
  ReportText text;
  text.Assign("one\ntwo\nthree");
  for (std::size_t i = 0; i < text.size(); ++i) text.Replace(i, std::string(text[i]) + "!");
  EXPECT_EQ(LinesOf(text), (std::vector<std::string>{"one!", "two!", "three!"}));
}

}  // namespace
}  // namespace talvern::test
