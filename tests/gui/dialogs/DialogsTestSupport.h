// What the dialog tests share: a recorded report with the preview open on it, its dialogs
// hooked to its buttons, and scripted platform dialogs.
#pragma once

#include <QDialog>
#include <QTest>
#include <QToolButton>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/settings/TalvernSettings.h"
#include "tests/gui/GuiTestSupport.h"
#include "viewer/gui/PreviewForm.h"
#include "viewer/gui/dialogs/PreviewDialogs.h"

namespace talvern::gui_testing {

/// File, font and colour dialogs that answer as told, and an opener that records.
class ScriptedDialogServices final : public DialogServices {
 public:
  std::optional<std::string> ChooseSaveFile(QWidget*, const std::string& title,
                                            const std::string& directory) override {
    saveTitles.push_back(title);
    saveDirectories.push_back(directory);
    return saveFile;
  }
  std::optional<std::string> ChooseReportFile(QWidget*, const std::string&) override {
    ++reportDialogs;
    return reportFile;
  }
  void OpenFile(const std::string& file) override { opened.push_back(file); }
  std::optional<PrintFont> ChooseFont(QWidget*, const PrintFont&) override { return font; }
  std::optional<Color> ChooseColor(QWidget*, Color) override { return color; }

  std::optional<std::string> saveFile;
  std::optional<std::string> reportFile;
  int reportDialogs = 0;
  std::vector<std::string> saveTitles;
  std::vector<std::string> saveDirectories;
  std::vector<std::string> opened;
  std::optional<PrintFont> font;
  std::optional<Color> color;
};

/// A preview on a recorded report with its dialogs; a dialog opened by a button is shown
/// (not run modally) and handed to `onDialog`.
class DialogFixture : public ::testing::Test {
 protected:
  void SetUp() override { EnsureOffscreenApplication(); }

  TPreviewForm& Open(const std::string& markup, std::string exportDir = "") {
    report_ = std::make_unique<RecordedReport>(dir_ / "report.txt", markup);
    // As the viewer draws its pages: text without its own background.
    report_->PrintObject().Transparent = true;
    form_ = std::make_unique<TPreviewForm>(report_->PrintObject(), messages_,
                                           UserRegistry(dir_ / "registry.ini"));
    PreviewDialogContext context;
    context.printObject = &report_->PrintObject();
    context.exportCall = [this](ExportType kind, const std::string& file,
                                const ExportOptions& options,
                                const std::function<void(int)>& progress) {
      ++exports_;
      RunExport(report_->Parser(), report_->PrintObject(), settings_, kind, file, options, progress);
    };
    context.exportDir = std::move(exportDir);
    context.messages = &messages_;
    context.services = &services_;
    context.runModal = [this](QDialog& dialog) {
      dialog.show();
      dialog_ = &dialog;
    };
    AttachPreviewDialogs(*form_, context);
    form_->Open(P6_Full);
    return *form_;
  }
  /// Clicks a preview button and returns the dialog it opened.
  template <typename D>
  D& OpenDialog(const char* button) {
    dialog_ = nullptr;
    Component<QToolButton>(form_.get(), button)->click();
    auto* dialog = qobject_cast<D*>(dialog_);
    if (dialog == nullptr) throw std::runtime_error(std::string("no dialog opened by ") + button);
    return *dialog;
  }
  TMWPrintObject& PrintObject() { return report_->PrintObject(); }

  TempDir dir_;
  ScriptedMessages messages_;
  ScriptedDialogServices services_;
  TalvernSettings settings_;
  std::unique_ptr<RecordedReport> report_;
  std::unique_ptr<TPreviewForm> form_;
  QDialog* dialog_ = nullptr;
  int exports_ = 0;
};

}  // namespace talvern::gui_testing
