#include "spooler/QueueFolders.h"

#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace talvern {

bool RenameNoReplace(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
    return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  // File systems without RENAME_NOREPLACE (some network ones): a hard link fails when the
  // target exists; where links are refused too, the check and rename are as close as it gets.
  if (::link(from.c_str(), to.c_str()) == 0) {
    ::unlink(from.c_str());
    return true;
  }
  if (errno == EEXIST) return false;
  struct stat st {};
  if (::lstat(to.c_str(), &st) == 0) {
    errno = EEXIST;
    return false;
  }
  return ::rename(from.c_str(), to.c_str()) == 0;
}

std::string MoveIntoFolder(const std::string& file, const std::string& folder,
                           const std::string& name) {
  if (::mkdir(folder.c_str(), 0777) != 0 && errno != EEXIST) return {};
  for (int n = 0; n < 10000; ++n) {
    const std::string target = folder + "/" + (n == 0 ? name : name + "." + std::to_string(n));
    if (RenameNoReplace(file, target)) return target;
    if (errno != EEXIST) return {};
  }
  errno = EEXIST;
  return {};
}

bool ProcessAlive(long pid) {
  if (pid <= 0) return false;
  return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

long ClaimPid(const std::string& claimName) {
  const auto dash = claimName.find_last_of('-');
  if (dash == std::string::npos || dash + 1 >= claimName.size()) return -1;
  char* end = nullptr;
  const long pid = std::strtol(claimName.c_str() + dash + 1, &end, 10);
  return *end == '\0' ? pid : -1;
}

}  // namespace talvern
