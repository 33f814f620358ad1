#include "common/settings/ProgramDirectory.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "common/settings/UserRegistry.h"

namespace talvern {
namespace {

std::string WithoutTrailingSlash(std::string dir) {
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  return dir;
}

}  // namespace

std::string ExecutableDirectory() {
  std::error_code error;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) {
    throw std::runtime_error("Cannot find the program directory from /proc/self/exe: " +
                             error.message() + " (set TALVERN_HOME)");
  }
  return WithoutTrailingSlash(exe.parent_path().string());
}

ProgramLocations LocatePrograms(const char* talvernHome, const std::string& executableDir,
                                const char* xdgConfigHome, const char* home) {
  const auto set = [](const char* value) { return value != nullptr && *value != '\0'; };
  const std::filesystem::path exe(executableDir);
  std::error_code error;
  std::string shipped;
  if (exe.filename() == "bin") {
    const std::filesystem::path share = exe.parent_path() / "share" / "talvern";
    if (std::filesystem::is_directory(share, error)) shipped = share.string();
  }
  // A service's state directory ($TALVERN_HOME) lacks the shipped files just as a new
  // user's configuration directory does.
  if (set(talvernHome)) return {WithoutTrailingSlash(talvernHome), shipped};
  if (shipped.empty()) return {WithoutTrailingSlash(executableDir), ""};
  std::string config;
  // A relative XDG_CONFIG_HOME is invalid and ignored, as the XDG rules say.
  if (set(xdgConfigHome) && xdgConfigHome[0] == '/') {
    config = WithoutTrailingSlash(xdgConfigHome);
  } else if (set(home)) {
    config = JoinPath(WithoutTrailingSlash(home), ".config");
  }
  if (!config.empty()) return {JoinPath(config, "talvern"), shipped};
  // Without a home there is nowhere to keep settings: the shipped files are read.
  return {shipped, shipped};
}

bool CopyMissingDefaults(const std::string& shipped, const std::string& settings) {
  namespace fs = std::filesystem;
  std::error_code error;
  const bool created = fs::create_directories(settings, error);
  if (!fs::is_directory(settings, error)) return false;
  // Only a directory made here is made private: $TALVERN_HOME may be one the administrator
  // set up with modes of their own.
  if (created) fs::permissions(settings, fs::perms::owner_all, fs::perm_options::replace, error);
  for (auto it = fs::recursive_directory_iterator(shipped, error);
       !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
    const fs::path target = fs::path(settings) / fs::relative(it->path(), shipped, error);
    if (error || fs::exists(fs::symlink_status(target, error))) continue;
    if (it->is_directory(error)) {
      fs::create_directory(target, error);
    } else if (it->is_regular_file(error)) {
      // Copied under a temporary name and renamed, so that two programs starting at once
      // never see half a file.
      const fs::path part = target.string() + ".part" + std::to_string(::getpid());
      if (fs::copy_file(it->path(), part, fs::copy_options::overwrite_existing, error)) {
        fs::rename(part, target, error);
      }
      if (error) fs::remove(part, error);
    }
    error.clear();
  }
  return true;
}

std::string ProgramDirectory() {
  SecureUserConfigDirectory();
  const ProgramLocations where = LocatePrograms(std::getenv("TALVERN_HOME"), ExecutableDirectory(),
                                                std::getenv("XDG_CONFIG_HOME"),
                                                std::getenv("HOME"));
  const char* talvernHome = std::getenv("TALVERN_HOME");
  if (!where.shipped.empty() && where.settings != where.shipped &&
      !CopyMissingDefaults(where.shipped, where.settings) &&
      (talvernHome == nullptr || *talvernHome == '\0')) {
    return where.shipped;  // a home that cannot be written: the shipped files still read
  }
  return where.settings;
}

std::string JoinPath(std::string_view dir, std::string_view name) {
  std::string joined(dir);
  if (!joined.empty() && joined.back() != '/') joined += '/';
  joined += name;
  return joined;
}

std::string BareFileName(std::string_view path) {
  const std::size_t slash = path.find_last_of("/\\");
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

}  // namespace talvern
