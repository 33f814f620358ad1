// A text export's file, written as every output of the suite is (TargetFile): under a
// unique temporary name beside its target, put in place by one rename, so that an export
// that fails half-way leaves neither a half file nor a damaged earlier file of the same
// name; a FIFO or a device (/dev/stdout) is written straight and never replaced.
//
// Contract:
// - Open creates the temporary file (or opens the FIFO or device); Write appends; Commit
//   flushes and puts the file in place.
// - Every step returns false with errno set on failure; the caller words the message.
// - Destroying an uncommitted StagedFile removes its temporary file.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "pdf/TargetFile.h"

namespace talvern {

class StagedFile {
 public:
  explicit StagedFile(const std::filesystem::path& target);
  StagedFile(const StagedFile&) = delete;
  StagedFile& operator=(const StagedFile&) = delete;

  /// Creates the temporary file beside the target, or opens a FIFO or device.
  bool Open();
  /// Appends bytes to the temporary file.
  bool Write(std::string_view bytes);
  /// Flushes and closes the file and renames a temporary file over the target.
  bool Commit();

 private:
  TargetFile file_;
  bool open_ = false;
};

/// Writes bytes as the whole content of fileName through a StagedFile; throws
/// TextExportError naming the file and the cause when it cannot be written.
void WriteExportFile(const std::string& fileName, std::string_view bytes);

}  // namespace talvern
