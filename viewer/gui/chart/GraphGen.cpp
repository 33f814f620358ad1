/*
 * Builds a three-page chart wizard over a report the parser has run and opens the chart window on
 * the chosen rows. Prepare fills the column choices from OpenChartWizard. Each page's Next button
 * checks its input before moving on: first the title, then the ticked data columns, which
 * BuildDataGrid turns into grid_ and the table shows, then the selected rows, which FillChart
 * copies into a chart shown through ShowGraph. ShowGraphGenerator and AttachGraphButton open the
 * wizard directly or from a window's btnGraph button, and report exceptions in a message.
 */
#include "viewer/gui/chart/GraphGen.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <exception>

#include "common/settings/ColorSchemes.h"
#include "common/settings/IniFile.h"
#include "markup/ViewParser.h"
#include "viewer/gui/chart/ChartDialogs.h"
#include "viewer/gui/chart/GraphView.h"

namespace talvern {
namespace {

// Adds a named tab with a vertical layout; later code casts page layouts back to QVBoxLayout on
// the strength of this.
QWidget* Page(QTabWidget* pages, const char* name, const char* caption) {
  auto* page = new QWidget(pages);
  page->setObjectName(QString::fromLatin1(name));
  new QVBoxLayout(page);
  pages->addTab(page, QString::fromLatin1(caption));
  return page;
}

QPushButton* RowButton(QWidget* page, QHBoxLayout* row, const QString& name, const QString& caption) {
  auto* button = new QPushButton(caption, page);
  button->setObjectName(name);
  row->addWidget(button);
  return button;
}

}  // namespace

QPushButton* TFrmGraphGen::NextButton(QWidget* page, const char* name) {
  // Each page ends with Back (not on the first), Next and Cancel.
  auto* row = new QHBoxLayout();
  static_cast<QVBoxLayout*>(page->layout())->addLayout(row);
  const QString suffix = QString::fromLatin1(name).mid(7);  // "btnNextGeneral" -> "General"
  row->addStretch();
  QPushButton* back = RowButton(page, row, "btnBack" + suffix, QStringLiteral("< Back"));
  // Back is disabled on the first page. indexOf finds the page because Page added it as a tab
  // before this call.
  back->setEnabled(pages_->indexOf(page) > 0);
  connect(back, &QPushButton::clicked, this,
          [this] { pages_->setCurrentIndex(std::max(pages_->currentIndex() - 1, 0)); });
  QPushButton* next = RowButton(page, row, QString::fromLatin1(name), QStringLiteral("Next >"));
  // Cancel on any page rejects the whole wizard.
  connect(RowButton(page, row, "btnCancel" + suffix, QStringLiteral("Cancel")), &QPushButton::clicked,
          this, &QDialog::reject);
  return next;
}

TFrmGraphGen::TFrmGraphGen(TViewParser& parser, ChartDialogs& dialogs, std::filesystem::path settingsFile,
                           QWidget* parent)
    : QDialog(parent), parser_(parser), dialogs_(dialogs), settingsFile_(std::move(settingsFile)) {
  setObjectName(QStringLiteral("FrmGraphGen"));
  setWindowTitle(QStringLiteral("Graph Generator"));
  auto* layout = new QVBoxLayout(this);
  pages_ = new QTabWidget(this);
  pages_->setObjectName(QStringLiteral("PageControl"));
  layout->addWidget(pages_);

  QWidget* general = Page(pages_, "TabGeneral", "General");
  general->layout()->addWidget(new QLabel(QStringLiteral("Title of the graph:"), general));
  title_ = new QLineEdit(general);
  title_->setObjectName(QStringLiteral("txtTitle"));
  general->layout()->addWidget(title_);
  static_cast<QVBoxLayout*>(general->layout())->addStretch();
  connect(NextButton(general, "btnNextGeneral"), &QPushButton::clicked, this, [this] { NextFromGeneral(); });

  QWidget* seriesPage = Page(pages_, "TabSeries", "Series");
  seriesPage->layout()->addWidget(new QLabel(QStringLiteral("Column that names the rows:"), seriesPage));
  legend_ = new QComboBox(seriesPage);
  legend_->setObjectName(QStringLiteral("cmbLegend"));
  seriesPage->layout()->addWidget(legend_);
  seriesPage->layout()->addWidget(new QLabel(QStringLiteral("Columns with the data:"), seriesPage));
  series_ = new QListWidget(seriesPage);
  series_->setObjectName(QStringLiteral("lstSeries"));
  seriesPage->layout()->addWidget(series_);
  connect(NextButton(seriesPage, "btnNextSeries"), &QPushButton::clicked, this, [this] { NextFromSeries(); });

  QWidget* ranges = Page(pages_, "TabRanges", "Ranges");
  ranges->layout()->addWidget(new QLabel(QStringLiteral("Rows to chart:"), ranges));
  gridData_ = new QTableWidget(ranges);
  gridData_->setObjectName(QStringLiteral("GridData"));
  gridData_->setSelectionBehavior(QAbstractItemView::SelectRows);
  gridData_->setSelectionMode(QAbstractItemView::ContiguousSelection);
  gridData_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  ranges->layout()->addWidget(gridData_);
  connect(NextButton(ranges, "btnNextRanges"), &QPushButton::clicked, this, [this] { NextFromRanges(); });

  // By default the chart is shown in a maximised modal view that uses the same dialogs and
  // settings file. Tests assign another function before pressing Next on the Ranges page.
  ShowGraph = [this](const ZERIzaraZizaz& chart) {
    TfrmGraphView view(chart, dialogs_, settingsFile_, this);
    view.setWindowState(Qt::WindowMaximized);
    view.exec();
  };
  resize(560, 420);
}

bool TFrmGraphGen::Prepare() {
  const WizardStart start = OpenChartWizard(parser_);
  // A refusal from OpenChartWizard is shown and Prepare returns false, so ShowGraphGenerator does
  // not run the wizard.
  if (start.refusal) {
    dialogs_.ShowMessage(this, *start.refusal);
    return false;
  }
  offered_ = start.offered;
  title_->setText(QString::fromLatin1(kDefaultGraphTitle));
  legend_->clear();
  series_->clear();
  // Each offered column becomes both a legend choice and an unticked data item, at the same index,
  // so combo index i and list index i both name offered_[i].
  for (const WizardColumn& column : offered_) {
    const QString title = QString::fromLatin1(column.title.c_str());
    legend_->addItem(title);
    auto* item = new QListWidgetItem(title, series_);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
  }
  pages_->setCurrentIndex(0);
  title_->setFocus();
  return true;
}

void TFrmGraphGen::NextFromGeneral() {
  // Only an empty title is refused; a title of spaces alone passes.
  if (title_->text().isEmpty()) {
    dialogs_.ShowMessage(this, "Type a title for the chart.");
    title_->setFocus();
    return;
  }
  pages_->setCurrentIndex(1);
}

void TFrmGraphGen::NextFromSeries() {
  std::vector<int> checked;
  for (int i = 0; i < series_->count(); ++i) {
    if (series_->item(i)->checkState() == Qt::Checked) checked.push_back(i);
  }
  if (checked.empty()) {
    dialogs_.ShowMessage(this, "Tick at least one column with the data to chart.");
    series_->setFocus();
    return;
  }
  // The ticked indices and the legend index are positions in offered_. The width callback measures
  // text with the parser's print object.
  grid_ = BuildDataGrid(parser_, offered_, legend_->currentIndex(), checked,
                        [this](std::string_view text) { return parser_.PrintObj().TextWidth(text); });
  // Grid row 0 (the titles) is the header; table row i is grid row i + 1.
  gridData_->clear();
  gridData_->setColumnCount(grid_.ColumnCount());
  gridData_->setRowCount(grid_.RowCount() - 1);
  QStringList titles;
  for (int c = 0; c < grid_.ColumnCount(); ++c) titles << QString::fromLatin1(grid_.Cell(c, 0).c_str());
  gridData_->setHorizontalHeaderLabels(titles);
  for (int r = 1; r < grid_.RowCount(); ++r) {
    for (int c = 0; c < grid_.ColumnCount(); ++c) {
      // Cell takes the column first and then the row.
      gridData_->setItem(r - 1, c, new QTableWidgetItem(QString::fromLatin1(grid_.Cell(c, r).c_str())));
    }
  }
  // All rows start selected, so pressing Next at once charts every row.
  gridData_->selectAll();
  pages_->setCurrentIndex(2);
}

void TFrmGraphGen::NextFromRanges() {
  try {
    const QList<QTableWidgetSelectionRange> selected = gridData_->selectedRanges();
    if (selected.isEmpty()) {
      dialogs_.ShowMessage(this, "Select the rows to chart.");
      gridData_->setFocus();
      return;
    }
    // Several selections are merged into one span from the topmost to the bottommost row, and
    // unselected rows in between are included. For example, rows 1–2 and 5 give 1..5, which the +1
    // below turns into grid rows 2..6.
    int top = selected.front().topRow(), bottom = selected.front().bottomRow();
    for (const QTableWidgetSelectionRange& range : selected) {
      top = std::min(top, range.topRow());
      bottom = std::max(bottom, range.bottomRow());
    }
    ZERIzaraZizaz chart;
    // The colour scheme is read from the settings file anew on each press.
    chart.SetScheme(ReadColorScheme(IniFile(settingsFile_), 1));
    FillChart(grid_, top + 1, bottom + 1, title_->text().toStdString(), parser_.Separators(), chart);
    // Exceptions from reading the settings, filling the chart or showing it become a message, and
    // the wizard stays open on this page.
    ShowGraph(chart);
  } catch (const std::exception& error) {
    dialogs_.ShowMessage(this, error.what());
  }
}

void ShowGraphGenerator(TViewParser& parser, ChartDialogs& dialogs, const std::filesystem::path& settingsFile,
                        QWidget* parent) {
  TFrmGraphGen wizard(parser, dialogs, settingsFile, parent);
  // The wizard runs only when Prepare succeeded; otherwise its message has already been shown.
  if (wizard.Prepare()) wizard.exec();
}

bool AttachGraphButton(QWidget& window, TViewParser& parser, ChartDialogs& dialogs,
                       const std::filesystem::path& settingsFile) {
  auto* button = window.findChild<QAbstractButton*>(QStringLiteral("btnGraph"));
  if (button == nullptr) return false;
  // settingsFile is captured by value, so the caller's path need not live on. The connection ends
  // when the window is destroyed.
  QObject::connect(button, &QAbstractButton::clicked, &window, [&window, &parser, &dialogs, settingsFile] {
    try {
      ShowGraphGenerator(parser, dialogs, settingsFile, &window);
    } catch (const std::exception& error) {
      dialogs.ShowMessage(&window, error.what());
    }
  });
  return true;
}

}  // namespace talvern
