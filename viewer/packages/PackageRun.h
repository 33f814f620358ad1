// Report packages on the viewer's command line: a package given in place of a report is
// opened as the report it carries, and "/SAVEPACKAGE" writes the package of a report.
//
// Contract:
// - IsReportPackage tells a package by its extension ".pdv" (any case), as the viewer's
//   open dialog does.
// - OpenedPackage extracts a package, checked whole as TmyPrintFile checks it, into a
//   directory of its own under the temporary directory, so that two runs of the same
//   package never share files; a refused package throws PackageError naming the package
//   and leaves nothing behind. The destructor removes every extracted file and the
//   directories it made.
// - SaveReportPackage scans the report through the given engine (its search directory
//   and variables) and writes the package; a missing report, a package path that is the
//   report itself and a package that cannot be written throw PackageError.
#pragma once

#include <memory>
#include <string>

namespace talvern {

class TViewParser;
class TmyPrintFile;

/// True when the path names a report package: its extension is ".pdv" in any case.
bool IsReportPackage(const std::string& path);

/// A package extracted for one run of the viewer.
class OpenedPackage {
 public:
  /// Extracts packagePath under tempDir (empty: the system's temporary directory).
  OpenedPackage(TViewParser& engine, const std::string& packagePath, const std::string& tempDir);
  ~OpenedPackage();
  OpenedPackage(const OpenedPackage&) = delete;
  OpenedPackage& operator=(const OpenedPackage&) = delete;

  /// The extracted report: the package's first text entry.
  const std::string& ReportFile() const;
  /// The directory the package was extracted into, with a trailing separator: the search
  /// directory of the report's pictures and included files.
  std::string SearchDir() const;

 private:
  std::unique_ptr<TmyPrintFile> package_;
  std::string runDir_;  // the unique directory made for this run
};

/// Writes the package of reportFile to packagePath (see the contract for failures).
void SaveReportPackage(TViewParser& engine, const std::string& reportFile,
                       const std::string& packagePath);

}  // namespace talvern
