#pragma once
// A second thread for one job at a time, so that reading or writing a large file overlaps
// the work on its bytes.

#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

namespace tarvik {

class SideThread {
 public:
  SideThread() = default;
  // Waits for the job in hand; what it raised is dropped (whoever cared waited already).
  ~SideThread();
  SideThread(const SideThread&) = delete;
  SideThread& operator=(const SideThread&) = delete;

  // Runs job on the side thread, which starts with the first job. The job before must have
  // been waited for.
  void Start(std::function<void()> job);
  // Returns once the job in hand is done, raising what it raised; at once when there is
  // none.
  void Wait();
  bool Busy() const { return busy_; }

 private:
  void Loop();

  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::function<void()> job_;  // the job in hand, until it is done
  std::exception_ptr error_;
  bool busy_ = false;  // a job was started and not waited for; only the caller's thread touches it
  bool done_ = false;  // guarded by mutex_: the job in hand has ended
  bool quit_ = false;
};

}  // namespace tarvik
