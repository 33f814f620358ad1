#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>

#include "viewer/gui/GuiServices.h"
#include "viewer/gui/PrintDialogMapping.h"

namespace talvern {

std::optional<PrintDialogResult> QtPrintDialogRunner::Run(QWidget* parent,
                                                          const PrintDialogSetup& setup) {
  QPrinter printer;
  PreparePrinterForDialog(printer, setup);
  QPrintDialog dialog(&printer, parent);
  dialog.setObjectName(QStringLiteral("PrintDialog1"));
  dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
  dialog.setOption(QAbstractPrintDialog::PrintToFile, false);
  dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
  dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
  dialog.setMinMax(setup.range.minPage, setup.range.maxPage);
  for (;;) {
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    // The pages go to CUPS as a job; a file is what the PDF export writes.
    if (printer.outputFormat() == QPrinter::NativeFormat && !printer.printerName().isEmpty()) {
      return PrinterChoiceOfDialog(printer, setup);
    }
    QMessageBox::information(&dialog, QStringLiteral("TALVERN"),
                             QStringLiteral("Printing to a file is not offered here: choose a "
                                            "printer, or export the report as PDF."));
  }
}

}  // namespace talvern
