/*
 * Formats and keeps the spooler's log lines. Add stamps a message through FormatLine, which
 * escapes it with Escaped. It then appends the line to the bounded deque and passes it to the
 * sink, all under one mutex that Lines and SetSink share.
 */
#include "spooler/SpoolLog.h"

#include <cstdio>

namespace talvern {

std::string SpoolLog::Escaped(std::string_view message) {
  static constexpr const char* kHex = "0123456789abcdef";
  std::string out;
  out.reserve(message.size());
  for (const char c : message) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\\') {
      out += "\\\\";
    } else if (byte < 0x20 || byte == 0x7f) {
      // Each control byte becomes two lowercase hex digits: a line feed (0x0a) is written as \x0a.
      // Bytes from 0x80 upward are copied unchanged.
      out += "\\x";
      out += kHex[byte >> 4];
      out += kHex[byte & 15];
    } else {
      out += c;
    }
  }
  return out;
}

std::string SpoolLog::FormatLine(std::time_t when, std::string_view message) {
  static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::tm t{};
  // localtime_r fills a local tm without sharing a static buffer. tm_year counts from 1900, so %
  // 100 keeps its last two digits.
  localtime_r(&when, &t);
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "[%02d/%s/%02d %02d:%02d:%02d] ", t.tm_mday,
                kMonths[t.tm_mon % 12], t.tm_year % 100, t.tm_hour, t.tm_min, t.tm_sec);
  return std::string(stamp) + Escaped(message);
}

void SpoolLog::Add(std::string_view message) {
  // The line is built before locking, so formatting holds up no other thread.
  const std::string line = FormatLine(std::time(nullptr), message);
  std::lock_guard lock(mutex_);
  // The oldest lines go while more than 300 are held, so the new one makes at most 301.
  while (lines_.size() > kMaxLines - 1) lines_.pop_front();
  lines_.push_back(line);
  // The sink runs under the lock, which keeps lines in order. A sink that calls Add blocks on this
  // non-recursive mutex.
  if (sink_) sink_(line);
}

std::vector<std::string> SpoolLog::Lines() const {
  std::lock_guard lock(mutex_);
  return {lines_.begin(), lines_.end()};
}

void SpoolLog::SetSink(Sink sink) {
  std::lock_guard lock(mutex_);
  sink_ = std::move(sink);
}

}  // namespace talvern
