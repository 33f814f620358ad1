/*
 * Creates the Qt application and builds the viewer's windows. GuiWindows wraps its message boxes
 * in translation and uses the Qt message boxes and print dialog for any service it is not given.
 * Before a preview opens, PreparePreview sets the language and skin and hooks the dialogs. When an
 * engine is given, it also adds the chart and delivery buttons to each preview form as that form
 * is created.
 */
#include "viewer/gui/GuiWindows.h"

#include <QApplication>
#include <vector>

#include "common/settings/ProgramDirectory.h"
#include "common/settings/ProgramFiles.h"
#include "common/ui/ViewerSkinProperties.h"
#include "common/ui/qt/QtTranslation.h"
#include "common/ui/qt/ApplicationIcon.h"
#include "viewer/gui/PreviewForm.h"
#include "viewer/gui/chart/GraphGen.h"
#include "viewer/gui/delivery/DeliveryButtons.h"
#include "viewer/gui/dialogs/PreviewDialogs.h"
#include "viewer/printing/CupsPrintHost.h"

namespace talvern {

void EnsureApplication(const std::string& programName) {
  // An application that already exists is reused, so later calls do nothing.
  if (QApplication::instance() != nullptr) return;
  // QApplication keeps references to argc and argv for its whole life.
  static std::vector<char> name(programName.begin(), programName.end());
  name.push_back('\0');
  static int argc = 1;
  static char* argv[] = {name.data(), nullptr};
  // Never destroyed: at exit other static objects of Qt may already be gone, and the
  // process's end frees what the application holds.
  new QApplication(argc, argv);
  QApplication::setWindowIcon(ApplicationIcon());
}

// A null message boxes or print dialog is replaced by the Qt one. printDialog_ and host_ take
// *messages_, and host_ also takes *printDialog_, so this relies on those members being declared
// in that order before host_.
GuiWindows::GuiWindows(PrintHost& printers, std::unique_ptr<MessageBoxes> messages,
                       std::unique_ptr<PrintDialogRunner> printDialog, UserRegistry registry)
    : messages_(std::make_unique<TranslatedMessageBoxes>(
          messages ? std::move(messages) : std::make_unique<QtMessageBoxes>())),
      printDialog_(printDialog ? std::move(printDialog) : std::make_unique<QtPrintDialogRunner>(*messages_)),
      host_(printers, *messages_, *printDialog_, std::move(registry)),
      services_(&ProgramDialogServices()) {}

std::optional<std::string> GuiWindows::ChooseReportFile(const std::string& directory) {
  return services_->ChooseReportFile(nullptr, directory);
}

void GuiWindows::PreparePreview(const PreviewSetup& setup, ViewerCommands commands) {
  host_.SetSetup(setup);
  commands_ = std::move(commands);
  // Without settings, messages stay as written and no window translation is installed.
  if (commands_.Settings != nullptr) {
    // Every window the run opens, the preview and each dialog, in the interface language
    // and skin, however late it is created.
    const GeneralSettings& general = commands_.Settings->General;
    messages_->SetLanguage(MessageTranslator(commands_.ProgramDir, general));
    InstallWindowTranslation(WindowLookOf(commands_.ProgramDir, general, true, ViewerSkinProperties()));
  }
  HookPreviewDialogs(host_, *messages_, commands_);
  // Without an engine, previews get no chart or delivery buttons.
  if (commands_.Parser == nullptr) return;
  // The chart wizard and the delivery dialogs read the run's engine and recorded pages.
  host_.OnPreviewCreated = [this, dialogs = std::move(host_.OnPreviewCreated)](TPreviewForm& form) {
    if (dialogs) dialogs(form);
    AttachGraphButton(form, *commands_.Parser, chartDialogs_,
                      JoinPath(commands_.ProgramDir, kSettingsFileName));
    DeliveryButtonsContext delivery;
    delivery.parser = commands_.Parser;
    delivery.printObject = &form.PrintObject();
    delivery.settings = commands_.Settings;
    delivery.programDir = commands_.ProgramDir;
    delivery.logEmailName = commands_.EmailLogFile;
    delivery.boxes = messages_.get();
    // Every preview form points at this object's single login_, so they all share it.
    delivery.login = &login_;
    delivery.openReport = commands_.OpenReport;
    AttachDeliveryButtons(form, std::move(delivery));
  };
}

bool GuiWindows::ShowEmailForm(TViewParser& parser, TMWPrintObject& printObject,
                               const TalvernSettings& settings, const std::string& emailLogFile) {
  DeliveryButtonsContext context;
  context.parser = &parser;
  context.printObject = &printObject;
  context.settings = &settings;
  // ProgramDir comes from the last PreparePreview and is empty before one. The result is true
  // whatever the send form does.
  context.programDir = commands_.ProgramDir;
  context.logEmailName = emailLogFile;
  context.boxes = messages_.get();
  ShowSendEmail(nullptr, context);
  return true;
}

ViewerWindowsFactory MakeViewerWindowsFactory(std::string programName) {
  // Each call makes sure the application exists, then builds windows with the Qt dialogs and a
  // default UserRegistry.
  return [programName](CupsPrintHost& printers) -> std::unique_ptr<ViewerWindows> {
    EnsureApplication(programName);
    return std::make_unique<GuiWindows>(printers, nullptr, nullptr, UserRegistry());
  };
}

}  // namespace talvern
