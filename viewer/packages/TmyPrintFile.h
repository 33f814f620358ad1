// TmyPrintFile: writes and reads report packages (".pdv"): one zlib stream holding the
// report, every file its INCLUDE tags name and every picture its IMG tags name.
//
// Contract:
// - Saving: set ReportFile, call SavePackage. The report is scanned through the markup
//   engine given at construction: its tokenizer, its search directory and file
//   resolution, its variables (VAR tags met by the scan define variables in it, so that
//   later SRC values using them resolve). Referenced files that do not exist are left out
//   without a message. The package is written through a temporary file and a rename, so
//   a failed save leaves no partial package.
// - Loading: set TempBaseDir, call LoadPackage. The package is outside input: it is
//   decompressed (at most MaxContentBytes) and checked whole before anything is written;
//   a wrong magic, a truncated or oversized stream, and an entry name that is not a plain
//   file name are refused. Only on success do files exist in ExtractionDir(); a refused
//   package leaves none of its files behind.
// - After a successful load ReportFile is the first text entry of that package.
// - RemoveExtracted deletes the files of the last load and then the extraction directory
//   when nothing else is left in it.
// - Failures return false; LastError() then names the package and what is wrong.
#pragma once

#include <cstddef>
#include <set>
#include <string>
#include <vector>

namespace talvern {

class PackageContentWriter;
class TViewParser;

class TmyPrintFile {
 public:
  /// Largest decompressed package content accepted by default: 1 GiB.
  static constexpr std::size_t kDefaultMaxContentBytes = std::size_t{1} << 30;

  /// The packages are scanned through this engine, which must outlive the object.
  explicit TmyPrintFile(TViewParser& engine);

  /// The report file to save; after a load, the extracted report.
  std::string ReportFile;
  /// Directory under which LoadPackage makes the extraction directory.
  std::string TempBaseDir;
  /// Bound on the decompressed content of a package read by LoadPackage.
  std::size_t MaxContentBytes = kDefaultMaxContentBytes;

  /// Writes the package of ReportFile to packagePath.
  bool SavePackage(const std::string& packagePath);
  /// Extracts a package into TempBaseDir + its name up to the first ".".
  bool LoadPackage(const std::string& packagePath);
  /// Deletes every extracted file and the extraction directory.
  void RemoveExtracted();

  /// The directory of the last load (empty before any).
  const std::string& ExtractionDir() const { return extractionDir_; }
  /// Paths of the files the last load wrote, in package order, each once.
  const std::vector<std::string>& ExtractedFiles() const { return extracted_; }
  /// What went wrong in the last failed SavePackage or LoadPackage.
  const std::string& LastError() const { return lastError_; }

 private:
  void ScanLine(const std::string& line, PackageContentWriter& out);
  void AddInclude(const std::string& file, PackageContentWriter& out);
  void AddPicture(const std::string& source, PackageContentWriter& out);
  bool Claim(const std::string& path);
  void Extract(const std::string& packagePath);

  TViewParser& engine_;
  std::set<std::string> packed_;  // files already in the package being saved
  std::string extractionDir_;
  std::vector<std::string> extracted_;
  std::string lastError_;
};

}  // namespace talvern
