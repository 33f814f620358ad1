// Writes blocks of a PDF file to its target streams on a thread of its own.
//
// A large uncompressed report spends a fifth of its time in the system copying its output
// into the file; with the copy on another processor the layout goes on meanwhile. One block
// is in flight at a time, so the bytes reach every target in the order they were handed over.
#pragma once

#include <condition_variable>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace talvern {

class BlockWriter {
 public:
  explicit BlockWriter(std::vector<std::ostream*> targets);
  /// Writes what is still in flight and stops the thread.
  ~BlockWriter();
  BlockWriter(const BlockWriter&) = delete;
  BlockWriter& operator=(const BlockWriter&) = delete;

  /// Hands the block over for writing; block comes back empty, with the capacity of an
  /// earlier block, once the block before it is written.
  void Write(std::string& block);
  /// Waits for the last block and flushes the targets; false when a target failed.
  bool Finish();

 private:
  void WaitIdle(std::unique_lock<std::mutex>& lock);
  void Run();

  std::vector<std::ostream*> targets_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::string inFlight_;
  bool busy_ = false;
  bool stopping_ = false;
  std::thread thread_;  // started with the first block: a small file never needs it
};

}  // namespace talvern
