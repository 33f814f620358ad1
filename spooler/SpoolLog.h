// The spoolers' log: one line per message, "[" + date "dd/mmm/yy" + " " + time "HH:NN:SS"
// + "] " + message, holding at most 301 lines (the oldest go first).
//
// Contract:
// - Add may be called from any thread; the sink is called with each new line, under the
//   log's lock, in the order the lines were added. The window shows the lines, the
//   windowless mode writes them to standard error.
// - Month names are English and fixed, whatever the process locale.
// - A message is one line whatever it carries: control characters (a file name may hold a
//   line break) are written as "\xNN" and a backslash as "\\", so a name can never make a
//   line of its own or move the cursor of a terminal that shows the log.
#pragma once

#include <ctime>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace talvern {

class SpoolLog {
 public:
  /// Receives every new line as it is added.
  using Sink = std::function<void(const std::string& line)>;
  /// The most lines the log keeps.
  static constexpr std::size_t kMaxLines = 301;

  explicit SpoolLog(Sink sink = {}) : sink_(std::move(sink)) {}

  /// Adds "[date time] message", dropping the oldest lines beyond kMaxLines.
  void Add(std::string_view message);
  /// A copy of the lines, oldest first.
  std::vector<std::string> Lines() const;
  /// Replaces the sink (the window installs its own once it exists).
  void SetSink(Sink sink);

  /// The line for a message at a local time (the message escaped).
  static std::string FormatLine(std::time_t when, std::string_view message);
  /// The message with its control characters and backslashes escaped.
  static std::string Escaped(std::string_view message);

 private:
  mutable std::mutex mutex_;
  std::deque<std::string> lines_;
  Sink sink_;
};

}  // namespace talvern
