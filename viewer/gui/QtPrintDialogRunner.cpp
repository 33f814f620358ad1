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
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return PrinterChoiceOfDialog(printer, setup);
}

}  // namespace talvern
