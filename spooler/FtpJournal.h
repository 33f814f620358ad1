// The FTP spooler's record of remote files it must not print again: files printed while
// automatic deletion is off, and files whose viewer failed. One line per entry, appended
// to "netspooler.journal" in the program directory:
//   date time <TAB> printed|failed <TAB> server <TAB> remote path <TAB> size <TAB> mtime
// A file is skipped while an entry with its server, path, size and time stands; a new
// upload under the same name differs in size or time and is printed. Delete a line (or
// the file) to have a file printed again.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <tuple>

namespace talvern {

class FtpJournal {
 public:
  /// Loads the entries of the file (missing: none).
  explicit FtpJournal(std::string path);

  /// True when the remote file, as it stands now, has an entry.
  bool Has(const std::string& server, const std::string& path, std::int64_t size,
           std::int64_t mtime) const;
  /// Appends an entry; false when the file cannot be written.
  bool Add(const std::string& status, const std::string& server, const std::string& path,
           std::int64_t size, std::int64_t mtime);

  const std::string& Path() const { return path_; }

 private:
  using Key = std::tuple<std::string, std::string, std::int64_t, std::int64_t>;
  std::string path_;
  std::set<Key> entries_;
};

}  // namespace talvern
