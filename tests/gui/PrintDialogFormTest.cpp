// The print dialog: what it opens with, and that what the user chose comes back whole.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>

#include "tests/gui/GuiTestSupport.h"
#include "viewer/gui/PrintDialogForm.h"

namespace talvern {
namespace {

using namespace gui_testing;

// Builds a setup for a report of `pages` pages: two printers with "Office" preselected, one copy,
// and a range whose bounds and selection both run from 1 to `pages`.
PrintDialogSetup DialogSetup(int pages) {
  PrintDialogSetup setup;
  setup.printers = {"PDFOUT", "Office"};
  setup.printer = "Office";
  setup.copies = 1;
  // With the last field false the dialog opens on All, as the second half of the next test checks.
  setup.range = {1, pages, 1, pages, false};
  return setup;
}

// A range flagged true opens on the Pages button, with its selection written as "from-to": pages 2
// and 5 give "2-5".
TEST(PrintDialogForm, OpensWithTheJobsPrinterCopiesAndRange) {
  EnsureOffscreenApplication();
  ScriptedMessages messages;
  PrintDialogSetup setup = DialogSetup(10);
  setup.copies = 3;
  setup.range = {1, 10, 2, 5, true};
  TPrintDialogForm dialog(setup, messages);
  EXPECT_EQ(Component<QComboBox>(&dialog, "cmbPrinter")->currentText(), "Office");
  EXPECT_EQ(Component<QSpinBox>(&dialog, "spnCopies")->value(), 3);
  EXPECT_TRUE(Component<QRadioButton>(&dialog, "rbPages")->isChecked());
  EXPECT_EQ(Component<QLineEdit>(&dialog, "txtPages")->text(), "2-5");
  // A second dialog, built from the plain setup, opens on All and keeps the page list disabled.
  TPrintDialogForm whole(DialogSetup(10), messages);
  EXPECT_TRUE(Component<QRadioButton>(&whole, "rbAll")->isChecked());
  EXPECT_FALSE(Component<QLineEdit>(&whole, "txtPages")->isEnabled());
  // One copy: nothing to collate.
  EXPECT_FALSE(Component<QCheckBox>(&whole, "chkCollate")->isEnabled());
}

// Every control is set before exec. The OK click is queued as a zero-delay single shot because
// exec blocks, so the click can only run inside the dialog's own modal event loop.
TEST(PrintDialogForm, EveryChoiceComesBack) {
  EnsureOffscreenApplication();
  ScriptedMessages messages;
  TPrintDialogForm dialog(DialogSetup(5), messages);
  // Typed out of order and with a space, "3, 1" comes back as two single-page spans sorted
  // ascending (1-1, then 3-3), with range bounds 1 to 3.
  Component<QLineEdit>(&dialog, "txtPages")->setText("3, 1");
  Component<QRadioButton>(&dialog, "rbPages")->setChecked(true);
  // Index 1 of the page-set combo maps to Odd, and index 1 of the sides combo maps to LongEdge, as
  // the checks below show.
  Component<QComboBox>(&dialog, "cmbPageSet")->setCurrentIndex(1);
  Component<QSpinBox>(&dialog, "spnCopies")->setValue(2);
  Component<QCheckBox>(&dialog, "chkCollate")->setChecked(true);
  Component<QCheckBox>(&dialog, "chkReverse")->setChecked(true);
  Component<QComboBox>(&dialog, "cmbSides")->setCurrentIndex(1);
  Component<QCheckBox>(&dialog, "chkGrayscale")->setChecked(true);
  // Index 0 takes the first printer in setup order, "PDFOUT", in place of the preselected
  // "Office".
  Component<QComboBox>(&dialog, "cmbPrinter")->setCurrentIndex(0);
  QTimer::singleShot(0, &dialog, [&dialog] { Component<QPushButton>(&dialog, "btnOK")->click(); });
  ASSERT_EQ(dialog.exec(), QDialog::Accepted);
  // Result holds a value only after acceptance; the last test shows it stays empty after a
  // rejection.
  ASSERT_TRUE(dialog.Result());
  const PrintDialogResult& result = *dialog.Result();
  EXPECT_EQ(result.printer, "PDFOUT");
  EXPECT_EQ(result.copies, 2);
  EXPECT_FALSE(result.range.all);
  EXPECT_EQ(result.range.fromPage, 1);
  EXPECT_EQ(result.range.toPage, 3);
  ASSERT_EQ(result.job.pages.size(), 2u);
  EXPECT_EQ(result.job.pages[0], (PageSpan{1, 1}));
  EXPECT_EQ(result.job.pages[1], (PageSpan{3, 3}));
  EXPECT_EQ(result.job.pageSet, PageSetChoice::Odd);
  EXPECT_TRUE(result.job.collate);
  EXPECT_TRUE(result.job.reverse);
  EXPECT_EQ(result.job.sides, SidesChoice::LongEdge);
  EXPECT_TRUE(result.job.monochrome);
  EXPECT_TRUE(messages.messages.empty());
}

TEST(PrintDialogForm, AListItCannotReadKeepsItOpenAndSaysWhy) {
  EnsureOffscreenApplication();
  ScriptedMessages messages;
  TPrintDialogForm dialog(DialogSetup(4), messages);
  Component<QRadioButton>(&dialog, "rbPages")->setChecked(true);
  // Page 9 lies beyond the 4-page report, so OK has to refuse the list.
  Component<QLineEdit>(&dialog, "txtPages")->setText("2,9");
  bool stillOpen = false;
  // Inside exec this clicks OK and records whether the dialog stayed visible. It then rejects, so
  // that exec returns.
  QTimer::singleShot(0, &dialog, [&] {
    Component<QPushButton>(&dialog, "btnOK")->click();
    stillOpen = dialog.isVisible();
    dialog.reject();
  });
  EXPECT_EQ(dialog.exec(), QDialog::Rejected);
  EXPECT_TRUE(stillOpen);
  ASSERT_EQ(messages.messages.size(), 1u);
  // The message gives the report's page count, 4, so the user sees why 9 was refused.
  EXPECT_NE(messages.messages[0].find("the report has 4 pages"), std::string::npos) << messages.messages[0];
  EXPECT_FALSE(dialog.Result());
}

}  // namespace
}  // namespace talvern
