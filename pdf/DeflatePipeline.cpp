/*
 * Deflates submitted contents on a pool of worker threads, each with its own Deflater, and hands
 * the results back in submission order. Jobs sit in a deque of unique_ptr, so each Job keeps its
 * address while the lock is released for compression. started and done are set and read only under
 * mutex_. TakeOldest must only be called with a job pending; it returns the oldest output or
 * rethrows that job's exception.
 */
#include "pdf/DeflatePipeline.h"

#include <cstdlib>
#include <string_view>

#include "pdf/Deflate.h"

namespace talvern {

DeflatePipeline::DeflatePipeline(unsigned workers) {
  // With zero workers, every job is deflated by the caller inside TakeOldest.
  for (unsigned i = 0; i < workers; ++i) workers_.emplace_back([this] { Work(); });
}

DeflatePipeline::~DeflatePipeline() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  work_.notify_all();
  // Workers still run any job not yet started before they see stopping_ and return.
  for (std::thread& worker : workers_) worker.join();
}

void DeflatePipeline::Submit(std::string content) {
  auto job = std::make_unique<Job>();
  job->input = std::move(content);
  {
    const std::lock_guard lock(mutex_);
    jobs_.push_back(std::move(job));
  }
  work_.notify_one();
}

std::size_t DeflatePipeline::Pending() const {
  const std::lock_guard lock(mutex_);
  return jobs_.size();
}

bool DeflatePipeline::OldestReady() const {
  const std::lock_guard lock(mutex_);
  return !jobs_.empty() && jobs_.front()->done;
}

std::string DeflatePipeline::TakeOldest() {
  std::unique_lock lock(mutex_);
  // Rather than sleep while the oldest is deflated, the caller deflates a waiting buffer
  // itself: the processors stay busy, and this thread is not woken for every buffer.
  while (!jobs_.front()->done) {
    if (Job* job = FirstWaiting()) {
      Run(*job, helper_, lock);
    } else {
      done_.wait(lock);
    }
  }
  const std::unique_ptr<Job> job = std::move(jobs_.front());
  jobs_.pop_front();
  lock.unlock();
  if (job->error) std::rethrow_exception(job->error);
  return std::move(job->output);
}

DeflatePipeline::Job* DeflatePipeline::FirstWaiting() const {
  for (const auto& queued : jobs_)
    if (!queued->started) return queued.get();
  return nullptr;
}

void DeflatePipeline::Run(Job& job, Deflater& deflater, std::unique_lock<std::mutex>& lock) {
  job.started = true;
  lock.unlock();
  try {
    deflater.Compress(job.input, job.output);
  } catch (...) {
    job.error = std::current_exception();
  }
  // Frees the input's memory as soon as it is compressed.
  std::string().swap(job.input);
  lock.lock();
  job.done = true;
  done_.notify_all();
}

void DeflatePipeline::Work() {
  Deflater deflater;
  std::unique_lock lock(mutex_);
  for (;;) {
    Job* job = nullptr;
    work_.wait(lock, [&] {
      job = FirstWaiting();
      return job != nullptr || stopping_;
    });
    if (job == nullptr) return;
    Run(*job, deflater, lock);
  }
}

unsigned DeflatePipeline::ConfiguredThreads() {
  if (const char* value = std::getenv("TALVERN_DEFLATE_THREADS")) {
    char* end = nullptr;
    const long threads = std::strtol(value, &end, 10);
    // The whole value must parse as a decimal number of at least 1, capped at 64: "8" gives 8,
    // "200" gives 64, and "8x" falls back.
    if (end != value && *end == '\0' && threads >= 1) return static_cast<unsigned>(std::min(threads, 64L));
  }
  // hardware_concurrency may report 0, hence the floor of 1.
  return std::max(1u, std::thread::hardware_concurrency());
}

}  // namespace talvern
