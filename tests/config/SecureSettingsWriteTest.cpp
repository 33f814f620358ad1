// The settings writes every program shares: owner-only files for passwords, a
// read-modify-write that keeps what others saved, readers that never see a mix, and an
// unreadable file that is never replaced.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "common/settings/AtomicFile.h"
#include "common/settings/IniFile.h"
#include "common/settings/SettingsFileError.h"
#include "tests/common/settings/TestSupport.h"

namespace talvern {
namespace {

using test::ReadBytes;
using test::TempDir;
using test::WriteBytes;

mode_t ModeOf(const std::filesystem::path& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0);
  return st.st_mode & 07777;
}

TEST(SecureSettingsWrite, FilesHoldingPasswordsHaveNoGroupOrWorldBits) {
  struct Case {
    const char* key;
    const char* value;
    std::optional<mode_t> before;  // existing file's mode, or a new file
    mode_t after;
  } cases[] = {
      {"Password", "secret", std::nullopt, 0600},
      {"SocsPassword", "secret", 0644, 0600},
      {"FtpPassword", "x", 0666, 0600},
      {"Password", "", 0644, 0644},  // an empty password is no secret
      {"Host", "mail", 0644, 0644},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + "=" + c.value);
    TempDir dir;
    const auto path = dir / "talvern.dat";
    if (c.before) {
      WriteBytes(path, "[General]\r\n");
      ::chmod(path.c_str(), *c.before);
    }
    IniFile ini(path);
    ini.WriteString("Email", c.key, c.value);
    ini.Save();
    EXPECT_EQ(ModeOf(path), c.after);
  }
}

TEST(SecureSettingsWrite, AFileMarkedOwnerOnlyIsSavedSo) {
  TempDir dir;
  IniFile ini(dir / "netspooler.dat");
  ini.SetOwnerOnly(true);
  ini.WriteString("General", "Systray", "1");
  ini.Save();
  EXPECT_EQ(ModeOf(dir / "netspooler.dat"), 0600u);
}

TEST(SecureSettingsWrite, KeysSavedByAnotherProgramMeanwhileSurvive) {
  TempDir dir;
  WriteBytes(dir / "t.dat", "[General]\r\nA=1\r\n");
  IniFile tool(dir / "t.dat");
  IniFile other(dir / "t.dat");
  other.WriteString("General", "B", "2");
  other.Save();
  tool.WriteString("General", "A", "9");
  tool.DeleteKey("General", "Gone");
  tool.Save();
  EXPECT_EQ(ReadBytes(dir / "t.dat"), "[General]\r\nA=9\r\nB=2\r\n");
  EXPECT_EQ(tool.ReadString("General", "B", ""), "2") << "the saved content is the object's own";
}

TEST(SecureSettingsWrite, ConcurrentWritersLoseNoKey) {
  TempDir dir;
  const auto path = dir / "t.dat";
  auto writer = [&](const std::string& prefix) {
    for (int i = 0; i < 15; ++i) {
      IniFile ini(path);
      ini.WriteInteger("General", prefix + std::to_string(i), i);
      ini.Save();
    }
  };
  std::thread first(writer, "A");
  std::thread second(writer, "B");
  first.join();
  second.join();
  const IniFile result(path);
  EXPECT_EQ(result.ReadSection("General").size(), 30u);
}

TEST(SecureSettingsWrite, AReaderDuringSavesSeesTheOldOrTheNewFileNeverAMix) {
  TempDir dir;
  const auto path = dir / "t.dat";
  const std::string small = "[General]\nA=1\n";
  const std::string large = "[General]\nA=2\n" + std::string(200000, ';') + "\n";
  WriteBytes(path, small);
  std::atomic<bool> done{false};
  std::atomic<int> mixed{0};
  std::atomic<int> reads{0};
  std::thread reader([&] {
    while (!done) {
      const std::string seen = ReadBytes(path);
      if (seen != small && seen != large) ++mixed;
      ++reads;
    }
  });
  for (int i = 0; i < 20; ++i) {
    WriteFileAtomically(path, i % 2 == 0 ? large : small);
  }
  done = true;
  reader.join();
  EXPECT_EQ(mixed, 0);
  EXPECT_GT(reads, 0);
}

TEST(SecureSettingsWrite, AnExistingFileThatCannotBeReadIsNeverReplaced) {
  TempDir dir;
  const auto path = dir / "talvern.dat";
  IniFile ini(path);  // missing: empty
  ini.WriteString("General", "A", "1");
  // Now something that cannot be read stands there (a FIFO blocks no reader of ours).
  ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
  EXPECT_THROW(ini.Save(), SettingsFileError);
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

}  // namespace
}  // namespace talvern
