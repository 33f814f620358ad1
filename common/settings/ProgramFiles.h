// Fixed names of the files and subdirectories the programs expect in the program
// directory. On this platform executables are lower case without extension.
#pragma once

#include <string_view>

namespace talvern {

/// The shared settings file.
inline constexpr std::string_view kSettingsFileName = "talvern.dat";
/// The viewer program the spoolers start from their own directory.
inline constexpr std::string_view kViewerProgramName = "talvern";
/// Markup lines processed before every report.
inline constexpr std::string_view kDefaultsFileName = "TALVERN.DEF";
/// Debug log of the markup reader.
inline constexpr std::string_view kMarkupLogName = "talvern.log";
/// Default e-mail log.
inline constexpr std::string_view kEmailLogName = "qevemail.log";
/// Subdirectory of the skin files (*.skn).
inline constexpr std::string_view kSkinsDirName = "Skins";
/// Subdirectory of the escape-definition files (*.esc).
inline constexpr std::string_view kEscDefinitionsDirName = "spooldrv";
/// Settings of the FTP spooler.
inline constexpr std::string_view kNetSpoolerSettingsName = "netspooler.dat";
/// Settings of the directory spooler.
inline constexpr std::string_view kDirSpoolerSettingsName = "dirspooler.dat";

}  // namespace talvern
