/*
 * Hands one job at a time to a thread started on first use and brings the job's exception back to
 * the caller. Start, Loop and Wait pass job_, done_ and error_ between the threads under mutex_,
 * and one condition variable carries the wake-ups both ways. Each Start needs its Wait before the
 * next.
 */
#include "util/side_thread.h"

#include <utility>

namespace tarvik {

SideThread::~SideThread() {
  if (!thread_.joinable()) return;
  {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !busy_ || done_; });
    quit_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

void SideThread::Start(std::function<void()> job) {
  {
    std::lock_guard lock(mutex_);
    job_ = std::move(job);
    done_ = false;
    error_ = nullptr;
  }
  busy_ = true;
  if (!thread_.joinable()) {
    thread_ = std::thread([this] { Loop(); });
  } else {
    changed_.notify_all();
  }
}

void SideThread::Wait() {
  if (!busy_) return;
  std::exception_ptr error;
  {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return done_; });
    error = std::exchange(error_, nullptr);
  }
  // Cleared before the error is raised, so a failed job still leaves the object ready for the next
  // Start.
  busy_ = false;
  if (error) std::rethrow_exception(error);
}

void SideThread::Loop() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return quit_ || (job_ && !done_); });
    if (quit_) return;
    std::function<void()> job = std::move(job_);
    // A moved-from std::function may still test as set, and the wait above tests job_.
    job_ = nullptr;
    lock.unlock();
    std::exception_ptr error;
    try {
      job();
    } catch (...) {
      error = std::current_exception();
    }
    lock.lock();
    error_ = error;
    done_ = true;
    changed_.notify_all();
  }
}

}  // namespace tarvik
