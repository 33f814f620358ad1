/*
 * Locates, stamps and writes the e-mail log. The path rule joins bare names to the program
 * directory, and each write prefixes a local-time stamp and flushes at once. The file object owns
 * a stdio stream opened for appending with owner-only permissions.
 */
#include "viewer/delivery/EmailLog.h"

#include <fcntl.h>
#include <unistd.h>

#include <ctime>

#include "common/settings/ProgramDirectory.h"
#include "common/settings/ProgramFiles.h"

namespace talvern {

std::string EmailLogPath(const std::string& programDir, const std::string& logEmailName) {
  // An empty name gives the default log name in the program directory.
  if (logEmailName.empty()) return JoinPath(programDir, kEmailLogName);
  // Either slash counts as a directory separator, and such a name is used exactly as given.
  if (logEmailName.find_first_of("/\\") == std::string::npos) {
    return JoinPath(programDir, logEmailName);
  }
  return logEmailName;
}

std::string EmailLogStamp(std::chrono::system_clock::time_point time) {
  static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const std::time_t t = std::chrono::system_clock::to_time_t(time);
  std::tm local{};
  localtime_r(&t, &local);
  char text[40];
  std::snprintf(text, sizeof text, "[%02d/%s/%02d %02d:%02d:%02d] ", local.tm_mday,
                kMonths[local.tm_mon], local.tm_year % 100, local.tm_hour, local.tm_min,
                local.tm_sec);
  return text;
}

bool EmailLogFile::Open(const std::string& path) {
  // Closing first lets Open be called again without leaking the previous stream.
  Close();
  // The log may hold addresses and the server's replies: private to its owner.
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  file_ = ::fdopen(fd, "a");
  // If fdopen fails the descriptor is closed here, because no stream owns it yet.
  if (file_ == nullptr) ::close(fd);
  return file_ != nullptr;
}

void EmailLogFile::Write(const std::string& line) {
  if (file_ == nullptr) return;
  // The stamp uses the system clock at write time, not the delivery's test clock.
  const std::string text = EmailLogStamp(std::chrono::system_clock::now()) + line + "\n";
  std::fwrite(text.data(), 1, text.size(), file_);
  // Flushing after every line keeps the log complete even if the process ends abruptly.
  std::fflush(file_);
}

void EmailLogFile::Close() {
  if (file_ != nullptr) std::fclose(file_);
  // The pointer is reset, so Close can run again, as the destructor does, without a double fclose.
  file_ = nullptr;
}

}  // namespace talvern
