#include "pdf/programs/ProgramArguments.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <system_error>

namespace talvern {

namespace fs = std::filesystem;

std::vector<std::string> ProgramParameters(int argc, char** argv) {
  std::vector<std::string> parameters;
  for (int i = 1; i < argc; ++i) parameters.emplace_back(argv[i]);
  return parameters;
}

bool IsStreamTarget(const std::string& name) {
  if (name.starts_with("/dev/") || name.starts_with("/proc/")) return true;
  std::error_code error;
  const fs::file_status status = fs::status(name, error);
  return !error && (status.type() == fs::file_type::fifo || status.type() == fs::file_type::character);
}

std::string PdfOutputName(std::string_view value) {
  const auto first = value.find_first_not_of(" \t");
  const auto last = value.find_last_not_of(" \t");
  std::string name = first == std::string_view::npos
                         ? std::string()
                         : std::string(value.substr(first, last - first + 1));
  // A pipe or a device (/dev/stdout) is written as named: it has no extension to add.
  if (IsStreamTarget(name)) return name;
  // The extension is looked for in the file name only: any dot there starts one.
  const std::string file = fs::path(name).filename().string();
  if (file.find('.') == std::string::npos) name += ".pdf";
  return name;
}

int PageNumberParameter(std::string_view text) {
  int value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, error] = std::from_chars(text.data(), end, value);
  if (error != std::errc() || ptr != end) return 0;
  return value;
}

}  // namespace talvern
