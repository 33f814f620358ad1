// Start-with-the-session entries, the counterpart of the Windows "Run" registry values:
// one XDG autostart file "<directory>/<file name>.desktop" per value name.
//
// Contract:
// - The file name is the value name in lower case with every character other than a
//   letter or digit replaced by "-" ("Talvern Ftp Spooler" -> "talvern-ftp-spooler"), so
//   names differing only in case (as registry names do) share one entry.
// - A command is an argument vector, the program first; it is quoted into the Exec line
//   by the desktop-entry rules and Read gives back the same vector.
// - Writes are atomic and create the directory; failures, text the format cannot hold
//   (line breaks) and a malformed Exec line throw SettingsFileError naming the file.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace talvern {

/// Autorun value name of the FTP spooler.
inline constexpr std::string_view kFtpSpoolerAutorunName = "Talvern Ftp Spooler";
/// Autorun value name of the directory spooler.
inline constexpr std::string_view kWinSpoolerAutorunName = "Talvern Win Spooler";

/// The autostart entries of the current user, one desktop file per value name.
class AutostartEntries {
 public:
  /// The current user's autostart directory: UserConfigHome() / "autostart".
  AutostartEntries();
  /// Entries kept in the given directory.
  explicit AutostartEntries(std::filesystem::path directory);

  /// The desktop file that holds the entry of a value name.
  std::filesystem::path FileFor(std::string_view valueName) const;
  /// Creates or replaces the entry so that the session starts command (program first).
  void Write(std::string_view valueName, const std::vector<std::string>& command);
  /// The command of an entry, or nothing when there is no entry.
  std::optional<std::vector<std::string>> Read(std::string_view valueName) const;
  /// Removes the entry; true when there was one.
  bool Delete(std::string_view valueName);

 private:
  std::filesystem::path directory_;
};

}  // namespace talvern
