/*
 * Binds every key of the shared settings file to a member of TalvernSettings through the single
 * table kKeys, so reading and writing are the generic ReadSettings and WriteSettings looping over
 * it. Each row names the section, the key, the value kind, a two-level member access (section
 * struct, then field) and the configuration tool's control. LoadTalvernSettings first makes sure
 * the file exists, then parses it into settings filled with defaults where keys are missing. The
 * path helpers join file names under the program directory.
 */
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
constexpr std::string_view kLimits = "Limits";

using K = SettingKind;
using S = TalvernSettings;
using G = GeneralSettings;
using E = EmailSettings;
using W = WebRepSettings;
using L = ResourceLimits;
// Pointers to the four section members of TalvernSettings; Field<kG, &G::X> uses them to reach
// S.General.X, so one flat table row can address a nested field.
constexpr auto kG = &S::General;
constexpr auto kE = &S::Email;
constexpr auto kW = &S::WebRep;
constexpr auto kL = &S::Limits;

// Section, key, kind, member, control of the configuration tool.
constexpr SettingKey<S> kKeys[] = {
    {kGeneral, "AutoDelete", K::Switch, Field<kG, &G::AutoDelete>, "chkAutoDelete"},
    {kGeneral, "ShowRules", K::Switch, Field<kG, &G::ShowRules>, "chkShowRules"},
    {kGeneral, "AllowEmail", K::Boolean, Field<kG, &G::AllowEmail>, "chkAllowEmail"},
    {kGeneral, "AllowWeb", K::Boolean, Field<kG, &G::AllowWeb>, "chkAllowWeb"},
    {kGeneral, "SmallButtons", K::Boolean, Field<kG, &G::SmallButtons>, "chkSmallButtons"},
    {kGeneral, "HandTool", K::Boolean, Field<kG, &G::HandTool>, "chkHandTool"},
    {kGeneral, "MultiPage", K::Boolean, Field<kG, &G::MultiPage>, "chkMultipage"},
    {kGeneral, "PDFcompress", K::Boolean, Field<kG, &G::PDFcompress>, "chkPDFcompress"},
    {kGeneral, "PDFfonts", K::Integer, Field<kG, &G::PDFfonts>, "cmbPDFfonts"},
    {kGeneral, "Language", K::Text, Field<kG, &G::Language>, "cmbIdioma"},
    {kGeneral, "Skin", K::Text, Field<kG, &G::Skin>, "cmbSkin"},
    {kGeneral, "ExportDir", K::Text, Field<kG, &G::ExportDir>, "txtExportDir"},
    {kGeneral, "TempDir", K::Directory, Field<kG, &G::TempDir>, "txtTempDirV"},

    {kEmail, "Host", K::Text, Field<kE, &E::Host>, "txtMailHostV"},
    {kEmail, "Port", K::Text, Field<kE, &E::Port>, "txtMailPortV"},
    {kEmail, "From", K::Text, Field<kE, &E::From>, "txtMailFromV"},
    {kEmail, "Auth", K::Integer, Field<kE, &E::Auth>, "cmbMailAuthV"},
    {kEmail, "Username", K::Text, Field<kE, &E::Username>, "txtMailUserV"},
    {kEmail, "Password", K::Password, Field<kE, &E::Password>, "txtMailPassV"},
    {kEmail, "UseSSL", K::Boolean, Field<kE, &E::UseSSL>, "chkUseSSL"},
    {kEmail, "SSLType", K::Integer, Field<kE, &E::SSLType>, "cmbSslType"},
    {kEmail, "SaveLog", K::Boolean, Field<kE, &E::SaveLog>, "chkMailLog"},
    {kEmail, "VerifyCert", K::Boolean, Field<kE, &E::VerifyCert>, "chkVerifyCert"},
    {kEmail, "CAFile", K::Text, Field<kE, &E::CAFile>, "txtCAFile"},

    {kWebRep, "Hostname", K::Text, Field<kW, &W::Hostname>, "txtWRepHostname"},
    {kWebRep, "Port", K::Text, Field<kW, &W::Port>, "txtWRepPort"},
    {kWebRep, "Username", K::Text, Field<kW, &W::Username>, "txtWRepUsername"},
    {kWebRep, "Password", K::Password, Field<kW, &W::Password>, "txtWRepPassword"},
    {kWebRep, "Proxy", K::Text, Field<kW, &W::Proxy>, "txtWRepProxy"},
    {kWebRep, "ScrambleAlphabet", K::Text, Field<kW, &W::ScrambleAlphabet>, "txtWRepScramble"},

    {kLimits, "MaxPicturePixels", K::Bound, Field<kL, &L::MaxPicturePixels>, "txtMaxPicturePixels"},
    {kLimits, "MaxPages", K::Bound, Field<kL, &L::MaxPages>, "txtMaxPages"},
    {kLimits, "MaxLineBytes", K::Bound, Field<kL, &L::MaxLineBytes>, "txtMaxLineBytes"},
    {kLimits, "MaxBlockBytes", K::Bound, Field<kL, &L::MaxBlockBytes>, "txtMaxBlockBytes"},
    {kLimits, "MaxIncludedLines", K::Bound, Field<kL, &L::MaxIncludedLines>, "txtMaxIncludedLines"},
    {kLimits, "MaxBandLines", K::Bound, Field<kL, &L::MaxBandLines>, "txtMaxBandLines"},
    {kLimits, "MaxVariables", K::Bound, Field<kL, &L::MaxVariables>, "txtMaxVariables"},
    {kLimits, "MaxReportBytes", K::Bound, Field<kL, &L::MaxReportBytes>, "txtMaxReportBytes"},
};

}  // namespace

// Built from kKeys, a constant array with static storage, so its rows exist for the whole run.
SettingsTable<TalvernSettings> TalvernSettingsKeys() { return kKeys; }

TalvernSettings ReadTalvernSettings(const IniFile& ini) { return ReadSettings(ini, TalvernSettingsKeys()); }

void WriteTalvernSettings(IniFile& ini, const TalvernSettings& s) {
  WriteSettings(ini, TalvernSettingsKeys(), s);
}

std::filesystem::path TalvernSettingsPath(const std::string& programDir) {
  return JoinPath(programDir, kSettingsFileName);
}

bool EnsureTalvernSettingsFile(const std::string& programDir) {
  const std::filesystem::path path = TalvernSettingsPath(programDir);
  // O_EXCL: never truncate a file that appeared meanwhile.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  // Created now: the new file is empty and is closed at once, so it reads as all defaults; its
  // mode is 0666 narrowed by the process umask.
  if (fd >= 0) {
    ::close(fd);
    return true;
  }
  // Open failed: EEXIST means the file was already there, which counts as success; any other
  // error, such as a read-only program directory, gives false.
  return errno == EEXIST;
}

TalvernSettings LoadTalvernSettings(const std::string& programDir) {
  // The result is not checked. When the file could not be created, the read below meets a missing
  // file, which reads as empty, so every key takes its default.
  EnsureTalvernSettingsFile(programDir);
  return ReadTalvernSettings(IniFile(TalvernSettingsPath(programDir)));
}

// The comparison is case-sensitive: "default" or "DEFAULT" counts as a skin, and SkinFilePath then
// looks for a file of that name.
bool UsesSkin(const GeneralSettings& general) { return general.Skin != "Default"; }

std::string LanguageFilePath(const std::string& programDir, const GeneralSettings& general) {
  // Language is joined as given, e.g. "/opt/talvern" and "english.lng" give
  // "/opt/talvern/english.lng".
  return JoinPath(programDir, general.Language);
}

std::string SkinFilePath(const std::string& programDir, const GeneralSettings& general) {
  // Two joins: the program directory, then the skins directory name, then Skin, e.g.
  // "/opt/talvern/Skins/Blue.skn" for Skin "Blue.skn".
  return JoinPath(JoinPath(programDir, kSkinsDirName), general.Skin);
}

}  // namespace talvern
