/*
 * Creates uniquely named temporary files for the delivery flows and removes them again. Names are
 * built from the wall clock. Each candidate is claimed with an exclusive create, and while a name
 * is taken the loop waits a millisecond and asks the clock again. The owning object deletes the
 * file by name when it goes out of scope.
 */
#include "viewer/delivery/DeliveryTempFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <thread>

namespace talvern {

namespace {

// A name lasts a hundredth of a second; this many tries span several seconds of clock.
constexpr int kMaxTries = 5000;

}  // namespace

std::string TempNameStamp(std::chrono::system_clock::time_point time) {
  using namespace std::chrono;
  // The time is cut down to whole seconds for the broken-down local time; the fraction is handled
  // separately below.
  const std::time_t seconds = system_clock::to_time_t(time_point_cast<system_clock::duration>(
      floor<std::chrono::seconds>(time)));
  std::tm local{};
  localtime_r(&seconds, &local);
  const auto millis =
      duration_cast<milliseconds>(time - floor<std::chrono::seconds>(time)).count();
  char text[16];
  std::snprintf(text, sizeof text, "%02d%02d%02d%03d", local.tm_hour, local.tm_min,
                local.tm_sec, static_cast<int>(millis));
  // For a time of 14:03:27.459 the text is "140327459"; keeping 8 characters gives "14032745", so
  // the last millisecond digit is dropped.
  return std::string(text, 8);
}

std::string CreateDeliveryTempFile(const std::string& tempDir, const std::string& extension,
                                   const DeliveryClock& clock) {
  for (int attempt = 0; attempt < kMaxTries; ++attempt) {
    // An empty clock falls back to the system clock. A fixed test clock yields the same name on
    // every try, so a taken name then fails all tries.
    const auto now = clock ? clock() : std::chrono::system_clock::now();
    const std::string path = tempDir + TempNameStamp(now) + extension;
    // With O_EXCL the open fails with EEXIST on any existing entry, link included, and that is the
    // only error that is retried.
    const int fd = ::open(path.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
    if (fd >= 0) {
      ::close(fd);
      return path;
    }
    // Any other error, such as a missing directory or a permission problem, ends the search at
    // once.
    if (errno != EEXIST) {
      throw DeliveryTempFileError("cannot create the temporary file \"" + path +
                                  "\": " + std::strerror(errno));
    }
    // With at least a millisecond per try, the 5000 tries cover more than five seconds.
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  throw DeliveryTempFileError("no free temporary file name in \"" + tempDir +
                              "\" (every name of the last seconds is taken)");
}

// The unlink result is ignored, so a file already gone is not an error.
DeliveryTempFile::~DeliveryTempFile() { ::unlink(path_.c_str()); }

}  // namespace talvern
