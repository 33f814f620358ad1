// INI semantics as the Windows profile functions have them, and write-back that keeps
// everything it does not change.
#include "common/settings/IniFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>

#include "common/settings/SettingsFileError.h"
#include "tests/common/settings/TestSupport.h"

namespace talvern {
namespace {

using test::ReadBytes;
using test::TempDir;
using test::WriteBytes;

// Writes the text to t.ini in the given directory and opens it, so each case parses a file made
// fresh from its own bytes.
IniFile IniWith(const TempDir& dir, const std::string& content) {
  WriteBytes(dir / "t.ini", content);
  return IniFile(dir / "t.ini");
}

struct ReadCase {
  const char* content;
  const char* section;
  const char* key;
  std::optional<std::string> expected;  // nothing: the key is not found
  const char* comment;
};

TEST(IniFileRead, StringCases) {
  const ReadCase cases[] = {
      {"[General]\r\nLanguage=french.lng\r\n", "general", "LANGUAGE", "french.lng",
       "names match without regard to case"},
      {"  [ General ]  \n  Key =  value with blanks  \n", "General", "Key", "value with blanks",
       "blanks around header, key and value are dropped"},
      {"[S]\n\tKey\t=\tv\t\n", "S", "Key", "v", "tabs count as blanks"},
      {"[S]\nKey=a=b\n", "S", "Key", "a=b", "the value runs from the first equals sign"},
      {"[S]\nKey=\n", "S", "Key", "", "an empty value is a value"},
      {"[S] trailing text\nKey=1\n", "S", "Key", "1", "text after the closing bracket is ignored"},
      {"[S]\nKey=first\nKEY=second\n", "S", "key", "first", "the first of repeated keys wins"},
      {"[S]\nKey=first\n[s]\nKey=second\nOther=x\n", "S", "Key", "first",
       "the first of repeated sections wins"},
      {"[S]\nKey=first\n[s]\nOther=x\n", "S", "Other", std::nullopt,
       "keys of a repeated section are not read"},
      {"Key=orphan\n[S]\n", "S", "Key", std::nullopt, "keys before the first header belong nowhere"},
      {"[S]\n;Key=commented\n", "S", "Key", std::nullopt, "a semicolon line is a comment"},
      {"[S]\nKey\n", "S", "Key", std::nullopt, "a line without equals sign is no key"},
      {"[S]\nKey=1\n[T]\n", "T", "Key", std::nullopt, "keys belong to their own section"},
      {"[S]\nKey=no line end", "S", "Key", "no line end", "the last line needs no line end"},
      {"[S]\r\nKey=v\r\n", "S", "Key", "v", "CR LF is a line end"},
      {"", "S", "Key", std::nullopt, "an empty file has no keys"},
      {"\xEF\xBB\xBF[General]\r\nLanguage=spanish.lng\r\n", "General", "Language", "spanish.lng",
       "a UTF-8 byte-order mark does not hide the first section"},
      {"\xEF\xBB\xBFKey=orphan\n[S]\n", "S", "Key", std::nullopt,
       "after a byte-order mark, keys before the first header still belong nowhere"},
  };
  // Each case gets its own TempDir, so no file carries over between cases.
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.comment);
    TempDir dir;
    const IniFile ini = IniWith(dir, c.content);
    // ValueExists and ReadString must agree: a found key returns its value, and a missing one
    // returns the "<default>" passed in.
    EXPECT_EQ(ini.ValueExists(c.section, c.key), c.expected.has_value());
    EXPECT_EQ(ini.ReadString(c.section, c.key, "<default>"), c.expected.value_or("<default>"));
  }
}

struct NumberCase {
  const char* value;
  int expectedInteger;  // with default -99
  // The boolean reading follows the integer one: a nonzero integer is true, 0 is false, and a
  // non-integer gives the default.
  bool expectedBool;    // with default true
};

TEST(IniFileRead, IntegerAndBoolCases) {
  // Signs and surrounding blanks are accepted. Hex, fractions, double signs and values outside
  // 32-bit int ("99999999999") fall back to the default, while both int limits are read.
  const NumberCase cases[] = {
      {"12", 12, true},          {"-3", -3, true},         {"+7", 7, true},
      {" 5 ", 5, true},          {"0", 0, false},          {"2", 2, true},
      {"abc", -99, true},        {"yes", -99, true},       {"1.5", -99, true},
      {"0x10", -99, true},       {"", -99, true},          {"+-1", -99, true},
      {"99999999999", -99, true}, {"2147483647", 2147483647, true},
      {"-2147483648", -2147483647 - 1, true},
  };
  for (const NumberCase& c : cases) {
    SCOPED_TRACE(c.value);
    TempDir dir;
    const IniFile ini = IniWith(dir, std::string("[S]\nN=") + c.value + "\n");
    EXPECT_EQ(ini.ReadInteger("S", "N", -99), c.expectedInteger);
    EXPECT_EQ(ini.ReadBool("S", "N", true), c.expectedBool);
  }
  TempDir dir;
  const IniFile ini = IniWith(dir, "[S]\nN=zero\n");
  // A default of false shows that "zero" is not parsed as a number at all.
  EXPECT_FALSE(ini.ReadBool("S", "N", false)) << "a non-integer gives the default";
  EXPECT_FALSE(ini.ReadBool("S", "Missing", false));
  EXPECT_EQ(ini.ReadInteger("S", "Missing", 7), 7);
}

TEST(IniFileRead, SectionAndKeyListsKeepFileOrder) {
  TempDir dir;
  // The key list for Zeta holds only "b" and "a". "B" repeats "b" without regard to case, "; c" is
  // a comment, and "z" lies in the repeated [ZETA] section, whose keys are not read.
  const IniFile ini =
      IniWith(dir, "[Zeta]\nb=1\na=2\nB=3\n; c=4\n[alpha]\n[ZETA]\nz=5\n[Mid]\nk=1\n");
  // Each section name is listed once, with the spelling of its first header.
  EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"Zeta", "alpha", "Mid"}));
  EXPECT_EQ(ini.ReadSection("zeta"), (std::vector<std::string>{"b", "a"}));
  EXPECT_TRUE(ini.ReadSection("alpha").empty());
  EXPECT_TRUE(ini.ReadSection("none").empty());
  EXPECT_TRUE(ini.SectionExists("ALPHA"));
  EXPECT_FALSE(ini.SectionExists("none"));
}

// A missing file is not an error: it reads as empty, and Save creates it.
TEST(IniFileRead, MissingFileReadsEmptyAndSaveCreatesIt) {
  TempDir dir;
  IniFile ini(dir / "new.ini");
  EXPECT_TRUE(ini.ReadSections().empty());
  EXPECT_EQ(ini.ReadString("S", "K", "d"), "d");
  ini.WriteString("S", "K", "v");
  ini.Save();
  EXPECT_EQ(ReadBytes(dir / "new.ini"), "[S]\r\nK=v\r\n") << "a new file gets CR LF";
}

// A directory in the file's place makes the constructor itself throw, with the path in the
// message.
TEST(IniFileRead, UnreadableFileIsAnErrorNamingIt) {
  TempDir dir;
  std::filesystem::create_directory(dir / "dir.ini");
  try {
    IniFile ini(dir / "dir.ini");
    FAIL() << "a directory must not read as an empty settings file";
  } catch (const SettingsFileError& e) {
    EXPECT_NE(std::string(e.what()).find((dir / "dir.ini").string()), std::string::npos);
  }
}

struct WriteBackCase {
  const char* before;
  // Each case passes a captureless lambda, which converts to this function pointer.
  void (*change)(IniFile&);
  const char* after;
  const char* comment;
};

// Each case writes a known file, applies one change, saves it and compares the bytes exactly, so
// any line that gets reformatted or moved fails the case.
TEST(IniFileWrite, WriteBackCases) {
  const WriteBackCase cases[] = {
      {"; settings\r\n\r\n[General]\r\nLanguage=english.lng\r\n\r\n; mail\r\n[Email]\r\nHost=a\r\n",
       [](IniFile& ini) { ini.WriteString("general", "language", "french.lng"); },
       "; settings\r\n\r\n[General]\r\nLanguage=french.lng\r\n\r\n; mail\r\n[Email]\r\nHost=a\r\n",
       "a changed value keeps the file's key spelling and every other line"},
      {"[General]\r\nA=1\r\n  ; note\r\n\r\n; mail\r\n[Email]\r\nHost=a\r\n",
       [](IniFile& ini) { ini.WriteString("General", "B", "2"); },
       "[General]\r\nA=1\r\nB=2\r\n  ; note\r\n\r\n; mail\r\n[Email]\r\nHost=a\r\n",
       "a new key goes after the last key of its section"},
      {"[Empty]\n\n[Next]\nX=1\n", [](IniFile& ini) { ini.WriteInteger("Empty", "N", -5); },
       "[Empty]\nN=-5\n\n[Next]\nX=1\n", "a key in a section without keys follows the header"},
      {"[A]\nX=1\n", [](IniFile& ini) { ini.WriteBool("New", "On", true); },
       "[A]\nX=1\n[New]\nOn=1\n", "a new section goes at the end; LF files stay LF"},
      {"[A]\nX=1", [](IniFile& ini) { ini.WriteBool("A", "X", false); }, "[A]\nX=0",
       "a file without final line end stays without"},
      {"[A]\nX=1\n[B]\nY=2\n; b\n[C]\nZ=3\n", [](IniFile& ini) { ini.EraseSection("b"); },
       "[A]\nX=1\n[C]\nZ=3\n", "erasing a section removes its lines up to the next header"},
      {"[A]\nX=1\n[a]\nY=2\n", [](IniFile& ini) { ini.EraseSection("A"); }, "",
       "erasing removes every section of the name"},
      {"[A]\nX=1\nY=2\nx=3\n", [](IniFile& ini) { ini.DeleteKey("a", "X"); }, "[A]\nY=2\n",
       "deleting a key removes all its lines"},
      {"[A]\nX=1\n", [](IniFile& ini) { ini.DeleteKey("B", "X"); }, "[A]\nX=1\n",
       "deleting a missing key changes nothing"},
      {"[A]\r\nK = old\r\n", [](IniFile& ini) { ini.WriteString("A", "K", "  padded  "); },
       "[A]\r\nK=padded\r\n", "written values are trimmed as they would be read"},
      {"\xEF\xBB\xBF[General]\r\nA=1\r\n", [](IniFile& ini) { ini.WriteString("General", "A", "2"); },
       "\xEF\xBB\xBF[General]\r\nA=2\r\n", "a byte-order mark is kept, and no second one added"},
      {"\xEF\xBB\xBF[A]\nX=1\n", [](IniFile& ini) { ini.EraseSection("A"); }, "\xEF\xBB\xBF",
       "the mark stays even when every line goes"},
  };
  for (const WriteBackCase& c : cases) {
    SCOPED_TRACE(c.comment);
    TempDir dir;
    IniFile ini = IniWith(dir, c.before);
    c.change(ini);
    ini.Save();
    EXPECT_EQ(ReadBytes(dir / "t.ini"), c.after);
  }
}

// Loading and saving without a change must reproduce the bytes exactly, including blanks, stray
// text, repeated headers and an empty key.
TEST(IniFileWrite, UntouchedFilesRoundTripByteForByte) {
  const char* contents[] = {
      "",
      "\r\n\r\n",
      "; only a comment",
      "[A]\r\nx = 1 \r\n\tstray text\r\n[B]\r\n",
      "garbage before\n[A]\n[A]\nk=v\n=novalue\n",
  };
  for (const char* content : contents) {
    SCOPED_TRACE(content);
    TempDir dir;
    IniWith(dir, content).Save();
    EXPECT_EQ(ReadBytes(dir / "t.ini"), content);
  }
}

// Each refused write is one the file could not read back: a line break in a value, or a key
// holding "=" or starting with "[" or ";". It also covers a blank key, a section name holding "]"
// and an empty section name.
TEST(IniFileWrite, TextTheFormatCannotHoldIsRefused) {
  TempDir dir;
  IniFile ini(dir / "t.ini");
  // Returns true only when the write threw SettingsFileError and the message names this file.
  auto refused = [&](auto write) {
    try {
      write();
      return false;
    } catch (const SettingsFileError& e) {
      return std::string(e.what()).find((dir / "t.ini").string()) != std::string::npos;
    }
  };
  EXPECT_TRUE(refused([&] { ini.WriteString("S", "K", "two\nlines"); }));
  EXPECT_TRUE(refused([&] { ini.WriteString("S", "K=V", "x"); }));
  EXPECT_TRUE(refused([&] { ini.WriteString("S", "[K", "x"); }));
  EXPECT_TRUE(refused([&] { ini.WriteString("S", ";K", "x"); }));
  EXPECT_TRUE(refused([&] { ini.WriteString("S", " ", "x"); }));
  EXPECT_TRUE(refused([&] { ini.WriteString("S]", "K", "x"); }));
  EXPECT_TRUE(refused([&] { ini.WriteString("", "K", "x"); }));
  // The refused writes must not leave partial sections or keys behind in memory.
  EXPECT_TRUE(ini.ReadSections().empty()) << "a refused write changes nothing";
}

// The hard link shares the old file's data, so old.ini can keep its old bytes only if Save writes
// a new file and renames it over t.ini.
TEST(IniFileWrite, SaveReplacesTheFileInOneStep) {
  TempDir dir;
  WriteBytes(dir / "t.ini", "[A]\nX=1\n");
  // A second name for the old file: an in-place rewrite would change what it shows,
  // a replacement by rename leaves it alone.
  std::filesystem::create_hard_link(dir / "t.ini", dir / "old.ini");
  ::chmod((dir / "t.ini").c_str(), 0640);
  // A temporary file left by a crashed writer must not block the next save.
  const std::string stray = (dir / "t.ini").string() + ".tmp" + std::to_string(::getpid()) + "-0";
  WriteBytes(stray, "leftover");

  IniFile ini(dir / "t.ini");
  ini.WriteString("A", "X", "2");
  ini.Save();

  EXPECT_EQ(ReadBytes(dir / "t.ini"), "[A]\nX=2\n");
  EXPECT_EQ(ReadBytes(dir / "old.ini"), "[A]\nX=1\n");
  EXPECT_EQ(ReadBytes(stray), "leftover");
  struct stat st {};
  ASSERT_EQ(::stat((dir / "t.ini").c_str(), &st), 0);
  // Masking with 07777 keeps only the permission, setuid, setgid and sticky bits of st_mode.
  EXPECT_EQ(st.st_mode & 07777, 0640u) << "permissions survive the replacement";
  std::size_t files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path())) ++files;
  // The three entries are t.ini, old.ini and the stray file.
  EXPECT_EQ(files, 3u) << "no temporary file of this save remains";
}

TEST(IniFileWrite, FailedSaveNamesTheFileAndLeavesNoTemporary) {
  TempDir dir;
  // The parent directory is never created, so Save cannot place its file there and must throw.
  IniFile ini(dir / "missing-parent" / "x.ini");
  ini.WriteString("A", "X", "1");
  EXPECT_THROW(ini.Save(), SettingsFileError);

  // A non-empty directory where the file should be: the final rename fails, even as root.
  WriteBytes(dir / "ok.ini", "");
  // The file is opened while ok.ini is still a plain empty file, so construction succeeds, and
  // only afterwards is it swapped for a directory.
  IniFile blocked(dir / "ok.ini");
  blocked.WriteString("A", "X", "1");
  std::filesystem::remove(dir / "ok.ini");
  std::filesystem::create_directories(dir / "ok.ini" / "inside");
  try {
    blocked.Save();
    FAIL() << "saving over a directory must fail";
  } catch (const SettingsFileError& e) {
    EXPECT_NE(std::string(e.what()).find((dir / "ok.ini").string()), std::string::npos);
  }
  // The failed save must leave the directory and its contents in place.
  EXPECT_TRUE(std::filesystem::is_directory(dir / "ok.ini" / "inside"));
  std::size_t files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path())) ++files;
  // Only the ok.ini directory remains, because "missing-parent" was never created either.
  EXPECT_EQ(files, 1u) << "the temporary file is removed after a failure";
}

}  // namespace
}  // namespace talvern
