/*
 * Copies a job's printer, copies and page range into a QPrinter before the dialog opens, and reads
 * the user's choice back afterwards, keeping the range inside the report's pages.
 */
#include "viewer/gui/PrintDialogMapping.h"

#include <algorithm>

namespace talvern {

void PreparePrinterForDialog(QPrinter& printer, const PrintDialogSetup& setup) {
  if (!setup.printer.empty()) printer.setPrinterName(QString::fromStdString(setup.printer));
  printer.setCopyCount(std::max(setup.copies, 1));
  printer.setFromTo(setup.range.fromPage, setup.range.toPage);
  printer.setPrintRange(setup.range.pagesSelected ? QPrinter::PageRange : QPrinter::AllPages);
}

PrintDialogResult PrinterChoiceOfDialog(const QPrinter& printer, const PrintDialogSetup& setup) {
  PrintDialogResult result;
  result.printer = printer.printerName().toStdString();
  result.copies = std::max(printer.copyCount(), 1);
  const int last = setup.range.maxPage;
  // Only a page range that starts above zero counts as a selection; anything else takes the whole
  // report. For example, with maxPage 10, from 12 and to 3, the result is from 10 to 10.
  if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
    result.range.all = false;
    result.range.fromPage = std::clamp(printer.fromPage(), 1, std::max(last, 1));
    result.range.toPage =
        std::clamp(std::max(printer.toPage(), result.range.fromPage), 1, std::max(last, 1));
  } else {
    result.range = {true, 1, last};
  }
  return result;
}

}  // namespace talvern
