/*
 * Builds one preview page slot: a frameless white panel holding a paint box at its top-left
 * corner, both named from the slot number. The paint box paints its dirty area white, then its
 * stored image; SetPicture swaps the image and schedules a repaint.
 */
#include "viewer/gui/PageSlot.h"

#include <QPaintEvent>
#include <QPainter>
#include <string>

#include "viewer/gui/ComponentWidgets.h"

namespace talvern {

void PagePaintBox::SetPicture(QImage picture) {
  picture_ = std::move(picture);
  update();
}

void PagePaintBox::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  painter.fillRect(event->rect(), Qt::white);
  // The picture may hold several device pixels per pixel (a HiDPI screen).
  if (!picture_.isNull()) painter.drawImage(QPoint(0, 0), picture_);
}


PageSlot::PageSlot(QWidget* parent, int number) : QFrame(parent), number_(number) {
  NameComponent(this, PreviewFormComponents(), "panelSlot" + std::to_string(number));
  setFrameShape(QFrame::NoFrame);
  setAutoFillBackground(true);
  QPalette white = palette();
  white.setColor(QPalette::Window, Qt::white);
  setPalette(white);
  paintBox_ = new PagePaintBox(this);
  NameComponent(paintBox_, PreviewFormComponents(), "PaintBox" + std::to_string(number));
  // The paint box's hint holds the slot number.
  paintBox_->setToolTip(QString());
  paintBox_->setProperty("hint", number);
  paintBox_->move(0, 0);
}

// Both get the same size, so the paint box at (0, 0) covers the whole panel.
void PageSlot::SetPageSize(int width, int height) {
  paintBox_->resize(width, height);
  resize(width, height);
}

}  // namespace talvern
