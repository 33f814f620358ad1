// Loading a report package: checked whole in memory, then extracted.
#include <algorithm>
#include <exception>
#include <filesystem>
#include <optional>
#include <system_error>

#include "common/settings/AtomicFile.h"
#include "common/settings/ProgramDirectory.h"
#include "viewer/packages/PackageCompression.h"
#include "viewer/packages/PackageError.h"
#include "viewer/packages/PackageFormat.h"
#include "viewer/packages/PackagePictures.h"
#include "viewer/packages/TmyPrintFile.h"

namespace talvern {

namespace fs = std::filesystem;

bool TmyPrintFile::LoadPackage(const std::string& packagePath) {
  lastError_.clear();
  extracted_.clear();
  ReportFile.clear();
  std::error_code error;
  if (!fs::is_regular_file(packagePath, error)) {
    lastError_ = "report package \"" + packagePath + "\" does not exist";
    return false;
  }
  const std::string name = BareFileName(packagePath);
  const std::string stem = name.substr(0, name.find('.'));
  if (stem.empty()) {
    // The extraction directory would be the temporary directory itself, which
    // RemoveExtracted would then delete.
    lastError_ = "report package \"" + packagePath +
                 "\": its name has nothing before the first \".\" to name a directory";
    return false;
  }
  extractionDir_ = JoinPath(TempBaseDir, stem);
  fs::create_directories(extractionDir_, error);
  if (error || !fs::is_directory(extractionDir_)) {
    lastError_ = "report package \"" + packagePath + "\": cannot create the directory \"" +
                 extractionDir_ + "\"" + (error ? ": " + error.message() : std::string());
    return false;
  }
  try {
    Extract(packagePath);
  } catch (const std::exception& e) {
    lastError_ = e.what();
    RemoveExtracted();
    ReportFile.clear();
    return false;
  }
  return true;
}

void TmyPrintFile::Extract(const std::string& packagePath) {
  std::error_code error;
  const std::uintmax_t size = fs::file_size(packagePath, error);
  if (error) {
    throw PackageError("report package \"" + packagePath + "\": " + error.message());
  }
  // Deflate grows what it cannot compress by a few bytes per 16 KiB block at most, so a
  // file beyond that margin holds more than the limit and is refused unread.
  if (size > MaxContentBytes + MaxContentBytes / 1024 + 64) {
    throw PackageError("report package \"" + packagePath + "\": " + std::to_string(size) +
                       " bytes exceed the limit of " + std::to_string(MaxContentBytes));
  }
  const std::optional<std::string> stream = ReadWholeFile(packagePath);
  if (!stream) throw PackageError("report package \"" + packagePath + "\" does not exist");
  const std::vector<PackageEntry> entries = ReadPackageContent(
      InflatePackage(*stream, MaxContentBytes, packagePath), packagePath);

  for (const PackageEntry& entry : entries) {
    const std::string path = JoinPath(extractionDir_, entry.name);
    WriteFileAtomically(path, entry.type == kPackagePicture
                                  ? ExtractedPictureBytes(entry.name, entry.content)
                                  : entry.content);
    if (std::find(extracted_.begin(), extracted_.end(), path) == extracted_.end()) {
      extracted_.push_back(path);
    }
    if (entry.type != kPackagePicture && ReportFile.empty()) ReportFile = path;
  }
}

void TmyPrintFile::RemoveExtracted() {
  std::error_code ignored;
  for (const std::string& path : extracted_) fs::remove(path, ignored);
  extracted_.clear();
  // Only an empty directory goes: anything else in it is not ours.
  if (!extractionDir_.empty()) fs::remove(extractionDir_, ignored);
}

}  // namespace talvern
