// What the screenshot programs share: letting the window system draw, refusing a blank
// picture, and writing the PNG with a line on standard output.
#pragma once

#include <QApplication>
#include <QImage>
#include <QString>
#include <QWidget>
#include <filesystem>
#include <iostream>
#include <set>
#include <string>

namespace talvern {

/// Lets the window system draw what was shown.
inline void SettleWindows() {
  for (int i = 0; i < 5; ++i) QApplication::processEvents(QEventLoop::AllEvents, 20);
}

/// A picture is blank when nearly all of it is one colour.
inline bool BlankPicture(const QImage& image) {
  if (image.isNull()) return true;
  std::set<QRgb> colours;
  for (int y = 0; y < image.height(); y += 3) {
    for (int x = 0; x < image.width(); x += 3) {
      colours.insert(image.pixel(x, y));
      if (colours.size() > 8) return false;
    }
  }
  return true;
}

/// Grabs the widget as drawn into the PNG file; false, with a message naming the program,
/// when the picture is blank or cannot be written.
inline bool SaveScreenshot(const char* program, QWidget& widget, const std::filesystem::path& file) {
  SettleWindows();
  const QImage image = widget.grab().toImage();
  if (BlankPicture(image)) {
    std::cerr << program << ": " << file.string() << " is blank\n";
    return false;
  }
  if (!image.save(QString::fromStdString(file.string()))) {
    std::cerr << program << ": cannot write " << file.string() << '\n';
    return false;
  }
  std::cout << file.string() << " " << image.width() << "x" << image.height() << '\n';
  return true;
}

}  // namespace talvern
