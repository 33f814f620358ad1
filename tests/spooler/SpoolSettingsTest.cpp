// Spooler settings files: defaults, the keys each spooler owns, queue sections in file
// order, and the credential scrambling shared with the configuration tool.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "common/settings/IniFile.h"
#include "common/settings/SpoolSettings.h"

namespace talvern {
namespace {

namespace fs = std::filesystem;

// Each test gets its own directory named from the process id and the test name, so concurrent runs
// do not share files; TearDown deletes it.
class SpoolSettingsFile : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("spoolsettings-" + std::to_string(::getpid()) + "-" +
            testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  IniFile Write(const std::string& text) {
    // The ofstream is a temporary closed at the end of this statement, so the text is on disk
    // before IniFile opens the path.
    std::ofstream(dir_ / "s.dat") << text;
    return IniFile(dir_ / "s.dat");
  }
  fs::path dir_;
};

// A file that does not exist reads as empty, and both spooler kinds then fall back to the same
// defaults.
TEST_F(SpoolSettingsFile, MissingKeysTakeTheDefaults) {
  const IniFile ini(dir_ / "missing.dat");
  for (SpoolerKind kind : {SpoolerKind::Dir, SpoolerKind::Net}) {
    const SpoolerSettings s = ReadSpoolerSettings(ini, kind);
    EXPECT_EQ(s.SpoolTime, 20);
    EXPECT_TRUE(s.AutoDelete);
    EXPECT_FALSE(s.Systray);
    EXPECT_FALSE(s.ConnectStart);
    EXPECT_TRUE(s.AllowQuit);
    EXPECT_TRUE(s.AllowStop);
    EXPECT_FALSE(s.OnlyPreview);
    EXPECT_EQ(s.ViewerTimeout, 0);  // wait as long as the viewer takes
    EXPECT_EQ(s.FtpTimeOut, 15);
    EXPECT_EQ(s.ConnectionType, 0);
    EXPECT_EQ(s.Filter, "*.txt");
    EXPECT_TRUE(s.TempDir.empty());
  }
}

// The directory spooler reads SpoolTime and AutoDelete, and the FTP spooler reads FtpSpoolTime and
// FtpAutoDelete. OnlyPreview and ViewerTimeout are shared. The key SocsPassword feeds the
// SocksPassword field and keeps its inner blank.
TEST_F(SpoolSettingsFile, EachSpoolerReadsItsOwnTimeAndDeleteKeys) {
  const IniFile ini = Write(
      "[General]\nSpoolTime=5\nAutoDelete=0\nFtpSpoolTime=7\nFtpAutoDelete=1\n"
      "OnlyPreview=1\nFtpServer=ftp.example\nSocsPassword=p w\nViewerTimeout=30\n");
  const SpoolerSettings dir = ReadSpoolerSettings(ini, SpoolerKind::Dir);
  EXPECT_EQ(dir.SpoolTime, 5);
  EXPECT_EQ(dir.ViewerTimeout, 30);
  EXPECT_EQ(ReadSpoolerSettings(ini, SpoolerKind::Net).ViewerTimeout, 30);
  EXPECT_FALSE(dir.AutoDelete);
  EXPECT_TRUE(dir.OnlyPreview);
  EXPECT_TRUE(dir.FtpServer.empty());  // FTP keys are the FTP spooler's only
  const SpoolerSettings net = ReadSpoolerSettings(ini, SpoolerKind::Net);
  EXPECT_EQ(net.SpoolTime, 7);
  EXPECT_TRUE(net.AutoDelete);
  EXPECT_EQ(net.FtpServer, "ftp.example");
  EXPECT_EQ(net.SocksPassword, "p w");
}

// The password carries a blank and the INI characters = ; [ ], and must still read back unchanged.
TEST_F(SpoolSettingsFile, WrittenSettingsReadBackAndCredentialsAreScrambled) {
  SpoolerSettings s;
  s.SpoolTime = 3;
  s.AutoDelete = false;
  s.AllowQuit = false;
  s.FtpServer = "127.0.0.1";
  s.FtpPort = "2121";
  s.FtpUser = "tester";
  s.FtpPassword = "se cret=;[x]";
  s.ConnectionType = 4;
  s.SocksPassword = "pp";
  s.TempDir = "/var/tmp/spool";
  {
    IniFile ini(dir_ / "net.dat");
    WriteSpoolerSettings(ini, SpoolerKind::Net, s);
    ini.Save();
  }
  std::ifstream in(dir_ / "net.dat");
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // User and password must not appear in clear text. The time and delete flags go under the FTP
  // spooler's own key names, and SocsPassword is stored as given.
  EXPECT_EQ(text.find("tester"), std::string::npos);
  EXPECT_EQ(text.find("se cret"), std::string::npos);
  EXPECT_NE(text.find("FtpSpoolTime=3"), std::string::npos);
  EXPECT_NE(text.find("FtpAutoDelete=0"), std::string::npos);
  EXPECT_NE(text.find("SocsPassword=pp"), std::string::npos);

  const SpoolerSettings back = ReadSpoolerSettings(IniFile(dir_ / "net.dat"), SpoolerKind::Net);
  SpoolerSettings expected = s;
  expected.TempDir = "/var/tmp/spool/";  // the writer adds the separator
  // Comparing whole structs checks every field, including those left at their defaults.
  EXPECT_EQ(back, expected);
}

// The round trips cover the empty text, one character, repeats, quotes and backslash, 300
// characters and a byte above 127.
TEST(CredentialScrambling, RoundTripsAndCopiesForeignCharacters) {
  const std::string texts[] = {"", "a", "aaaa", "tester", "P@ss w0rd!~\\\"'",
                               std::string(300, 'x'), "caf\xe9 \t end"};
  for (const std::string& text : texts) {
    EXPECT_EQ(UnscrambleCredential(ScrambleCredential(text)), text) << text;
  }
  // Repeated characters scramble differently along the text; blanks and bytes outside
  // the printable range are copied, so a scrambled value is never trimmed away.
  const std::string scrambled = ScrambleCredential("aaaa");
  EXPECT_NE(scrambled[0], scrambled[1]);
  EXPECT_EQ(ScrambleCredential(" \xe9")[0], ' ');
  EXPECT_EQ(ScrambleCredential(" \xe9")[1], '\xe9');
  EXPECT_NE(ScrambleCredential("tester"), "tester");
}

// A section is a queue when its name starts with QUEUE_ in any case, so QUEUES and Other are
// skipped while Queue_ with nothing after it counts. Queues come back in file order, EscFile is
// trimmed of blanks, and a queue with no keys gets empty fields.
TEST_F(SpoolSettingsFile, QueueSectionsInFileOrderWhateverTheirCase) {
  const IniFile ini = Write(
      "[General]\nSpoolTime=1\n[QUEUES]\nDirSpool=/no\n[queue_Sales]\nName=Sales\n"
      "DirSpool=/q/sales\nPrinter=Office Laser\nEscFile=  epson  \n[Other]\n[QUEUE_B]\n");
  const auto queues = ReadSpoolQueues(ini);
  ASSERT_EQ(queues.size(), 2u);
  EXPECT_EQ(queues[0].Section, "queue_Sales");
  EXPECT_EQ(queues[0].Name, "Sales");
  EXPECT_EQ(queues[0].DirSpool, "/q/sales");
  EXPECT_EQ(queues[0].Printer, "Office Laser");
  EXPECT_EQ(queues[0].EscFile, "epson");
  EXPECT_EQ(queues[1].Section, "QUEUE_B");
  EXPECT_TRUE(queues[1].DirSpool.empty());
  EXPECT_FALSE(IsQueueSection("QUEUES"));
  EXPECT_TRUE(IsQueueSection("Queue_"));
}

// With an empty Section, the section is found from the queue's Name. So Sales replaces QUEUE_Sales
// whole, dropping Extra, and Invoices is added after it. EraseSpoolQueue then removes a queue by
// its name.
TEST_F(SpoolSettingsFile, SavingAQueueReplacesItsSection) {
  IniFile ini = Write("[QUEUE_Sales]\nName=Sales\nDirSpool=/old\nExtra=1\n");
  WriteSpoolQueue(ini, {"", "Sales", "/new", "P1", "none"});
  WriteSpoolQueue(ini, {"", "Invoices", "/inv", "", "NONE"});
  auto queues = ReadSpoolQueues(ini);
  ASSERT_EQ(queues.size(), 2u);
  EXPECT_EQ(queues[0].DirSpool, "/new");
  EXPECT_FALSE(ini.ValueExists("QUEUE_Sales", "Extra"));
  EraseSpoolQueue(ini, "Sales");
  queues = ReadSpoolQueues(ini);
  ASSERT_EQ(queues.size(), 1u);
  EXPECT_EQ(queues[0].Name, "Invoices");
}

}  // namespace
}  // namespace talvern
