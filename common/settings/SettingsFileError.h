// The one exception type of the settings layer. It is thrown when a settings file exists
// but cannot be read, or cannot be written, and when a caller asks to store text that the
// file format cannot hold. The message always names the file and what went wrong.
#pragma once

#include <stdexcept>
#include <string>

namespace talvern {

/// A settings, registry or autostart file could not be read or written; what() names it.
class SettingsFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace talvern
