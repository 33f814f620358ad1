#include "viewer/gui/GuiWindows.h"

#include <QApplication>
#include <vector>

#include "viewer/gui/dialogs/PreviewDialogs.h"
#include "viewer/printing/CupsPrintHost.h"

namespace talvern {

void EnsureApplication(const std::string& programName) {
  if (QApplication::instance() != nullptr) return;
  // QApplication keeps references to argc and argv for its whole life.
  static std::vector<char> name(programName.begin(), programName.end());
  name.push_back('\0');
  static int argc = 1;
  static char* argv[] = {name.data(), nullptr};
  // Never destroyed: at exit other static objects of Qt may already be gone, and the
  // process's end frees what the application holds.
  new QApplication(argc, argv);
}

GuiWindows::GuiWindows(PrintHost& printers, std::unique_ptr<MessageBoxes> messages,
                       std::unique_ptr<PrintDialogRunner> printDialog, UserRegistry registry)
    : messages_(messages ? std::move(messages) : std::make_unique<QtMessageBoxes>()),
      printDialog_(printDialog ? std::move(printDialog) : std::make_unique<QtPrintDialogRunner>()),
      host_(printers, *messages_, *printDialog_, std::move(registry)) {}

void GuiWindows::PreparePreview(const PreviewSetup& setup, ViewerCommands commands) {
  host_.SetSetup(setup);
  commands_ = std::move(commands);
  HookPreviewDialogs(host_, *messages_, commands_);
}

ViewerWindowsFactory MakeViewerWindowsFactory(std::string programName) {
  return [programName](CupsPrintHost& printers) -> std::unique_ptr<ViewerWindows> {
    EnsureApplication(programName);
    return std::make_unique<GuiWindows>(printers, nullptr, nullptr, UserRegistry());
  };
}

}  // namespace talvern
