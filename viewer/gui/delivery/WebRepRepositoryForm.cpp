/*
 * Implements the repository dialog. It owns a WebRepository, asks for credentials through the
 * injected LoginPrompt, fills the section combo box and the report grid, and hands the chosen
 * report to the ReportHost. Showing the dialog clears the grid and schedules StartSession on a
 * timer. Activating a section calls ChooseSection. The Load button or a double click calls
 * LoadReport, which accepts the dialog on success. Each of these handlers catches std::exception
 * and shows its text through MessageBoxes.
 */
#include "viewer/gui/delivery/WebRepRepositoryForm.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QTimer>
#include <QVBoxLayout>
#include <exception>

#include "viewer/gui/delivery/DeliveryComponents.h"
#include "viewer/gui/delivery/DeliveryText.h"

namespace talvern {

TfrmWebRepRepository::TfrmWebRepRepository(const TalvernSettings& settings, MessageBoxes& boxes,
                                           LoginPrompt& login, ReportHost& host, QWidget* parent)
    : QDialog(parent), repository_(settings), boxes_(boxes), login_(login), host_(host) {
  const auto table = WebRepRepositoryComponents();
  NameComponent(this, table, "frmWebRepRepository");
  cmbSecciones = MakeComponent<QComboBox>(this, table, "cmbSecciones");
  grid1 = MakeComponent<QTableWidget>(this, table, "grid1");
  btnLoad = MakeComponent<QPushButton>(this, table, "btnLoad");
  btnCancel = MakeComponent<QPushButton>(this, table, "btnCancel");

  // Five columns, to match kRepositoryColumns, kRepositoryColumnWidths and the five fields
  // ChooseSection writes for each report.
  grid1->setColumnCount(5);
  QStringList titles;
  for (const char* title : kRepositoryColumns) titles << title;
  grid1->setHorizontalHeaderLabels(titles);
  for (int c = 0; c < 5; ++c) grid1->setColumnWidth(c, kRepositoryColumnWidths[c]);
  grid1->verticalHeader()->hide();
  grid1->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid1->setSelectionMode(QAbstractItemView::SingleSelection);
  grid1->setEditTriggers(QAbstractItemView::NoEditTriggers);

  auto* top = new QHBoxLayout;
  top->addWidget(MakeLabel(this, table, "lblSection"));
  top->addWidget(cmbSecciones, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(btnLoad);
  buttons->addWidget(btnCancel);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(grid1, 1);
  layout->addLayout(buttons);
  resize(780, 420);
  ResetGrid();

  // The repository's pump hook is set to process pending Qt events, so the dialog can repaint and
  // respond whenever the repository calls it.
  repository_.Control.pump = [] { QCoreApplication::processEvents(); };
  connect(cmbSecciones, &QComboBox::activated, this, [this](int index) { ChooseSection(index); });
  connect(btnLoad, &QPushButton::clicked, this, [this] { LoadReport(); });
  connect(grid1, &QTableWidget::cellDoubleClicked, this, [this](int, int) { LoadReport(); });
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Leaves a single empty row rather than no rows at all.
void TfrmWebRepRepository::ResetGrid() {
  grid1->clearContents();
  grid1->setRowCount(1);
}

void TfrmWebRepRepository::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  ResetGrid();
  // The session starts from the event loop 100 ms later, not inside showEvent, so the dialog is on
  // screen before the login prompt opens over it.
  QTimer::singleShot(100, this, [this] { StartSession(); });
}

void TfrmWebRepRepository::StartSession() {
  try {
    // An already logged-in repository skips the loop. Otherwise each failed login shows the last
    // error and asks again, and a cancelled prompt breaks out.
    while (!repository_.LoggedIn()) {
      const auto credentials = login_.AskLogin(this);
      if (!credentials) break;
      if (repository_.Login(credentials->first, credentials->second)) break;
      boxes_.ShowMessage(this, repository_.LastError());
    }
    // Sections load once. Index -1 leaves no section chosen until the user picks one.
    if (repository_.LoggedIn() && !repository_.SectionsLoaded()) {
      if (repository_.LoadSections()) {
        cmbSecciones->clear();
        for (const WebSection& section : repository_.Sections) {
          cmbSecciones->addItem(FromReportText(section.description));
        }
        cmbSecciones->setCurrentIndex(-1);
      }
    }
  } catch (const std::exception& e) {
    boxes_.ShowMessage(this, e.what());
  }
  // This check is also reached after a cancelled login or a caught exception; without sections the
  // dialog rejects and closes.
  if (!repository_.SectionsLoaded()) reject();
}

void TfrmWebRepRepository::ChooseSection(int index) {
  try {
    // On failure the grid is emptied and the combo box deselected, so a later LoadReport sees
    // section -1 and returns.
    if (!repository_.LoadReports(index)) {
      ResetGrid();
      boxes_.ShowMessage(this, repository_.LastError());
      cmbSecciones->setCurrentIndex(-1);
      return;
    }
    grid1->clearContents();
    grid1->setRowCount(static_cast<int>(repository_.Reports.size()));
    for (std::size_t r = 0; r < repository_.Reports.size(); ++r) {
      for (int c = 0; c < 5; ++c) {
        grid1->setItem(static_cast<int>(r), c,
                       new QTableWidgetItem(FromReportText(repository_.Reports[r].fields[c])));
      }
    }
    // Preselecting the first row lets Load work without a click first.
    if (!repository_.Reports.empty()) grid1->selectRow(0);
  } catch (const std::exception& e) {
    boxes_.ShowMessage(this, e.what());
  }
}

void TfrmWebRepRepository::LoadReport() {
  const int section = cmbSecciones->currentIndex();
  const int row = grid1->currentRow();
  // Returns when no section is chosen, no row is current, or the row lies beyond the loaded
  // reports. An example is the empty row ResetGrid leaves when there are no reports: row 0 with a
  // size of 0.
  if (section < 0 || row < 0 || static_cast<std::size_t>(row) >= repository_.Reports.size()) {
    return;
  }
  try {
    // Only a successful load accepts and closes the dialog; a failure keeps it open and shows the
    // error.
    if (repository_.LoadReport(section, row, host_)) {
      accept();
    } else {
      boxes_.ShowMessage(this, repository_.LastError());
    }
  } catch (const std::exception& e) {
    boxes_.ShowMessage(this, e.what());
  }
}

}  // namespace talvern
