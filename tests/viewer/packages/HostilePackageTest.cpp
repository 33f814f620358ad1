// Packages are outside input: every malformed or hostile package is refused with a
// message naming it, nothing is written outside the extraction directory, and a refused
// package leaves none of its files behind.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "PackageTestSupport.h"
#include "viewer/packages/PackageCompression.h"
#include "viewer/packages/PackageFormat.h"
#include "viewer/packages/TmyPrintFile.h"

namespace talvern {
namespace {

namespace fs = std::filesystem;
using test::FilesBelow;
using test::TempDir;
using test::WriteFile;

// Encodes v as four bytes, lowest byte first; a negative value goes through its unsigned form, so
// -5 becomes FB FF FF FF, which the negative-length case relies on.
std::string Int32(std::int32_t v) {
  std::string s;
  const auto u = static_cast<std::uint32_t>(v);
  for (int i = 0; i < 4; ++i) s += static_cast<char>((u >> (8 * i)) & 0xFF);
  return s;
}

// Builds one package entry: the type byte, a zero byte, the name length, the name, the content
// length, then the content. Entry(1, "ok.txt", "fine\r\n") is 1 + 1 + 4 + 6 + 4 + 6 = 22 bytes;
// hostile cases splice raw bytes around or after such entries to break the lengths.
std::string Entry(char type, const std::string& name, const std::string& content) {
  return std::string(1, type) + '\0' + Int32(static_cast<std::int32_t>(name.size())) + name +
         Int32(static_cast<std::int32_t>(content.size())) + content;
}

// The leading bytes a writer produces before any entry; each decompressed case starts with it or
// with a damaged copy of it.
const std::string kHeader = PackageContentWriter().Content();
// A valid entry placed ahead of a bad one, so those cases also show that a file read before the
// refusal is not left behind.
const std::string kGood = Entry(1, "ok.txt", "fine\r\n");

// When raw is false the content is compressed with DeflatePackage before it is written; when true
// it is written as it stands, to damage the compressed stream itself.
struct HostileCase {
  std::string content;  // decompressed content, or the raw file when raw is set
  bool raw;
  const char* expected;  // part of the message
  const char* comment;
};

TEST(HostilePackage, RefusedSafely) {
  // A sound compressed package; the stream cut short case drops its last 6 bytes.
  const std::string goodStream = DeflatePackage(kHeader + kGood + kGood, "p");
  // In the oversized case the content length 0x7FFFFFFF claims about 2 GiB while a single byte
  // follows, so the length must be checked against what is left.
  const HostileCase cases[] = {
      {kHeader + kGood + Entry(1, "../evil.txt", "x"), false, "not a plain file name",
       "parent directory"},
      {kHeader + kGood + Entry(3, "/tmp/abs.gif", "x"), false, "not a plain file name",
       "absolute name"},
      {kHeader + Entry(1, "sub/x.txt", "x"), false, "not a plain file name", "slash"},
      {kHeader + Entry(1, "a\\b.txt", "x"), false, "not a plain file name", "backslash"},
      {kHeader + Entry(1, "..", "x"), false, "not a plain file name", "dot dot alone"},
      {kHeader + Entry(1, "", "x"), false, "not a plain file name", "empty name"},
      {kHeader + Entry(1, std::string("a\0b", 3), "x"), false,
       "entry name \"a\\x00b\" is not a plain file name", "NUL in the name, shown escaped"},
      {std::string("\0\x14\0\0\0", 5) + "TALVERN Report Filx\xFF" + kGood, false,
       "wrong magic", "bad magic"},
      {std::string("\x01\x14\0\0\0", 5) + "TALVERN Report File\xFF" + kGood, false,
       "not a string item", "magic without its string marker"},
      {kHeader.substr(0, 10), false, "runs past the end", "content cut inside the magic"},
      {kHeader + kGood + Entry(1, "big.txt", "abc").substr(0, 14), false, "truncated",
       "content shorter than its length"},
      {kHeader + kGood + "\x01", false, "truncated", "entry cut after its type"},
      {kHeader + "\x01" + '\0' + Int32(-5) + "x", false, "negative length", "negative length"},
      {kHeader + "\x01" + '\0' + Int32(3) + "a.t" + Int32(0x7FFFFFFF) + "x", false,
       "runs past the end", "oversized content length"},
      {goodStream.substr(0, goodStream.size() - 6), true, "truncated", "stream cut short"},
      {"this is not a zlib stream at all", true, "not a valid compressed package",
       "not zlib"},
      {"", true, "truncated", "empty file"},
  };
  for (const HostileCase& c : cases) {
    // A fresh directory per case, so the listing at the end sees only what this case left.
    TempDir dir;
    const std::string package = dir.File("hostile.pdv");
    WriteFile(package, c.raw ? c.content : DeflatePackage(c.content, package));
    auto engine = test::ScanEngine();
    TmyPrintFile file(*engine);
    // The base directory lies inside dir, so anything extracted would show up in FilesBelow.
    file.TempBaseDir = dir.File("base");
    EXPECT_FALSE(file.LoadPackage(package)) << c.comment;
    // The message must name the package path as well as the fault.
    EXPECT_NE(file.LastError().find(package), std::string::npos)
        << c.comment << ": " << file.LastError();
    EXPECT_NE(file.LastError().find(c.expected), std::string::npos)
        << c.comment << ": " << file.LastError();
    // A refused package sets no report file and records no extracted files.
    EXPECT_TRUE(file.ReportFile.empty()) << c.comment;
    EXPECT_TRUE(file.ExtractedFiles().empty()) << c.comment;
    // Nothing but the package itself and the (empty) base directory.
    EXPECT_EQ(FilesBelow(dir.Path()), (std::vector<std::string>{"base", "hostile.pdv"}))
        << c.comment;
  }
}

TEST(HostilePackage, DecompressedContentBeyondTheLimitIsRefused) {
  TempDir dir;
  const std::string package = dir.File("bomb.pdv");
  // 4 << 20 is 4194304 zero bytes, which compress to little but decompress past the limit of 1 <<
  // 20 = 1048576 set below.
  WriteFile(package,
            DeflatePackage(kHeader + Entry(1, "zeros.txt", std::string(4 << 20, '\0')), package));
  auto engine = test::ScanEngine();
  TmyPrintFile file(*engine);
  file.TempBaseDir = dir.File("base");
  file.MaxContentBytes = 1 << 20;
  EXPECT_FALSE(file.LoadPackage(package));
  EXPECT_NE(file.LastError().find("exceeds 1048576 bytes"), std::string::npos)
      << file.LastError();
  // The base directory must exist here, since is_empty would throw otherwise, and it must hold
  // nothing.
  EXPECT_TRUE(fs::is_empty(dir.File("base")));
  // With 8 << 20 = 8388608 the same package loads, so the refusal came from the limit alone.
  file.MaxContentBytes = 8 << 20;
  EXPECT_TRUE(file.LoadPackage(package)) << file.LastError();
}

TEST(HostilePackage, MissingPackageAndNamesWithoutADirectoryNameFail) {
  TempDir dir;
  auto engine = test::ScanEngine();
  TmyPrintFile file(*engine);
  file.TempBaseDir = dir.File("base");
  EXPECT_FALSE(file.LoadPackage(dir.File("absent.pdv")));
  EXPECT_NE(file.LastError().find("does not exist"), std::string::npos);
  WriteFile(dir.File(".pdv"), DeflatePackage(kHeader + kGood, "x"));
  // The extraction directory would be the base directory itself.
  EXPECT_FALSE(file.LoadPackage(dir.File(".pdv")));
  EXPECT_NE(file.LastError().find("nothing before the first"), std::string::npos);
  // Neither refusal creates the base directory.
  EXPECT_FALSE(fs::exists(dir.File("base")));
}

TEST(HostilePackage, ExtractionDirectoryThatCannotBeMadeFails) {
  TempDir dir;
  // A plain file at the base path makes creating the extraction directory fail.
  WriteFile(dir.File("base"), "a file where the base directory should be");
  WriteFile(dir.File("p.pdv"), DeflatePackage(kHeader + kGood, "p"));
  auto engine = test::ScanEngine();
  TmyPrintFile file(*engine);
  file.TempBaseDir = dir.File("base");
  EXPECT_FALSE(file.LoadPackage(dir.File("p.pdv")));
  EXPECT_NE(file.LastError().find("cannot create the directory"), std::string::npos)
      << file.LastError();
}

}  // namespace
}  // namespace talvern
