/*
 * Runs the report preview dialog. Recorded pages show in one slot, or in three reused slots in
 * multipage mode, inside a PageScrollBox whose 64-bit position the form turns into slot places.
 * Each slot is drawn by pointing the print object at an off-screen Cairo bitmap at the zoom
 * factor, replaying one page and copying the result into a QImage. Buttons, keys, wheel and page
 * box all end in setting current_ or the scroll position, rendering, then PlaceSlots. Handlers run
 * inside Guard, and busy_ blocks input and closing while pages are printed or recorded again.
 */
#include "viewer/gui/PreviewForm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QTabBar>
#include <QLineEdit>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>

#include "print/CairoCanvas.h"
#include "viewer/gui/PageScrollBox.h"
#include "viewer/gui/PageSlot.h"
#include "viewer/preview/WindowPlacement.h"

namespace talvern {

namespace {

/// The print object draws on a slot's bitmap at the zoom while it lives, and is back on
/// its own canvas at its own Scale afterwards, however the replay ended.
class SlotRedirect {
 public:
  // previous_ and scale_ are read in the initialiser list, before SetCanvas and SetScale replace
  // them.
  SlotRedirect(TMWPrintObject& printObject, Canvas* canvas, double scale)
      : printObject_(printObject), previous_(&printObject.GetCanvas()), scale_(printObject.GetScale()) {
    printObject_.SetCanvas(canvas);
    printObject_.SetScale(scale);
  }
  ~SlotRedirect() {
    printObject_.SetCanvas(previous_);
    printObject_.SetScale(scale_);
  }
  SlotRedirect(const SlotRedirect&) = delete;
  SlotRedirect& operator=(const SlotRedirect&) = delete;

 private:
  TMWPrintObject& printObject_;
  Canvas* previous_;
  double scale_;
};

// Copies row by row because QImage pads each scan line to a multiple of 4 bytes: an RGB888 row 3
// pixels wide uses 9 bytes but its scan line holds 12.
QImage ToQImage(const RgbBitmap& bitmap) {
  QImage image(bitmap.width(), bitmap.height(), QImage::Format_RGB888);
  for (int y = 0; y < bitmap.height(); ++y) {
    std::memcpy(image.scanLine(y), bitmap.row(y), bitmap.stride());
  }
  return image;
}

// Plus and minus count only with the keypad modifier, so the + and - of the main key row give
// Other.
PreviewKey KeyOf(const QKeyEvent& event) {
  const bool keypad = event.modifiers().testFlag(Qt::KeypadModifier);
  switch (event.key()) {
    case Qt::Key_Escape:
      return PreviewKey::Escape;
    case Qt::Key_PageUp:
      return PreviewKey::PageUp;
    case Qt::Key_PageDown:
      return PreviewKey::PageDown;
    case Qt::Key_Up:
      return PreviewKey::Up;
    case Qt::Key_Down:
      return PreviewKey::Down;
    case Qt::Key_Plus:
      return keypad ? PreviewKey::KeypadPlus : PreviewKey::Other;
    case Qt::Key_Minus:
      return keypad ? PreviewKey::KeypadMinus : PreviewKey::Other;
    case Qt::Key_F3:
      return PreviewKey::F3;
    case Qt::Key_Home:
      return PreviewKey::Home;
    case Qt::Key_End:
      return PreviewKey::End;
    default:
      return PreviewKey::Other;
  }
}

// Index of a paper in the page-size list: Letter, Legal, A4.
int PaperListIndex(PaperSizes paper) {
  switch (paper) {
    case PaperSizes::PAPER_LETTER:
      return 0;
    case PaperSizes::PAPER_LEGAL:
      return 1;
    case PaperSizes::PAPER_A4:
      return 2;
    default:
      return -1;
  }
}

}  // namespace

// Builds the widgets first, since every connection below looks them up; most handlers are wrapped
// in Guard. The placement is read last, from the geometry BuildWindow left.
TPreviewForm::TPreviewForm(TMWPrintObject& printObject, MessageBoxes& messages,
                           UserRegistry registry, QWidget* parent)
    : QDialog(parent),
      printObject_(printObject),
      messages_(messages),
      registry_(std::move(registry)),
      replay_([](TMWPrintObject& po, int page) {
        if (const TMWPageList* list = po.Store().Pages()->Page(page)) po.ReplayPage(*list, page);
      }) {
  BuildWindow();
  auto button = [this](const char* name) { return findChild<QToolButton*>(name); };
  connect(button("btnZoomOut"), &QToolButton::clicked, this,
          [this] { Guard([this] { Perform(PreviewAction::ZoomOut); }); });
  connect(button("btnZoomIn"), &QToolButton::clicked, this,
          [this] { Guard([this] { Perform(PreviewAction::ZoomIn); }); });
  // A zoom choice, by the user or through ZoomTo, stores the index in entry_ and lays the pages
  // out again; Open blocks this signal while it sets the start entry.
  connect(zoomList_, &QComboBox::currentIndexChanged, this, [this](int index) {
    Guard([this, index] {
      entry_ = index;
      ApplyZoom();
    });
  });
  connect(button("btnFirstPage"), &QToolButton::clicked, this,
          [this] { Guard([this] { PageButtonClicked(PageButton::First); }); });
  connect(button("btnPreviousPage"), &QToolButton::clicked, this,
          [this] { Guard([this] { PageButtonClicked(PageButton::Previous); }); });
  connect(button("btnNextPage"), &QToolButton::clicked, this,
          [this] { Guard([this] { PageButtonClicked(PageButton::Next); }); });
  connect(button("btnLastPage"), &QToolButton::clicked, this,
          [this] { Guard([this] { PageButtonClicked(PageButton::Last); }); });
  connect(pageBox_, &QLineEdit::returnPressed, this, [this] {
    // Enter moves the focus on, which commits the box.
    focusNextChild();
  });
  // editingFinished also comes when the box loses focus, so leaving it with text that does not
  // parse shows CommitPageBox's error.
  connect(pageBox_, &QLineEdit::editingFinished, this, [this] { Guard([this] { CommitPageBox(); }); });
  connect(previousHit_, &QToolButton::clicked, this, [this] { Guard([this] { GoToHit(false); }); });
  connect(nextHit_, &QToolButton::clicked, this, [this] { Guard([this] { GoToHit(true); }); });
  connect(pageControl_, &QTabWidget::currentChanged, this, [this] { FitStrip(); });
  connect(button("btnInfo"), &QToolButton::clicked, this,
          [this] { Guard([this] { messages_.About(this); }); });
  connect(printButton_, &QToolButton::clicked, this, [this] { Guard([this] { PrintPages(); }); });
  connect(button("btnClose"), &QToolButton::clicked, this, [this] { close(); });
  connect(handButton_, &QToolButton::clicked, this,
          [this](bool on) { Guard([this, on] { SetHandTool(on); }); });
  connect(multipageButton_, &QToolButton::clicked, this,
          [this](bool on) { Guard([this, on] { SetMultipage(on); }); });
  // activated comes only from a user choice, not from setCurrentIndex in SelectPaperOfReport, so
  // setting the report's paper never starts a new recording.
  connect(paperList_, &QComboBox::activated, this,
          [this](int index) { Guard([this, index] { PageSizeChosen(index); }); });
  connect(scrollBox_, &PageScrollBox::VScrolled, this, [this] {
    Guard([this] {
      if (multipage_) MultipageUpdate();
      PlaceSlots();
    });
  });
  connect(scrollBox_, &PageScrollBox::HScrolled, this, [this] { PlaceSlots(); });
  connect(scrollBox_, &PageScrollBox::Resized, this, [this] { Guard([this] { Resizing(); }); });
  ReadPlacement();
}

TPreviewForm::~TPreviewForm() = default;

// Shows any exception as an error box over this dialog, with a fixed text for ones not derived
// from std::exception; nothing is rethrown.
void TPreviewForm::Guard(const std::function<void()>& handler) {
  try {
    handler();
  } catch (const std::exception& e) {
    messages_.ShowError(this, e.what());
  } catch (...) {
    messages_.ShowError(this, "An unexpected error occurred.");
  }
}

// ----- set-up -------------------------------------------------------------------------------

void TPreviewForm::ApplySetup(const PreviewSetup& setup) {
  setup_ = setup;
  const PreviewVisibility visibility =
      PreviewHiddenParts(setup.hiddenButtons, setup.allowEmail, setup.allowWeb);
  // Only btn... and panel... components are shown or hidden here; page slots are skipped because
  // rendering alone decides whether a slot shows.
  for (const ComponentName& component : PreviewFormComponents()) {
    QWidget* widget = findChild<QWidget*>(QString::fromUtf8(
        component.name.data(), static_cast<qsizetype>(component.name.size())));
    if (widget == nullptr || widget == this) continue;
    if (component.name.starts_with("btn") || component.name.starts_with("panel")) {
      if (component.name.starts_with("panelSlot")) continue;
      widget->setVisible(!visibility.hidden.contains(std::string(component.name)));
    }
  }
  // The hit buttons show while there are finds, whatever the set-up.
  previousHit_->setVisible(!hits_.empty());
  nextHit_->setVisible(!hits_.empty());
  // indexOf gives -1 while the Search / Export tab is out of the tab widget, so the tab is removed
  // or added only when needed.
  const int second = pageControl_->indexOf(tabSearchExport_);
  if (visibility.secondTabRemoved && second >= 0) pageControl_->removeTab(second);
  if (!visibility.secondTabRemoved && second < 0) {
    pageControl_->addTab(tabSearchExport_, QStringLiteral("Search / Export"));
  }
  if (setup.smallButtons) {
    // Compact panels: no titles, and the strip shorter by one title height.
    int titleHeight = 0;
    for (QGroupBox* group : findChildren<QGroupBox*>()) {
      titleHeight = std::max(titleHeight, group->fontMetrics().height());
      group->setTitle(QString());
    }
    // stripHeight_ is the base FitStrip adds wrapped rows to, so the lower height lasts; e.g.
    // titles 16 pixels high make the base kStripHeight - 16.
    stripHeight_ = kStripHeight - titleHeight;
    pageControl_->setFixedHeight(stripHeight_);
  }
  FitStrip();
}

// ----- showing ----------------------------------------------------------------------------------

void TPreviewForm::Open(Percentages startPercent) {
  // Signals are blocked here so the zoom is applied once, below, after the set-up.
  entry_ = ZoomEntryOf(startPercent);
  {
    const QSignalBlocker block(zoomList_);
    zoomList_->setCurrentIndex(entry_);
  }
  current_ = 1;
  pageBox_->setText(QStringLiteral("1"));
  lastButton_->setToolTip(QStringLiteral("Last page (%1)").arg(TotalPages()));
  ShowPageCount();
  printButton_->setEnabled(printerInstalled_);
  // Say why printing is not offered; the language pass has set the button's own hint.
  if (!printerInstalled_) printButton_->setToolTip(QString::fromStdString(Text("No printer is installed")));
  pageControl_->setCurrentIndex(0);
  printObject_.SetPreviewPaperChoice(-1);
  SelectPaperOfReport();
  ApplySetup(setup_);
  SetHandTool(setup_.handTool);
  // SetMultipage ends in ApplyZoom, so exactly one of the two branches applies the zoom.
  if (setup_.multiPage != multipage_) {
    SetMultipage(setup_.multiPage);
  } else {
    ApplyZoom();
  }
  slots_[0]->show();
  if (windowState().testFlag(Qt::WindowMaximized)) {
    showMaximized();
  } else {
    show();
  }
}

void TPreviewForm::SelectPaperOfReport() {
  // paperIndex_ is what PageSizeChosen compares a choice against, so choosing the paper already in
  // use does nothing.
  paperIndex_ = PaperListIndex(printObject_.PaperSize());
  const QSignalBlocker block(paperList_);
  paperList_->setCurrentIndex(paperIndex_);
}

// Used after the pages were recorded again; renderErrorShown_ is cleared so a failure in the new
// pages is reported once more.
void TPreviewForm::Refresh() {
  current_ = 1;
  pageBox_->setText(QStringLiteral("1"));
  lastButton_->setToolTip(QStringLiteral("Last page (%1)").arg(TotalPages()));
  // The pages were recorded again: the finds of an earlier search are gone with them.
  SetSearchHits({});
  ShowPageCount();
  renderErrorShown_ = false;
  SelectPaperOfReport();
  ApplyZoom();
}

void TPreviewForm::NoPages() { current_ = 0; }

void TPreviewForm::HidePages() {
  for (PageSlot* slot : slots_) {
    if (slot != nullptr) slot->hide();
  }
}

// Paper inches times screen pixels per inch times the zoom factor, sides swapped in landscape,
// truncated: at 100 pixels per inch and factor 1.5, 8.5-inch portrait paper gives 1275.
int TPreviewForm::PageWidth() const {
  double w = printObject_.PaperWidth();
  double h = printObject_.PaperHeight();
  if (printObject_.GetOrientation() == Orientation::Landscape) std::swap(w, h);
  return static_cast<int>(Factor() * TMWPrintObject::kScreenPixelsPerInch * w);
}

int TPreviewForm::PageHeight() const {
  double w = printObject_.PaperWidth();
  double h = printObject_.PaperHeight();
  if (printObject_.GetOrientation() == Orientation::Landscape) std::swap(w, h);
  return static_cast<int>(Factor() * TMWPrintObject::kScreenPixelsPerInch * h);
}

// ----- zoom and layout ----------------------------------------------------------------------------

double TPreviewForm::Factor() const {
  // A fixed entry has its own factor; a fit entry is computed from the scroll box's outer size and
  // the paper as it lies, each side at least 1 pixel.
  if (!IsFitEntry(entry_)) return ZoomFactor(entry_);
  // The scroll bars' room is always left free, so that showing one never changes the fit.
  const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  return FitFactor(entry_, std::max(scrollBox_->width() - bar, 1),
                   std::max(scrollBox_->height() - bar, 1), printObject_.PaperWidth(),
                   printObject_.PaperHeight(), printObject_.GetOrientation() == Orientation::Landscape,
                   TMWPrintObject::kScreenPixelsPerInch);
}

void TPreviewForm::ZoomTo(int entry) {
  if (entry == zoomList_->currentIndex()) return;
  zoomList_->setCurrentIndex(entry);  // applies the zoom
}

// Recomputes the page size, resets the vertical range (all pages in multipage mode, with scroll_
// restarted) and the position, resizes every slot, then lays out and renders with painting held
// off.
void TPreviewForm::ApplyZoom() {
  const bool landscape = printObject_.GetOrientation() == Orientation::Landscape;
  size_ = PagePixels(Factor(), printObject_.PaperWidth(), printObject_.PaperHeight(),
                     landscape, TMWPrintObject::kScreenPixelsPerInch);
  setUpdatesEnabled(false);
  if (multipage_) {
    current_ = 1;
    scroll_.Reset(TotalPages(), size_.height);
    scrollBox_->SetVerticalRange(VerticalRange(TotalPages(), size_.height, true));
  } else {
    scrollBox_->SetVerticalRange(VerticalRange(TotalPages(), size_.height, false));
  }
  {
    // Blocked so VScrolled does not run MultipageUpdate and PlaceSlots before the slots have their
    // new size; Resizing and Render below place them.
    const QSignalBlocker block(scrollBox_);
    scrollBox_->SetPosition(0);
  }
  for (PageSlot* slot : slots_) {
    if (slot != nullptr) slot->SetPageSize(size_.width, size_.height);
  }
  // Factor depends on the scroll box's outer size, not its viewport, so a fit entry gives the same
  // size_ here and Resizing does not call ApplyZoom again.
  Resizing();
  Render();
  // In multipage mode the page in the box is scrolled to again after the reset to the top; page 1
  // is already there.
  if (multipage_) {
    const PageBoxCommit commit = talvern::CommitPageBox(pageBox_->text().toStdString(), TotalPages());
    if (commit.page && *commit.page > 1) GoToPage(*commit.page);
  }
  setUpdatesEnabled(true);
}

void TPreviewForm::Resizing() {
  // A fitted page follows the window.
  if (IsFitEntry(entry_)) {
    const bool landscape = printObject_.GetOrientation() == Orientation::Landscape;
    const PagePixelSize fitted = PagePixels(Factor(), printObject_.PaperWidth(),
                                            printObject_.PaperHeight(), landscape,
                                            TMWPrintObject::kScreenPixelsPerInch);
    // A fit entry whose size changed runs the whole zoom again, which ends in Resizing with equal
    // sizes and so lays out once.
    if (fitted.width != size_.width || fitted.height != size_.height) {
      ApplyZoom();
      return;
    }
  }
  scrollBox_->SetHorizontalRange(HorizontalRange(size_.width));
  PlaceSlots();
}

// Puts each slot at SlotLeft less the horizontal scroll, and at its top in the scrolled area less
// the vertical position; single-page slot 1 sits kSlotGap down.
void TPreviewForm::PlaceSlots() {
  const int boxWidth = scrollBox_->viewport()->width();
  const int left = SlotLeft(boxWidth, size_.width) - scrollBox_->HorizontalPosition();
  const std::int64_t position = scrollBox_->Position();
  for (PageSlot* slot : slots_) {
    if (slot == nullptr) continue;
    const std::int64_t top = multipage_ ? scroll_.TopOfSlot(slot->Number()) : kSlotGap;
    // Slots far outside the view are parked just outside it.
    const std::int64_t y = std::clamp<std::int64_t>(top - position, -(1LL << 24), 1LL << 24);
    // The clamp to ±16777216 keeps the value inside int before the cast; e.g. a slot 30000000
    // pixels below the view is moved to 16777216.
    slot->move(left, static_cast<int>(y));
  }
}

// ----- rendering ----------------------------------------------------------------------------------

void TPreviewForm::Render() {
  // Multipage gives the slots, in scroll_.Order(), the pages CurrentPage, +1 and +2, hiding any
  // past the last page: with 5 pages and CurrentPage 4, pages 4 and 5 show and the third slot
  // hides.
  if (!multipage_) {
    slots_[0]->show();
    RenderSlot(*slots_[0], current_);
    return;
  }
  for (int i = 0; i < 3; ++i) {
    PageSlot* slot = slots_[static_cast<std::size_t>(scroll_.Order()[static_cast<std::size_t>(i)] - 1)];
    const int page = scroll_.CurrentPage() + i;
    if (page > TotalPages()) {
      slot->hide();
      slot->SetPage(0);
      continue;
    }
    slot->show();
    RenderSlot(*slot, page);
  }
  PlaceSlots();
}

void TPreviewForm::RenderSlot(PageSlot& slot, int page) {
  // On a screen of several device pixels per pixel the page is drawn at the screen's
  // pixels, so that text stays sharp; sizes and positions stay in pixels.
  const double ratio = std::max(slot.PaintBox()->devicePixelRatioF(), 1.0);
  // Example: a 600×800 page at ratio 1.5 gives a 900×1200 bitmap; the device pixel ratio set at
  // the end lets Qt draw it back at 600×800.
  const int width = static_cast<int>(std::lround(size_.width * ratio));
  const int height = static_cast<int>(std::lround(size_.height * ratio));
  QImage picture(width, height, QImage::Format_RGB888);
  // White first, so a missing store, a page out of range, a zero size or a failed replay still
  // shows a blank page.
  picture.fill(Qt::white);
  const TMWPages* pages = printObject_.Store().Pages();
  if (pages != nullptr && page >= 1 && page <= TotalPages() && width > 0 && height > 0) {
    try {
      std::unique_ptr<CairoCanvas> bitmap =
          CairoCanvas::CreateImage(width, height, TMWPrintObject::kScreenPixelsPerInch,
                                   TMWPrintObject::kScreenPixelsPerInch);
      bitmap->SetBrush({0xFFFFFF, BrushStyle::Solid});
      bitmap->FillRect(0, 0, width, height);
      {
        // The replay draws at the zoom times the ratio so it fills the enlarged bitmap; the
        // redirect ends before the bitmap is read.
        const SlotRedirect redirect(printObject_, bitmap.get(), Factor() * ratio);
        ++replays_;
        replay_(printObject_, page);
      }
      picture = ToQImage(bitmap->ToBitmap());
    } catch (const std::exception&) {
      // The slot stays white; the message is shown once, not at every scroll.
      if (!renderErrorShown_) {
        renderErrorShown_ = true;
        messages_.ShowError(this, "There was an error displaying the page.");
      }
    }
  }
  picture.setDevicePixelRatio(ratio);
  slot.SetPage(page);
  slot.PaintBox()->SetPicture(std::move(picture));
}

// Multipage scrolls to the page and lets VScrolled render; single-page mode sets current_ and
// renders at once.
void TPreviewForm::GoToPage(int page) {
  if (page < 1 || page > TotalPages()) return;
  if (multipage_) {
    scrollBox_->SetPosition(MultipagePosition(page, size_.height));
  } else {
    current_ = page;
    Render();
  }
}

// scroll_ decides which slots need which pages for the new position; only those are drawn again.
void TPreviewForm::MultipageUpdate() {
  const MultipageScroll::Step step =
      scroll_.Update(scrollBox_->Position(), scrollBox_->ViewHeight(), scrollBox_->MaxPosition());
  for (const MultipageScroll::SlotPage& entry : step.replay) {
    PageSlot* slot = slots_[static_cast<std::size_t>(entry.slot - 1)];
    if (entry.page > TotalPages()) {
      slot->hide();
      continue;
    }
    slot->show();
    RenderSlot(*slot, entry.page);
  }
  current_ = scroll_.CurrentPage();
  pageBox_->setText(QString::number(step.pageBox));
}

// ----- page box and navigation -------------------------------------------------------------------

void TPreviewForm::CommitPageBox() {
  // On failure the error is shown and the box keeps its text; on success the box gets the returned
  // text and the page is shown as GoToPage shows it.
  const PageBoxCommit commit = talvern::CommitPageBox(pageBox_->text().toStdString(), TotalPages());
  if (!commit.page) {
    messages_.ShowError(this, commit.error);
    return;
  }
  pageBox_->setText(QString::fromStdString(commit.text));
  if (multipage_) {
    scrollBox_->SetPosition(MultipagePosition(*commit.page, size_.height));
  } else {
    current_ = *commit.page;
    Render();
  }
}

void TPreviewForm::PageButtonClicked(PageButton button) {
  const PageBoxCommit shown = talvern::CommitPageBox(pageBox_->text().toStdString(), TotalPages());
  // Starts from the page typed in the box when it parses, otherwise current_, so a number typed
  // but not yet committed counts: box 3 and Next go to 4.
  const int from = shown.page.value_or(current_);
  const int page = PageAfterButton(button, from, TotalPages());
  // Next on the last page and previous on the first do nothing.
  if (page == from && (button == PageButton::Next || button == PageButton::Previous)) return;
  pageBox_->setText(QString::number(page));
  CommitPageBox();
}

// ----- tools --------------------------------------------------------------------------------------

void TPreviewForm::SetHandTool(bool on) {
  handTool_ = on;
  handButton_->setChecked(on);
  // Only paint boxes that exist now get the cursor; SetMultipage calls this again after making
  // slots 2 and 3.
  for (PageSlot* slot : slots_) {
    if (slot == nullptr) continue;
    if (on) {
      slot->PaintBox()->setCursor(Qt::PointingHandCursor);
    } else {
      slot->PaintBox()->unsetCursor();
    }
  }
}

void TPreviewForm::SetMultipage(bool on) {
  multipage_ = on;
  multipageButton_->setChecked(on);
  // Turning on makes slots 2 and 3 in the viewport on first use. Turning off deletes them, resets
  // scroll state and position without VScrolled, and keeps the box's page, or 1 when it does not
  // parse.
  if (on) {
    for (int n = 2; n <= 3; ++n) {
      PageSlot*& slot = slots_[static_cast<std::size_t>(n - 1)];
      if (slot == nullptr) {
        slot = new PageSlot(scrollBox_->viewport(), n);
        WatchChildren(slot);
      }
      slot->show();
    }
    SetHandTool(handTool_);
  } else {
    for (int n = 2; n <= 3; ++n) {
      delete slots_[static_cast<std::size_t>(n - 1)];
      slots_[static_cast<std::size_t>(n - 1)] = nullptr;
    }
    slots_[0]->show();
    scroll_.Reset(TotalPages(), size_.height);
    {
      const QSignalBlocker block(scrollBox_);
      scrollBox_->SetPosition(0);
    }
    const PageBoxCommit commit = talvern::CommitPageBox(pageBox_->text().toStdString(), TotalPages());
    current_ = commit.page.value_or(1);
  }
  ApplyZoom();
}

void TPreviewForm::PageSizeChosen(int index) {
  // The list index goes to the print object as index + 1.
  if (index == paperIndex_) return;
  ZoomTo(kFullSizeZoomEntry);
  HidePages();
  printObject_.SetPreviewPaperChoice(index + 1);
  busy_ = true;
  pageControl_->setEnabled(false);
  scrollBox_->setEnabled(false);
  // Done's destructor re-enables the strip and scroll box on every exit, also when the page-size
  // handler throws.
  struct Done {
    TPreviewForm& form;
    ~Done() {
      form.busy_ = false;
      form.pageControl_->setEnabled(true);
      form.scrollBox_->setEnabled(true);
    }
  } done{*this};
  if (printObject_.OnPreview_Change_PageSize) printObject_.OnPreview_Change_PageSize();
  slots_[0]->show();
  // Whatever the re-run left (a cancel leaves the pages recorded so far) is shown.
  Refresh();
}

void TPreviewForm::PrintPages() {
  busy_ = true;
  pageControl_->setEnabled(false);
  scrollBox_->setEnabled(false);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  struct Done {
    TPreviewForm& form;
    ~Done() {
      QApplication::restoreOverrideCursor();
      form.busy_ = false;
      form.pageControl_->setEnabled(true);
      form.scrollBox_->setEnabled(true);
    }
  } done{*this};
  const double scale = printObject_.GetScale();
  printObject_.SetScale(1);
  printObject_.PrintRecordedPages();
  printObject_.SetScale(scale);
  current_ = 1;
  pageBox_->setText(QStringLiteral("1"));
  ApplyZoom();
  // ApplyZoom reset the scroll state with VScrolled blocked, so MultipageUpdate works out the
  // slots for the current position here.
  if (multipage_) MultipageUpdate();
}

// ----- keys, wheel, mouse -------------------------------------------------------------------------

bool TPreviewForm::Perform(PreviewAction action) {
  // Returns false only for None, so the key and wheel filters pass unmapped input on to Qt.
  switch (action) {
    case PreviewAction::None:
      return false;
    case PreviewAction::Close:
      close();
      break;
    case PreviewAction::PreviousPage:
      PageButtonClicked(PageButton::Previous);
      break;
    case PreviewAction::NextPage:
      PageButtonClicked(PageButton::Next);
      break;
    case PreviewAction::FirstPage:
      PageButtonClicked(PageButton::First);
      break;
    case PreviewAction::LastPage:
      PageButtonClicked(PageButton::Last);
      break;
    case PreviewAction::ScrollUp:
      ScrollStep(-kScrollStep);
      break;
    case PreviewAction::ScrollDown:
      ScrollStep(kScrollStep);
      break;
    case PreviewAction::ZoomIn:
      ZoomTo(IsFitEntry(entry_) ? ZoomEntryAbove(Factor()) : NextZoomEntry(entry_));
      break;
    case PreviewAction::ZoomOut:
      ZoomTo(IsFitEntry(entry_) ? ZoomEntryBelow(Factor()) : PreviousZoomEntry(entry_));
      break;
    case PreviewAction::Search:
      // F3 does what the search button does (on whichever tab), nothing while it is hidden.
      if (auto* search = findChild<QToolButton*>("btnSearch"); search != nullptr && !search->isHidden()) {
        search->click();
      }
      break;
  }
  return true;
}

void TPreviewForm::ScrollStep(int delta) {
  // SetPosition clamps the result to 0..MaxPosition and emits VScrolled, which moves and renders
  // the slots.
  scrollBox_->SetPosition(ScrollBy(scrollBox_->Position(), delta, scrollBox_->MaxPosition()));
}

void TPreviewForm::WheelScroll(int angleDelta) {
  const int pixels = WheelPixels(angleDelta, Factor(), TMWPrintObject::kScreenPixelsPerInch);
  if (pixels == 0) return;
  if (multipage_) {
    ScrollStep(pixels);
    return;
  }
  // One page at a time: at its bottom the wheel goes on to the next page, as document
  // viewers do, and at its top back to the previous one.
  const WheelMove move = WheelScrollSinglePage(current_, TotalPages(), scrollBox_->Position(),
                                               scrollBox_->MaxPosition(), pixels);
  // A new page is drawn before the position is set, so the position applies to the new page.
  if (move.page != current_) {
    current_ = move.page;
    pageBox_->setText(QString::number(current_));
    Render();
  }
  scrollBox_->SetPosition(move.position);
}

void TPreviewForm::ShowPageCount() {
  pageCount_->setText(QStringLiteral("/ %1").arg(TotalPages()));
}

// GoToHit reads the list as ascending page numbers.
void TPreviewForm::SetSearchHits(std::vector<int> pages) {
  hits_ = std::move(pages);
  previousHit_->setVisible(!hits_.empty());
  nextHit_->setVisible(!hits_.empty());
  FitStrip();
}

// Next takes the first hit after the shown page, previous the last hit before it: with hits 2, 5,
// 9 and page 5 they give 9 and 2.
void TPreviewForm::GoToHit(bool next) {
  const PageBoxCommit shown = talvern::CommitPageBox(pageBox_->text().toStdString(), TotalPages());
  const int from = shown.page.value_or(current_);
  std::optional<int> target;
  for (int page : hits_) {
    if (next && page > from) {
      target = page;
      break;
    }
    if (!next && page < from) target = page;
  }
  if (!target) return;  // no find beyond this page
  pageBox_->setText(QString::number(*target));
  CommitPageBox();
}

void TPreviewForm::FitStrip() {
  QWidget* page = pageControl_->currentWidget();
  if (page == nullptr || page->layout() == nullptr) return;
  // The strip spans the window (its own width lags until the layout has run).
  const int width = std::max(this->width(), kMinimumWidth) - 8;
  // The design height holds one row of groups; each row the groups wrap to adds its own.
  const int oneRow = page->layout()->heightForWidth(QWIDGETSIZE_MAX / 2);
  // Example: one row 60 pixels and two rows 110 at this width give stripHeight_ + 50. A layout
  // without height-for-width gives -1 for both, adding 0.
  pageControl_->setFixedHeight(stripHeight_ + std::max(page->layout()->heightForWidth(width) - oneRow, 0));
}

// Mapped keys inside this dialog and any wheel become preview actions, swallowed while busy_. With
// the hand tool a press on a paint box records the start point and both positions, moves shift the
// view against the mouse, and a release ends the drag.
bool TPreviewForm::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress: {
      if (!isAncestorOf(qobject_cast<QWidget*>(watched)) && watched != this) break;
      const PreviewAction action = ActionOfKey(KeyOf(*static_cast<QKeyEvent*>(event)));
      if (action == PreviewAction::None) break;
      if (busy_) return true;
      bool consumed = false;
      Guard([&] { consumed = Perform(action); });
      return consumed;
    }
    case QEvent::Wheel: {
      const auto* wheel = static_cast<QWheelEvent*>(event);
      if (busy_) return true;
      bool consumed = false;
      Guard([&] { consumed = TurnWheel(*wheel); });
      return consumed;
    }
    case QEvent::MouseMove: {
      if (!dragging_ || !handTool_) break;
      const QPoint now = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
      Guard([&] {
        // The page follows the mouse.
        scrollBox_->SetHorizontalPosition(dragHorizontal_ - (now.x() - dragStart_.x()));
        scrollBox_->SetPosition(dragVertical_ - (now.y() - dragStart_.y()));
      });
      return false;
    }
    case QEvent::MouseButtonPress: {
      if (!handTool_) break;
      auto* box = qobject_cast<PagePaintBox*>(watched);
      if (box == nullptr) break;
      dragging_ = true;
      dragStart_ = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
      dragVertical_ = scrollBox_->Position();
      dragHorizontal_ = scrollBox_->HorizontalPosition();
      return false;
    }
    case QEvent::MouseButtonRelease:
      dragging_ = false;
      break;
    default:
      break;
  }
  return QDialog::eventFilter(watched, event);
}

// Mapped keys reaching the dialog itself are accepted even while busy_, so QDialog never sees them
// (there Escape would reject the dialog).
void TPreviewForm::keyPressEvent(QKeyEvent* event) {
  const PreviewAction action = ActionOfKey(KeyOf(*event));
  if (action != PreviewAction::None) {
    if (!busy_) Guard([&] { Perform(action); });
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

void TPreviewForm::wheelEvent(QWheelEvent* event) {
  if (!busy_) Guard([&] { TurnWheel(*event); });
  event->accept();
}

bool TPreviewForm::TurnWheel(const QWheelEvent& wheel) {
  const int delta = wheel.angleDelta().y();
  // With Ctrl the wheel zooms through ActionOfWheel; otherwise a zero vertical delta, as from a
  // sideways wheel, is left unhandled.
  if (wheel.modifiers().testFlag(Qt::ControlModifier)) return Perform(ActionOfWheel(delta, true));
  if (delta == 0) return false;
  WheelScroll(delta);
  return true;
}

void TPreviewForm::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  FitStrip();
  Guard([this] { Resizing(); });
}

// ----- placement and closing --------------------------------------------------------------------

void TPreviewForm::ReadPlacement() {
  // PlacementOnScreens fits the stored placement to the screens' available areas; values it leaves
  // unset fall back to the design position and size.
  std::vector<ScreenArea> screens;
  for (const QScreen* screen : QGuiApplication::screens()) {
    const QRect area = screen->availableGeometry();
    screens.push_back({area.x(), area.y(), area.width(), area.height()});
  }
  const QRect design = geometry();
  const WindowPlacement placement =
      PlacementOnScreens(ReadWindowPlacement(registry_), screens, design.x(), design.y(),
                         kDesignWidth, kDesignHeight);
  if (placement.maximised) {
    setWindowState(windowState() | Qt::WindowMaximized);
    return;
  }
  setGeometry(placement.left.value_or(design.x()), placement.top.value_or(design.y()),
              placement.width.value_or(kDesignWidth), placement.height.value_or(kDesignHeight));
}

void TPreviewForm::WritePlacement() {
  WindowPlacement placement;
  placement.maximised = isMaximized();
  // When maximised, normalGeometry gives the size to restore to; an invalid rectangle leaves all
  // four values unset.
  const QRect normal = placement.maximised ? normalGeometry() : geometry();
  if (normal.isValid()) {
    placement.top = normal.y();
    placement.left = normal.x();
    placement.width = normal.width();
    placement.height = normal.height();
  }
  WriteWindowPlacement(registry_, placement);
}

void TPreviewForm::closeEvent(QCloseEvent* event) {
  // Closing while the pages are printed or recorded again would pull them away.
  if (busy_) {
    event->ignore();
    return;
  }
  QDialog::closeEvent(event);
}

// Refused while busy_; otherwise the placement is saved before the dialog ends.
void TPreviewForm::done(int result) {
  if (busy_) return;
  WritePlacement();
  QDialog::done(result);
}

}  // namespace talvern
