// Saving reports into packages and loading them back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/pictures/PictureCodecs.h"
#include "common/pictures/PictureFile.h"
#include "common/pictures/PictureLoader.h"
#include "PackageTestSupport.h"
#include "viewer/packages/PackageCompression.h"
#include "viewer/packages/PackageFormat.h"
#include "viewer/packages/TmyPrintFile.h"

namespace talvern {
namespace {

namespace fs = std::filesystem;
using test::FilesBelow;
using test::ReadFile;
using test::TempDir;
using test::WriteFile;

// The picture fixtures live in the source tree under TALVERN_SOURCE_DIR, so each test copies them
// into its own temporary directory instead of writing next to them.
const fs::path kPictures = fs::path(TALVERN_SOURCE_DIR) / "tests" / "fixtures" / "pictures";

// Reads a package back as a loader would: inflate the whole file with a limit of 1u << 30 bytes (1
// GiB), then split the content into typed entries in their stored order.
std::vector<PackageEntry> EntriesOf(const std::string& package) {
  return ReadPackageContent(InflatePackage(ReadFile(package), 1u << 30, package), package);
}

// A report with a JPEG and a GIF (kept as they are), a PNG (stored as a bitmap), a picture
// named through a variable, and an include that includes another.
struct ReportTree {
  // Declared before report, so the directory exists when the constructor fills it and is removed
  // with all its files when the tree goes out of scope.
  TempDir dir;
  std::string report;
  ReportTree() {
    report = dir.File("monthly.txt");
    fs::copy_file(kPictures / "gray.jpg", dir.File("logo.jpg"));
    fs::copy_file(kPictures / "transparent.gif", dir.File("stamp.gif"));
    fs::copy_file(kPictures / "rgb16.png", dir.File("chart.png"));
    // The lines already end in CRLF because text entries are stored with CRLF endings; that is why
    // the extracted report can be compared byte for byte with this file further down.
    WriteFile(report,
              "# monthly report\r\n<PAGE SIZE=A4>\r\n<IMG SRC=\"" + dir.File("logo.jpg") +
                  "\" TOP=1 LEFT=1>\r\n<VAR PIC=stamp.gif>\r\nTotal <IMG SRC=\"%PIC%\">\r\n"
                  "<INCLUDE \"" + dir.File("part1.txt") + "\">\r\nend\r\n");
    // part1 and part2 name each other without a directory, forming an include cycle that the save
    // must stop.
    WriteFile(dir.File("part1.txt"), "Part one\r\n<INCLUDE \"part2.txt\">\r\n");
    WriteFile(dir.File("part2.txt"),
              "Part two <IMG BORDER=1 SRC=\"chart.png\">\r\n<INCLUDE \"part1.txt\">\r\n");
  }
};

TEST(TmyPrintFile, SavedReportLoadsBackIntoTheSameFiles) {
  ReportTree tree;
  auto engine = test::ScanEngine();
  // part2.txt, chart.png and stamp.gif are named without a directory, so the scan is given the
  // tree's folder, with a trailing separator, to look them up.
  engine->SearchDir = tree.dir.Path().string() + "/";
  TmyPrintFile saver(*engine);
  saver.ReportFile = tree.report;
  // The report entry takes the package's file name, MONTHLY.pdv, rather than monthly.txt, as the
  // expected order below shows.
  const std::string package = tree.dir.File("MONTHLY.pdv");
  ASSERT_TRUE(saver.SavePackage(package)) << saver.LastError();

  // Type 1 entries are text and type 3 entries are pictures. Entries follow the order in which the
  // scan first meets each file, so chart.png comes after part2.txt, the file that references it.
  const std::vector<PackageEntry> entries = EntriesOf(package);
  std::vector<std::pair<int, std::string>> order;
  for (const PackageEntry& e : entries) order.emplace_back(e.type, e.name);
  // The include cycle part1 -> part2 -> part1 ends: a file is packed once.
  EXPECT_EQ(order, (std::vector<std::pair<int, std::string>>{{1, "MONTHLY.pdv"},
                                                             {3, "logo.jpg"},
                                                             {3, "stamp.gif"},
                                                             {1, "part1.txt"},
                                                             {1, "part2.txt"},
                                                             {3, "chart.png"}}));

  // Extraction goes to a second temporary directory, apart from the source tree, so the
  // comparisons below cannot pick up the source files.
  TempDir temp;
  TmyPrintFile loader(*engine);
  loader.TempBaseDir = temp.Path().string();
  ASSERT_TRUE(loader.LoadPackage(package)) << loader.LastError();
  const fs::path out = temp.Path() / "MONTHLY";
  // The extraction directory is TempBaseDir plus the package name without its extension, here
  // temp/MONTHLY.
  EXPECT_EQ(loader.ExtractionDir(), out.string());
  // After loading, ReportFile points at the extracted report, which keeps the package's name.
  EXPECT_EQ(loader.ReportFile, (out / "MONTHLY.pdv").string());
  EXPECT_EQ(FilesBelow(out), (std::vector<std::string>{"MONTHLY.pdv", "chart.png", "logo.jpg",
                                                       "part1.txt", "part2.txt", "stamp.gif"}));
  EXPECT_EQ(ReadFile(out / "MONTHLY.pdv"), ReadFile(tree.report));
  // chart.png is left out of this loop because the package does not hold its original bytes.
  for (const char* same : {"logo.jpg", "stamp.gif", "part1.txt", "part2.txt"}) {
    EXPECT_EQ(ReadFile(out / same), ReadFile(tree.dir.Path() / same)) << same;
  }
  // Not JPEG or GIF: the package holds a bitmap stream under the picture's own name ...
  const std::string& stored = entries.back().content;
  const std::vector<std::uint8_t> bmp(stored.begin(), stored.end());
  EXPECT_EQ(sniffPictureFormat(bmp), PictureFormat::Bmp);
  // Equal pixels show that storing the PNG as a bitmap loses nothing.
  EXPECT_EQ(decodeBmp(bmp, "chart.png").pixels(),
            loadPicture(tree.dir.File("chart.png")).pixels());
  // ... and extraction writes it as the PNG its name promises, so that it loads again.
  const std::vector<std::uint8_t> png = readPictureFile((out / "chart.png").string());
  EXPECT_EQ(sniffPictureFormat(png), PictureFormat::Png);
  EXPECT_EQ(loadPicture((out / "chart.png").string()).pixels(),
            loadPicture(tree.dir.File("chart.png")).pixels());

  // RemoveExtracted deletes the whole MONTHLY directory, and the empty temp directory shows that
  // loading wrote nothing outside it.
  loader.RemoveExtracted();
  EXPECT_FALSE(fs::exists(out));
  EXPECT_TRUE(fs::is_empty(temp.Path()));
}

TEST(TmyPrintFile, ReportWithoutReferencesHasOneEntry) {
  TempDir dir;
  // missing.png does not exist: the reference to it adds no entry and does not make the save fail.
  WriteFile(dir.File("plain.txt"), "just text\r\n<B>bold<IMG SRC=\"missing.png\">\r\n");
  auto engine = test::ScanEngine();
  TmyPrintFile file(*engine);
  file.ReportFile = dir.File("plain.txt");
  ASSERT_TRUE(file.SavePackage(dir.File("plain.pdv")));
  const std::vector<PackageEntry> entries = EntriesOf(dir.File("plain.pdv"));
  // Only the report entry is stored, under the lower-case package name plain.pdv, and its content
  // is unchanged because it already uses CRLF.
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].type, kPackageReport);
  EXPECT_EQ(entries[0].name, "plain.pdv");
  EXPECT_EQ(entries[0].content, ReadFile(dir.File("plain.txt")));
}

TEST(TmyPrintFile, TextEntriesEndEveryLineWithCrLf) {
  TempDir dir;
  // A bare LF, a lone CR and an unterminated last line each become CRLF, so "three" also gains a
  // line end.
  WriteFile(dir.File("lf.txt"), "one\ntwo\rthree");
  auto engine = test::ScanEngine();
  TmyPrintFile file(*engine);
  file.ReportFile = dir.File("lf.txt");
  ASSERT_TRUE(file.SavePackage(dir.File("lf.pdv")));
  EXPECT_EQ(EntriesOf(dir.File("lf.pdv"))[0].content, "one\r\ntwo\r\nthree\r\n");
  // An absent report gives an empty report entry.
  file.ReportFile = dir.File("absent.txt");
  ASSERT_TRUE(file.SavePackage(dir.File("absent.pdv")));
  const std::vector<PackageEntry> entries = EntriesOf(dir.File("absent.pdv"));
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].content, "");
}

TEST(TmyPrintFile, PackageIsOneZlibStreamAtTheHighestLevel) {
  TempDir dir;
  WriteFile(dir.File("r.txt"), "hello\r\n");
  auto engine = test::ScanEngine();
  TmyPrintFile file(*engine);
  file.ReportFile = dir.File("r.txt");
  ASSERT_TRUE(file.SavePackage(dir.File("r.pdv")));
  const std::string bytes = ReadFile(dir.File("r.pdv"));
  ASSERT_GE(bytes.size(), 2u);
  // 0x78 is the zlib header byte for deflate with a 32 KiB window, and 0xDA carries FLEVEL 3.
  EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0x78);
  EXPECT_EQ(static_cast<unsigned char>(bytes[1]), 0xDA) << "FLEVEL 3: maximum compression";
  // The inflated content is allowed up to 1 << 20 bytes.
  const std::string content = InflatePackage(bytes, 1 << 20, "r.pdv");
  const std::string magic = std::string("\0\x14\0\0\0", 5) + "TALVERN Report File\xFF" +
                            std::string("\0\x03\0\0\0", 5) + "001";
  EXPECT_EQ(content.substr(0, magic.size()), magic);
  // The explicit length of 22 is needed because the bytes contain NUL characters; without it the
  // string would end at the first one. After the header comes exactly one report entry, named
  // r.pdv and holding hello\r\n.
  EXPECT_EQ(content.substr(magic.size()),
            std::string("\x01\0\x05\0\0\0r.pdv\x07\0\0\0hello\r\n", 22));
}

TEST(TmyPrintFile, SaveToAnUnwritablePlaceFailsWithAMessage) {
  TempDir dir;
  WriteFile(dir.File("r.txt"), "hello\r\n");
  auto engine = test::ScanEngine();
  TmyPrintFile file(*engine);
  file.ReportFile = dir.File("r.txt");
  // The directories above the package do not exist. SavePackage then returns false rather than
  // throwing, and LastError names the package path.
  const std::string package = dir.File("no/such/dir/r.pdv");
  EXPECT_FALSE(file.SavePackage(package));
  EXPECT_NE(file.LastError().find(package), std::string::npos) << file.LastError();
}

TEST(TmyPrintFile, MagicIsComparedIgnoringCaseAndLoadingTwiceUsesTheSameDirectory) {
  TempDir dir;
  // The magic text differs from the saved one only in case. The explicit lengths keep the embedded
  // NULs, and the only entry is a.txt holding "hi".
  std::string content = std::string("\0\x14\0\0\0", 5) + "talvern REPORT file\xFF" +
                        std::string("\0\x03\0\0\0", 5) + "001" +
                        std::string("\x01\0\x05\0\0\0a.txt\x02\0\0\0hi", 17);
  WriteFile(dir.File("Case.v2.pdv"), DeflatePackage(content, "Case.v2.pdv"));
  auto engine = test::ScanEngine();
  TmyPrintFile file(*engine);
  // tmp does not exist yet, so LoadPackage has to create it.
  file.TempBaseDir = dir.File("tmp");
  for (int round = 0; round < 2; ++round) {
    ASSERT_TRUE(file.LoadPackage(dir.File("Case.v2.pdv"))) << file.LastError();
    // The directory name drops everything from the first dot, so Case.v2.pdv extracts into Case. A
    // second load reuses that directory instead of choosing a new one.
    EXPECT_EQ(file.ExtractionDir(), dir.File("tmp/Case"));
    // Unlike a saved package, the report here keeps its entry name a.txt, because the loader names
    // extracted files after their entries.
    EXPECT_EQ(file.ReportFile, dir.File("tmp/Case/a.txt"));
    EXPECT_EQ(ReadFile(file.ReportFile), "hi");
  }
  // One call removes the directory even though it was loaded into twice.
  file.RemoveExtracted();
  EXPECT_FALSE(fs::exists(dir.File("tmp/Case")));
}

TEST(TmyPrintFile, UnknownEntryTypesAreSkippedByTheirTypeByte) {
  TempDir dir;
  // A default writer's Content() supplies the header, with no entries after it.
  PackageContentWriter writer;
  // Two bytes that match no entry type sit between the header and the real entries; the loader has
  // to step over them to reach b.txt and p.gif.
  std::string content = writer.Content() + "\x07\x09" +
                        std::string("\x02\0\x05\0\0\0b.txt\x01\0\0\0B", 16) +
                        std::string("\x03\0\x05\0\0\0p.gif\x01\0\0\0P", 16);
  WriteFile(dir.File("odd.pdv"), DeflatePackage(content, "odd.pdv"));
  auto engine = test::ScanEngine();
  TmyPrintFile file(*engine);
  file.TempBaseDir = dir.Path().string();
  ASSERT_TRUE(file.LoadPackage(dir.File("odd.pdv"))) << file.LastError();
  // A type 2 entry becomes the report, just as a type 1 entry does.
  EXPECT_EQ(file.ReportFile, dir.File("odd/b.txt")) << "a type-2 entry is a report too";
  // ExtractedFiles lists the full paths in entry order, and nothing for the skipped bytes.
  EXPECT_EQ(file.ExtractedFiles(),
            (std::vector<std::string>{dir.File("odd/b.txt"), dir.File("odd/p.gif")}));
}

}  // namespace
}  // namespace talvern
