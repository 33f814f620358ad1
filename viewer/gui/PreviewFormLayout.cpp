// TPreviewForm: the widgets of the window, named after their components.
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <utility>

#include "common/ui/qt/QtTranslation.h"
#include "viewer/gui/ComponentWidgets.h"
#include "viewer/gui/FlowLayout.h"
#include "viewer/gui/PageScrollBox.h"
#include "viewer/gui/PageSlot.h"
#include "viewer/gui/PreviewForm.h"

namespace talvern {

namespace {

// The window's light blue (16767935).
constexpr Color kPreviewBackground = 16767935;

}  // namespace

// Makes a text-only, non-raised tool button that takes focus by Tab but not by click, and appends
// it to the parent's layout, so the parent must already have one; buttons appear in the order they
// are made.
QToolButton* TPreviewForm::Button(QWidget* parent, const char* name) {
  auto* button = MakeComponent<QToolButton>(parent, PreviewFormComponents(), name);
  button->setToolButtonStyle(Qt::ToolButtonTextOnly);
  button->setAutoRaise(false);
  button->setFocusPolicy(Qt::TabFocus);
  parent->layout()->addWidget(button);
  return button;
}

// Makes a group box with its own tight horizontal row, which later Button and addWidget calls fill
// in call order, and appends the group to the parent's layout.
QGroupBox* TPreviewForm::Group(QWidget* parent, const char* name) {
  auto* group = MakeComponent<QGroupBox>(parent, PreviewFormComponents(), name);
  auto* row = new QHBoxLayout(group);
  row->setContentsMargins(4, 2, 4, 4);
  row->setSpacing(3);
  parent->layout()->addWidget(group);
  return group;
}

void TPreviewForm::BuildWindow() {
  NameComponent(this, PreviewFormComponents(), "PreviewForm");
  // Translated first, then "TALVERN - " goes before the caption.
  setProperty(kCaptionPrefixProperty, QStringLiteral("TALVERN - "));
  // Only the width has a lower bound; the height can shrink freely.
  resize(kDesignWidth, kDesignHeight);
  setMinimumWidth(kMinimumWidth);
  setSizeGripEnabled(true);
  setWindowFlag(Qt::WindowMaximizeButtonHint, true);
  setWindowFlag(Qt::WindowMinimizeButtonHint, true);
  // A dialog paints its Window role only with autoFillBackground on, so both steps are needed for
  // the light blue to show.
  QPalette background = palette();
  background.setColor(QPalette::Window, ToQColor(kPreviewBackground));
  setPalette(background);
  setAutoFillBackground(true);
  // Set on the form before any child exists, so every child inherits the bold 11-pixel font unless
  // it sets its own.
  QFont bold = font();
  bold.setBold(true);
  bold.setPixelSize(11);
  setFont(bold);

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  pageControl_ = MakeComponent<QTabWidget>(this, PreviewFormComponents(), "xpPageControl1");
  // stripHeight_ starts equal to the fixed height, so the two agree before FitStrip changes the
  // strip.
  pageControl_->setFixedHeight(kStripHeight);
  column->addWidget(pageControl_);
  stripHeight_ = kStripHeight;

  auto* tabPreview = MakeComponent<QWidget>(pageControl_, PreviewFormComponents(), "tabPreview");
  // The groups wrap to a second row in a narrow window rather than clip their buttons.
  new FlowLayout(tabPreview);
  tabPreview->layout()->setContentsMargins(4, 2, 4, 2);
  pageControl_->addTab(tabPreview, QStringLiteral("Preview / Print"));

  QGroupBox* zoom = Group(tabPreview, "panelZoom");
  Button(zoom, "btnZoomOut");
  zoomList_ = MakeComponent<QComboBox>(zoom, PreviewFormComponents(), "cmbZoom");
  // Factor entries come first and fit entries after them, so an index past the last factor entry
  // is a fit entry.
  for (std::string_view text : kZoomEntryTexts) {
    zoomList_->addItem(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
  }
  for (std::string_view text : kFitEntryTexts) {
    zoomList_->addItem(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
  }
  zoomList_->setMaxVisibleItems(kZoomListCount);
  zoom->layout()->addWidget(zoomList_);
  Button(zoom, "btnZoomIn");

  QGroupBox* pages = Group(tabPreview, "panelPages");
  Button(pages, "btnFirstPage");
  Button(pages, "btnPreviousPage");
  pageBox_ = MakeComponent<QLineEdit>(pages, PreviewFormComponents(), "txtNumPage");
  // Digits only, with an empty text allowed so the box can be cleared while typing; this validator
  // sets no upper bound on the number.
  pageBox_->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), pageBox_));
  pageBox_->setFixedWidth(56);
  pageBox_->setAlignment(Qt::AlignCenter);
  pages->layout()->addWidget(pageBox_);
  // "1 / 3": the page shown and how many there are.
  pageCount_ = MakeComponent<QLabel>(pages, PreviewFormComponents(), "lblPageCount");
  pages->layout()->addWidget(pageCount_);
  Button(pages, "btnNextPage");
  lastButton_ = Button(pages, "btnLastPage");
  // The search's finds, while there are any.
  previousHit_ = Button(pages, "btnPrevHit");
  nextHit_ = Button(pages, "btnNextHit");
  previousHit_->hide();
  nextHit_->hide();

  QGroupBox* print = Group(tabPreview, "panelPrint");
  Button(print, "btnInfo");
  printButton_ = Button(print, "btnPrint");
  Button(print, "btnClose");

  QGroupBox* tools = Group(tabPreview, "panelTools");
  paperList_ = MakeComponent<QComboBox>(tools, PreviewFormComponents(), "cmbPageSize");
  paperList_->addItems({QStringLiteral("Letter"), QStringLiteral("Legal"), QStringLiteral("A4")});
  tools->layout()->addWidget(paperList_);
  handButton_ = Button(tools, "btnHand");
  // Checkable, so the hand and multipage buttons show whether their mode is on.
  handButton_->setCheckable(true);
  multipageButton_ = Button(tools, "btnMultiPage");
  multipageButton_->setCheckable(true);
  Button(tools, "btnWatermark");
  // Zoom and page buttons show glyphs; their names stay in the hints.
  for (const auto& [name, glyph] : {std::pair{"btnZoomOut", "\u2212"}, std::pair{"btnZoomIn", "+"},
                                    std::pair{"btnFirstPage", "|\u25C0"},
                                    std::pair{"btnPreviousPage", "\u25C0"},
                                    std::pair{"btnNextPage", "\u25B6"},
                                    std::pair{"btnLastPage", "\u25B6|"},
                                    std::pair{"btnPrevHit", "\u25B2"},
                                    std::pair{"btnNextHit", "\u25BC"}}) {
    // findChild returns the first descendant with that object name, so each name here must match a
    // button made above under the same name.
    findChild<QToolButton*>(name)->setText(QString::fromUtf8(glyph));
  }

  tabSearchExport_ =
      MakeComponent<QWidget>(pageControl_, PreviewFormComponents(), "tabSearchExport");
  new FlowLayout(tabSearchExport_);
  tabSearchExport_->layout()->setContentsMargins(4, 2, 4, 2);
  pageControl_->addTab(tabSearchExport_, QStringLiteral("Search / Export"));
  QGroupBox* search = Group(tabSearchExport_, "panelSearch");
  Button(search, "btnSearch");
  Button(search, "btnGraph");
  QGroupBox* exports = Group(tabSearchExport_, "panelExport");
  for (const char* name : {"btnExportASCII", "btnExportExcel", "btnExportSYLK", "btnExportHTML",
                           "btnExportPDF", "btnExportBMP", "btnExportJPG"}) {
    Button(exports, name);
  }
  QGroupBox* internet = Group(tabSearchExport_, "panelInternet");
  Button(internet, "btnEmail");
  Button(internet, "btnWeb");
  Button(internet, "btnLoadWeb");
  QGroupBox* save = Group(tabSearchExport_, "panelSave");
  Button(save, "btnSaveReport");
  Button(save, "btnLoadReport");
  // Sits directly in the tab's flow layout rather than in a group.
  Button(tabSearchExport_, "btnDebug");

  // Stretch 1 gives the scroll box all the height left below the fixed strip.
  scrollBox_ = new PageScrollBox(this);
  NameComponent(scrollBox_, PreviewFormComponents(), "ScrollBox1");
  // Both Window and Base are set because the viewport may paint with either role; without both,
  // gaps around the pages could show another colour.
  QPalette box = scrollBox_->viewport()->palette();
  box.setColor(QPalette::Window, ToQColor(kPreviewBackground));
  box.setColor(QPalette::Base, ToQColor(kPreviewBackground));
  scrollBox_->viewport()->setPalette(box);
  scrollBox_->viewport()->setAutoFillBackground(true);
  column->addWidget(scrollBox_, 1);

  // Slot 1 always exists; 2 and 3 while multipage mode is on.
  slots_[0] = new PageSlot(scrollBox_->viewport(), 1);
  slots_[0]->SetPageSize(500, 500);

  // Called last because it reaches only widgets that already exist; slots made later are not
  // filtered unless WatchChildren runs for them.
  WatchChildren(this);
}

// findChildren searches recursively, so the form's eventFilter sees the events of the widget and
// of all its descendants first.
void TPreviewForm::WatchChildren(QWidget* widget) {
  widget->installEventFilter(this);
  for (QWidget* child : widget->findChildren<QWidget*>()) child->installEventFilter(this);
}

}  // namespace talvern
