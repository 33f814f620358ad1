// The settings files of the two spoolers, "dirspooler.dat" and "netspooler.dat": the keys
// of section "General" with their types and defaults, the queue sections, and the
// scrambling of the FTP credentials. The spoolers read them; the configuration tool reads
// and writes them.
//
// Contract:
// - Reading never fails for bad content: a missing key or a malformed value gives the
//   key's default. Text values come back trimmed.
// - Keys that only one spooler uses are read and written for that spooler only
//   (`SpoolerKind`); the FTP spooler's poll time and auto-delete switch live under their
//   own key names (`FtpSpoolTime`, `FtpAutoDelete`), which the reader and writer map.
// - `FtpUser` and `FtpPassword` are scrambled in the file and plain in the structure: the
//   reader unscrambles, the writer scrambles. `SocsPassword` (spelled so in the file) is
//   kept in the clear as the files of the other tools expect. A file holding passwords must
//   be saved so that only its owner can read it; never log or show a password.
// - The writers change the IniFile only; the caller saves it.
// - Queue sections: every section whose name, in capitals, begins with "QUEUE_", in file
//   order. The spoolers re-read them at every poll.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "common/settings/IniFile.h"
#include "common/settings/SettingsTable.h"

namespace talvern {

/// Which spooler a settings file belongs to.
enum class SpoolerKind { Dir, Net };

/// Connection types of the FTP spooler (`ConnectionType`).
enum class FtpConnectionType : int { Direct = 0, FtpProxy = 1, Socks4 = 2, Socks4A = 3, Socks5 = 4 };

/// Section "General" of a spooler settings file. The FTP fields are used by `netspooler` only.
struct SpoolerSettings {
  /// Seconds between two polls (`SpoolTime` / `FtpSpoolTime`), as stored.
  int SpoolTime = 20;
  /// Delete each file after the viewer finished with it (`AutoDelete` / `FtpAutoDelete`).
  bool AutoDelete = true;
  /// Start with only the tray icon showing.
  bool Systray = false;
  /// Start spooling when the program starts.
  bool ConnectStart = false;
  /// Read and written for the configuration tool's autostart entry; the spoolers ignore it.
  bool Autorun = false;
  /// The Quit button is enabled and closing asks; otherwise closing only hides the window.
  bool AllowQuit = true;
  /// The Stop / Disconnect button is enabled while spooling.
  bool AllowStop = true;
  /// Open each report in the viewer's preview instead of printing it.
  bool OnlyPreview = false;
  /// Minutes after which a viewer that has not ended is stopped and its file parked as
  /// failed; 0 waits as long as it takes.
  int ViewerTimeout = 0;

  /// FTP host name or address.
  std::string FtpServer;
  /// FTP port, a number or a service name; empty is the FTP default.
  std::string FtpPort;
  /// FTP user name (plain here, scrambled in the file).
  std::string FtpUser;
  /// FTP password (plain here, scrambled in the file); never log it.
  std::string FtpPassword;
  /// Time-out of each FTP operation in seconds, as stored.
  int FtpTimeOut = 15;
  /// 0 direct, 1 FTP proxy, 2 SOCKS4, 3 SOCKS4A, 4 SOCKS5.
  int ConnectionType = 0;
  /// FTP proxy host (connection type 1).
  std::string ProxyServer;
  /// SOCKS host, port, user and password (connection types 2 to 4).
  std::string SocksServer;
  std::string SocksPort;
  std::string SocksUser;
  /// Stored under the key `SocsPassword`, in the clear; never log it.
  std::string SocksPassword;
  /// Local directory for downloaded files; empty means a private temporary directory.
  std::string TempDir;
  /// File-name mask applied to the remote listing.
  std::string Filter = "*.txt";

  /// Field-wise equality.
  bool operator==(const SpoolerSettings&) const = default;
};

/// One queue section.
struct SpoolQueue {
  /// The section name as written in the file ("QUEUE_" + the queue's name).
  std::string Section;
  /// `Name`: the queue's name as the configuration tool shows it.
  std::string Name;
  /// `DirSpool`: the directory to watch (local for dirspooler, remote for netspooler).
  std::string DirSpool;
  /// `Printer`: the printer handed to the viewer.
  std::string Printer;
  /// `EscFile`: an escape-definition name in "spooldrv", "NONE" or empty (trimmed).
  std::string EscFile;
  /// Field-wise equality.
  bool operator==(const SpoolQueue&) const = default;
};

/// The file name of a spooler's settings ("dirspooler.dat" or "netspooler.dat").
std::string_view SpoolerSettingsFileName(SpoolerKind kind);

/// The settings file in the program directory.
std::filesystem::path SpoolerSettingsPath(SpoolerKind kind, const std::string& programDir);

/// Every key of section "General" that the spooler has, with the configuration tool's
/// control of each (declared once; the readers and writers loop over it).
SettingsTable<SpoolerSettings> SpoolerSettingsKeys(SpoolerKind kind);

/// Reads section "General" for that spooler, defaults where missing or malformed.
SpoolerSettings ReadSpoolerSettings(const IniFile& ini, SpoolerKind kind);

/// Writes every key of section "General" that the spooler has (Booleans as "1"/"0";
/// credentials scrambled; a non-empty TempDir gets a trailing "/" when it has none).
void WriteSpoolerSettings(IniFile& ini, SpoolerKind kind, const SpoolerSettings& settings);

/// True when a section name, in capitals, begins with "QUEUE_".
bool IsQueueSection(std::string_view section);

/// The section of a queue name: "QUEUE_" + name.
std::string QueueSectionName(std::string_view name);

/// Every queue section in file order (keys missing: empty texts; EscFile trimmed).
std::vector<SpoolQueue> ReadSpoolQueues(const IniFile& ini);

/// Replaces section "QUEUE_" + queue.Name with the queue's four keys (`Section` is ignored).
void WriteSpoolQueue(IniFile& ini, const SpoolQueue& queue);

/// Erases section "QUEUE_" + name.
void EraseSpoolQueue(IniFile& ini, std::string_view name);

/// The suite's symmetric substitution for stored FTP credentials.
std::string ScrambleCredential(std::string_view plain);

/// Reverses ScrambleCredential.
std::string UnscrambleCredential(std::string_view scrambled);

}  // namespace talvern
