// What the window tests share: a QApplication on the offscreen platform, scripted message
// boxes and print dialog, a report recorded in-process, and widgets found by their
// component names. Tests of later windows (export, search, watermark) reuse it.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QWidget>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "markup/ViewParser.h"
#include "print/CairoCanvas.h"
#include "print/PrintDrv.h"
#include "viewer/gui/GuiServices.h"
#include "viewer/gui/GuiWindows.h"

namespace talvern::gui_testing {

namespace fs = std::filesystem;

/// The process's QApplication on the offscreen platform (unless the environment chose one).
inline void EnsureOffscreenApplication() {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  EnsureApplication("talvern-gui-test");
}

/// Message boxes that record what they were asked and answer as told.
class ScriptedMessages final : public MessageBoxes {
 public:
  void ShowMessage(QWidget*, const std::string& text) override { messages.push_back(text); }
  bool Confirm(QWidget*, const std::string& question) override {
    questions.push_back(question);
    return answerYes;
  }
  void About(QWidget*) override { ++aboutBoxes; }

  std::vector<std::string> messages;
  std::vector<std::string> questions;
  bool answerYes = true;
  int aboutBoxes = 0;
};

/// A print dialog that records how it was opened and returns a set choice (none:
/// cancelled). `onRun` runs while the dialog "shows".
class ScriptedPrintDialog final : public PrintDialogRunner {
 public:
  std::optional<PrintDialogResult> Run(QWidget*, const PrintDialogSetup& setup) override {
    setups.push_back(setup);
    if (onRun) onRun();
    return result;
  }

  std::optional<PrintDialogResult> result;
  std::vector<PrintDialogSetup> setups;
  std::function<void()> onRun;
};

/// A temporary directory removed at the end.
class TempDir {
 public:
  TempDir() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    path_ = fs::temp_directory_path() /
            (std::string("talvern-gui-") + (info != nullptr ? info->name() : "x") + "-" +
             std::to_string(::getpid()));
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  ~TempDir() { fs::remove_all(path_); }
  const fs::path& Path() const { return path_; }
  fs::path operator/(const std::string& name) const { return path_ / name; }

 private:
  fs::path path_;
};

inline void WriteText(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

/// Markup of a report of `pages` pages on `paper` ("LETTER", "A4"), each with a heading
/// and some lines.
inline std::string PagesReport(int pages, const std::string& paper = "LETTER",
                               const std::string& title = "") {
  std::string text = "<PAGE SIZE=" + paper + ">\r\n<MARGIN LEFT=0.5 TOP=0.5>\r\n";
  if (!title.empty()) text += "<REPORT TITLE=\"" + title + "\">\r\n";
  text += "<FONT NAME=\"Arial\" SIZE=12>\r\n<BODY>\r\n";
  for (int p = 1; p <= pages; ++p) {
    if (p > 1) text += "<NEWPAGE>\r\n";
    text += "<FONT SIZE=20>\r\nPage " + std::to_string(p) + "\r\n<FONT SIZE=12>\r\n";
    for (int line = 0; line < 5; ++line) text += "A line of text on the page, number " + std::to_string(line) + "\r\n";
  }
  return text;
}

/// A report recorded in-process; the pages stay for the windows.
class RecordedReport {
 public:
  RecordedReport(const fs::path& file, const std::string& markup, PrintHost* host = nullptr) {
    WriteText(file, markup);
    auto recording = std::make_unique<TMWPrintObject>(CairoCanvas::CreateMeasuring(816, 1056), host);
    printObject_ = recording.get();
    parser_ = std::make_unique<TViewParser>(std::move(recording));
    parser_->ReportFile = file.string();
    printObject_->ShowProgress = false;
    printObject_->StartJob();
    parser_->ProcessReport();
    printObject_->FinishRecording();
  }
  TMWPrintObject& PrintObject() { return *printObject_; }
  TViewParser& Parser() { return *parser_; }

 private:
  TMWPrintObject* printObject_ = nullptr;
  std::unique_ptr<TViewParser> parser_;
};

/// The widget of a window by its component name; fails the test when it is missing.
template <typename W = QWidget>
W* Component(QWidget* window, const char* name) {
  W* widget = window->objectName() == name ? qobject_cast<W*>(window) : window->findChild<W*>(name);
  EXPECT_NE(widget, nullptr) << "no component " << name;
  return widget;
}

/// The visible top-level widget of that component name, or null.
inline QWidget* TopLevel(const char* name) {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (widget->objectName() == name && widget->isVisible()) return widget;
  }
  return nullptr;
}

}  // namespace talvern::gui_testing
