/*
 * Handles netspooler's local working directories: it names them from the claim tag, makes a fresh
 * private one under $TMPDIR or /tmp, and clears what earlier processes of this host left behind.
 * MakePrivateTempDir builds names through LocalNamePrefix. RemoveLeftovers reads the host and
 * process id back out of that same "netspooler-<host>-<pid>-" shape to decide whether the owner is
 * gone.
 */
#include "spooler/LocalFiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

#include "common/settings/SettingsFileError.h"
#include "spooler/QueueFolders.h"
#include "spooler/SpoolContext.h"

namespace talvern {
namespace {

constexpr const char* kLocalPrefix = "netspooler-";

}  // namespace

std::string LocalNamePrefix(const std::string& claimTag) { return kLocalPrefix + claimTag + "-"; }

int RemoveLeftovers(const std::string& dir) {
  // Only entries of this host match. A name such as netspooler-box-4711-aB3xYz yields the digits
  // 4711, found between this prefix and the next dash.
  const std::string ownHost = kLocalPrefix + ClaimHostName() + "-";
  DIR* d = ::opendir(dir.c_str());
  if (d == nullptr) return 0;
  std::vector<std::string> gone;
  while (const dirent* e = ::readdir(d)) {
    const std::string name = e->d_name;
    if (name.rfind(ownHost, 0) != 0) continue;
    const auto dash = name.find('-', ownHost.size());
    if (dash == std::string::npos) continue;
    const std::string digits = name.substr(ownHost.size(), dash - ownHost.size());
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos) continue;
    const long pid = std::strtol(digits.c_str(), nullptr, 10);
    // The own process and live ones are skipped, so copies still in use are kept.
    if (pid == ::getpid() || ProcessAlive(pid)) continue;
    struct stat st {};
    // The entry is checked through the open directory without following links. Only entries owned
    // by the effective user are taken, and a link is judged by itself.
    if (::fstatat(::dirfd(d), e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || st.st_uid != ::geteuid())
      continue;
    gone.push_back(name);
  }
  ::closedir(d);
  // Removal waits until the directory stream is closed, so no entry is deleted while readdir walks
  // the directory.
  int removed = 0;
  for (const std::string& name : gone) {
    std::error_code error;
    // remove_all takes a link itself away, never what it points to.
    if (std::filesystem::remove_all(std::filesystem::path(dir) / name, error) > 0) ++removed;
  }
  return removed;
}

std::string SystemTempDirectory() {
  const char* base = std::getenv("TMPDIR");
  return base != nullptr && *base != '\0' ? base : "/tmp";
}

std::string MakePrivateTempDir(const std::string& claimTag) {
  std::string pattern = SystemTempDirectory() + "/" + LocalNamePrefix(claimTag) + "XXXXXX";
  // mkdtemp rewrites the XXXXXX in pattern's own buffer, so pattern then holds the name that was
  // made.
  if (::mkdtemp(pattern.data()) == nullptr) {
    throw SettingsFileError("netspooler: cannot create a temporary directory " + pattern);
  }
  return pattern;
}

}  // namespace talvern
