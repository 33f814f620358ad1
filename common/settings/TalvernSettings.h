// The suite's shared settings file "talvern.dat": every key of its sections General,
// Email, WebRep and Limits with type and default, declared once in TalvernSettingsKeys()
// and read from and written to an IniFile through that table.
//
// Contract:
// - Reading never fails for bad content: a missing key or a value of the wrong type gives
//   the key's default. Text values come back trimmed, otherwise exactly as written (TempDir
//   gets no separator added; file names are appended to it directly).
// - AutoDelete and ShowRules are switches: only the text "1" is on. The other flags are
//   booleans: any non-zero integer is on, a non-integer gives the default.
// - The two passwords are kept in clear text because the Windows programs sharing the file
//   expect them so. Never log, print or put them into an error message.
// - WriteTalvernSettings changes the IniFile only; the caller saves it.
#pragma once

#include <filesystem>
#include <string>

#include "common/settings/IniFile.h"
#include "common/settings/ResourceLimits.h"
#include "common/settings/SettingsTable.h"

namespace talvern {

/// Section "General": viewer behaviour, PDF output, language, skin, directories.
struct GeneralSettings {
  /// Delete the report file after the viewer has processed it (switch).
  bool AutoDelete = false;
  /// Draw measuring rules on every preview page (switch).
  bool ShowRules = false;
  /// Show the preview's e-mail button.
  bool AllowEmail = false;
  /// Show the preview's web-reports upload button.
  bool AllowWeb = false;
  /// Compact preview tool panels.
  bool SmallButtons = false;
  /// The preview starts with the hand tool.
  bool HandTool = false;
  /// The preview starts in multi-page mode.
  bool MultiPage = false;
  /// Compress PDF content streams.
  bool PDFcompress = false;
  /// PDF font handling: 0 internals, 1 linked, 2 embedded, 3 images.
  int PDFfonts = 0;
  /// Interface language file name, relative to the program directory.
  std::string Language = "english.lng";
  /// Skin file name in the "Skins" subdirectory; exactly "Default" means no skin.
  std::string Skin = "Default";
  /// Directory put in front of export file names without a directory.
  std::string ExportDir;
  /// Directory of temporary files, used as a plain prefix; empty is the current directory.
  std::string TempDir;
  /// Field-wise equality.
  bool operator==(const GeneralSettings&) const = default;
};

/// Section "Email": the SMTP account of e-mail delivery.
struct EmailSettings {
  /// SMTP server name or address.
  std::string Host;
  /// SMTP port as a number or a service name.
  std::string Port = "smtp";
  /// Sender address.
  std::string From;
  /// Authentication: 0 none, 1 plain, 2 login, 3 CRAM-MD5, 4 CRAM-SHA1, 5 NTLM, 6 automatic.
  int Auth = 0;
  /// SMTP user name.
  std::string Username;
  /// SMTP password, in clear; never log it.
  std::string Password;
  /// Use TLS.
  bool UseSSL = false;
  /// With UseSSL: 0 none, 1 implicit TLS, 2 STARTTLS.
  int SSLType = 0;
  /// Write the SMTP dialogue to the e-mail log.
  bool SaveLog = false;
  /// Verify the mail server's certificate and host name; 0 is an explicit opt-out.
  bool VerifyCert = true;
  /// Certificate authorities to trust instead of the system store (PEM file); empty: system.
  std::string CAFile;
  /// Field-wise equality.
  bool operator==(const EmailSettings&) const = default;
};

/// Section "WebRep": the web-reports server account used for uploads.
struct WebRepSettings {
  /// Web-reports server name or address.
  std::string Hostname;
  /// Its TCP port.
  std::string Port;
  /// User name for uploads.
  std::string Username;
  /// Password for uploads, in clear; never log it.
  std::string Password;
  /// HTTP proxy for the web-reports requests ("host:port"); empty: none, whatever the
  /// environment says.
  std::string Proxy;
  /// Substitution alphabet of the password scrambling; must be the server's.
  std::string ScrambleAlphabet = "aBgzHtIFTbiM1D4rlOwoZPLh8fXnYKWNA6SujVG7yRxUpdE5Cvsc02kQqmJe39";
  /// Field-wise equality.
  bool operator==(const WebRepSettings&) const = default;
};

/// Everything the programs read from "talvern.dat" apart from the chart colour schemes.
struct TalvernSettings {
  /// Section "General".
  GeneralSettings General;
  /// Section "Email".
  EmailSettings Email;
  /// Section "WebRep".
  WebRepSettings WebRep;
  /// Section "Limits".
  ResourceLimits Limits;
  /// Field-wise equality.
  bool operator==(const TalvernSettings&) const = default;
};

/// Every key of "talvern.dat" apart from the colour schemes, with the configuration
/// tool's control of each.
SettingsTable<TalvernSettings> TalvernSettingsKeys();

/// Reads every key of the table, defaults where missing or malformed.
TalvernSettings ReadTalvernSettings(const IniFile& ini);

/// Writes every key of the table (switches and booleans as "1"/"0").
void WriteTalvernSettings(IniFile& ini, const TalvernSettings& settings);

/// Path of "talvern.dat" in the program directory.
std::filesystem::path TalvernSettingsPath(const std::string& programDir);

/// Creates an empty "talvern.dat" in the program directory when it is missing; true when
/// the file exists afterwards (a read-only directory leaves it missing, which reads as empty).
bool EnsureTalvernSettingsFile(const std::string& programDir);

/// Start-up read: creates the file when missing, then reads it; throws SettingsFileError
/// only when an existing file cannot be read.
TalvernSettings LoadTalvernSettings(const std::string& programDir);

/// True unless the skin is exactly "Default" (the check is case-sensitive on purpose).
bool UsesSkin(const GeneralSettings& general);

/// The language file: program directory, "/", Language.
std::string LanguageFilePath(const std::string& programDir, const GeneralSettings& general);

/// The skin file: program directory, "/Skins/", Skin; meaningful only when UsesSkin.
std::string SkinFilePath(const std::string& programDir, const GeneralSettings& general);

}  // namespace talvern
