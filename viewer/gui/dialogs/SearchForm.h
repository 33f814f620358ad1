// TfrmSearch: the text search of the preview over TextSearch. It finds a text in the
// recorded pages, lists the pages, goes to the first one and can mark every occurrence.
//
// Contract:
// - Prepare() is "showing": first tab (or the results tab after a search that found
//   something), colours Black on White, "Ignore Case" on, marking off.
// - RunSearch() searches, shows the upper-cased text when ignoring case, goes to the first
//   page found and redraws through the callbacks, or shows "Text not found" (in the interface language); then the
//   dialog closes. Nothing leaves a Qt handler.
// - A double click on a page number of the results goes to that page.
#pragma once

#include <QDialog>
#include <functional>
#include <vector>

#include "viewer/gui/GuiServices.h"
#include "viewer/search/TextSearch.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QTabWidget;

namespace talvern {

class TfrmSearch final : public QDialog {
  Q_OBJECT

 public:
  /// `goToPage` shows a page in the preview; `redraw` draws the preview again.
  TfrmSearch(TMWPrintObject& printObject, MessageBoxes& messages,
             std::function<void(int)> goToPage, std::function<void()> redraw,
             QWidget* parent = nullptr);

  void Prepare();
  void RunSearch();
  const TextSearch& Search() const { return search_; }
  /// The pages the last search found its text on, in page order.
  const std::vector<int>& Hits() const { return hits_; }

 private:
  TextSearch search_;
  MessageBoxes& messages_;
  std::function<void(int)> goToPage_;
  std::function<void()> redraw_;
  bool found_ = false;
  std::vector<int> hits_;

  QTabWidget* pages_ = nullptr;
  QLineEdit* text_ = nullptr;
  QCheckBox* ignoreCase_ = nullptr;
  QCheckBox* markText_ = nullptr;
  QComboBox* background_ = nullptr;
  QComboBox* foreground_ = nullptr;
  QListWidget* results_ = nullptr;
};

}  // namespace talvern
