// The message boxes of the spooler window, behind an interface that tests replace.
#pragma once

#include <QString>

class QWidget;

namespace talvern {

class SpoolerDialogs {
 public:
  virtual ~SpoolerDialogs() = default;
  /// A warning box with Yes and No; true for Yes.
  virtual bool ConfirmYesNo(QWidget* parent, const QString& text) = 0;
  /// The program's about box.
  virtual void About(QWidget* parent, const QString& title, const QString& text) = 0;
};

/// The real boxes (QMessageBox).
class QtSpoolerDialogs : public SpoolerDialogs {
 public:
  bool ConfirmYesNo(QWidget* parent, const QString& text) override;
  void About(QWidget* parent, const QString& title, const QString& text) override;
};

}  // namespace talvern
