// The part of a spooler that knows one kind of queue: local directories (DirQueue) or
// directories on an FTP server (FtpQueue). The engine drives it.
#pragma once

#include <string>

#include "common/settings/SpoolSettings.h"

namespace talvern {

class QueueRunner {
 public:
  virtual ~QueueRunner() = default;
  /// Opens what the queues need (the FTP login); false with a reason when it failed.
  virtual bool Connect(std::string& reason) {
    reason.clear();
    return true;
  }
  /// Closes it again.
  virtual void Disconnect() {}
  /// False once the connection was lost during a queue.
  virtual bool Connected() const { return true; }
  /// Processes one queue section.
  virtual void Process(const SpoolQueue& queue) = 0;
};

}  // namespace talvern
