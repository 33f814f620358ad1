// Where a text export's bytes go: a regular file through a temporary file and a rename, a
// FIFO or a device straight, without replacing it by a regular file; and what every output
// writer does with a read-only or a writable earlier file of its name.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <vector>
#include <future>
#include <iterator>
#include <string>

#include "common/pictures/PictureFile.h"
#include "pdf/TargetFile.h"
#include "viewer/exports/StagedFile.h"
#include "viewer/exports/TextExports.h"
#include "xls/XlsWorkbook.h"

namespace talvern {
namespace {

namespace fs = std::filesystem;

class ExportTarget : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("talvern-export-target-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

TEST_F(ExportTarget, ARegularFileIsReplacedWholeAndNoTemporaryFileStays) {
  const fs::path target = dir_ / "out.txt";
  std::ofstream(target) << "an older export that is longer";
  WriteExportFile(target.string(), "new\r\n");
  std::ifstream in(target, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "new\r\n");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

TEST_F(ExportTarget, AFifoIsWrittenStraightAndStaysAFifo) {
  const fs::path fifo = dir_ / "pipe";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  auto reader = std::async(std::launch::async, [&] {
    std::ifstream in(fifo, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  });
  WriteExportFile(fifo.string(), "a;b;c\r\n");
  EXPECT_EQ(reader.get(), "a;b;c\r\n");
  EXPECT_TRUE(fs::is_fifo(fifo));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

TEST_F(ExportTarget, ADirectoryThatCannotBeWrittenNamesTheFile) {
  const fs::path target = dir_ / "missing" / "out.txt";
  try {
    WriteExportFile(target.string(), "x");
    FAIL() << "written into a directory that does not exist";
  } catch (const TextExportError& e) {
    EXPECT_NE(std::string(e.what()).find(target.string()), std::string::npos) << e.what();
  }
}

// Every writer of the suite's outputs: the text exports, the workbook, the page pictures
// and the PDF file. Each writes "new" (or its own bytes) to the target.
struct OutputWriter {
  const char* name;
  std::function<void(const std::string&)> write;
};

const std::vector<OutputWriter>& OutputWriters() {
  static const std::vector<OutputWriter> writers = {
      {"text export", [](const std::string& file) { WriteExportFile(file, "new"); }},
      {"workbook",
       [](const std::string& file) {
         XlsWorkbook book;
         book.Sheet(0).Cell(0, 0).SetValue("new");
         book.Save(file);
       }},
      {"bitmap", [](const std::string& file) { saveBmp(file, RgbBitmap(4, 4), 96, 32); }},
      {"jpeg", [](const std::string& file) { saveJpeg(file, RgbBitmap(4, 4), JpegOptions{}); }},
      {"pdf",
       [](const std::string& file) {
         TargetFile target(file);
         if (!target.Open()) throw std::runtime_error(std::strerror(errno));
         target.Stream() << "new";
         if (!target.Commit()) throw std::runtime_error(std::strerror(errno));
       }},
  };
  return writers;
}

// A rename over the target needs no right on the target itself: without a check, a file
// the user made read-only would be replaced, and any replaced file would lose its mode.
TEST_F(ExportTarget, AReadOnlyFileIsNeverReplacedAndAReplacedOneKeepsItsMode) {
  for (const OutputWriter& writer : OutputWriters()) {
    SCOPED_TRACE(writer.name);
    const fs::path readOnly = dir_ / "read-only.out";
    { std::ofstream(readOnly) << "protected"; }
    fs::permissions(readOnly, fs::perms::owner_read | fs::perms::group_read);
    EXPECT_ANY_THROW(writer.write(readOnly.string()));
    std::ifstream in(readOnly, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "protected");
    EXPECT_EQ(fs::status(readOnly).permissions(), fs::perms::owner_read | fs::perms::group_read);

    const fs::path writable = dir_ / "writable.out";
    { std::ofstream(writable) << "older"; }
    fs::permissions(writable, fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
    writer.write(writable.string());
    EXPECT_NE(fs::file_size(writable), 5u);
    EXPECT_EQ(fs::status(writable).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
    // Nothing else is left behind: no temporary file of either attempt.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 2);
    fs::permissions(readOnly, fs::perms::owner_all);
    fs::remove(readOnly);
    fs::remove(writable);
  }
}

}  // namespace
}  // namespace talvern
