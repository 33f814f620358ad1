// The building blocks of the hostile-surroundings rules: bounded regular-file reading, the
// output target (exclusive temporary file or straight write), and the limits settings.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "common/pictures/Picture.h"
#include "common/settings/IniFile.h"
#include "common/settings/RegularFile.h"
#include "common/settings/ResourceLimits.h"
#include "common/settings/SettingsFileError.h"
#include "pdf/TargetFile.h"
#include "tests/pdfprint/PdfReadBack.h"

namespace talvern {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;
using test::TempDir;
using test::WriteFile;

// Tests the building blocks that guard against hostile surroundings. ReadRegularFile reads only
// regular files, or links to them, up to a byte limit, and names the path when it refuses one.
// IniFile refuses a settings file that is a device, and ReadResourceLimits keeps its defaults for
// values it cannot use. The picture pixel budget is checked before allocation and held to a
// ceiling. TargetFile writes either through a unique temporary file beside the target or straight
// into a FIFO, and IsSameFile matches one file however its path is spelled. Each FileCase pairs a
// path with the status ReadRegularFile should give it.
struct FileCase {
  const char* name;
  std::string path;          // "" : the directory's "file"
  RegularFileStatus status;
};

TEST(RegularFile, OnlyBoundedRegularFilesAreRead) {
  TempDir dir;
  WriteFile(dir.File("file"), "0123456789");
  // The FIFO gets no writer, so the test only finishes if ReadRegularFile classifies it without
  // waiting for one.
  ASSERT_EQ(::mkfifo(dir.File("fifo").c_str(), 0600), 0);
  // A link to a device must be refused as NotRegular, while the link to a regular file at the next
  // line is read, so links are followed before the type is checked.
  fs::create_symlink("/dev/zero", dir.File("zero-link"));
  fs::create_symlink(dir.File("file"), dir.File("file-link"));
  const FileCase cases[] = {
      {"regular file", dir.File("file"), RegularFileStatus::Read},
      {"link to a regular file", dir.File("file-link"), RegularFileStatus::Read},
      {"missing", dir.File("absent"), RegularFileStatus::Missing},
      {"character device", "/dev/zero", RegularFileStatus::NotRegular},
      {"link to a device", dir.File("zero-link"), RegularFileStatus::NotRegular},
      {"FIFO without a writer", dir.File("fifo"), RegularFileStatus::NotRegular},
      {"directory", dir.Path().string(), RegularFileStatus::NotRegular},
  };
  for (const FileCase& c : cases) {
    // The limit of 100 bytes is above the 10-byte content, so no case here is refused for size.
    const RegularFileRead read = ReadRegularFile(c.path, 100);
    EXPECT_EQ(read.status, c.status) << c.name;
    if (read.ok()) {
      EXPECT_EQ(read.content, "0123456789") << c.name;
    } else {
      // Every refusal, the missing file included, puts the path it was given into the problem
      // text.
      EXPECT_NE(read.problem.find(c.path), std::string::npos) << c.name << ": " << read.problem;
    }
  }
  // The limit is inclusive: the 10-byte file is TooLarge with a limit of 9 and Read with a limit
  // of 10.
  EXPECT_EQ(ReadRegularFile(dir.File("file"), 9).status, RegularFileStatus::TooLarge);
  EXPECT_EQ(ReadRegularFile(dir.File("file"), 10).status, RegularFileStatus::Read);
}

TEST(RegularFile, ASettingsFileThatIsADeviceIsRefusedByName) {
  TempDir dir;
  // The settings name is a link to /dev/zero, so IniFile's constructor must throw before reading;
  // the message has to carry both the file name and the kind "character device".
  fs::create_symlink("/dev/zero", dir.File("talvern.dat"));
  try {
    IniFile ini(dir.File("talvern.dat"));
    FAIL() << "a device was read as settings";
  } catch (const SettingsFileError& e) {
    EXPECT_NE(std::string(e.what()).find("talvern.dat"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("character device"), std::string::npos) << e.what();
  }
}

TEST(ResourceLimits, DefaultsAreKeptForMissingOrBadValues) {
  TempDir dir;
  // MaxPages=25 is taken, while -4 (negative), "many" (not a number) and 0 each fall back to the
  // default; 300000000000 is beyond the range of a 32-bit int and is still kept whole.
  WriteFile(dir.File("talvern.dat"),
            "[Limits]\r\nMaxPages=25\r\nMaxLineBytes=-4\r\nMaxVariables=many\r\n"
            "MaxPicturePixels=300000000000\r\nMaxBandLines=0\r\n");
  const ResourceLimits limits = ReadResourceLimits(IniFile(dir.File("talvern.dat")));
  const ResourceLimits defaults;
  EXPECT_EQ(limits.MaxPages, 25);
  EXPECT_EQ(limits.MaxLineBytes, defaults.MaxLineBytes);
  EXPECT_EQ(limits.MaxVariables, defaults.MaxVariables);
  EXPECT_EQ(limits.MaxBandLines, defaults.MaxBandLines);
  EXPECT_EQ(limits.MaxPicturePixels, 300000000000);
  EXPECT_EQ(defaults.MaxPicturePixels, 100'000'000);
}

TEST(PicturePixelBudget, HeadersBeyondTheBudgetAreRefusedBeforeAllocation) {
  // The budget is process-wide state, so it is saved here and restored at the end, and later tests
  // see the original value.
  const std::int64_t saved = PicturePixelBudget();
  SetPicturePixelBudget(1000);
  // 40 x 25 = 1000 pixels equals the budget and passes; 40 x 26 = 1040 is over it and throws
  // PictureError.
  EXPECT_NO_THROW(checkPictureSize(40, 25, "small"));
  EXPECT_THROW(checkPictureSize(40, 26, "large"), PictureError);
  // A budget above the readers' ceiling is held to the ceiling.
  SetPicturePixelBudget(kMaxPicturePixels * 10);
  EXPECT_EQ(PicturePixelBudget(), kMaxPicturePixels);
  SetPicturePixelBudget(saved);
}

TEST(TargetFile, WritesThroughAUniqueTemporaryFileBesideTheTarget) {
  TempDir dir;
  const std::string target = dir.File("out.pdf");
  WriteFile(dir.File("victim"), "keep");
  // A link to the victim is planted at the plain target+".tmp" name; both temporary names must
  // differ from it, and the victim's content must survive.
  fs::create_symlink(dir.File("victim"), target + ".tmp");
  TargetFile first(target);
  // Two writers on the same target both open at once, and each gets its own temporary file.
  TargetFile second(target);
  ASSERT_TRUE(first.Open());
  ASSERT_TRUE(second.Open());
  EXPECT_FALSE(first.Direct());
  EXPECT_NE(first.TemporaryName(), second.TemporaryName());
  EXPECT_TRUE(first.TemporaryName().starts_with(target + ".tmp"));
  first.Stream() << "first";
  second.Stream() << "second";
  // The second writer commits first and replaces the target; abandoning the first afterwards
  // discards only its own temporary file and leaves "second" in place.
  ASSERT_TRUE(second.Commit());
  EXPECT_EQ(ReadFile(target), "second");
  first.Abandon();
  EXPECT_EQ(ReadFile(target), "second");
  EXPECT_EQ(ReadFile(dir.File("victim")), "keep");
  // Only the target, the victim and the planted link remain.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 3);
}

TEST(TargetFile, AFifoIsWrittenStraight) {
  TempDir dir;
  const std::string fifo = dir.File("pipe");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::string received;
  // Opening a FIFO for writing waits until a reader opens it, so the reader thread starts before
  // Open.
  std::thread reader([&] { received = ReadFile(fifo); });
  TargetFile target(fifo);
  ASSERT_TRUE(target.Open());
  EXPECT_TRUE(target.Direct());
  // In direct mode there is no temporary file, so TemporaryName is empty.
  EXPECT_TRUE(target.TemporaryName().empty());
  target.Stream() << "through the pipe";
  ASSERT_TRUE(target.Commit());
  reader.join();
  EXPECT_EQ(received, "through the pipe");
  struct stat info {};
  ASSERT_EQ(::stat(fifo.c_str(), &info), 0);
  // After Commit the path is still a FIFO and has not been replaced by a regular file.
  EXPECT_TRUE(S_ISFIFO(info.st_mode));
}

TEST(TargetFile, SameFileWhateverTheSpelling) {
  TempDir dir;
  WriteFile(dir.File("r.txt"), "x");
  fs::create_symlink(dir.File("r.txt"), dir.File("link.txt"));
  // Both a "/./" spelling and a symbolic link resolve to the same file; a missing file never
  // matches.
  EXPECT_TRUE(IsSameFile(dir.File("r.txt"), dir.Path().string() + "/./r.txt"));
  EXPECT_TRUE(IsSameFile(dir.File("r.txt"), dir.File("link.txt")));
  EXPECT_FALSE(IsSameFile(dir.File("r.txt"), dir.File("absent.txt")));
}

}  // namespace
}  // namespace talvern
