// netspooler's local copies: each report and the download directory of its referenced
// files lie in TempDir (or in a private directory in $TMPDIR when TempDir is empty) under
// names "netspooler-<host>-<pid>-XXXXXX", so that a start can tell what a netspooler of
// this host left behind when it was killed from the files of one that still runs.
#pragma once

#include <string>

namespace talvern {

/// "netspooler-<claim tag>-": the start of every local name of this process.
std::string LocalNamePrefix(const std::string& claimTag);

/// Removes, directly in dir, what netspoolers of this host that are gone left there
/// (entries of this user only; links are removed, never followed). Returns how many
/// entries went.
int RemoveLeftovers(const std::string& dir);

/// The directory private directories are made in: $TMPDIR, or /tmp.
std::string SystemTempDirectory();

/// A fresh directory (mode 0700) in SystemTempDirectory named like the local files; throws
/// SettingsFileError when it cannot be made.
std::string MakePrivateTempDir(const std::string& claimTag);

}  // namespace talvern
