/*
 * Opens and saves report packages on disk, built around TmyPrintFile. OpenedPackage extracts a
 * package into a new directory of its own under the temporary directory, and then exposes the
 * extracted report and its search directory. Its destructor removes the extracted files and then
 * that directory. SaveReportPackage checks the report and the target name before TmyPrintFile
 * writes the package.
 */
#include "viewer/packages/PackageRun.h"

#include <stdlib.h>

#include <filesystem>
#include <system_error>

#include "common/settings/ProgramDirectory.h"
#include "viewer/packages/PackageError.h"
#include "viewer/packages/TmyPrintFile.h"

namespace talvern {

namespace fs = std::filesystem;

namespace {

// Only ASCII letters are lowered, so "Report.PDV" gives ".pdv".
std::string LowerExtension(const std::string& path) {
  std::string extension = fs::path(path).extension().string();
  for (char& c : extension)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return extension;
}

// A fresh directory of this run's own under the temporary directory.
std::string MakeRunDirectory(const std::string& packagePath, const std::string& tempDir) {
  std::error_code error;
  // An empty tempDir means the system temporary directory; `error` can only be set by that call.
  fs::path base = tempDir.empty() ? fs::temp_directory_path(error) : fs::path(tempDir);
  if (error) {
    throw PackageError("report package \"" + packagePath +
                       "\": no temporary directory to extract it into: " + error.message());
  }
  // mkdtemp replaces the six X's in place with a unique name and creates the directory, so
  // `pattern` becomes its path.
  std::string pattern = (base / "talvern-package-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) {
    throw PackageError("report package \"" + packagePath + "\": cannot make a directory in \"" +
                       base.string() + "\" to extract it into: " +
                       std::error_code(errno, std::generic_category()).message());
  }
  return pattern;
}

}  // namespace

bool IsReportPackage(const std::string& path) { return LowerExtension(path) == ".pdv"; }

OpenedPackage::OpenedPackage(TViewParser& engine, const std::string& packagePath,
                             const std::string& tempDir)
    : package_(std::make_unique<TmyPrintFile>(engine)) {
  std::error_code error;
  // A missing package is refused before any directory is made.
  if (!fs::is_regular_file(packagePath, error)) {
    throw PackageError("report package \"" + packagePath + "\" does not exist or is not a file");
  }
  // TempBaseDir is set before LoadPackage so that extraction goes under this run's directory.
  runDir_ = MakeRunDirectory(packagePath, tempDir);
  package_->TempBaseDir = runDir_;
  if (!package_->LoadPackage(packagePath)) {
    const std::string problem = package_->LastError();
    // The error text is read before cleanup; remove_all reports failures through `error` and never
    // throws here.
    fs::remove_all(runDir_, error);
    throw PackageError(problem);
  }
  // A package without a report entry is refused after its extracted files and directory are
  // removed.
  if (package_->ReportFile.empty()) {
    package_->RemoveExtracted();
    fs::remove_all(runDir_, error);
    throw PackageError("report package \"" + packagePath + "\" holds no report");
  }
}

OpenedPackage::~OpenedPackage() {
  package_->RemoveExtracted();
  // Only what this run made: the directory is its own, and nothing else was put in it.
  std::error_code ignored;
  // fs::remove deletes only an empty directory, so anything left in it after RemoveExtracted stays
  // on disk.
  fs::remove(runDir_, ignored);
}

const std::string& OpenedPackage::ReportFile() const { return package_->ReportFile; }

// The trailing slash matches the form SearchDir is set in elsewhere.
std::string OpenedPackage::SearchDir() const { return package_->ExtractionDir() + "/"; }

void SaveReportPackage(TViewParser& engine, const std::string& reportFile,
                       const std::string& packagePath) {
  std::error_code error;
  if (!fs::is_regular_file(reportFile, error)) {
    throw PackageError("report \"" + reportFile + "\" does not exist or is not a file; no package written");
  }
  // equivalent is asked only when the package exists, because it fails for a missing path. The
  // check refuses the same path written another way.
  if (fs::exists(packagePath, error) && fs::equivalent(reportFile, packagePath, error)) {
    throw PackageError("report package \"" + packagePath +
                       "\" would replace the report it is made of; choose another name");
  }
  TmyPrintFile package(engine);
  package.ReportFile = reportFile;
  if (!package.SavePackage(packagePath)) throw PackageError(package.LastError());
}

}  // namespace talvern
