// Where a text export's bytes go: a regular file through a temporary file and a rename, a
// FIFO or a device straight, without replacing it by a regular file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <string>

#include "viewer/exports/StagedFile.h"
#include "viewer/exports/TextExports.h"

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

}  // namespace
}  // namespace talvern
