// One page slot of the preview: a white panel (`panelSlotN`) holding a paint box
// (`PaintBoxN`) that shows the slot's off-screen bitmap. A repaint only copies the
// bitmap; a new page comes only through SetPicture.
#pragma once

#include <QFrame>
#include <QImage>

namespace talvern {

class PagePaintBox final : public QWidget {
  Q_OBJECT

 public:
  explicit PagePaintBox(QWidget* parent) : QWidget(parent) {}
  /// The bitmap shown.
  const QImage& Picture() const { return picture_; }
  void SetPicture(QImage picture);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QImage picture_;
};

class PageSlot final : public QFrame {
  Q_OBJECT

 public:
  /// Slot `number` (1, 2 or 3).
  PageSlot(QWidget* parent, int number);
  int Number() const { return number_; }
  PagePaintBox* PaintBox() const { return paintBox_; }
  /// Sizes the panel and its paint box to the page.
  void SetPageSize(int width, int height);
  /// The page the slot shows, 0 when none.
  int Page() const { return page_; }
  void SetPage(int page) { page_ = page; }

 private:
  int number_;
  int page_ = 0;
  PagePaintBox* paintBox_;
};

}  // namespace talvern
