/*
 * Shows a fixed-size, frameless tool window that stays on top and is application-modal, with a
 * sunken panel holding a centred bold title, a progress bar without text and a hidden Cancel
 * button whose click is re-emitted as CancelClicked. Setup reapplies colours, title, bar range and
 * Cancel visibility for each display, and resets the bar to zero. SetPosition then moves the bar
 * within that range.
 */
#include "viewer/gui/PrintBarForm.h"

#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "viewer/gui/ComponentWidgets.h"

namespace talvern {

TPrintBarForm::TPrintBarForm(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
  NameComponent(this, PrintBarFormComponents(), "PrintBarForm");
  setWindowModality(Qt::ApplicationModal);
  setFixedSize(kWidth, kHeight);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  panel_ = MakeComponent<QFrame>(this, PrintBarFormComponents(), "Panel1");
  panel_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  panel_->setLineWidth(3);
  panel_->setAutoFillBackground(true);
  outer->addWidget(panel_);
  auto* column = new QVBoxLayout(panel_);
  column->setContentsMargins(8, 6, 8, 6);
  column->setSpacing(4);
  title_ = MakeComponent<QLabel>(panel_, PrintBarFormComponents(), "lblTitle");
  title_->setAlignment(Qt::AlignCenter);
  QFont bold(QStringLiteral("Arial"));
  bold.setBold(true);
  bold.setPixelSize(13);
  title_->setFont(bold);
  column->addWidget(title_);
  bar_ = MakeComponent<QProgressBar>(panel_, PrintBarFormComponents(), "ProgressBar1");
  bar_->setRange(0, 100);
  bar_->setTextVisible(false);
  QPalette white = bar_->palette();
  white.setColor(QPalette::Base, Qt::white);
  bar_->setPalette(white);
  column->addWidget(bar_);
  cancel_ = MakeComponent<QPushButton>(panel_, PrintBarFormComponents(), "btnCancel");
  cancel_->setAutoDefault(false);
  cancel_->hide();
  column->addWidget(cancel_, 0, Qt::AlignHCenter);
  connect(cancel_, &QPushButton::clicked, this, &TPrintBarForm::CancelClicked);
  // Runs after every widget exists, because Setup uses all four; a default display gives the form
  // a defined start.
  Setup(ProgressDisplay{});
}

void TPrintBarForm::Setup(const ProgressDisplay& display) {
  // The title gets the panel's palette too, so its text colour follows the chosen title colour.
  QPalette colours = panel_->palette();
  if (display.ownColors) {
    colours.setColor(QPalette::Window, ToQColor(0xFF000018));  // info background
    colours.setColor(QPalette::WindowText, ToQColor(0xFF000017));  // info text
  } else {
    colours.setColor(QPalette::Window, ToQColor(display.panelColor));
    colours.setColor(QPalette::WindowText, ToQColor(display.titleColor));
  }
  panel_->setPalette(colours);
  title_->setPalette(colours);
  SetTitle(QString::fromStdString(display.title));
  // A maximum of zero or less falls back to 100, for example maximum 0 gives a 0..100 range
  // instead of an empty one.
  bar_->setRange(0, display.maximum > 0 ? display.maximum : 100);
  bar_->setValue(0);
  cancel_->setVisible(display.showCancel);
}

void TPrintBarForm::SetTitle(const QString& title) { title_->setText(title); }

// Out-of-range positions are pinned to the ends, for example 130 on a 0..100 bar gives 100 and -5
// gives 0.
void TPrintBarForm::SetPosition(int position) { bar_->setValue(std::clamp(position, bar_->minimum(), bar_->maximum())); }

int TPrintBarForm::Position() const { return bar_->value(); }

int TPrintBarForm::Maximum() const { return bar_->maximum(); }

QString TPrintBarForm::Title() const { return title_->text(); }

}  // namespace talvern
