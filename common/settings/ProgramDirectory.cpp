#include "common/settings/ProgramDirectory.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace talvern {
namespace {

std::string WithoutTrailingSlash(std::string dir) {
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  return dir;
}

}  // namespace

std::string ProgramDirectory() {
  if (const char* home = std::getenv("TALVERN_HOME"); home != nullptr && *home != '\0') {
    return WithoutTrailingSlash(home);
  }
  std::error_code error;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) {
    throw std::runtime_error("Cannot find the program directory from /proc/self/exe: " +
                             error.message() + " (set TALVERN_HOME)");
  }
  return WithoutTrailingSlash(exe.parent_path().string());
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
