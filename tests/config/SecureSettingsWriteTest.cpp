// The settings writes every program shares: owner-only files for passwords, a
// read-modify-write that keeps what others saved, readers that never see a mix, and an
// unreadable file that is never replaced.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

#include "common/settings/AtomicFile.h"
#include "common/settings/IniFile.h"
#include "common/settings/SettingsFileError.h"
#include "config/EscDefinitionFile.h"
#include "config/QueueStore.h"
#include "tests/common/settings/TestSupport.h"

namespace talvern {
namespace {

using test::ReadBytes;
using test::TempDir;
using test::WriteBytes;

// Masking with 07777 keeps the permission bits plus setuid, setgid and sticky, and drops the
// file-type bits. A failed stat is recorded as a test failure, and the zeroed struct then yields
// 0.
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
    // The mode the file must have once the key has been saved.
    mode_t after;
  } cases[] = {
      {"Password", "secret", std::nullopt, 0600},
      {"SocsPassword", "secret", 0644, 0600},
      {"FtpPassword", "x", 0666, 0600},
      {"Password", "", 0644, 0644},  // an empty password is no secret
      {"Host", "mail", 0644, 0644},
  };
  // Each case gets its own TempDir, so the mode left by one case cannot carry into the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + "=" + c.value);
    TempDir dir;
    const auto path = dir / "talvern.dat";
    // Without a prior mode no file exists, so the first case checks that a newly created file
    // holding a password starts out as 0600.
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
  // The key written here is no password, so the 0600 result can come only from the owner-only
  // mark.
  ini.SetOwnerOnly(true);
  ini.WriteString("General", "Systray", "1");
  ini.Save();
  EXPECT_EQ(ModeOf(dir / "netspooler.dat"), 0600u);
}

// Both objects load the file before either saves. The expected bytes show that tool's Save merges
// its own changes onto what is on disk now, not onto its stale load. So B=2 from other survives,
// and deleting the absent key Gone changes nothing.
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
  // After Save, the in-memory content of tool also holds the key that other saved.
  EXPECT_EQ(tool.ReadString("General", "B", ""), "2") << "the saved content is the object's own";
}

TEST(SecureSettingsWrite, ConcurrentWritersLoseNoKey) {
  TempDir dir;
  const auto path = dir / "t.dat";
  // A fresh IniFile for every key makes each save a separate read-modify-write that races with the
  // other thread.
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
  // 15 keys from A and 15 from B give 30 only if no save overwrote the other writer's keys.
  EXPECT_EQ(result.ReadSection("General").size(), 30u);
}

TEST(SecureSettingsWrite, AReaderDuringSavesSeesTheOldOrTheNewFileNeverAMix) {
  TempDir dir;
  const auto path = dir / "t.dat";
  const std::string small = "[General]\nA=1\n";
  // About 200 KB of padding makes each write long enough for a reader to catch a half-written file
  // if the replacement were not atomic.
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
    // Even i writes large and odd i writes small, so the 20 writes alternate and end with small.
    WriteFileAtomically(path, i % 2 == 0 ? large : small);
  }
  done = true;
  reader.join();
  EXPECT_EQ(mixed, 0);
  // Without at least one read, mixed == 0 would prove nothing.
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
  // The FIFO is still there, so Save did not put a regular file in its place.
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

TEST(SecureSettingsWrite, EveryWriterRefusesAReadOnlyFile) {
  const struct {
    const char* what;
    std::filesystem::path file;  // relative to the directory
    std::function<void(const std::filesystem::path& dir)> write;
  } writers[] = {
      {"a settings key", "talvern.dat",
       [](const std::filesystem::path& dir) {
         IniFile ini(dir / "talvern.dat");
         ini.WriteString("General", "AllowEmail", "1");
         ini.Save();
       }},
      {"a queue", "dirspooler.dat",
       [](const std::filesystem::path& dir) {
         QueueStore(dir / "dirspooler.dat").Save({"", "Sales", "/srv/sales", "office", "none"});
       }},
      {"a queue deleted", "dirspooler.dat",
       [](const std::filesystem::path& dir) { QueueStore(dir / "dirspooler.dat").Delete("Old"); }},
      {"an escape entry", "spooldrv/LASER.esc",
       [](const std::filesystem::path& dir) {
         EscDefinitionFile(dir, "LASER").Save({"BOLD", "\\x027(s3B", "Courier New", 10, true, false, false});
       }},
      {"escape options", "spooldrv/LASER.esc",
       [](const std::filesystem::path& dir) {
         EscDefinitionFile(dir, "LASER").WriteOptions({"66", "60", "PORTRAIT", "A4"});
       }},
      {"a whole file", "TALVERN.DEF",
       [](const std::filesystem::path& dir) { WriteFileAtomically(dir / "TALVERN.DEF", "<B>\r\n"); }},
  };
  for (const auto& writer : writers) {
    SCOPED_TRACE(writer.what);
    TempDir dir;
    const auto path = dir.path() / writer.file;
    // This creates the spooldrv subdirectory that the escape-definition writers need.
    std::filesystem::create_directories(path.parent_path());
    // The same bytes serve every writer, and the QUEUE_Old section gives Delete("Old") something
    // it would otherwise remove.
    const std::string before = "[QUEUE_Old]\r\nName=Old\r\n";
    WriteBytes(path, before);
    ::chmod(path.c_str(), 0444);
    try {
      writer.write(dir.path());
      // This line is reached only if the write returned without throwing. Any exception other than
      // SettingsFileError escapes the try and fails the test.
      ADD_FAILURE() << "a read-only file was replaced";
    } catch (const SettingsFileError& error) {
      // The error message must name the full path of the refused file.
      EXPECT_NE(std::string(error.what()).find(path.string()), std::string::npos) << error.what();
    }
    EXPECT_EQ(ReadBytes(path), before);
    EXPECT_EQ(ModeOf(path), 0444u);
  }
}

TEST(SecureSettingsWrite, AReplacedFileKeepsItsModeUnlessItHoldsAPassword) {
  // None of these saves writes a password key, so each mode, including the narrower 0600, must
  // come back unchanged.
  for (const mode_t mode : {0600, 0640, 0664, 0644}) {
    TempDir dir;
    const auto path = dir / "dirspooler.dat";
    WriteBytes(path, "[General]\r\n");
    ::chmod(path.c_str(), mode);
    IniFile ini(path);
    ini.WriteString("General", "Systray", "1");
    ini.Save();
    EXPECT_EQ(ModeOf(path), mode);
  }
}

}  // namespace
}  // namespace talvern
