/*
 * Tests the store of spooler queues, which keeps one ini section per queue, and the small helpers
 * that turn stored values into list selections and typed seconds. Save creates or replaces a
 * queue's section. Saving under a new name adds a second section, so a rename leaves the old one
 * in place until Delete. Names come from each queue's Name key, and section prefixes are matched
 * ignoring case. A refused name or value throws ConfigError before any file is written.
 */
#include "config/QueueStore.h"

#include <gtest/gtest.h>

#include "common/settings/IniFile.h"
#include "config/ConfigModel.h"
#include "config/ConfigValues.h"
#include "tests/common/settings/TestSupport.h"

namespace talvern {
namespace {

using test::TempDir;
using test::WriteBytes;

TEST(QueueStore, SaveAgainRenameAndDelete) {
  TempDir dir;
  QueueStore store(dir / "dirspooler.dat");
  // The fields after the empty first one are the name, the spool directory, the printer and the
  // escape file, which Load returns as DirSpool, Printer and EscFile.
  store.Save({"", "Sales", "/srv/in/sales", "office", "none"});
  EXPECT_EQ(store.Names(), std::vector<std::string>{"Sales"});
  const IniFile stored(dir / "dirspooler.dat");
  EXPECT_EQ(stored.ReadString("QUEUE_Sales", "Name", ""), "Sales");
  EXPECT_EQ(stored.ReadString("QUEUE_Sales", "EscFile", ""), "none");

  // Saving again replaces the section.
  store.Save({"", "Sales", "/srv/in/sales2", "", "EPSON"});
  EXPECT_EQ(IniFile(dir / "dirspooler.dat").ReadSections(), std::vector<std::string>{"QUEUE_Sales"});
  const auto sales = store.Load("Sales");
  ASSERT_TRUE(sales);
  EXPECT_EQ(sales->DirSpool, "/srv/in/sales2");
  EXPECT_EQ(sales->Printer, "");
  EXPECT_EQ(sales->EscFile, "EPSON");

  // Renaming Sales to Invoices leaves both sections.
  store.Save({"", "Invoices", "/srv/in/sales2", "", "EPSON"});
  // Invoices is listed first, even though it was saved after Sales.
  EXPECT_EQ(store.Names(), (std::vector<std::string>{"Invoices", "Sales"}));

  store.Delete("Sales");
  EXPECT_EQ(store.Names(), std::vector<std::string>{"Invoices"});
  EXPECT_FALSE(store.Load("Sales"));
}

TEST(QueueStore, NamesThatCannotBeSectionNamesAreRefused) {
  TempDir dir;
  QueueStore store(dir / "dirspooler.dat");
  const struct {
    const char* name;
    const char* message;
  } cases[] = {
      {"", "Necessary section name"},
      {"   ", "Necessary section name"},
      {"a]b", "\"]\""},
      {"a[b", "\"[\""},
      {"a=b", "\"=\""},
      {" lead", "blank"},
      {"tab\tin", "control character"},
  };
  // Each refusal throws ConfigError, and its message contains the fragment given for that case.
  // Reaching ADD_FAILURE means the name was accepted.
  for (const auto& c : cases) {
    try {
      store.Save({"", c.name, "/d", "", "none"});
      ADD_FAILURE() << "accepted: " << c.name;
    } catch (const ConfigError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
  try {
    // A line break inside a value would start a new section line, so Save refuses it.
    store.Save({"", "ok", "/d\n[QUEUE_evil]", "", "none"});
    ADD_FAILURE() << "a line break in a value was accepted";
  } catch (const ConfigError&) {
  }
  // Every refusal above happens before the file is created.
  EXPECT_FALSE(std::filesystem::exists(dir / "dirspooler.dat"));
}

TEST(QueueStore, AStoredPrinterThatIsNotInstalledShowsNoSelection) {
  const std::vector<std::string> printers = {"office", "pdf"};
  EXPECT_EQ(IndexOfEntry(printers, "warehouse"), -1);
  EXPECT_EQ(IndexOfEntry(printers, "pdf"), 1);
  // ListIndex gives the stored index only when it lies between 0 and count minus 1. Here 7 and -1
  // become -1 for a list of 4, while 3 is kept.
  EXPECT_EQ(ListIndex(7, 4), -1);
  EXPECT_EQ(ListIndex(-1, 4), -1);
  EXPECT_EQ(ListIndex(3, 4), 3);
}

TEST(QueueStore, QueueSectionsInAnyCaseAreListed) {
  TempDir dir;
  WriteBytes(dir / "netspooler.dat",
             "[General]\r\nFtpServer=x\r\n[queue_a]\r\nName=A\r\n[Other]\r\n[QUEUE_B]\r\nName=B\r\n");
  QueueStore store(dir / "netspooler.dat");
  // Both queue_a and QUEUE_B are found, and General and Other are skipped. The names listed are
  // the Name values, not the section names.
  EXPECT_EQ(store.Names(), (std::vector<std::string>{"A", "B"}));
}

TEST(ConfigValues, TypedSecondsAndDirectories) {
  // Leading and trailing blanks are ignored. Only whole numbers above zero are kept; 0, -3, 1.5
  // and empty text all give the fallback.
  EXPECT_EQ(SecondsOrFallback("45", 20), 45);
  EXPECT_EQ(SecondsOrFallback(" 7 ", 20), 7);
  EXPECT_EQ(SecondsOrFallback("0", 20), 20);
  EXPECT_EQ(SecondsOrFallback("-3", 30), 30);
  EXPECT_EQ(SecondsOrFallback("1.5", 30), 30);
  EXPECT_EQ(SecondsOrFallback("", 20), 20);
  // A separator is added only when one is missing, and empty text stays empty.
  EXPECT_EQ(WithTrailingSeparator(""), "");
  EXPECT_EQ(WithTrailingSeparator("/tmp"), "/tmp/");
  EXPECT_EQ(WithTrailingSeparator("/tmp/"), "/tmp/");
}

}  // namespace
}  // namespace talvern
