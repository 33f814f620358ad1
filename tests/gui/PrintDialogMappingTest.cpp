// What Qt's print dialog opens with and what is read back from it.
#include <QPrinter>

#include "tests/gui/GuiTestSupport.h"
#include "viewer/gui/PrintDialogMapping.h"

namespace talvern {
namespace {

using namespace gui_testing;

// PreparePrinterForDialog turns a flagged range into PageRange 2 to 5 with 3 copies. Refilling the
// same printer from an unflagged range sets it back to AllPages.
TEST(PrintDialogMapping, TheJobsRangeAndCopiesArePreselected) {
  EnsureOffscreenApplication();
  QPrinter printer;
  PrintDialogSetup setup;
  setup.copies = 3;
  setup.range = {1, 10, 2, 5, true};
  PreparePrinterForDialog(printer, setup);
  EXPECT_EQ(printer.printRange(), QPrinter::PageRange);
  EXPECT_EQ(printer.fromPage(), 2);
  EXPECT_EQ(printer.toPage(), 5);
  EXPECT_EQ(printer.copyCount(), 3);
  setup.range = {1, 10, 1, 10, false};
  PreparePrinterForDialog(printer, setup);
  EXPECT_EQ(printer.printRange(), QPrinter::AllPages);
}

// On reading back, a to-page beyond the report is cut to the report's last page: 3-40 on a 12-page
// report gives 3-12. Under AllPages, toPage is still 12.
TEST(PrintDialogMapping, TheChoiceIsHeldToTheReport) {
  EnsureOffscreenApplication();
  QPrinter printer;
  PrintDialogSetup setup;
  setup.range = {1, 12, 1, 12, false};
  printer.setPrintRange(QPrinter::PageRange);
  printer.setFromTo(3, 40);
  printer.setCopyCount(2);
  PrintDialogResult result = PrinterChoiceOfDialog(printer, setup);
  EXPECT_FALSE(result.range.all);
  EXPECT_EQ(result.range.fromPage, 3);
  EXPECT_EQ(result.range.toPage, 12);
  EXPECT_EQ(result.copies, 2);
  printer.setPrintRange(QPrinter::AllPages);
  result = PrinterChoiceOfDialog(printer, setup);
  EXPECT_TRUE(result.range.all);
  EXPECT_EQ(result.range.toPage, 12);
}

}  // namespace
}  // namespace talvern
