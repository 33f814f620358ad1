/*
 * Reads one line as the FTP password, with echo off when it comes from a terminal. It then saves
 * the password scrambled in the net spooler's settings file, together with the user name when one
 * is given, and reports the result as an exit status.
 */
#include "spooler/FtpPassword.h"

#include <termios.h>
#include <unistd.h>

#include <istream>
#include <ostream>

#include "common/settings/IniFile.h"
#include "common/settings/SettingsFileError.h"
#include "common/settings/SpoolSettings.h"

namespace talvern {
namespace {

/// Turns the terminal's echo off while it lives.
class NoEcho {
 public:
  // When stdin is not a terminal, tcgetattr fails and active_ stays false, so the destructor
  // restores nothing.
  NoEcho() {
    if (::tcgetattr(STDIN_FILENO, &saved_) != 0) return;
    termios quiet = saved_;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    // TCSAFLUSH also discards input typed before the change took effect.
    active_ = ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet) == 0;
  }
  ~NoEcho() {
    if (active_) ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved_);
  }
  NoEcho(const NoEcho&) = delete;
  NoEcho& operator=(const NoEcho&) = delete;

 private:
  termios saved_{};
  bool active_ = false;
};

}  // namespace

int StoreFtpPassword(const std::string& programDir, const std::string& user, std::istream& in,
                     bool fromTerminal, std::ostream& out, std::ostream& err) {
  std::string password;
  bool read = false;
  if (fromTerminal) {
    err << "FTP password: " << std::flush;
    const NoEcho quiet;
    read = static_cast<bool>(std::getline(in, password));
    // Stands in for the Enter key that the terminal did not echo; echo returns when quiet leaves
    // scope at the end of this block.
    err << '\n';
  } else {
    read = static_cast<bool>(std::getline(in, password));
  }
  // Only end of input before any line fails. An empty line is read and stored as an empty
  // password.
  if (!read) {
    err << "netspooler: no password on standard input; nothing stored\n";
    return 1;
  }
  // Drops the carriage return that CRLF input leaves at the end of the line.
  if (!password.empty() && password.back() == '\r') password.pop_back();
  const auto path = SpoolerSettingsPath(SpoolerKind::Net, programDir);
  try {
    IniFile ini(path);
    ini.WriteString("General", "FtpPassword", ScrambleCredential(password));
    if (!user.empty()) ini.WriteString("General", "FtpUser", ScrambleCredential(user));
    ini.SetOwnerOnly(true);
    ini.Save();
  } catch (const SettingsFileError& e) {
    err << "netspooler: " << e.what() << '\n';
    return 1;
  }
  out << (user.empty() ? "FTP password" : "FTP user and password") << " stored in "
      << path.string() << " (readable by its owner only)\n";
  return 0;
}

}  // namespace talvern
