/*
 * Maps the two spoolers' settings files and their queue sections onto SpoolerSettings and
 * SpoolQueue. The spooler settings go through the generic key tables, one per spooler kind, chosen
 * by SpoolerSettingsKeys. Queues are read and written by hand, one section per queue whose name
 * starts with the queue prefix. Credentials flagged as scrambled in a table pass through
 * Substitute, whose two directions undo each other.
 */
#include "common/settings/SpoolSettings.h"

#include <cstddef>

#include "common/settings/ProgramDirectory.h"
#include "common/settings/ProgramFiles.h"

namespace talvern {
namespace {

constexpr std::string_view kGeneral = "General";
// Compared without regard to case when reading; written in upper case.
constexpr std::string_view kQueuePrefix = "QUEUE_";

// Two orderings of the printable ASCII characters without the blank (94 each). Both hold
// the same characters, so a character outside one is outside the other and is copied
// unchanged both ways; the blank stays out so that a scrambled value is never trimmed.
constexpr std::string_view kPlainAlphabet =
    "~Arz$Q2T!dbtf_5F{9M]P`R+}y=hoG3vmI'w-U8LDJ)#Sg<u>\"a:xXq,i&(KY[7?HWVp*%O0@CneEBs|Z4.c;"
    "jkN^/l61\\";
constexpr std::string_view kScrambledAlphabet =
    "Bl^`:2H%5b}CKov(Y&+aV@;'#i]\"D,.|JS8F[O~6$/0usWpITh<*fR{MN4r>tcLPkjyqz\\_-?7dG9!gE1w3U"
    "=nZxmXe)AQ";
// The lengths must match because Substitute indexes both strings with the same position modulo the
// plain length.
static_assert(kPlainAlphabet.size() == kScrambledAlphabet.size());

using K = SettingKind;
using S = SpoolerSettings;

// Section, key, kind, member, control of the configuration tool. The FTP spooler keeps its
// poll time and auto-delete switch under names of its own.
constexpr SettingKey<S> kNetKeys[] = {
    {kGeneral, "FtpSpoolTime", K::Integer, Field<&S::SpoolTime>, "txtSpoolTimeFTP"},
    {kGeneral, "FtpAutoDelete", K::Boolean, Field<&S::AutoDelete>, "chkAutodeleteFTP"},
    {kGeneral, "Systray", K::Boolean, Field<&S::Systray>, "chkSysTrayFTP"},
    {kGeneral, "ConnectStart", K::Boolean, Field<&S::ConnectStart>, "chkConnectStartFTP"},
    {kGeneral, "Autorun", K::Boolean, Field<&S::Autorun>, "chkAutorunFTP"},
    {kGeneral, "AllowQuit", K::Boolean, Field<&S::AllowQuit>, "chkAllowQuitFTP"},
    {kGeneral, "AllowStop", K::Boolean, Field<&S::AllowStop>, "chkAllowStopFTP"},
    {kGeneral, "OnlyPreview", K::Boolean, Field<&S::OnlyPreview>, "chkOnlyPreviewFTP"},
    {kGeneral, "ViewerTimeout", K::Integer, Field<&S::ViewerTimeout>, "txtViewerTimeoutFTP"},
    {kGeneral, "FtpServer", K::Text, Field<&S::FtpServer>, "txtServerFTP"},
    {kGeneral, "FtpPort", K::Text, Field<&S::FtpPort>, "txtPortFTP"},
    {kGeneral, "FtpUser", K::Text, Field<&S::FtpUser>, "txtUserFTP", true},
    {kGeneral, "FtpPassword", K::Password, Field<&S::FtpPassword>, "txtPasswordFTP", true},
    {kGeneral, "FtpTimeOut", K::Integer, Field<&S::FtpTimeOut>, "txtTImeoutFTP"},
    {kGeneral, "ConnectionType", K::Integer, Field<&S::ConnectionType>, "cmbConTypeFTP"},
    {kGeneral, "ProxyServer", K::Text, Field<&S::ProxyServer>, "txtProxyServerFTP"},
    {kGeneral, "SocksServer", K::Text, Field<&S::SocksServer>, "txtSocksServerFTP"},
    {kGeneral, "SocksPort", K::Text, Field<&S::SocksPort>, "txtSocksPortFTP"},
    {kGeneral, "SocksUser", K::Text, Field<&S::SocksUser>, "txtSocksUserFTP"},
    {kGeneral, "SocsPassword", K::Password, Field<&S::SocksPassword>, "txtSocksPasswordFTP"},
    {kGeneral, "TempDir", K::Directory, Field<&S::TempDir>, "txtTempDirFTP"},
    {kGeneral, "Filter", K::Text, Field<&S::Filter>, "txtFilterFTP"},
};

// The directory spooler shares the struct with the FTP spooler but has only the general keys,
// under the names SpoolTime and AutoDelete. The FTP members keep their defaults when this table is
// read.
constexpr SettingKey<S> kDirKeys[] = {
    {kGeneral, "SpoolTime", K::Integer, Field<&S::SpoolTime>, "txtSpoolTimeWIN"},
    {kGeneral, "AutoDelete", K::Boolean, Field<&S::AutoDelete>, "chkAutoDeleteWIN"},
    {kGeneral, "Systray", K::Boolean, Field<&S::Systray>, "chkSystrayWIN"},
    {kGeneral, "ConnectStart", K::Boolean, Field<&S::ConnectStart>, "chkConnectStartWIN"},
    {kGeneral, "Autorun", K::Boolean, Field<&S::Autorun>, "chkAutorunWIN"},
    {kGeneral, "AllowQuit", K::Boolean, Field<&S::AllowQuit>, "chkAllowQuitWIN"},
    {kGeneral, "AllowStop", K::Boolean, Field<&S::AllowStop>, "chkAllowStopWIN"},
    {kGeneral, "OnlyPreview", K::Boolean, Field<&S::OnlyPreview>, "chkOnlyPreviewWIN"},
    {kGeneral, "ViewerTimeout", K::Integer, Field<&S::ViewerTimeout>, "txtViewerTimeoutWIN"},
};

char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Strips blanks and tabs only; a text made of nothing but those becomes empty.
std::string Trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t");
  return std::string(text.substr(first, last - first + 1));
}

// The substitution walks the plain alphabet rotated by one more position for every
// character of the text, so equal characters scramble differently along the text.
std::string Substitute(std::string_view text, bool scramble) {
  // n is 94, so the rotation repeats every 94 characters.
  const std::size_t n = kPlainAlphabet.size();
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const std::size_t rotation = i % n;
    const char c = text[i];
    if (scramble) {
      // Adding n before subtracting keeps the unsigned index from wrapping. Example: a character
      // at plain position 5 and text position 2 becomes scrambled position 3.
      const std::size_t pos = kPlainAlphabet.find(c);
      out += pos == std::string_view::npos ? c : kScrambledAlphabet[(pos + n - rotation) % n];
    } else {
      const std::size_t pos = kScrambledAlphabet.find(c);
      // Undoes the scramble: scrambled position 3 at text position 2 gives plain position 5 again.
      out += pos == std::string_view::npos ? c : kPlainAlphabet[(pos + rotation) % n];
    }
  }
  return out;
}

}  // namespace

std::string_view SpoolerSettingsFileName(SpoolerKind kind) {
  return kind == SpoolerKind::Net ? kNetSpoolerSettingsName : kDirSpoolerSettingsName;
}

std::filesystem::path SpoolerSettingsPath(SpoolerKind kind, const std::string& programDir) {
  return JoinPath(programDir, SpoolerSettingsFileName(kind));
}

// Any kind other than Net gets the directory spooler's table.
SettingsTable<SpoolerSettings> SpoolerSettingsKeys(SpoolerKind kind) {
  if (kind == SpoolerKind::Net) return kNetKeys;
  return kDirKeys;
}

// Starts from a default-constructed struct, so members with no key in the table keep their
// defaults.
SpoolerSettings ReadSpoolerSettings(const IniFile& ini, SpoolerKind kind) {
  return ReadSettings(ini, SpoolerSettingsKeys(kind));
}

void WriteSpoolerSettings(IniFile& ini, SpoolerKind kind, const SpoolerSettings& s) {
  WriteSettings(ini, SpoolerSettingsKeys(kind), s);
}

// Example: "queue_Main" and "QUEUE_" itself count, but "QUEUE" is too short.
bool IsQueueSection(std::string_view section) {
  if (section.size() < kQueuePrefix.size()) return false;
  for (std::size_t i = 0; i < kQueuePrefix.size(); ++i) {
    if (UpperAscii(section[i]) != kQueuePrefix[i]) return false;
  }
  return true;
}

std::string QueueSectionName(std::string_view name) {
  return std::string(kQueuePrefix) + std::string(name);
}

std::vector<SpoolQueue> ReadSpoolQueues(const IniFile& ini) {
  std::vector<SpoolQueue> queues;
  for (const std::string& section : ini.ReadSections()) {
    if (!IsQueueSection(section)) continue;
    SpoolQueue q;
    // The section name is kept as found, its case included.
    q.Section = section;
    q.Name = ini.ReadString(section, "Name", "");
    q.DirSpool = ini.ReadString(section, "DirSpool", "");
    q.Printer = ini.ReadString(section, "Printer", "");
    // Only the escape file name is trimmed; the other values are kept as read.
    q.EscFile = Trimmed(ini.ReadString(section, "EscFile", ""));
    queues.push_back(std::move(q));
  }
  return queues;
}

void WriteSpoolQueue(IniFile& ini, const SpoolQueue& queue) {
  // The section comes from Name, not from Section, so a queue read from "queue_main" is written
  // back under "QUEUE_main".
  const std::string section = QueueSectionName(queue.Name);
  // Erasing first drops any keys outside these four, so the section holds exactly what is written.
  ini.EraseSection(section);
  ini.WriteString(section, "Name", queue.Name);
  ini.WriteString(section, "DirSpool", queue.DirSpool);
  ini.WriteString(section, "Printer", queue.Printer);
  ini.WriteString(section, "EscFile", queue.EscFile);
}

// Removes the section built from the queue name with the upper-case prefix.
void EraseSpoolQueue(IniFile& ini, std::string_view name) {
  ini.EraseSection(QueueSectionName(name));
}

// The output has the same length as the input.
std::string ScrambleCredential(std::string_view plain) { return Substitute(plain, true); }

// Gives back the plain text of any text made by ScrambleCredential.
std::string UnscrambleCredential(std::string_view scrambled) {
  return Substitute(scrambled, false);
}

}  // namespace talvern
