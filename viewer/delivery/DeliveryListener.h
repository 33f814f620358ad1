// What a delivery flow (e-mail, web-reports upload or repository) tells whoever drives it:
// the dialogs show it in their process log and message boxes, headless runs write it to
// standard error and turn the result into the exit status.
#pragma once

#include <string>

namespace talvern {

/// How a delivery ended: ok, or the message that says why not.
struct DeliveryResult {
  bool ok = false;
  /// The final message of the flow ("The EMAIL has been Sent", "The Email not sent::...").
  std::string message;
};

/// Receives the progress of a delivery flow; every call comes on the caller's thread.
class DeliveryListener {
 public:
  virtual ~DeliveryListener() = default;
  /// One line of the process log.
  virtual void LogLine(const std::string& line) = 0;
  /// A message the dialog shows in a box (an error of a step, a refusal); headless runs
  /// write it to standard error.
  virtual void Message(const std::string& text) = 0;
  /// The flow ended.
  virtual void Finished(const DeliveryResult& result) = 0;
};

}  // namespace talvern
