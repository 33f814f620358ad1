#include "common/settings/TalvernSettings.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "common/settings/ProgramDirectory.h"
#include "common/settings/ProgramFiles.h"

namespace talvern {
namespace {

constexpr std::string_view kGeneral = "General";
constexpr std::string_view kEmail = "Email";
constexpr std::string_view kWebRep = "WebRep";

// A switch is on only for the exact text "1"; "yes" or "2" are off.
bool ReadSwitch(const IniFile& ini, std::string_view key) {
  return ini.ReadString(kGeneral, key, "0") == "1";
}

}  // namespace

TalvernSettings ReadTalvernSettings(const IniFile& ini) {
  TalvernSettings s;
  GeneralSettings& g = s.General;
  g.AutoDelete = ReadSwitch(ini, "AutoDelete");
  g.ShowRules = ReadSwitch(ini, "ShowRules");
  g.AllowEmail = ini.ReadBool(kGeneral, "AllowEmail", g.AllowEmail);
  g.AllowWeb = ini.ReadBool(kGeneral, "AllowWeb", g.AllowWeb);
  g.SmallButtons = ini.ReadBool(kGeneral, "SmallButtons", g.SmallButtons);
  g.HandTool = ini.ReadBool(kGeneral, "HandTool", g.HandTool);
  g.MultiPage = ini.ReadBool(kGeneral, "MultiPage", g.MultiPage);
  g.PDFcompress = ini.ReadBool(kGeneral, "PDFcompress", g.PDFcompress);
  g.PDFfonts = ini.ReadInteger(kGeneral, "PDFfonts", g.PDFfonts);
  g.Language = ini.ReadString(kGeneral, "Language", g.Language);
  g.Skin = ini.ReadString(kGeneral, "Skin", g.Skin);
  g.ExportDir = ini.ReadString(kGeneral, "ExportDir", g.ExportDir);
  g.TempDir = ini.ReadString(kGeneral, "TempDir", g.TempDir);

  EmailSettings& e = s.Email;
  e.Host = ini.ReadString(kEmail, "Host", e.Host);
  e.Port = ini.ReadString(kEmail, "Port", e.Port);
  e.From = ini.ReadString(kEmail, "From", e.From);
  e.Auth = ini.ReadInteger(kEmail, "Auth", e.Auth);
  e.Username = ini.ReadString(kEmail, "Username", e.Username);
  e.Password = ini.ReadString(kEmail, "Password", e.Password);
  e.UseSSL = ini.ReadBool(kEmail, "UseSSL", e.UseSSL);
  e.SSLType = ini.ReadInteger(kEmail, "SSLType", e.SSLType);
  e.SaveLog = ini.ReadBool(kEmail, "SaveLog", e.SaveLog);
  e.VerifyCert = ini.ReadBool(kEmail, "VerifyCert", e.VerifyCert);
  e.CAFile = ini.ReadString(kEmail, "CAFile", e.CAFile);

  WebRepSettings& w = s.WebRep;
  w.Hostname = ini.ReadString(kWebRep, "Hostname", w.Hostname);
  w.Port = ini.ReadString(kWebRep, "Port", w.Port);
  w.Username = ini.ReadString(kWebRep, "Username", w.Username);
  w.Password = ini.ReadString(kWebRep, "Password", w.Password);
  w.Proxy = ini.ReadString(kWebRep, "Proxy", w.Proxy);
  w.ScrambleAlphabet = ini.ReadString(kWebRep, "ScrambleAlphabet", w.ScrambleAlphabet);
  return s;
}

void WriteTalvernSettings(IniFile& ini, const TalvernSettings& s) {
  const GeneralSettings& g = s.General;
  ini.WriteBool(kGeneral, "AutoDelete", g.AutoDelete);
  ini.WriteBool(kGeneral, "ShowRules", g.ShowRules);
  ini.WriteBool(kGeneral, "AllowEmail", g.AllowEmail);
  ini.WriteBool(kGeneral, "AllowWeb", g.AllowWeb);
  ini.WriteBool(kGeneral, "SmallButtons", g.SmallButtons);
  ini.WriteBool(kGeneral, "HandTool", g.HandTool);
  ini.WriteBool(kGeneral, "MultiPage", g.MultiPage);
  ini.WriteBool(kGeneral, "PDFcompress", g.PDFcompress);
  ini.WriteInteger(kGeneral, "PDFfonts", g.PDFfonts);
  ini.WriteString(kGeneral, "Language", g.Language);
  ini.WriteString(kGeneral, "Skin", g.Skin);
  ini.WriteString(kGeneral, "ExportDir", g.ExportDir);
  ini.WriteString(kGeneral, "TempDir", g.TempDir);

  const EmailSettings& e = s.Email;
  ini.WriteString(kEmail, "Host", e.Host);
  ini.WriteString(kEmail, "Port", e.Port);
  ini.WriteString(kEmail, "From", e.From);
  ini.WriteInteger(kEmail, "Auth", e.Auth);
  ini.WriteString(kEmail, "Username", e.Username);
  ini.WriteString(kEmail, "Password", e.Password);
  ini.WriteBool(kEmail, "UseSSL", e.UseSSL);
  ini.WriteInteger(kEmail, "SSLType", e.SSLType);
  ini.WriteBool(kEmail, "SaveLog", e.SaveLog);
  ini.WriteBool(kEmail, "VerifyCert", e.VerifyCert);
  ini.WriteString(kEmail, "CAFile", e.CAFile);

  const WebRepSettings& w = s.WebRep;
  ini.WriteString(kWebRep, "Hostname", w.Hostname);
  ini.WriteString(kWebRep, "Port", w.Port);
  ini.WriteString(kWebRep, "Username", w.Username);
  ini.WriteString(kWebRep, "Password", w.Password);
  ini.WriteString(kWebRep, "Proxy", w.Proxy);
  ini.WriteString(kWebRep, "ScrambleAlphabet", w.ScrambleAlphabet);
}

std::filesystem::path TalvernSettingsPath(const std::string& programDir) {
  return JoinPath(programDir, kSettingsFileName);
}

bool EnsureTalvernSettingsFile(const std::string& programDir) {
  const std::filesystem::path path = TalvernSettingsPath(programDir);
  // O_EXCL: never truncate a file that appeared meanwhile.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd >= 0) {
    ::close(fd);
    return true;
  }
  return errno == EEXIST;
}

TalvernSettings LoadTalvernSettings(const std::string& programDir) {
  EnsureTalvernSettingsFile(programDir);
  return ReadTalvernSettings(IniFile(TalvernSettingsPath(programDir)));
}

bool UsesSkin(const GeneralSettings& general) { return general.Skin != "Default"; }

std::string LanguageFilePath(const std::string& programDir, const GeneralSettings& general) {
  return JoinPath(programDir, general.Language);
}

std::string SkinFilePath(const std::string& programDir, const GeneralSettings& general) {
  return JoinPath(JoinPath(programDir, kSkinsDirName), general.Skin);
}

}  // namespace talvern
