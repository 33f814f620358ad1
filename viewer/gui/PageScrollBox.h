// The preview's scroll box (`TEventScrollBox`): a viewport the page slots sit in, scrolled
// over a virtual area whose height is 64-bit. No widget is as tall as the pages: a long
// report in multipage mode is taller than any widget may be (and than an int counts), so
// the slots are placed by the window relative to Position().
//
// Contract: Position() is the top of the view in the scrolled area, 0..MaxPosition().
// VScrolled is emitted after every change of the vertical position (by the scroll bar,
// the keys, the wheel or SetPosition), HScrolled after the horizontal one, Resized after
// the viewport changed its size.
#pragma once

#include <QAbstractScrollArea>
#include <cstdint>

namespace talvern {

class PageScrollBox final : public QAbstractScrollArea {
  Q_OBJECT

 public:
  explicit PageScrollBox(QWidget* parent = nullptr);

  /// Height and width of the scrolled area.
  void SetVerticalRange(std::int64_t height);
  void SetHorizontalRange(int width);
  std::int64_t VerticalRange() const { return height_; }

  std::int64_t Position() const { return position_; }
  std::int64_t MaxPosition() const;
  /// Scrolls to `position` (held to the range).
  void SetPosition(std::int64_t position);
  int HorizontalPosition() const;
  void SetHorizontalPosition(int position);
  /// Height of the visible part.
  std::int64_t ViewHeight() const;

 signals:
  void VScrolled();
  void HScrolled();
  void Resized();

 protected:
  void scrollContentsBy(int dx, int dy) override;
  void resizeEvent(QResizeEvent* event) override;
  bool viewportEvent(QEvent* event) override;

 private:
  void UpdateBars();
  void BarMoved(int value);

  std::int64_t height_ = 0;
  int width_ = 0;
  std::int64_t position_ = 0;
  std::int64_t unit_ = 1;  // scrolled pixels per scroll-bar step
  bool settingBar_ = false;
};

}  // namespace talvern
