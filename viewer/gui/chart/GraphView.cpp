/*
 * Shows a finished chart in a modal window whose toolbar changes the chart's kind, swaps rows and
 * columns, recolours a series, sets the title font, copies or prints the chart and saves its
 * colour scheme. ChartPanel renders the chart at its own size on each paint, and the same Picture
 * feeds the clipboard. Every toolbar action runs through Guarded, so exceptions become messages,
 * and every change to the chart asks the panel to repaint.
 */
#include "viewer/gui/chart/GraphView.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>
#include <exception>

#include "viewer/chartwizard/ChartWindowCore.h"
#include "viewer/gui/chart/ChartDialogs.h"

namespace talvern {

ChartPanel::ChartPanel(ZERIzaraZizaz& chart, QWidget* parent) : QWidget(parent), chart_(chart) {
  setObjectName(QStringLiteral("ZERIzaraZizaz"));
  setMinimumSize(200, 150);
}

QImage ChartPanel::Picture() const {
  // Resolution and size are set on the shared chart before each render, so the image matches the
  // panel's current pixel size.
  chart_.SetResolution(96);
  chart_.SetSize(width(), height());
  const RgbBitmap picture = chart_.Render();
  // An empty render gives a null image, and painting a null image draws nothing.
  if (picture.empty()) return {};
  // The QImage is built over the bitmap's own buffer, so copy() detaches it before picture goes
  // out of scope.
  return QImage(picture.pixels().data(), picture.width(), picture.height(),
                static_cast<qsizetype>(picture.stride()), QImage::Format_RGB888)
      .copy();
}

void ChartPanel::paintEvent(QPaintEvent*) {
  // Redrawn at the current size, so a resized or activated window shows the chart anew.
  QPainter painter(this);
  painter.drawImage(0, 0, Picture());
}

TfrmGraphView::TfrmGraphView(const ZERIzaraZizaz& chart, ChartDialogs& dialogs,
                             std::filesystem::path settingsFile, QWidget* parent)
    : QDialog(parent),
      chart_(chart),
      shownScheme_(chart.Scheme()),
      dialogs_(dialogs),
      settingsFile_(std::move(settingsFile)) {
  setObjectName(QStringLiteral("frmGraphView"));
  setWindowTitle(QStringLiteral("Graph View"));
  // Messages the chart raises, such as a refused kind change, appear through the same dialogs as
  // errors do.
  chart_.OnMessage = [this](const std::string& text) { dialogs_.ShowMessage(this, text); };
  auto* layout = new QVBoxLayout(this);
  auto* bar = new QWidget(this);
  bar->setObjectName(QStringLiteral("Panel1"));
  new QHBoxLayout(bar);
  bar->layout()->setContentsMargins(2, 2, 2, 2);
  layout->addWidget(bar);
  // The panel holds a reference to this window's chart_, so every change made below is what it
  // draws.
  panel_ = new ChartPanel(chart_, this);
  layout->addWidget(panel_, 1);

  pieNote_ = new QLabel(this);
  pieNote_->setObjectName(QStringLiteral("lblPieSeries"));
  pieNote_->hide();
  layout->addWidget(pieNote_);

  connect(Button("btnExit", "Close the chart", "Close"), &QToolButton::clicked, this, &QDialog::accept);
  connect(Button("SpeedButton1", "Copy the chart to the clipboard", "Copy"), &QToolButton::clicked, this,
          [this] { Guarded([this] { CopyToClipboard(); }); });
  connect(Button("SpeedButton2", "Print the chart", "Print"), &QToolButton::clicked, this, [this] { Guarded([this] { Print(); }); });
  // One button is made for each entry of kChartKindButtons, and each lambda captures its kind by
  // value.
  for (const ChartKindButton& kind : kChartKindButtons) {
    connect(Button(kind.name, kind.hint, kind.caption), &QToolButton::clicked, this,
            [this, k = kind.kind] { Guarded([this, k] { SetKind(k); }); });
  }
  connect(Button("SpeedButton7", "Swap rows and columns", "Swap"), &QToolButton::clicked, this, [this] {
    Guarded([this] {
      chart_.Transpose();
      ShowPieNote();
      panel_->update();
    });
  });
  connect(Button("SpeedButton9", "Change the colour of one series", "Colour"), &QToolButton::clicked, this,
          [this] { Guarded([this] { ChangeSeriesColor(); }); });
  connect(Button("SpeedButton11", "Font of the title", "Font"), &QToolButton::clicked, this,
          [this] { Guarded([this] { ChangeHeaderFont(); }); });
  connect(Button("btnSaveScheme", "Save the colour scheme", "Save scheme"), &QToolButton::clicked, this,
          [this] { Guarded([this] { SaveScheme(); }); });
  static_cast<QHBoxLayout*>(bar->layout())->addStretch();
  ShowPieNote();
  resize(800, 600);
}

void TfrmGraphView::ShowPieNote() {
  // A pie shows one series only: say which.
  pieNote_->setVisible(chart_.Kind() == ChartKind::Pie);
  pieNote_->setText(QString::fromLatin1(PieSeriesNote(chart_).c_str()));
}

QToolButton* TfrmGraphView::Button(const char* name, const char* hint, const char* caption) {
  // Buttons are parented to Panel1 and added to its layout in call order, so the constructor's
  // order is the toolbar's order. Panel1 must exist before the first call.
  auto* button = new QToolButton(findChild<QWidget*>(QStringLiteral("Panel1")));
  button->setObjectName(QString::fromLatin1(name));
  button->setToolTip(QString::fromLatin1(hint));
  button->setText(QString::fromLatin1(caption));
  button->parentWidget()->layout()->addWidget(button);
  return button;
}

void TfrmGraphView::Guarded(const std::function<void()>& action) {
  try {
    action();
  } catch (const std::exception& error) {
    dialogs_.ShowMessage(this, error.what());
  }
}

void TfrmGraphView::SetKind(ChartKind kind) {
  chart_.SetKind(kind);  // a refusal is shown by the component's message
  ShowPieNote();
  panel_->update();
}

void TfrmGraphView::ChangeSeriesColor() {
  const std::optional<std::string> answer =
      dialogs_.AskText(this, kSeriesPromptTitle, kSeriesPrompt, kSeriesPromptDefault);
  if (!answer) return;
  // A cancelled prompt ends without change, and so does text that is not a series number.
  const std::optional<int> series = ParseSeriesNumber(*answer);
  if (!series) return;  // only 1..200 names a series
  if (const std::optional<Color> color = dialogs_.ChooseColor(this, chart_.SeriesColor(*series))) {
    chart_.SetSeriesColor(*series, *color);
    panel_->update();
  }
}

void TfrmGraphView::ChangeHeaderFont() {
  if (const auto font = dialogs_.ChooseFont(this, chart_.HeaderFontName(), chart_.HeaderFontSize())) {
    chart_.SetHeaderFont(font->first, font->second);
    panel_->update();
  }
}

void TfrmGraphView::CopyToClipboard() { QApplication::clipboard()->setImage(panel_->Picture()); }

void TfrmGraphView::Print() {
  if (const std::optional<std::string> printer = dialogs_.ChoosePrinter(this)) {
    // The chart is printed on the chosen printer, with the system temporary directory passed
    // along; cancelling or having no printer prints nothing.
    PrintChart(chart_, *printer, std::filesystem::temp_directory_path());
  }
}

void TfrmGraphView::SaveScheme() {
  // SaveChartScheme gets both the scheme last shown or saved and the current chart. The current
  // scheme then becomes the baseline for the next save.
  SaveChartScheme(settingsFile_, shownScheme_, chart_);
  shownScheme_ = chart_.Scheme();
}

}  // namespace talvern
