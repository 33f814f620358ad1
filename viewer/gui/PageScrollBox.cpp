#include "viewer/gui/PageScrollBox.h"

#include <QResizeEvent>
#include <QScrollBar>
#include <algorithm>
#include <limits>

namespace talvern {

namespace {

// Scroll bars count in int; beyond this the bar moves by more than a pixel per step.
constexpr std::int64_t kBarLimit = std::numeric_limits<int>::max() / 2;

}  // namespace

PageScrollBox::PageScrollBox(QWidget* parent) : QAbstractScrollArea(parent) {
  setFrameShape(QFrame::NoFrame);
  verticalScrollBar()->setTracking(true);
  horizontalScrollBar()->setTracking(true);
  verticalScrollBar()->setSingleStep(10);
  horizontalScrollBar()->setSingleStep(10);
  connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &PageScrollBox::BarMoved);
  connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { emit HScrolled(); });
}

std::int64_t PageScrollBox::ViewHeight() const { return viewport()->height(); }

std::int64_t PageScrollBox::MaxPosition() const { return std::max<std::int64_t>(height_ - ViewHeight(), 0); }

void PageScrollBox::SetVerticalRange(std::int64_t height) {
  height_ = std::max<std::int64_t>(height, 0);
  UpdateBars();
  if (position_ > MaxPosition()) SetPosition(MaxPosition());
}

void PageScrollBox::SetHorizontalRange(int width) {
  width_ = std::max(width, 0);
  UpdateBars();
}

void PageScrollBox::UpdateBars() {
  const std::int64_t max = MaxPosition();
  unit_ = max > kBarLimit ? (max + kBarLimit - 1) / kBarLimit : 1;
  settingBar_ = true;
  QScrollBar* bar = verticalScrollBar();
  bar->setRange(0, static_cast<int>(max / unit_));
  bar->setPageStep(static_cast<int>(std::max<std::int64_t>(ViewHeight() / unit_, 1)));
  bar->setValue(static_cast<int>(position_ / unit_));
  settingBar_ = false;
  QScrollBar* hbar = horizontalScrollBar();
  hbar->setRange(0, std::max(width_ - viewport()->width(), 0));
  hbar->setPageStep(std::max(viewport()->width(), 1));
}

void PageScrollBox::BarMoved(int value) {
  if (settingBar_) return;
  const QScrollBar* bar = verticalScrollBar();
  // The last step of a scaled bar reaches the very bottom.
  position_ = value >= bar->maximum() ? MaxPosition() : std::int64_t{value} * unit_;
  emit VScrolled();
}

void PageScrollBox::SetPosition(std::int64_t position) {
  position_ = std::clamp<std::int64_t>(position, 0, MaxPosition());
  settingBar_ = true;
  verticalScrollBar()->setValue(static_cast<int>(position_ / unit_));
  settingBar_ = false;
  emit VScrolled();
}

int PageScrollBox::HorizontalPosition() const { return horizontalScrollBar()->value(); }

void PageScrollBox::SetHorizontalPosition(int position) {
  horizontalScrollBar()->setValue(position);
}

void PageScrollBox::scrollContentsBy(int, int) {
  // The window places the slots itself after VScrolled and HScrolled.
}

void PageScrollBox::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  UpdateBars();
  emit Resized();
}

bool PageScrollBox::viewportEvent(QEvent* event) {
  // The wheel is the window's (it scrolls by a fixed step and zooms with Ctrl).
  if (event->type() == QEvent::Wheel) return false;
  return QAbstractScrollArea::viewportEvent(event);
}

}  // namespace talvern
