// The e-mail log file ("qevemail.log" or the "/LOGEMAIL" name): one line per process-log
// line, "[dd/mmm/yy HH:NN:SS] " and the message, flushed at once.
//
// Contract: a file that cannot be opened only switches file logging off; write errors are
// ignored. Lines reach it already masked (the SMTP sender never hands out credentials).
#pragma once

#include <chrono>
#include <cstdio>
#include <string>

namespace talvern {

/// The log file's path: programDir + "/qevemail.log" without a name, programDir + "/" +
/// name for a bare name, the name itself when it holds a directory ("/" or "\").
std::string EmailLogPath(const std::string& programDir, const std::string& logEmailName);

/// "[dd/mmm/yy HH:NN:SS] " for a time (English month abbreviation, local time).
std::string EmailLogStamp(std::chrono::system_clock::time_point time);

class EmailLogFile {
 public:
  EmailLogFile() = default;
  ~EmailLogFile() { Close(); }
  EmailLogFile(const EmailLogFile&) = delete;
  EmailLogFile& operator=(const EmailLogFile&) = delete;

  /// Opens the file for appending (created 0600 when missing); false when it cannot be.
  bool Open(const std::string& path);
  void Write(const std::string& line);
  void Close();

 private:
  std::FILE* file_ = nullptr;
};

}  // namespace talvern
