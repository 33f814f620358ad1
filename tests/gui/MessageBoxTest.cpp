// The message boxes of the windows: over the window they belong to (also when that window
// is a hidden dialog), errors with the error icon, and the about box with the version.
#include <QLabel>
#include <QMessageBox>
#include <QTimer>

#include "tests/gui/GuiTestSupport.h"

namespace talvern {
namespace {

using namespace gui_testing;

/// Shows `show` and hands the box it opened to `look` before closing it.
void WithBox(const std::function<void()>& show, const std::function<void(QMessageBox&)>& look) {
  bool seen = false;
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    seen = true;
    look(*box);
    box->done(0);
  });
  show();
  EXPECT_TRUE(seen);
}

TEST(MessageBoxes, ErrorsOpenOverTheirWindowWithTheErrorIcon) {
  EnsureOffscreenApplication();
  QWidget window;
  window.setGeometry(300, 150, 600, 400);
  window.show();
  // A dialog of the window that has already gone, as an upload form that failed.
  QDialog form(&window);
  QtMessageBoxes boxes;
  for (QWidget* parent : {static_cast<QWidget*>(&window), static_cast<QWidget*>(&form)}) {
    WithBox([&] { boxes.ShowError(parent, "The upload failed."); },
            [&](QMessageBox& box) {
              EXPECT_EQ(box.icon(), QMessageBox::Critical);
              const QPoint centre = box.frameGeometry().center();
              EXPECT_LE((centre - window.frameGeometry().center()).manhattanLength(), 4)
                  << centre.x() << "," << centre.y();
            });
  }
  WithBox([&] { boxes.ShowMessage(&window, "Done."); },
          [](QMessageBox& box) { EXPECT_EQ(box.icon(), QMessageBox::Information); });
}

TEST(MessageBoxes, TheAboutBoxShowsTheVersionUnderAWholeTitle) {
  EnsureOffscreenApplication();
  QtMessageBoxes boxes;
  WithBox([&] { boxes.About(nullptr); },
          [](QMessageBox& box) {
            EXPECT_TRUE(box.text().contains("Version " TALVERN_VERSION)) << box.text().toStdString();
            EXPECT_EQ(box.windowTitle(), "About TALVERN");
            EXPECT_GT(box.width(), box.fontMetrics().horizontalAdvance(box.windowTitle()) + 100);
            EXPECT_FALSE(box.iconPixmap().isNull());
          });
}

}  // namespace
}  // namespace talvern
