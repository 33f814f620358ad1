/*
 * Builds a print dialog prefilled from a PrintDialogSetup, with a printer list, a page range (all
 * pages or a typed list, plus an odd or even filter), copies with collate and reverse, a duplex
 * choice and grayscale. accept reads the widgets into a PrintDialogResult and checks the typed
 * list with ReadPageList against the report's page count. On a bad list it shows the error and
 * keeps the dialog open. Only a successful accept stores the result in result_ and closes the
 * dialog.
 */
#include "viewer/gui/PrintDialogForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>

#include "viewer/gui/ComponentWidgets.h"

namespace talvern {

namespace {

template <typename W>
W* Part(QWidget* parent, const char* name) {
  return MakeComponent<W>(parent, PrintDialogComponents(), name);
}

// The caption is read from the dialog's component table, and the entry found for the name is
// dereferenced, so the name must be in that table.
QLabel* Label(QWidget* parent, const char* name) {
  auto* label = Part<QLabel>(parent, name);
  const std::string_view caption = FindComponent(PrintDialogComponents(), name)->caption;
  label->setText(QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size())));
  return label;
}

}  // namespace

TPrintDialogForm::TPrintDialogForm(const PrintDialogSetup& setup, MessageBoxes& messages,
                                   QWidget* parent)
    : QDialog(parent), setup_(setup), messages_(messages) {
  NameComponent(this, PrintDialogComponents(), "PrintDialog1");
  setMinimumWidth(320);
  auto* column = new QVBoxLayout(this);

  auto* printerRow = new QHBoxLayout();
  QLabel* printerLabel = Label(this, "lblPrinter");
  printer_ = Part<QComboBox>(this, "cmbPrinter");
  printerLabel->setBuddy(printer_);
  for (const std::string& name : setup.printers) printer_->addItem(QString::fromStdString(name));
  // On this non-editable list, a printer name that is not among the entries leaves the selection
  // unchanged.
  printer_->setCurrentText(QString::fromStdString(setup.printer));
  printerRow->addWidget(printerLabel);
  printerRow->addWidget(printer_, 1);
  column->addLayout(printerRow);

  auto* range = Part<QGroupBox>(this, "grpRange");
  auto* rangeGrid = new QGridLayout(range);
  all_ = Part<QRadioButton>(range, "rbAll");
  pages_ = Part<QRadioButton>(range, "rbPages");
  pageList_ = Part<QLineEdit>(range, "txtPages");
  pageList_->setPlaceholderText(QStringLiteral("1,3,5-7"));
  QLabel* pageSetLabel = Label(range, "lblPageSet");
  pageSet_ = Part<QComboBox>(range, "cmbPageSet");
  pageSet_->addItems({QStringLiteral("All pages"), QStringLiteral("Odd pages"), QStringLiteral("Even pages")});
  pageSetLabel->setBuddy(pageSet_);
  rangeGrid->addWidget(all_, 0, 0, 1, 2);
  rangeGrid->addWidget(pages_, 1, 0);
  rangeGrid->addWidget(pageList_, 1, 1);
  rangeGrid->addWidget(pageSetLabel, 2, 0);
  rangeGrid->addWidget(pageSet_, 2, 1);
  column->addWidget(range);
  const PrintDialogRequest& request = setup.range;
  if (request.pagesSelected) {
    pages_->setChecked(true);
    // A one-page span shows as a single number and a longer one as a range, for example 3..3 gives
    // "3" and 2..5 gives "2-5".
    pageList_->setText(request.fromPage == request.toPage
                           ? QString::number(request.fromPage)
                           : QStringLiteral("%1-%2").arg(request.fromPage).arg(request.toPage));
  } else {
    all_->setChecked(true);
  }
  pageList_->setEnabled(pages_->isChecked());
  connect(pages_, &QRadioButton::toggled, pageList_, &QLineEdit::setEnabled);
  // Typing a list chooses it.
  connect(pageList_, &QLineEdit::textEdited, this, [this] { pages_->setChecked(true); });

  auto* copies = Part<QGroupBox>(this, "grpCopies");
  auto* copiesGrid = new QGridLayout(copies);
  QLabel* copiesLabel = Label(copies, "lblCopies");
  copies_ = Part<QSpinBox>(copies, "spnCopies");
  copies_->setRange(1, 999);
  // Copies start at 1 or more; the spin box also keeps the value within 1..999.
  copies_->setValue(std::max(setup.copies, 1));
  copiesLabel->setBuddy(copies_);
  collate_ = Part<QCheckBox>(copies, "chkCollate");
  collate_->setChecked(true);
  // Collating only matters with more than one copy, so the box is enabled only then and follows
  // each change of the count.
  collate_->setEnabled(copies_->value() > 1);
  connect(copies_, &QSpinBox::valueChanged, this, [this](int n) { collate_->setEnabled(n > 1); });
  reverse_ = Part<QCheckBox>(copies, "chkReverse");
  copiesGrid->addWidget(copiesLabel, 0, 0);
  copiesGrid->addWidget(copies_, 0, 1);
  copiesGrid->addWidget(collate_, 1, 0, 1, 2);
  copiesGrid->addWidget(reverse_, 2, 0, 1, 2);
  column->addWidget(copies);

  auto* sides = Part<QGroupBox>(this, "grpSides");
  auto* sidesRow = new QHBoxLayout(sides);
  sides_ = Part<QComboBox>(sides, "cmbSides");
  sides_->addItems({QStringLiteral("Off"), QStringLiteral("Long edge"), QStringLiteral("Short edge")});
  sidesRow->addWidget(sides_);
  column->addWidget(sides);

  grayscale_ = Part<QCheckBox>(this, "chkGrayscale");
  column->addWidget(grayscale_);

  auto* buttons = new QDialogButtonBox(this);
  auto* ok = Part<QPushButton>(buttons, "btnOK");
  ok->setDefault(true);
  auto* cancel = Part<QPushButton>(buttons, "btnCancel");
  // Buttons carry their captions, not tooltips repeating them.
  ok->setToolTip(QString());
  cancel->setToolTip(QString());
  buttons->addButton(ok, QDialogButtonBox::AcceptRole);
  buttons->addButton(cancel, QDialogButtonBox::RejectRole);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  column->addWidget(buttons);
  // With no printers, OK stays disabled, so accept cannot run with an empty printer name.
  ok->setEnabled(!setup.printers.empty());
}

void TPrintDialogForm::accept() {
  PrintDialogResult result;
  result.printer = printer_->currentText().toStdString();
  result.copies = copies_->value();
  // The report spans 1..maxPage, and a maxPage of zero or less still gives the span 1..1.
  const PageSpan whole{1, std::max(setup_.range.maxPage, 1)};
  if (pages_->isChecked()) {
    // The list is read against the last page of the report; on failure the error is shown, focus
    // goes back to the list and the dialog stays open with result_ unchanged.
    const PageListReading reading = ReadPageList(pageList_->text().toStdString(), whole.last);
    if (!reading.pages) {
      messages_.ShowError(this, reading.error);
      pageList_->setFocus();
      return;
    }
    // A list that is the whole report is all pages.
    if (!(reading.pages->size() == 1 && reading.pages->front() == whole)) result.job.pages = *reading.pages;
  }
  const PageSpan drawn = DrawnPages(result.job.pages, whole);
  result.range = {result.job.pages.empty(), drawn.first, drawn.last};
  // These casts depend on the entry order matching the enum order: All, Odd, Even pages and Off,
  // Long edge, Short edge.
  result.job.pageSet = static_cast<PageSetChoice>(pageSet_->currentIndex());
  result.job.collate = collate_->isChecked();
  result.job.reverse = reverse_->isChecked();
  result.job.sides = static_cast<SidesChoice>(sides_->currentIndex());
  result.job.monochrome = grayscale_->isChecked();
  // result_ is written only here, after the list has been checked.
  result_ = std::move(result);
  QDialog::accept();
}

}  // namespace talvern
