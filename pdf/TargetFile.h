// The file a program writes its output into, made safe against what surrounds it.
//
// Contract:
// - Open() decides how the target is written. A target that is a FIFO or a character
//   device (after links), or a name under /dev or /proc (such as /dev/stdout), is written
//   straight: no temporary file and no rename, so `talvernpdf r.txt /PDF /dev/stdout | ...`
//   works. Any other target is written into a temporary file created exclusively, with a
//   unique name ("<target>.tmp" and six random characters), in the target's own directory:
//   an existing name or a planted link is never opened, and two runs writing the same
//   target never share one. Commit() renames it over the target. An existing target the
//   user may not write is never replaced (Open fails with EACCES, nothing is written);
//   one that is replaced keeps its mode (common/files/ReplacedFile.h).
// - Until Commit(), the temporary file is removed by Abandon(), by the destructor, and by
//   SIGTERM or SIGINT arriving while it exists (the signal then ends the process as it
//   would have). The signal handlers are installed only where the process left the
//   default action in place.
// - Every step returns false with errno set when it fails; the caller words the message.
#pragma once

#include <memory>
#include <ostream>
#include <string>

namespace talvern {

class TargetFile {
 public:
  explicit TargetFile(std::string target);
  ~TargetFile();
  TargetFile(const TargetFile&) = delete;
  TargetFile& operator=(const TargetFile&) = delete;

  /// Opens the target, or a temporary file beside it.
  bool Open();
  /// The stream the bytes go to (valid after a successful Open).
  std::ostream& Stream();
  /// Flushes, closes, and puts a temporary file in place of the target.
  bool Commit();
  /// Closes and removes an uncommitted temporary file.
  void Abandon();

  /// The target's name.
  const std::string& Target() const { return target_; }
  /// The temporary file's name while one exists, else empty.
  const std::string& TemporaryName() const { return temp_; }
  /// True when the target is written straight (FIFO, device, /dev or /proc name).
  bool Direct() const { return direct_; }
  /// Whether Open would write `target` straight, as it stands now.
  static bool WrittenStraight(const std::string& target);

 private:
  class Buffer;
  std::string target_;
  std::string temp_;
  int fd_ = -1;
  bool direct_ = false;
  std::unique_ptr<Buffer> buffer_;
  std::unique_ptr<std::ostream> stream_;
};

/// True when both names exist and are the same file (whatever the spelling of the paths,
/// links followed).
bool IsSameFile(const std::string& a, const std::string& b);

}  // namespace talvern
