/*
 * Wraps a TargetFile so that each step of writing an export's file reports failure as false with
 * errno set, and WriteExportFile runs Open, Write and Commit in that order. The first failing step
 * ends the run and becomes a TextExportError. The open_ flag gates Write and Commit.
 */
#include "viewer/exports/StagedFile.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <utility>

#include "viewer/exports/TextExports.h"

namespace talvern {

StagedFile::StagedFile(const std::filesystem::path& target) : file_(target.string()) {}

bool StagedFile::Open() {
  // An empty target, or one with no file name such as "out/", is refused with ENOENT before any
  // temporary file is made.
  if (file_.Target().empty() || !std::filesystem::path(file_.Target()).has_filename()) {
    errno = ENOENT;
    return false;
  }
  open_ = file_.Open();
  return open_;
}

bool StagedFile::Write(std::string_view bytes) {
  if (!open_) {
    errno = EBADF;
    return false;
  }
  std::ostream& out = file_.Stream();
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) {
    // A failed stream write that left errno at 0 still reports a cause.
    if (errno == 0) errno = EIO;
    return false;
  }
  return true;
}

bool StagedFile::Commit() {
  if (!open_) {
    errno = EBADF;
    return false;
  }
  // Cleared before committing, so even a failed Commit leaves Write and a second Commit failing
  // with EBADF.
  open_ = false;
  return file_.Commit();
}

void WriteExportFile(const std::string& fileName, std::string_view bytes) {
  StagedFile file{std::filesystem::path(fileName)};
  // The short-circuit stops at the failing step, so strerror(errno) names that step's cause.
  if (!file.Open() || !file.Write(bytes) || !file.Commit()) {
    throw TextExportError("Can't write file \"" + fileName + "\": " + std::strerror(errno));
  }
}

}  // namespace talvern
