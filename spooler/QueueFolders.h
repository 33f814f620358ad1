// The folders a directory queue keeps beside its waiting files, and moving files between
// them without ever replacing a file already there.
//
// - ".talvern-claim-<host>-<pid>": the spooler that runs under that host and process id
//   renames a file in here before it starts the viewer. A rename is atomic on one file
//   system (NFS and SMB included), so of several spoolers sharing the directory exactly one
//   wins each file. The hidden name keeps other spoolers out.
// - "failed/": files whose viewer failed or died, and files of claims whose process is
//   gone; never taken again by the spooler (move a file back into the queue to retry it).
// - "printed/": printed files when automatic deletion is off.
#pragma once

#include <string>

namespace talvern {

inline constexpr const char* kClaimPrefix = ".talvern-claim-";
inline constexpr const char* kFailedDir = "failed";
inline constexpr const char* kPrintedDir = "printed";

/// Moves the file into folder (created when missing) under its name, or under name + "."
/// + n when that is taken; returns the new path, or empty with errno set on failure.
std::string MoveIntoFolder(const std::string& file, const std::string& folder,
                           const std::string& name);

/// Renames from to to unless to exists; false with errno set otherwise (EEXIST when taken).
bool RenameNoReplace(const std::string& from, const std::string& to);

/// True when a process of that id exists on this machine.
bool ProcessAlive(long pid);

/// The process id at the end of a claim folder name ("...-<pid>"), or -1.
long ClaimPid(const std::string& claimName);

}  // namespace talvern
