/*
 * Lines up layout items in rows, wrapping where the next one would pass the right edge. Arrange
 * does both the placing for setGeometry and the measuring for heightForWidth, so the two always
 * agree on where rows break.
 */
#include "viewer/gui/FlowLayout.h"

#include <QWidget>
#include <algorithm>

namespace talvern {

FlowLayout::FlowLayout(QWidget* parent, int spacing) : QLayout(parent) { setSpacing(spacing); }

// takeAt returns null once the list is empty, which ends the loop after each item is removed and
// deleted.
FlowLayout::~FlowLayout() {
  while (QLayoutItem* item = takeAt(0)) delete item;
}

void FlowLayout::addItem(QLayoutItem* item) { items_.append(item); }

QLayoutItem* FlowLayout::takeAt(int index) {
  return index >= 0 && index < items_.size() ? items_.takeAt(index) : nullptr;
}

void FlowLayout::setGeometry(const QRect& rect) {
  QLayout::setGeometry(rect);
  Arrange(rect, true);
}

// Only the largest single minimum plus the margins, because wrapping can put every item on a row
// of its own.
QSize FlowLayout::minimumSize() const {
  QSize size;
  for (const QLayoutItem* item : items_) size = size.expandedTo(item->minimumSize());
  const QMargins m = contentsMargins();
  return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

int FlowLayout::Arrange(const QRect& rect, bool place) const {
  const QMargins m = contentsMargins();
  const QRect area = rect.adjusted(m.left(), m.top(), -m.right(), -m.bottom());
  int x = area.x();
  int y = area.y();
  int rowHeight = 0;
  for (QLayoutItem* item : items_) {
    // Hidden items take no space and start no row.
    if (item->isEmpty()) continue;
    const QSize hint = item->sizeHint();
    // QRect::right() is inclusive, hence the +1: with area x 0 and width 100, right is 99, and an
    // item of width 20 at x 90 reaches 110 > 100 and wraps. An item too wide for the area is still
    // placed alone at the start of a row, never wrapped onto an empty row.
    if (x + hint.width() > area.right() + 1 && x > area.x()) {
      x = area.x();
      y += rowHeight + spacing();
      rowHeight = 0;
    }
    if (place) item->setGeometry(QRect(QPoint(x, y), hint));
    x += hint.width() + spacing();
    rowHeight = std::max(rowHeight, hint.height());
  }
  // The top margin is already in y, so with rect y 0, margins 5, and one row 20 high this gives 5
  // + 20 - 0 + 5 = 30.
  return y + rowHeight - rect.y() + m.bottom();
}

}  // namespace talvern
