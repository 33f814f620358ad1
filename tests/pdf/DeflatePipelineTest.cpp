// Page contents deflated on worker threads: the streams come back in their order, equal to
// a single-threaded deflate, and a whole document is byte for byte the same whatever the
// number of threads.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "pdf/Deflate.h"
#include "pdf/DeflatePipeline.h"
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
  for (unsigned workers : {1u, 2u, 5u}) {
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

TEST(DeflatePipeline, ACompressedDocumentIsTheSameWithOneThreadOrSeveral) {
  const auto build = [](const char* threads) {
    ::setenv("TALVERN_DEFLATE_THREADS", threads, 1);
    std::string pdf = testing::BuildPdf(
        [](TRpPDFFile& doc) {
          for (int n = 0; n < 120; ++n) {
            if (n > 0) doc.NewPage();
            for (int line = 0; line < 40; ++line) {
              doc.Canvas().TextOut(1440, 1440 + line * 200,
                                   "Page " + std::to_string(n) + " line " + std::to_string(line));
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
  EXPECT_EQ(testing::Count(four, "/Filter [/FlateDecode]"), 120);
  EXPECT_EQ(withoutDate(one), withoutDate(four));
}

}  // namespace
}  // namespace talvern
