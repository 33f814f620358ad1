/*
 * Builds the preview's text search dialog and runs searches over the recorded pages through a
 * TextSearch it owns. The constructor lays out a search tab and a results tab with named widgets
 * that skins can address. Prepare resets the fields before each showing and picks the tab by
 * whether the last search found anything. RunSearch reads the options from the widgets, fills the
 * results list and hits_, and moves and redraws the preview through the callbacks. It then always
 * closes the dialog.
 */
#include "viewer/gui/dialogs/SearchForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <exception>

#include "viewer/gui/ComponentWidgets.h"
#include "viewer/gui/dialogs/DialogServices.h"
#include "viewer/gui/dialogs/NamedWidget.h"

namespace talvern {

namespace {

// Each entry's value is stored as uint item data in the colour lists and read back by RunSearch.
struct NamedColor {
  const char* name;
  Color value;
};

// The platform's standard colours of these names, in the order of the lists.
constexpr NamedColor kSearchColors[] = {
    {"Black", 0x000000},  {"Maroon", 0x000080}, {"Green", 0x008000},   {"Olive", 0x008080},
    {"Navy", 0x800000},   {"Purple", 0x800080}, {"Teal", 0x808000},    {"Gray", 0x808080},
    {"Silver", 0xC0C0C0}, {"Red", 0x0000FF},    {"Lime", 0x00FF00},    {"Yellow", 0x00FFFF},
    {"Blue", 0xFF0000},   {"Fuchsia", 0xFF00FF}, {"Aqua", 0xFFFF00},   {"LtGray", 0xC0C0C0},
    {"DkGray", 0x808080}, {"White", 0xFFFFFF}};

// Items follow kSearchColors, so index 0 is Black and the last is White, which Prepare relies on.
// Each item shows a 12x12 swatch filled with its colour.
QComboBox* ColorList(QWidget* parent, const char* name) {
  auto* list = Named<QComboBox>(parent, name, "TColorBox");
  for (const NamedColor& color : kSearchColors) {
    QPixmap swatch(12, 12);
    swatch.fill(ToQColor(color.value));
    list->addItem(QIcon(swatch), QString::fromLatin1(color.name), static_cast<uint>(color.value));
  }
  return list;
}

}  // namespace

TfrmSearch::TfrmSearch(TMWPrintObject& printObject, MessageBoxes& messages,
                       std::function<void(int)> goToPage, std::function<void()> redraw,
                       QWidget* parent)
    : QDialog(parent),
      search_(printObject),
      messages_(messages),
      goToPage_(std::move(goToPage)),
      redraw_(std::move(redraw)) {
  // The dialog itself carries a component name and class property, like its widgets, so skins can
  // reach it.
  setObjectName(QStringLiteral("frmSearch"));
  setProperty(kTalvernClassProperty, QStringLiteral("TfrmSearch"));
  setWindowTitle(QStringLiteral("Text Search"));
  resize(468, 289);
  auto* column = new QVBoxLayout(this);
  // Tab order matters: Prepare selects index 0 for the search tab and index 1 for the results tab.
  pages_ = Named<QTabWidget>(this, "PageControl1", "TxpPageControl");
  column->addWidget(pages_);

  auto* tabSearch = Named<QWidget>(pages_, "tabSearch", "TxpTabSheet");
  auto* form = new QFormLayout(tabSearch);
  text_ = Named<QLineEdit>(tabSearch, "txtSearch", "TEdit");
  form->addRow(Named<QLabel>(tabSearch, "lblTextSearch", "TLabel", QStringLiteral("Text to Search")), text_);
  ignoreCase_ = Named<QCheckBox>(tabSearch, "chkIgnoreCase", "TCheckBox", QStringLiteral("Ignore Case"));
  form->addRow(QString(), ignoreCase_);
  markText_ = Named<QCheckBox>(tabSearch, "chkMarkText", "TCheckBox", QStringLiteral("Mark text found"));
  form->addRow(QString(), markText_);
  background_ = ColorList(tabSearch, "cmbBackground");
  form->addRow(Named<QLabel>(tabSearch, "lblBackground", "TLabel", QStringLiteral("Background")), background_);
  foreground_ = ColorList(tabSearch, "cmbForeground");
  form->addRow(Named<QLabel>(tabSearch, "lblForeground", "TLabel", QStringLiteral("Foreground")), foreground_);
  auto* searchButton = Named<QPushButton>(tabSearch, "btnSearch", "TxpBitBtn", QStringLiteral("&Search"));
  // As the default button, Enter in the text field runs the search.
  searchButton->setDefault(true);
  form->addRow(QString(), searchButton);
  pages_->addTab(tabSearch, QStringLiteral("&Search"));

  auto* tabResults = Named<QWidget>(pages_, "tabResults", "TxpTabSheet");
  auto* resultColumn = new QVBoxLayout(tabResults);
  resultColumn->addWidget(Named<QLabel>(tabResults, "lblResults", "TLabel",
                                        QStringLiteral("Select a page number where was found the Text")));
  results_ = Named<QListWidget>(tabResults, "lstResults", "TListBox");
  resultColumn->addWidget(results_);
  pages_->addTab(tabResults, QStringLiteral("&Results"));

  auto* row = new QHBoxLayout;
  row->addStretch();
  auto* cancel = Named<QPushButton>(this, "btnCancel", "TxpBitBtn", QStringLiteral("&Cancel"));
  row->addWidget(cancel);
  column->addLayout(row);

  // The colour lists are usable only while marking is on.
  connect(markText_, &QCheckBox::toggled, this, [this](bool on) {
    background_->setEnabled(on);
    foreground_->setEnabled(on);
  });
  connect(searchButton, &QPushButton::clicked, this, [this] { RunSearch(); });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  // Each item's text is the page number added in RunSearch, so toInt gives the page back.
  connect(results_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
    try {
      goToPage_(item->text().toInt());
    } catch (const std::exception& e) {
      messages_.ShowMessage(this, e.what());
    }
  });
}

void TfrmSearch::Prepare() {
  // Reopens on the results tab when the last search found something.
  pages_->setCurrentIndex(found_ ? 1 : 0);
  text_->selectAll();
  text_->setFocus();
  background_->setCurrentIndex(0);
  // count() - 1 is the last colour, White, so the default is Black on White.
  foreground_->setCurrentIndex(foreground_->count() - 1);
  ignoreCase_->setChecked(true);
  markText_->setChecked(false);
  // Set directly, because setChecked(false) emits toggled only on a change. When marking was
  // already off, the lists would otherwise keep their state.
  background_->setEnabled(false);
  foreground_->setEnabled(false);
}

// Clears the list and hits first, so a search that throws leaves both empty.
void TfrmSearch::RunSearch() {
  try {
    results_->clear();
    hits_.clear();
    SearchOptions options;
    options.ignoreCase = ignoreCase_->isChecked();
    options.markText = markText_->isChecked();
    // Turns the uint item data stored by ColorList back into a Color.
    options.background = static_cast<Color>(background_->currentData().toUInt());
    options.foreground = static_cast<Color>(foreground_->currentData().toUInt());
    std::string text = ToReportText(text_->text());
    // text is passed as a variable and written back below, so the field shows the text as the
    // search left it, such as upper-cased when ignoring case.
    const std::vector<int> pages = search_.Search(text, options);
    text_->setText(FromReportText(text));
    for (int page : pages) results_->addItem(QString::number(page));
    hits_ = pages;
    // Remembered so that the next Prepare opens on the results tab.
    found_ = !pages.empty();
    if (found_) {
      goToPage_(pages.front());
      redraw_();
    } else {
      // Marks of an earlier search may have gone.
      redraw_();
      messages_.ShowMessage(this, "Text not found");
    }
  } catch (const std::exception& e) {
    messages_.ShowError(this, e.what());
  }
  // Reached after both success and error, so the dialog always closes and runModal returns.
  accept();
}

}  // namespace talvern
