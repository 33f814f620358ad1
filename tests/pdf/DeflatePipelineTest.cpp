// Streams deflated on worker threads: they come back in their order, equal to a
// single-threaded deflate, and a whole document (pages, pictures, font files) is byte for
// byte the same whatever the number of threads.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "common/fonts/FontEngine.h"
#include "pdf/Deflate.h"
#include "pdf/DeflatePipeline.h"
#include "pdf/FontEngineInfoProvider.h"
#include "tests/pdf/PdfTestSupport.h"

namespace talvern {
namespace {

std::string Page(int n) {
  std::string content;
  for (int line = 0; line < 60 + n % 7; ++line) {
    content += "BT /F5 10 Tf 72.00 " + std::to_string(700 - line * 11) + ".00 Td (Page " +
               std::to_string(n) + " line " + std::to_string(line) + ") Tj ET\r\n";
  }
  return content;
}

TEST(DeflatePipeline, StreamsComeBackInOrderAsOneDeflaterMakesThem) {
  Deflater single;
  for (unsigned workers : {0u, 1u, 2u, 5u}) {
    DeflatePipeline pipeline(workers);
    std::vector<std::string> taken;
    for (int n = 0; n < 200; ++n) {
      pipeline.Submit(Page(n));
      // The writer takes streams while it submits more, as the PDF writer does.
      while (pipeline.Pending() > 8 || pipeline.OldestReady()) taken.push_back(pipeline.TakeOldest());
    }
    while (pipeline.Pending() > 0) taken.push_back(pipeline.TakeOldest());
    ASSERT_EQ(taken.size(), 200u);
    std::string expected;
    for (int n = 0; n < 200; ++n) {
      single.Compress(Page(n), expected);
      ASSERT_EQ(taken[static_cast<std::size_t>(n)], expected) << workers << " workers, page " << n;
    }
  }
}

TEST(DeflatePipeline, StreamsNotTakenAreDroppedWhenThePipelineEnds) {
  DeflatePipeline pipeline(2);
  for (int n = 0; n < 50; ++n) pipeline.Submit(Page(n));
  EXPECT_EQ(pipeline.Pending(), 50u);
}

TEST(DeflatePipeline, ThreadCountFollowsTheEnvironmentAndTheMachine) {
  ::setenv("TALVERN_DEFLATE_THREADS", "1", 1);
  EXPECT_EQ(DeflatePipeline::ConfiguredThreads(), 1u);
  ::setenv("TALVERN_DEFLATE_THREADS", "3", 1);
  EXPECT_EQ(DeflatePipeline::ConfiguredThreads(), 3u);
  for (const char* ignored : {"0", "-2", "many", ""}) {
    ::setenv("TALVERN_DEFLATE_THREADS", ignored, 1);
    EXPECT_GE(DeflatePipeline::ConfiguredThreads(), 1u) << ignored;
  }
  ::unsetenv("TALVERN_DEFLATE_THREADS");
}

/// A 24-bit Windows bitmap whose pixels follow the seed, so that every picture differs.
std::string Bitmap(int seed) {
  constexpr int kSide = 64;
  constexpr int kStride = kSide * 3;
  std::string s(54 + kStride * kSide, '\0');
  const auto put32 = [&s](std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>(v >> (8 * i));
  };
  s[0] = 'B';
  s[1] = 'M';
  put32(2, static_cast<std::uint32_t>(s.size()));
  put32(10, 54);
  put32(14, 40);
  put32(18, kSide);
  put32(22, kSide);
  s[26] = 1;
  s[28] = 24;
  for (std::size_t i = 54; i < s.size(); ++i) s[i] = static_cast<char>((i * 7 + seed * 13) / 5);
  return s;
}

TRpPDFFont EmbeddedFont(const char* name) {
  TRpPDFFont font;
  font.Kind = PdfFontKind::EmbeddedTrueType;
  font.TrueTypeName = name;
  for (const char* c = name; *c != '\0'; ++c)
    if (*c != ' ') font.TrueTypeNameNoSpaces.push_back(*c);
  font.Size = 10;
  return font;
}

TEST(DeflatePipeline, ACompressedDocumentIsTheSameWithOneThreadOrSeveral) {
  // Page contents, pictures and embedded font files all go through the workers.
  FontEngineInfoProvider fonts(FontEngine::Shared());
  const auto build = [&fonts](const char* threads) {
    ::setenv("TALVERN_DEFLATE_THREADS", threads, 1);
    std::string pdf = testing::BuildPdf(
        [&fonts](TRpPDFFile& doc) {
          doc.Canvas().SetInfoProvider(&fonts);
          for (int n = 0; n < 120; ++n) {
            if (n > 0) doc.NewPage();
            doc.Canvas().Font = EmbeddedFont(n % 2 == 0 ? "Liberation Sans" : "Liberation Serif");
            for (int line = 0; line < 40; ++line) {
              doc.Canvas().TextOut(1440, 1440 + line * 200,
                                   "Page " + std::to_string(n) + " line " + std::to_string(line));
            }
            if (n % 10 == 0) {
              PdfRect rect{1440, 10000, 2880, 11440};
              doc.Canvas().DrawImage(rect, Bitmap(n));
            }
          }
        },
        true);
    ::unsetenv("TALVERN_DEFLATE_THREADS");
    return pdf;
  };
  // The creation date is the one part that may differ between two runs.
  const auto withoutDate = [](std::string pdf) {
    const auto at = pdf.find("/CreationDate");
    return pdf.erase(at, pdf.find("\r\n", at) - at);
  };
  const std::string one = build("1");
  const std::string four = build("4");
  testing::ExpectValid(four);
  // 120 page contents, 12 pictures and 2 font files.
  EXPECT_EQ(testing::Count(four, "/Filter [/FlateDecode]"), 134);
  EXPECT_EQ(withoutDate(one), withoutDate(four));
}

}  // namespace
}  // namespace talvern
