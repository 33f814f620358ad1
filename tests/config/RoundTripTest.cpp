// What the tool saves, served by the real programs: dirspooler serves the queues,
// netspooler logs in to pyftpdlib with the credentials, the viewer converts a print file
// through a saved escape definition, and talvernpdf follows the PDF settings.
#include <gtest/gtest.h>

#include "config/ConfigModel.h"
#include "config/EscDefinitionFile.h"
#include "config/QueueStore.h"
#include "tests/common/settings/TestSupport.h"
#include "tests/spooler/FtpServers.h"

namespace talvern {
namespace {

using namespace spool_testing;

class ToolRoundTrip : public SpoolHome {
 protected:
  // TALVERN_HOME points at the test's home directory, so the programs started below read the
  // settings saved there.
  void SetUp() override {
    SpoolHome::SetUp();
    env_ = std::make_unique<test::ScopedEnv>("TALVERN_HOME", home_.c_str());
  }
  // The variable is dropped before the base teardown, the reverse of the order used in SetUp.
  void TearDown() override {
    env_.reset();
    SpoolHome::TearDown();
  }
  // TALVERN_BINARY_DIR is set at build time, so each program is the one just built.
  static std::string Program(const char* relative) {
    return std::string(TALVERN_BINARY_DIR) + "/" + relative;
  }
  int Run(const std::vector<std::string>& argv) {
    // The child's output goes to run.log, which the failure messages print. The return value is
    // the child's exit status.
    ChildProcess child(argv, (root_ / "run.log").string());
    return child.Wait();
  }
  // The settings a user confirms with "&Ok" after changing the given fields.
  ConfigModel SavedModel(const std::function<void(ConfigModel&)>& change) {
    // Loading first means that every setting not touched by change keeps its stored value when
    // Save writes it back.
    ConfigModel model(home_, root_ / "autostart");
    model.Load();
    change(model);
    model.Save();
    return model;
  }

  std::unique_ptr<test::ScopedEnv> env_;
};

TEST_F(ToolRoundTrip, QueuesSavedByTheToolAreServedByDirspooler) {
  InstallFakeViewer();
  // The spool time is set to 1.
  SavedModel([](ConfigModel& m) { m.Dir.SpoolTime = 1; });
  fs::create_directories(root_ / "in" / "sales");
  QueueStore(home_ / "dirspooler.dat").Save({"", "Sales", (root_ / "in" / "sales").string(), "office", "none"});
  WriteOldFile(root_ / "in" / "sales" / "r.txt", "Sales report\n");
  // --once makes dirspooler do its work and exit, so Run returns once it is done.
  ASSERT_EQ(Run({Program("spooler/dirspooler"), "--no-window", "--once"}), 0) << ReadText(root_ / "run.log");
  const auto calls = Calls(home_);
  ASSERT_EQ(calls.size(), 1u) << ReadText(root_ / "run.log");
  // Each recorded call lists the file first. The queue's printer, office, must appear among its
  // arguments.
  EXPECT_EQ(fs::path(calls[0][0]).filename(), "r.txt");
  EXPECT_NE(std::find(calls[0].begin(), calls[0].end(), "office"), calls[0].end());
  EXPECT_FALSE(fs::exists(root_ / "in" / "sales" / "r.txt")) << "AutoDelete stays on";
}

TEST_F(ToolRoundTrip, FtpCredentialsSavedByTheToolLogInToTheServer) {
  InstallFakeViewer();
  const fs::path ftpRoot = root_ / "ftproot";
  fs::create_directories(ftpRoot / "q");
  fs::create_directories(root_ / "tmp");
  FtpServer server(ftpRoot, root_);
  // A port above zero shows that the FTP server is listening.
  ASSERT_GT(server.Port(), 0);
  SavedModel([&](ConfigModel& m) {
    m.Net.FtpServer = "127.0.0.1";
    m.Net.FtpPort = std::to_string(server.Port());
    m.Net.FtpUser = "tester";
    m.Net.FtpPassword = "secret";
    m.Net.TempDir = (root_ / "tmp").string();
    m.Net.SpoolTime = 1;
  });
  // The queue directory "q/" is taken relative to the FTP root, where the report is placed.
  QueueStore(home_ / "netspooler.dat").Save({"", "Main", "q/", "office", "none"});
  WriteOldFile(ftpRoot / "q" / "r.txt", "Remote report\n");
  ASSERT_EQ(Run({Program("spooler/netspooler"), "--no-window", "--once"}), 0) << ReadText(root_ / "run.log");
  EXPECT_EQ(Calls(home_).size(), 1u) << ReadText(root_ / "run.log");
  // One viewer call, and the remote file removed, show that the saved credentials logged in.
  EXPECT_FALSE(fs::exists(ftpRoot / "q" / "r.txt"));
}

TEST_F(ToolRoundTrip, AnEscapeDefinitionSavedByTheEditorConvertsAPrintFile) {
  EscDefinitionFile esc(home_, "LASER");
  // The options are file lines, data lines, orientation and paper size.
  esc.WriteOptions({"66", "60", "PORTRAIT", "LETTER"});
  esc.Save({"RESET", "\\x027E", "Courier New", 10, false, false, false});
  // Only this definition has the bold flag set, which is what makes pdffonts list a bold font
  // below.
  esc.Save({"BOLD", "\\x027(s3B", "Courier New", 10, true, false, false});
  esc.Save({"NORMAL", "\\x027(s0B", "Courier New", 10, false, false, false});
  esc.Save({"COMPRESSED", "\\x027(s16.67H", "Courier New", 7, false, false, false});
  const fs::path pdf = root_ / "print.pdf";
  ASSERT_EQ(Run({Program("viewer/talvern"), std::string(TALVERN_SOURCE_DIR) + "/examples/print.txt",
                 "/ESCFILE", esc.Path().string(), "/EXPORT-PDF", pdf.string(), "/NODEL"}),
            0)
      << ReadText(root_ / "run.log");
  // pdftotext with -layout pulls the PDF's text so the report heading can be searched for.
  ASSERT_EQ(std::system(("pdftotext -layout '" + pdf.string() + "' '" + (root_ / "print.txt").string() + "'").c_str()), 0);
  const std::string text = ReadText(root_ / "print.txt");
  EXPECT_NE(text.find("INVOICE REGISTER"), std::string::npos);
  // The bold sequence must not appear as printed text, which shows that the definition was
  // applied.
  EXPECT_EQ(text.find("(s3B"), std::string::npos) << "escape sequences are converted, not printed";
  ASSERT_EQ(std::system(("pdffonts '" + pdf.string() + "' > '" + (root_ / "fonts.txt").string() + "'").c_str()), 0);
  EXPECT_NE(ReadText(root_ / "fonts.txt").find("Bold"), std::string::npos) << ReadText(root_ / "fonts.txt");
}

TEST_F(ToolRoundTrip, PdfSettingsSavedByTheToolChangeWhatTalvernpdfWrites) {
  std::ofstream(root_ / "r.txt") << "<FONT NAME=\"Times New Roman\" SIZE=12>\nHello from the settings\n";
  // Each conversion saves new PDF settings on top of the stored ones, then runs talvernpdf on the
  // same input.
  auto convert = [&](bool compress, int fonts, const char* name) {
    SavedModel([&](ConfigModel& m) {
      m.Talvern.General.PDFcompress = compress;
      m.Talvern.General.PDFfonts = fonts;
    });
    const fs::path pdf = root_ / name;
    EXPECT_EQ(Run({Program("pdf/talvernpdf"), (root_ / "r.txt").string(), "/pdf", pdf.string(), "/nodel"}), 0)
        << ReadText(root_ / "run.log");
    return ReadText(pdf);
  };
  const std::string plain = convert(false, 0, "plain.pdf");
  const std::string packed = convert(true, 2, "packed.pdf");
  // Without compression no stream has the FlateDecode filter, and with fonts left at 0 no TrueType
  // font file is embedded. The packed run, with PDFfonts set to 2, has both.
  EXPECT_EQ(plain.find("/FlateDecode"), std::string::npos);
  EXPECT_NE(packed.find("/FlateDecode"), std::string::npos);
  EXPECT_EQ(plain.find("/FontFile2"), std::string::npos);
  EXPECT_NE(packed.find("/FontFile2"), std::string::npos);
}

}  // namespace
}  // namespace talvern
