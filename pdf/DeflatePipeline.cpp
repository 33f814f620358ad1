#include "pdf/DeflatePipeline.h"

#include <cstdlib>
#include <string_view>

#include "pdf/Deflate.h"

namespace talvern {

DeflatePipeline::DeflatePipeline(unsigned workers) {
  for (unsigned i = 0; i < std::max(1u, workers); ++i) workers_.emplace_back([this] { Work(); });
}

DeflatePipeline::~DeflatePipeline() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  work_.notify_all();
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
  done_.wait(lock, [this] { return jobs_.front()->done; });
  const std::unique_ptr<Job> job = std::move(jobs_.front());
  jobs_.pop_front();
  lock.unlock();
  if (job->error) std::rethrow_exception(job->error);
  return std::move(job->output);
}

void DeflatePipeline::Work() {
  Deflater deflater;
  std::unique_lock lock(mutex_);
  for (;;) {
    Job* job = nullptr;
    work_.wait(lock, [&] {
      for (const auto& queued : jobs_) {
        if (!queued->started) {
          job = queued.get();
          return true;
        }
      }
      return stopping_;
    });
    if (job == nullptr) return;
    job->started = true;
    lock.unlock();
    try {
      deflater.Compress(job->input, job->output);
    } catch (...) {
      job->error = std::current_exception();
    }
    std::string().swap(job->input);
    lock.lock();
    job->done = true;
    done_.notify_all();
  }
}

unsigned DeflatePipeline::ConfiguredThreads() {
  if (const char* value = std::getenv("TALVERN_DEFLATE_THREADS")) {
    char* end = nullptr;
    const long threads = std::strtol(value, &end, 10);
    if (end != value && *end == '\0' && threads >= 1) return static_cast<unsigned>(std::min(threads, 64L));
  }
  return std::max(1u, std::thread::hardware_concurrency());
}

}  // namespace talvern
