// The rules of the spooler window that do not depend on the toolkit: which buttons are
// enabled, what the close box does, and when the window may close.
//
// - Start / Connect is enabled while stopped; Stop / Disconnect while running, and only
//   with AllowStop; Quit exactly with AllowQuit.
// - The close box: with AllowQuit it is a quit request and the close follows; without it the
//   window only hides and the spooler goes on.
// - A close after a quit request needs the user's "Yes" to "Close Spooler" (with AllowQuit;
//   without it the window stays). A close without a quit request (the session ends) is
//   allowed at once. Activating the window clears the quit request.
#pragma once

namespace talvern {

class SpoolerWindowRules {
 public:
  SpoolerWindowRules(bool allowQuit, bool allowStop) : allowQuit_(allowQuit), allowStop_(allowStop) {}

  enum class CloseBoxAction { Close, Hide };
  enum class CloseDecision { Allow, Ask, Refuse };

  bool ConnectEnabled(bool running) const { return !running; }
  bool DisconnectEnabled(bool running) const { return running && allowStop_; }
  bool QuitEnabled() const { return allowQuit_; }

  /// The window's close box was used.
  CloseBoxAction OnCloseBox() {
    if (!allowQuit_) return CloseBoxAction::Hide;
    quitRequested_ = true;
    return CloseBoxAction::Close;
  }
  /// The Quit button was pressed (the window is closed next).
  void OnQuit() { quitRequested_ = allowQuit_; }
  /// The window is about to close.
  CloseDecision OnCloseQuery() const {
    if (!quitRequested_) return CloseDecision::Allow;
    return allowQuit_ ? CloseDecision::Ask : CloseDecision::Refuse;
  }
  /// The window was activated, or the user said "No".
  void ClearQuitRequest() { quitRequested_ = false; }
  bool QuitRequested() const { return quitRequested_; }

 private:
  bool allowQuit_;
  bool allowStop_;
  bool quitRequested_ = false;
};

}  // namespace talvern
