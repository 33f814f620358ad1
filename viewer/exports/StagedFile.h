// A file written under a temporary name beside its target and put in place by one rename,
// so that an export that fails half-way leaves neither a half file nor a damaged earlier
// file of the same name.
//
// Contract:
// - Open creates the temporary file ("<target>.tmp<pid>-<n>", never an existing file);
//   Write appends; Commit flushes it to disk, closes it and renames it over the target.
// - Every step returns false with errno set on failure; the caller words the message.
// - Destroying an uncommitted StagedFile removes its temporary file.
#pragma once

#include <filesystem>
#include <string_view>

namespace talvern {

class StagedFile {
 public:
  explicit StagedFile(std::filesystem::path target);
  ~StagedFile();
  StagedFile(const StagedFile&) = delete;
  StagedFile& operator=(const StagedFile&) = delete;

  /// Creates the temporary file beside the target.
  bool Open();
  /// Appends bytes to the temporary file.
  bool Write(std::string_view bytes);
  /// Flushes and closes the temporary file and renames it over the target.
  bool Commit();

 private:
  std::filesystem::path target_;
  std::filesystem::path temp_;
  int fd_ = -1;
  bool committed_ = false;
};

/// Writes bytes as the whole content of fileName through a StagedFile; throws
/// TextExportError naming the file and the cause when it cannot be written.
void WriteExportFile(const std::string& fileName, std::string_view bytes);

}  // namespace talvern
