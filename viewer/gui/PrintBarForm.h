// TPrintBarForm: the small borderless progress form shown while a report is recorded and
// while it is printed, with a title, a bar and a Cancel button that is shown on request.
//
// Contract: the form is application-modal while it shows, so that the preview behind it
// takes no input; only Cancel stays live. CancelClicked is emitted for Cancel.
#pragma once

#include <QWidget>

#include "print/PrintHost.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QFrame;

namespace talvern {

class TPrintBarForm final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kWidth = 287;
  static constexpr int kHeight = 87;

  explicit TPrintBarForm(QWidget* parent = nullptr);

  /// Title, colours (unless the form keeps its own), bar maximum and Cancel button.
  void Setup(const ProgressDisplay& display);
  void SetTitle(const QString& title);
  void SetPosition(int position);
  int Position() const;
  int Maximum() const;
  QString Title() const;

 signals:
  void CancelClicked();

 private:
  QFrame* panel_;
  QLabel* title_;
  QProgressBar* bar_;
  QPushButton* cancel_;
};

}  // namespace talvern
