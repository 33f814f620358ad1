// Where the document goes: streamed page by page, to a file that appears only when complete.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "pdf/PdfError.h"
#include "tests/pdf/PdfTestSupport.h"

namespace talvern {
namespace {

using testing::ExpectValid;
using testing::ScratchDir;

// Keeps what is written to it and counts it; the count may be read while the output's
// writing thread is at work.
class CountingBuffer : public std::streambuf {
 public:
  std::size_t Count() const { return count_.load(); }
  const std::string& Bytes() const { return bytes_; }

 protected:
  std::streamsize xsputn(const char* data, std::streamsize size) override {
    bytes_.append(data, static_cast<std::size_t>(size));
    count_ += static_cast<std::size_t>(size);
    return size;
  }
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    const char byte = traits_type::to_char_type(c);
    xsputn(&byte, 1);
    return c;
  }

 private:
  std::string bytes_;
  std::atomic<std::size_t> count_ = 0;
};

TEST(PdfOutputFile, PagesAreWrittenAsSoonAsTheyAreComplete) {
  CountingBuffer written;
  std::ostream stream(&written);
  TRpPDFFile pdf;
  pdf.Compressed = false;
  pdf.SetDestination(&stream);
  pdf.BeginDoc();
  // Enough pages that the writer's buffer must have been handed on many times; at most
  // one block waits in memory and one is being written.
  const std::string line(132, 'x');
  for (int page = 0; page < 200; ++page) {
    for (int row = 0; row < 60; ++row) pdf.Canvas().TextOut(720, 720 + row * 240, line);
    pdf.NewPage();
  }
  EXPECT_GT(written.Count(), 100u * 60 * 132);
  pdf.EndDoc();
  EXPECT_EQ(pdf.PageCount(), 201);
  EXPECT_NE(written.Bytes().find("2 0 obj\r\n<< /Length 3 0 R"), std::string::npos);
  ExpectValid(written.Bytes());
}

// Large pages among small ones reach the file and the stream alike, each in its place,
// with exact offsets.
TEST(PdfOutputFile, LargePagesReachEveryTargetInTheirPlace) {
  ScratchDir dir;
  const std::string name = (dir / "large.pdf").string();
  std::ostringstream stream;
  TRpPDFFile pdf;
  pdf.Compressed = false;
  pdf.Filename = name;
  pdf.SetDestination(&stream);
  pdf.BeginDoc();
  const std::string line(132, 'y');
  for (int page = 0; page < 12; ++page) {
    const int rows = page % 3 == 0 ? 600 : 3;  // about 120 KB or half a kilobyte
    for (int row = 0; row < rows; ++row) pdf.Canvas().TextOut(720, 720 + row * 20, line);
    pdf.NewPage();
  }
  pdf.EndDoc();
  std::ifstream file(name, std::ios::binary);
  const std::string written((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  EXPECT_EQ(written, stream.str());
  EXPECT_GT(written.size(), 4u * 600 * 132);
  ExpectValid(written);
}

TEST(PdfOutputFile, FileAppearsUnderItsNameOnlyAtEndDoc) {
  ScratchDir dir;
  const auto target = dir / "report.pdf";
  TRpPDFFile pdf;
  pdf.Filename = target.string();
  pdf.BeginDoc();
  pdf.Canvas().TextOut(1440, 1440, "on disk");
  EXPECT_FALSE(std::filesystem::exists(target));
  // The bytes go to one temporary file beside the target, under a name of this run's own.
  std::vector<std::filesystem::path> temporary;
  for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) temporary.push_back(entry.path());
  ASSERT_EQ(temporary.size(), 1u);
  EXPECT_TRUE(temporary[0].filename().string().starts_with("report.pdf.tmp"));
  pdf.EndDoc();
  EXPECT_TRUE(std::filesystem::exists(target));
  EXPECT_FALSE(std::filesystem::exists(temporary[0]));
  std::ifstream in(target, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ExpectValid(bytes);
  EXPECT_NE(testing::Run("pdftotext '" + target.string() + "' -").output.find("on disk"), std::string::npos);
}

TEST(PdfOutputFile, AnAbandonedDocumentLeavesNoFile) {
  ScratchDir dir;
  const auto target = dir / "abandoned.pdf";
  {
    TRpPDFFile pdf;
    pdf.Filename = target.string();
    pdf.BeginDoc();
    pdf.Canvas().TextOut(0, 0, "never finished");
  }
  EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
}

TEST(PdfOutputFile, AnExistingFileIsReplacedOnlyByACompleteDocument) {
  ScratchDir dir;
  const auto target = dir / "kept.pdf";
  std::ofstream(target) << "previous";
  {
    TRpPDFFile pdf;
    pdf.Filename = target.string();
    pdf.BeginDoc();
    pdf.NewPage();
  }
  std::ifstream in(target);
  std::string previous;
  in >> previous;
  EXPECT_EQ(previous, "previous");
}

TEST(PdfOutputFile, AnUncreatableFileIsReportedWithItsName) {
  TRpPDFFile pdf;
  pdf.Filename = "/nonexistent-directory/report.pdf";
  try {
    pdf.BeginDoc();
    FAIL() << "file created";
  } catch (const PdfError& e) {
    EXPECT_NE(std::string(e.what()).find("Cannot create file \"/nonexistent-directory/report.pdf\""),
              std::string::npos)
        << e.what();
  }
  EXPECT_FALSE(pdf.Printing());
}

TEST(PdfOutputFile, AFailedWriteIsReported) {
  std::ostream broken(nullptr);  // every write fails
  TRpPDFFile pdf;
  pdf.SetDestination(&broken);
  pdf.BeginDoc();
  try {
    pdf.EndDoc();
    FAIL() << "a failed write reported as success";
  } catch (const PdfError& e) {
    EXPECT_EQ(std::string(e.what()).rfind("Cannot write file \"PDF stream\".", 0), 0u) << e.what();
  }
  EXPECT_FALSE(pdf.Printing());
}

TEST(PdfOutputFile, WithoutTargetsTheDocumentIsOnlyBuilt) {
  TRpPDFFile pdf;
  pdf.BeginDoc();
  pdf.Canvas().TextOut(0, 0, "nowhere");
  pdf.EndDoc();
  EXPECT_EQ(pdf.PageCount(), 1);
  EXPECT_FALSE(pdf.Printing());
}

}  // namespace
}  // namespace talvern
