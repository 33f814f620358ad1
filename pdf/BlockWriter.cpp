/*
 * Passes blocks from the caller to one background thread that writes each block to every target,
 * with at most one block in flight. Write waits for the previous block and then swaps the caller's
 * string with inFlight_, so the two buffers alternate and keep their capacity. The thread starts
 * on the first Write. Once the destructor sets stopping_, the thread writes any pending block and
 * then returns.
 */
#include "pdf/BlockWriter.h"

#include <utility>

namespace talvern {

BlockWriter::BlockWriter(std::vector<std::ostream*> targets) : targets_(std::move(targets)) {}

BlockWriter::~BlockWriter() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void BlockWriter::WaitIdle(std::unique_lock<std::mutex>& lock) {
  changed_.wait(lock, [this] { return !busy_; });
}

void BlockWriter::Write(std::string& block) {
  {
    std::unique_lock lock(mutex_);
    WaitIdle(lock);
    inFlight_.swap(block);
    block.clear();
    busy_ = true;
  }
  if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
  changed_.notify_all();
}

bool BlockWriter::Finish() {
  std::unique_lock lock(mutex_);
  WaitIdle(lock);
  // The thread touches the targets only while a block is in flight.
  bool good = true;
  for (std::ostream* target : targets_) {
    target->flush();
    good = good && static_cast<bool>(*target);
  }
  return good;
}

void BlockWriter::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return busy_ || stopping_; });
    if (!busy_) return;  // stopping with nothing in flight
    // The write runs unlocked; busy_ keeps Write from touching inFlight_ until it is cleared.
    lock.unlock();
    for (std::ostream* target : targets_) {
      target->write(inFlight_.data(), static_cast<std::streamsize>(inFlight_.size()));
    }
    lock.lock();
    busy_ = false;
    changed_.notify_all();
  }
}

}  // namespace talvern
