/*
 * Keeps the journal twice: as a set keyed by server, path, size and mtime, and as a tab-separated
 * file. The constructor loads the file, Has answers from the set alone, and Add updates the set
 * before it appends one line. Date and status are written but are not part of the key, so a
 * "printed" entry and a "failed" entry for the same file are the same key.
 */
#include "spooler/FtpJournal.h"

#include <fcntl.h>
#include <unistd.h>

#include <ctime>
#include <fstream>
#include <sstream>
#include <vector>

namespace talvern {

FtpJournal::FtpJournal(std::string path) : path_(std::move(path)) {
  std::ifstream in(path_);
  std::string line;
  while (std::getline(in, line)) {
    std::vector<std::string> fields;
    std::stringstream stream(line);
    std::string field;
    while (std::getline(stream, field, '\t')) fields.push_back(field);
    // Only lines of exactly six fields count. Fields two to five form the key, and the date and
    // status are skipped.
    if (fields.size() != 6) continue;
    try {
      // stoll throws on a non-numeric size or time, and the catch below drops that line alone.
      entries_.insert({fields[2], fields[3], std::stoll(fields[4]), std::stoll(fields[5])});
    } catch (const std::exception&) {
      // a damaged line protects nothing; the rest still count
    }
  }
}

bool FtpJournal::Has(const std::string& server, const std::string& path, std::int64_t size,
                     std::int64_t mtime) const {
  return entries_.count({server, path, size, mtime}) != 0;
}

bool FtpJournal::Add(const std::string& status, const std::string& server,
                     const std::string& path, std::int64_t size, std::int64_t mtime) {
  // The set takes the entry even if the append below fails, so this process still skips the file
  // for the rest of its run.
  entries_.insert({server, path, size, mtime});
  const std::time_t now = std::time(nullptr);
  std::tm t{};
  localtime_r(&now, &t);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &t);
  const std::string line = std::string(stamp) + "\t" + status + "\t" + server + "\t" + path +
                           "\t" + std::to_string(size) + "\t" + std::to_string(mtime) + "\n";
  // One write with O_APPEND keeps lines of several processes whole.
  const int fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  const bool ok = ::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
  // False when open, the write or close fails, including a short write.
  return ::close(fd) == 0 && ok;
}

}  // namespace talvern
