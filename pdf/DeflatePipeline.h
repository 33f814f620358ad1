// Deflates a stream of buffers on worker threads while the caller goes on producing the
// next ones, and hands the results back in the order they were submitted.
//
// Contract:
// - Submit and TakeOldest are called from one thread (the one writing the PDF); the
//   workers only compress, and so does TakeOldest while the stream it waits for is not
//   ready and another waits for a thread. The compressor's output depends on its input
//   alone, so a stream comes out byte for byte as a single-threaded Deflater would make it.
// - A compression failure is rethrown by the TakeOldest that would have returned its stream.
// - The destructor stops the workers; streams not taken are dropped.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "pdf/Deflate.h"

namespace talvern {

class DeflatePipeline {
 public:
  /// Starts `workers` threads; with none, TakeOldest compresses every stream itself.
  explicit DeflatePipeline(unsigned workers);
  ~DeflatePipeline();
  DeflatePipeline(const DeflatePipeline&) = delete;
  DeflatePipeline& operator=(const DeflatePipeline&) = delete;

  /// Queues a buffer for compression.
  void Submit(std::string content);
  /// Number of buffers submitted and not yet taken.
  std::size_t Pending() const;
  /// Whether the oldest buffer not yet taken is compressed.
  bool OldestReady() const;
  /// Waits for the oldest buffer not yet taken, compressing waiting ones meanwhile, and
  /// returns it compressed.
  std::string TakeOldest();

  /// The number of threads to compress on: TALVERN_DEFLATE_THREADS when set to a number
  /// of at least 1, else the machine's processors. One means compressing in the writing
  /// thread itself, without a pipeline.
  static unsigned ConfiguredThreads();

 private:
  struct Job {
    std::string input;
    std::string output;
    bool started = false;
    bool done = false;
    std::exception_ptr error;
  };
  void Work();
  /// The oldest job no thread has started, or null.
  Job* FirstWaiting() const;
  /// Compresses the job with the deflater, the lock released meanwhile.
  void Run(Job& job, Deflater& deflater, std::unique_lock<std::mutex>& lock);

  mutable std::mutex mutex_;
  std::condition_variable work_;  // a job was queued, or the pipeline stops
  std::condition_variable done_;  // a job was finished
  std::deque<std::unique_ptr<Job>> jobs_;
  bool stopping_ = false;
  std::vector<std::thread> workers_;
  Deflater helper_;  // TakeOldest's own
};

}  // namespace talvern
