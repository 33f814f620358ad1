// Reading chart pictures in tests: colours as pixels, counts of a colour, the extent of a
// colour in a column or a row.
#pragma once

#include "common/pictures/Picture.h"
#include "common/values/ValueReaders.h"

namespace talvern::test {

inline Rgb ToRgb(Color c) {
  return {static_cast<std::uint8_t>(c & 0xFF), static_cast<std::uint8_t>((c >> 8) & 0xFF),
          static_cast<std::uint8_t>((c >> 16) & 0xFF)};
}

/// Pixels of exactly that colour.
inline long CountColor(const RgbBitmap& bitmap, Rgb colour) {
  long count = 0;
  for (int y = 0; y < bitmap.height(); ++y) {
    for (int x = 0; x < bitmap.width(); ++x) count += bitmap.pixel(x, y) == colour;
  }
  return count;
}

/// First and last row (or column) holding the colour, -1 when none.
struct Extent {
  int first = -1;
  int last = -1;
  int Size() const { return first < 0 ? 0 : last - first + 1; }
};

/// Rows of column x that hold the colour.
inline Extent ColumnExtent(const RgbBitmap& bitmap, int x, Rgb colour) {
  Extent e;
  for (int y = 0; y < bitmap.height(); ++y) {
    if (bitmap.pixel(x, y) == colour) {
      if (e.first < 0) e.first = y;
      e.last = y;
    }
  }
  return e;
}

/// Columns of the whole picture that hold the colour anywhere.
inline Extent ColorColumns(const RgbBitmap& bitmap, Rgb colour) {
  Extent e;
  for (int x = 0; x < bitmap.width(); ++x) {
    for (int y = 0; y < bitmap.height(); ++y) {
      if (bitmap.pixel(x, y) == colour) {
        if (e.first < 0) e.first = x;
        e.last = x;
        break;
      }
    }
  }
  return e;
}

/// The first run of neighbouring columns that hold the colour (a bar left of the legend).
inline Extent FirstColumnRun(const RgbBitmap& bitmap, Rgb colour) {
  Extent e;
  for (int x = 0; x < bitmap.width(); ++x) {
    bool found = false;
    for (int y = 0; y < bitmap.height() && !found; ++y) found = bitmap.pixel(x, y) == colour;
    if (found) {
      if (e.first < 0) e.first = x;
      e.last = x;
    } else if (e.first >= 0) {
      break;
    }
  }
  return e;
}

/// Middle column of the colour's columns.
inline int MiddleColumn(const RgbBitmap& bitmap, Rgb colour) {
  const Extent e = ColorColumns(bitmap, colour);
  return e.first < 0 ? -1 : (e.first + e.last) / 2;
}

}  // namespace talvern::test
