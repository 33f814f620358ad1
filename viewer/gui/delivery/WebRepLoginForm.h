// TfrmWebRepLogin ("WebReports Login"): user name and password (shown as "*"), OK and
// Cancel. The repository asks for a login through LoginPrompt, which tests replace.
#pragma once

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <optional>
#include <string>
#include <utility>

namespace talvern {

/// Asks for a user name and a password; nothing when cancelled.
class LoginPrompt {
 public:
  virtual ~LoginPrompt() = default;
  virtual std::optional<std::pair<std::string, std::string>> AskLogin(QWidget* parent) = 0;
};

class TfrmWebRepLogin : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmWebRepLogin(QWidget* parent = nullptr);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QLineEdit* txtUsername;
  QLineEdit* txtPassword;
  QPushButton* btnOK;
  QPushButton* btnCancel;
};

/// The login dialog shown modally.
class QtLoginPrompt final : public LoginPrompt {
 public:
  std::optional<std::pair<std::string, std::string>> AskLogin(QWidget* parent) override;
};

}  // namespace talvern
