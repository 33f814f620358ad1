/*
 * Shows the print dialog form modally and returns its result only when the user accepted it, and
 * nothing when the user cancelled.
 */
#include "viewer/gui/GuiServices.h"
#include "viewer/gui/PrintDialogForm.h"

namespace talvern {

std::optional<PrintDialogResult> QtPrintDialogRunner::Run(QWidget* parent,
                                                          const PrintDialogSetup& setup) {
  TPrintDialogForm dialog(setup, messages_, parent);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.Result();
}

}  // namespace talvern
