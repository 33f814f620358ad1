#include "common/settings/SpoolSettings.h"

#include <cstddef>

#include "common/settings/ProgramDirectory.h"
#include "common/settings/ProgramFiles.h"

namespace talvern {
namespace {

constexpr std::string_view kGeneral = "General";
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
static_assert(kPlainAlphabet.size() == kScrambledAlphabet.size());

std::string_view TimeKey(SpoolerKind kind) {
  return kind == SpoolerKind::Net ? "FtpSpoolTime" : "SpoolTime";
}

std::string_view AutoDeleteKey(SpoolerKind kind) {
  return kind == SpoolerKind::Net ? "FtpAutoDelete" : "AutoDelete";
}

std::string WithTrailingSlash(const std::string& dir) {
  if (dir.empty() || dir.back() == '/' || dir.back() == '\\') return dir;
  return dir + "/";
}

char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

std::string Trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t");
  return std::string(text.substr(first, last - first + 1));
}

// The substitution walks the plain alphabet rotated by one more position for every
// character of the text, so equal characters scramble differently along the text.
std::string Substitute(std::string_view text, bool scramble) {
  const std::size_t n = kPlainAlphabet.size();
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const std::size_t rotation = i % n;
    const char c = text[i];
    if (scramble) {
      const std::size_t pos = kPlainAlphabet.find(c);
      out += pos == std::string_view::npos ? c : kScrambledAlphabet[(pos + n - rotation) % n];
    } else {
      const std::size_t pos = kScrambledAlphabet.find(c);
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

SpoolerSettings ReadSpoolerSettings(const IniFile& ini, SpoolerKind kind) {
  SpoolerSettings s;
  s.SpoolTime = ini.ReadInteger(kGeneral, TimeKey(kind), s.SpoolTime);
  s.AutoDelete = ini.ReadBool(kGeneral, AutoDeleteKey(kind), s.AutoDelete);
  s.Systray = ini.ReadBool(kGeneral, "Systray", s.Systray);
  s.ConnectStart = ini.ReadBool(kGeneral, "ConnectStart", s.ConnectStart);
  s.Autorun = ini.ReadBool(kGeneral, "Autorun", s.Autorun);
  s.AllowQuit = ini.ReadBool(kGeneral, "AllowQuit", s.AllowQuit);
  s.AllowStop = ini.ReadBool(kGeneral, "AllowStop", s.AllowStop);
  s.OnlyPreview = ini.ReadBool(kGeneral, "OnlyPreview", s.OnlyPreview);
  s.ViewerTimeout = ini.ReadInteger(kGeneral, "ViewerTimeout", s.ViewerTimeout);
  if (kind == SpoolerKind::Dir) return s;

  s.FtpServer = ini.ReadString(kGeneral, "FtpServer", s.FtpServer);
  s.FtpPort = ini.ReadString(kGeneral, "FtpPort", s.FtpPort);
  s.FtpUser = UnscrambleCredential(ini.ReadString(kGeneral, "FtpUser", ""));
  s.FtpPassword = UnscrambleCredential(ini.ReadString(kGeneral, "FtpPassword", ""));
  s.FtpTimeOut = ini.ReadInteger(kGeneral, "FtpTimeOut", s.FtpTimeOut);
  s.ConnectionType = ini.ReadInteger(kGeneral, "ConnectionType", s.ConnectionType);
  s.ProxyServer = ini.ReadString(kGeneral, "ProxyServer", s.ProxyServer);
  s.SocksServer = ini.ReadString(kGeneral, "SocksServer", s.SocksServer);
  s.SocksPort = ini.ReadString(kGeneral, "SocksPort", s.SocksPort);
  s.SocksUser = ini.ReadString(kGeneral, "SocksUser", s.SocksUser);
  s.SocksPassword = ini.ReadString(kGeneral, "SocsPassword", s.SocksPassword);
  s.TempDir = ini.ReadString(kGeneral, "TempDir", s.TempDir);
  s.Filter = ini.ReadString(kGeneral, "Filter", s.Filter);
  return s;
}

void WriteSpoolerSettings(IniFile& ini, SpoolerKind kind, const SpoolerSettings& s) {
  ini.WriteInteger(kGeneral, TimeKey(kind), s.SpoolTime);
  ini.WriteBool(kGeneral, AutoDeleteKey(kind), s.AutoDelete);
  ini.WriteBool(kGeneral, "Systray", s.Systray);
  ini.WriteBool(kGeneral, "ConnectStart", s.ConnectStart);
  ini.WriteBool(kGeneral, "Autorun", s.Autorun);
  ini.WriteBool(kGeneral, "AllowQuit", s.AllowQuit);
  ini.WriteBool(kGeneral, "AllowStop", s.AllowStop);
  ini.WriteBool(kGeneral, "OnlyPreview", s.OnlyPreview);
  if (kind == SpoolerKind::Dir) return;

  ini.WriteString(kGeneral, "FtpServer", s.FtpServer);
  ini.WriteString(kGeneral, "FtpPort", s.FtpPort);
  ini.WriteString(kGeneral, "FtpUser", ScrambleCredential(s.FtpUser));
  ini.WriteString(kGeneral, "FtpPassword", ScrambleCredential(s.FtpPassword));
  ini.WriteInteger(kGeneral, "FtpTimeOut", s.FtpTimeOut);
  ini.WriteInteger(kGeneral, "ConnectionType", s.ConnectionType);
  ini.WriteString(kGeneral, "ProxyServer", s.ProxyServer);
  ini.WriteString(kGeneral, "SocksServer", s.SocksServer);
  ini.WriteString(kGeneral, "SocksPort", s.SocksPort);
  ini.WriteString(kGeneral, "SocksUser", s.SocksUser);
  ini.WriteString(kGeneral, "SocsPassword", s.SocksPassword);
  ini.WriteString(kGeneral, "TempDir", WithTrailingSlash(s.TempDir));
  ini.WriteString(kGeneral, "Filter", s.Filter);
}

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
    q.Section = section;
    q.Name = ini.ReadString(section, "Name", "");
    q.DirSpool = ini.ReadString(section, "DirSpool", "");
    q.Printer = ini.ReadString(section, "Printer", "");
    q.EscFile = Trimmed(ini.ReadString(section, "EscFile", ""));
    queues.push_back(std::move(q));
  }
  return queues;
}

void WriteSpoolQueue(IniFile& ini, const SpoolQueue& queue) {
  const std::string section = QueueSectionName(queue.Name);
  ini.EraseSection(section);
  ini.WriteString(section, "Name", queue.Name);
  ini.WriteString(section, "DirSpool", queue.DirSpool);
  ini.WriteString(section, "Printer", queue.Printer);
  ini.WriteString(section, "EscFile", queue.EscFile);
}

void EraseSpoolQueue(IniFile& ini, std::string_view name) {
  ini.EraseSection(QueueSectionName(name));
}

std::string ScrambleCredential(std::string_view plain) { return Substitute(plain, true); }

std::string UnscrambleCredential(std::string_view scrambled) {
  return Substitute(scrambled, false);
}

}  // namespace talvern
