// The hidden names under which netspooler keeps a file on the FTP server while it works
// on it, all in the queue's own directory:
//   ".talvern-claim-<host>-<pid>~<name>"           claimed: being downloaded
//   ".talvern-printing-<host>-<pid>~<name>"        downloaded and handed to the viewer
//   ".talvern-failed-<time>-<host>-<pid>~<name>"   parked after the viewer failed
// A mark is at most kMaxRemoteNameBytes long (the name limit of common file systems). A
// longer one keeps as much of the head of the file's name as fits, then "~" and 16
// hexadecimal digits of a hash of the whole name, so that long names that begin alike
// still get different marks; such a shortened mark is written down with its file's name
// in a record beside the journal, from which a later start takes the name back.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace talvern {

inline constexpr std::string_view kPrintingPrefix = ".talvern-printing-";
inline constexpr std::string_view kFailedPrefix = ".talvern-failed-";
/// The longest name a mark may have.
inline constexpr std::size_t kMaxRemoteNameBytes = 255;

/// prefix + tag + "~" + name, shortened as above when it would be too long.
std::string MarkName(std::string_view prefix, std::string_view tag, std::string_view name);

/// A claim or printing mark taken apart.
struct Mark {
  std::string_view prefix;  ///< the claim or the printing prefix
  std::string host;
  long pid = -1;
  std::string name;  ///< what follows the "~": the file's name unless the mark was shortened
};

/// The parts of a claim or printing mark, or nothing for any other name.
std::optional<Mark> ParseMark(std::string_view marked);

/// The shortened marks of this host with their files' names: one line
/// "server <TAB> remote path of the mark <TAB> name" each, in a file of the program
/// directory. Lines are added before the mark is made and dropped once it is gone.
class ShortMarkRecord {
 public:
  /// Loads the record (missing: empty).
  explicit ShortMarkRecord(std::string path);

  /// Writes down a shortened mark; false when the file cannot be written.
  bool Add(const std::string& server, const std::string& markPath, const std::string& name);
  /// The file's name of a shortened mark, when it is written down.
  std::optional<std::string> Name(const std::string& server, const std::string& markPath) const;
  /// Forgets a mark (nothing happens for one that is not written down).
  void Remove(const std::string& server, const std::string& markPath);

 private:
  std::string path_;
  std::map<std::pair<std::string, std::string>, std::string> names_;
};

}  // namespace talvern
