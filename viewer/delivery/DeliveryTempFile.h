// Temporary files of the delivery flows: the PDF attachment of a mail and the report
// package of an upload or a download. Their names are the TempDir setting (a plain prefix),
// the first 8 characters of the time formatted "hhnnsszzz" and the extension; a fresh time
// is taken while such a file exists.
//
// Contract: CreateDeliveryTempFile creates the file itself, exclusively (O_CREAT|O_EXCL)
// with mode 0600, so that no other process can slip a file or a link under the name
// between the choice and the write. DeliveryTempFile removes the file when it goes out of
// scope, on every path.
#pragma once

#include <chrono>
#include <functional>
#include <stdexcept>
#include <string>

namespace talvern {

/// The clock the names are taken from; tests fix it.
using DeliveryClock = std::function<std::chrono::system_clock::time_point()>;

/// A temporary file could not be created; the message names it.
class DeliveryTempFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// The name part for a time: "hhnnsszzz" in local time, cut to its first 8 characters.
std::string TempNameStamp(std::chrono::system_clock::time_point time);

/// Creates the empty file tempDir + stamp + extension and returns its name; throws
/// DeliveryTempFileError when no name could be had.
std::string CreateDeliveryTempFile(const std::string& tempDir, const std::string& extension,
                                   const DeliveryClock& clock = {});

/// Owns a temporary file by name and removes it at the end of its scope.
class DeliveryTempFile {
 public:
  DeliveryTempFile(const std::string& tempDir, const std::string& extension,
                   const DeliveryClock& clock = {})
      : path_(CreateDeliveryTempFile(tempDir, extension, clock)) {}
  ~DeliveryTempFile();
  DeliveryTempFile(const DeliveryTempFile&) = delete;
  DeliveryTempFile& operator=(const DeliveryTempFile&) = delete;

  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace talvern
