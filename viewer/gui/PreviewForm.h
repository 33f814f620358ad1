// TPreviewForm: the preview window. It shows the recorded pages of the print object one at
// a time or as a column of pages at one of nine zoom factors, and is where the user
// prints, changes the paper, and (in later builds) searches and exports.
//
// Contract:
// - A thin shell: zoom, page sizes, the page box, the multipage slots and the keys are
//   decided by the classes of viewer/preview; this class places widgets and replays pages.
// - Pages are replayed through the print object onto an off-screen Cairo bitmap per slot
//   at 96 pixels per inch and the zoom factor; at "100 %" a slot holds the same pixels as
//   the page-image export of that page. A repaint copies the bitmap and never replays.
// - No exception leaves a Qt handler: a failing page shows "There was an error displaying
//   the page." once, and the slot stays white.
// - While the report is printed or recorded again the window takes no input (the
//   progress form's Cancel stays live) and cannot be closed.
// - Closing writes the window placement into the user's registry.
#pragma once

#include <QDialog>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/settings/UserRegistry.h"
#include "print/PrintDrv.h"
#include "viewer/gui/GuiServices.h"
#include "viewer/preview/MultipageScroll.h"
#include "viewer/preview/PageNumberBox.h"
#include "viewer/preview/PreviewComponents.h"
#include "viewer/preview/PreviewKeys.h"
#include "viewer/preview/PreviewZoom.h"
#include "viewer/preview/ViewerWindows.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QTabWidget;
class QToolButton;

namespace talvern {

class PageScrollBox;
class PageSlot;

class TPreviewForm final : public QDialog {
  Q_OBJECT

 public:
  /// Design size of the window.
  static constexpr int kDesignWidth = 877;
  static constexpr int kDesignHeight = 495;
  /// The window is never narrower.
  static constexpr int kMinimumWidth = 480;
  /// Height of the tab strip.
  static constexpr int kStripHeight = 103;

  TPreviewForm(TMWPrintObject& printObject, MessageBoxes& messages, UserRegistry registry,
               QWidget* parent = nullptr);
  ~TPreviewForm() override;

  // ----- set-up by the viewer -----------------------------------------------------------
  /// Buttons hidden, start modes, compact panels.
  void ApplySetup(const PreviewSetup& setup);
  /// Whether a printer is installed (the print button is enabled only then).
  void SetPrinterInstalled(bool installed) { printerInstalled_ = installed; }
  /// Translates the run-time texts the window shows itself (tooltips); none: English.
  void SetTranslate(std::function<std::string(const std::string&)> translate) {
    translate_ = std::move(translate);
  }
  /// Replaces how a page is replayed onto a slot (tests make it fail).
  using PageReplay = std::function<void(TMWPrintObject&, int page)>;
  void SetPageReplay(PageReplay replay) { replay_ = std::move(replay); }

  // ----- operations of the print object and the viewer ----------------------------------
  /// Prepares the window for the recorded pages (starting zoom entry, page 1, buttons,
  /// paper list, placement) and shows it, not modally.
  void Open(Percentages startPercent);
  /// Page 1 again, paper list from the report, zoom applied again (a report shown again
  /// while the window is visible).
  void Refresh();
  /// No pages: current page 0 (the job was closed).
  void NoPages();
  /// Hides the slots.
  void HidePages();
  /// Shows page N (multipage: scrolls it to the top); nothing outside 1..TotalPages.
  void GoToPage(int page);
  /// Draws the current page (or the three slots) again.
  void Render();
  /// The pages on which the last search found its text (none: the hit buttons hide).
  void SetSearchHits(std::vector<int> pages);
  const std::vector<int>& SearchHits() const { return hits_; }
  /// Page size at the selected factor, truncated as the print object computes it.
  int PageWidth() const;
  int PageHeight() const;

  // ----- state, for the viewer and tests --------------------------------------------------
  int CurrentPage() const { return current_; }
  /// The print object whose pages the window shows (for its dialogs).
  TMWPrintObject& PrintObject() const { return printObject_; }
  int ZoomEntry() const { return entry_; }
  /// The factor pages are drawn at: the entry's, or for a fit entry the one that fits.
  double Factor() const;
  PagePixelSize PageSize() const { return size_; }
  bool Multipage() const { return multipage_; }
  bool HandTool() const { return handTool_; }
  bool Busy() const { return busy_; }
  PageSlot* Slot(int number) const { return slots_[static_cast<std::size_t>(number - 1)]; }
  PageScrollBox* ScrollBox() const { return scrollBox_; }
  const MultipageScroll& Scroll() const { return scroll_; }
  /// Number of page replays so far.
  int ReplayCount() const { return replays_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void done(int result) override;

 private:
  // Layout (PreviewFormLayout.cpp).
  void BuildWindow();
  QToolButton* Button(QWidget* parent, const char* name);
  QGroupBox* Group(QWidget* parent, const char* name);
  void WatchChildren(QWidget* widget);

  // Behaviour (PreviewForm.cpp).
  void ApplyZoom();
  void Resizing();
  void PlaceSlots();
  void RenderSlot(PageSlot& slot, int page);
  void MultipageUpdate();
  void CommitPageBox();
  void PageButtonClicked(PageButton button);
  void ZoomTo(int entry);
  void SetMultipage(bool on);
  void SetHandTool(bool on);
  void PageSizeChosen(int index);
  void PrintPages();
  void SelectPaperOfReport();
  void ReadPlacement();
  void WritePlacement();
  bool Perform(PreviewAction action);
  void ScrollStep(int delta);
  void WheelScroll(int angleDelta);
  /// The wheel: with Ctrl it zooms, else it scrolls; false when it did nothing.
  bool TurnWheel(const QWheelEvent& wheel);
  void ShowPageCount();
  void GoToHit(bool next);
  /// The tool strip is as high as its groups need at the window's width.
  void FitStrip();
  std::string Text(const std::string& english) const {
    return translate_ ? translate_(english) : english;
  }
  /// Runs a handler so that no exception leaves it: the message is shown instead.
  void Guard(const std::function<void()>& handler);
  int TotalPages() const { return printObject_.TotalPages(); }

  TMWPrintObject& printObject_;
  MessageBoxes& messages_;
  UserRegistry registry_;
  PageReplay replay_;
  PreviewSetup setup_;

  QTabWidget* pageControl_ = nullptr;
  QWidget* tabSearchExport_ = nullptr;
  QComboBox* zoomList_ = nullptr;
  QComboBox* paperList_ = nullptr;
  QLineEdit* pageBox_ = nullptr;
  QToolButton* printButton_ = nullptr;
  QToolButton* lastButton_ = nullptr;
  QLabel* pageCount_ = nullptr;
  QToolButton* previousHit_ = nullptr;
  QToolButton* nextHit_ = nullptr;
  std::vector<int> hits_;
  std::function<std::string(const std::string&)> translate_;
  int stripHeight_ = kStripHeight;
  QToolButton* handButton_ = nullptr;
  QToolButton* multipageButton_ = nullptr;
  PageScrollBox* scrollBox_ = nullptr;
  std::array<PageSlot*, 3> slots_{};

  int entry_ = -1;  // no entry selected: full size
  int current_ = 1;
  PagePixelSize size_;
  bool multipage_ = false;
  bool handTool_ = false;
  int paperIndex_ = -1;
  MultipageScroll scroll_;
  bool printerInstalled_ = false;
  bool busy_ = false;
  bool renderErrorShown_ = false;
  bool dragging_ = false;
  QPoint dragStart_;
  std::int64_t dragVertical_ = 0;
  int dragHorizontal_ = 0;
  int replays_ = 0;
};

}  // namespace talvern
