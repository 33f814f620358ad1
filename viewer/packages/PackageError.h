// The failure of reading or writing a report package; the message names the package file
// and what is wrong with it.
#pragma once

#include <stdexcept>

namespace talvern {

/// A package could not be read, written or extracted; what() names the file.
class PackageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace talvern
