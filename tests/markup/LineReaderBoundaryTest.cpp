// The engine reads a report in blocks of 1 MB: a line end that falls on the border of two
// blocks (CR LF split between them, or a lone CR or LF as the last or first byte of a
// block) must give the same lines as anywhere else in the file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "markup/ViewParser.h"
#include "tests/markup/FakePrintObject.h"
#include "tests/markup/ReportRunner.h"

namespace talvern::test {
namespace {

constexpr std::size_t kBlock = 1 << 20;  // the engine's read block

struct BoundaryCase {
  const char* name;
  std::string lineEnd;
  std::ptrdiff_t endAt;  // offset of the long line's end from the block border
};

// Runs a report whose lines are collected by a memo into NOTE; the memo's first line is
// long enough that its end falls at kBlock + endAt.
std::string MemoOfReport(const BoundaryCase& c) {
  const std::string head = "<MEMO VAR=NOTE>" + c.lineEnd;
  const std::size_t end = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(kBlock) + c.endAt);
  const std::string longLine(end - head.size(), 'x');
  const std::filesystem::path dir = TestDirectory();
  const std::filesystem::path file = dir / "report.txt";
  {
    std::ofstream out(file, std::ios::binary);
    out << head << longLine;
    for (const char* line : {"", "second", "", "third", "</MEMO>"}) out << line << c.lineEnd;
  }
  auto po = std::make_unique<FakePrintObject>();
  FakePrintObject& fake = *po;
  TViewParser parser(std::move(po));
  parser.ReportFile = file.string();
  parser.ProgramDir = dir.string();
  fake.StartJob();
  parser.ProcessReport();
  fake.EndJob();
  return parser.GetVariable("NOTE");
}

TEST(LineReaderBoundaryTest, LineEndsOnTheBlockBorderReadTheSameLines) {
  const BoundaryCase cases[] = {
      {"CR LF split: CR last byte of the block", "\r\n", -1},
      {"CR LF in the next block", "\r\n", 0},
      {"CR LF just before the border", "\r\n", -2},
      {"LF last byte of the block", "\n", -1},
      {"LF first byte of the next block", "\n", 0},
      {"CR last byte of the block", "\r", -1},
      {"CR first byte of the next block", "\r", 0},
  };
  const std::string rest = "\r\nsecond\r\n\r\nthird";
  for (const BoundaryCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string note = MemoOfReport(c);
    const std::size_t headLength = std::string("<MEMO VAR=NOTE>").size() + c.lineEnd.size();
    const auto longLength = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(kBlock) + c.endAt) - headLength;
    ASSERT_EQ(note.size(), longLength + rest.size());
    EXPECT_EQ(note.find_first_not_of('x'), longLength);
    EXPECT_EQ(note.substr(longLength), rest);
  }
}

}  // namespace
}  // namespace talvern::test
