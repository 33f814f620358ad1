// Everything the configuration tool edits, loaded into plain structs and saved back: the
// toolkit-free core of the window TFormMainCfg.
//
// Contract:
// - Load() reads "talvern.dat" (sections General, Email, WebRep, Scheme1), "netspooler.dat",
//   "dirspooler.dat" and "TALVERN.DEF" from the tool directory, and fills the language,
//   skin and escape-definition lists. Missing files and keys give the defaults.
// - Save() is the "&Ok" of the window. It writes only what was changed since the values
//   were shown (Load(), or KeepAsShown() after the window filled its controls): each
//   changed key of the files' tables, each changed chart colour, TALVERN.DEF when its text
//   changed. Each file is saved onto its content at that moment under the settings lock,
//   so keys another program saved meanwhile are kept, and a key changed on both sides
//   takes this tool's value. A file with nothing changed is not touched at all.
// - Before writing anything, Save() checks every value and every file it will write, and
//   throws without writing when a value cannot be stored (a line break, a character of
//   TALVERN.DEF that Windows-1252 lacks: ConfigError) or a file is read-only
//   (SettingsFileError naming it). Files that hold passwords are written readable by their
//   owner only; others keep their mode.
// - Nothing is written by Load() or by the queue and escape stores' readers. "&Cancel"
//   is: do not call Save(); RecordToolPath runs after both.
// - The settings structs hold the files' bytes (Windows-1252 for the files shared with the
//   Windows tools); the window converts for display. TalvernDef is UTF-8 text; the file
//   is Windows-1252 and keeps the line end it had (CR LF for a new file).
#pragma once

#include <array>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/settings/AutostartEntries.h"
#include "common/settings/ColorSchemes.h"
#include "common/settings/SpoolSettings.h"
#include "common/settings/TalvernSettings.h"
#include "common/settings/UserRegistry.h"

namespace talvern {

/// A value the tool refuses to store; what() is the message shown to the user.
class ConfigError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// Choices of the "PDF Fonts" list, in index order.
inline const std::vector<std::string> kPdfFontChoices = {"Internals", "Linked", "Embedded", "Images"};
/// Choices of the "Authentication" list, in index order.
inline const std::vector<std::string> kMailAuthChoices = {"None", "Plain", "Login", "CRAM-MD5",
                                                          "CRAM-SHA1", "NTLM", "Automatic"};
/// Choices of the SSL "Type" list, in index order.
inline const std::vector<std::string> kSslTypeChoices = {"None", "Implicit (TLS Connection)",
                                                         "Explicit (STARTTLS)"};
/// Choices of the FTP "Connection Type" list, in index order.
inline const std::vector<std::string> kConnectionTypeChoices = {"FTP Direct", "Proxy", "Sockets 4",
                                                                "Sockets 4a", "Sockets 5"};
/// The skin entry that means no skin.
inline constexpr std::string_view kDefaultSkin = "Default";
/// Fallbacks of the spooler times when what was typed is not a positive whole number.
inline constexpr int kSpoolTimeFallback = 20;
inline constexpr int kFtpTimeOutFallback = 30;

/// The settings of every program as the tool shows them.
class ConfigModel {
 public:
  /// A model of the files in toolDir; autostart entries go to the user's autostart directory
  /// and start the spoolers installed beside this program.
  explicit ConfigModel(std::filesystem::path toolDir);
  /// The same with the autostart entries kept in autostartDir and naming the spoolers in
  /// programsDir (empty: the directory of this program) (tests).
  ConfigModel(std::filesystem::path toolDir, std::filesystem::path autostartDir,
              std::filesystem::path programsDir = {});

  /// The tool directory.
  const std::filesystem::path& ToolDir() const { return toolDir_; }

  /// Reads every file (the window's FormShow); throws SettingsFileError for a file that
  /// exists but cannot be read.
  void Load();
  /// Takes the current values as the ones shown: Save() writes what changes after this.
  void KeepAsShown();
  /// Writes what changed (the window's "&Ok"); throws ConfigError or SettingsFileError,
  /// and ConfigError without writing anything unless the last Load() read every file.
  void Save();
  /// Records the tool directory as value "Path" of the suite's registry key (FormClose).
  void RecordToolPath(UserRegistry& registry) const;

  /// Language files (*.lng, any case) of the tool directory.
  std::vector<std::string> Languages;
  /// "Default" followed by the skin files (*.skn, any case) of "Skins".
  std::vector<std::string> Skins;
  /// Escape-definition names (file names up to their first dot) of "spooldrv".
  std::vector<std::string> EscNames;

  /// Sections General, Email, WebRep and Limits of "talvern.dat".
  TalvernSettings Talvern;
  /// Chart colour scheme 1, series 1 to 200; a missing key shows the chart's own colour.
  std::array<Color, kSchemeSeriesCount> ChartColors{};
  /// The defaults file "TALVERN.DEF" as UTF-8 text.
  std::string TalvernDef;
  /// Section General of "netspooler.dat".
  SpoolerSettings Net;
  /// Section General of "dirspooler.dat".
  SpoolerSettings Dir;

 private:
  // The values as shown to the user; Save() writes what differs from them.
  struct Values {
    TalvernSettings Talvern;
    std::array<Color, kSchemeSeriesCount> ChartColors{};
    std::string TalvernDef;
    SpoolerSettings Net;
    SpoolerSettings Dir;
  };
  Values Current() const;
  void Check() const;

  std::filesystem::path toolDir_;
  Values shown_;
  // The line end of TALVERN.DEF, kept when it is saved.
  std::string defLineEnd_ = "\r\n";
  // Set when every file was read: a model that shows defaults in place of a file it could
  // not read must not write them over that file and its neighbours.
  bool loaded_ = false;
  AutostartEntries autostart_;
  // Where the spooler programs are: the settings directory holds no programs.
  std::filesystem::path programsDir_;
};

/// The escape-definition names in a "spooldrv" directory: regular, not hidden files whose
/// extension is ".esc" in any case, each named by the text before its first dot, sorted.
std::vector<std::string> ListEscNames(const std::filesystem::path& spooldrv);

}  // namespace talvern
