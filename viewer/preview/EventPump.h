// How often a long piece of work lets the window process its pending events. Pumping after
// every report line costs more than the recording itself on a big report; once every
// kPumpInterval keeps the window responsive at a fraction of the cost.
//
// Contract: Due() is true on its first call and then at most once per interval.
#pragma once

#include <chrono>

namespace talvern {

inline constexpr std::chrono::milliseconds kPumpInterval{30};

class PumpThrottle {
 public:
  using Clock = std::chrono::steady_clock;

  explicit PumpThrottle(std::chrono::milliseconds interval = kPumpInterval)
      : interval_(interval) {}

  /// True when the interval has passed since the last true answer.
  bool Due(Clock::time_point now = Clock::now()) {
    if (started_ && now - last_ < interval_) return false;
    started_ = true;
    last_ = now;
    return true;
  }

 private:
  std::chrono::milliseconds interval_;
  Clock::time_point last_{};
  bool started_ = false;
};

}  // namespace talvern
