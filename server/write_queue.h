// write_queue.h — every write of the store, committed in groups.
//
// One thread owns the store's only writing connection. Callers hand it a
// job (a function that runs statements on that connection) and wait; the
// thread takes all jobs that are waiting, runs them in one transaction, each
// inside a savepoint of its own, commits once and wakes the callers. Under
// load many requests share one commit, which is what lets tracking calls
// scale past the cost of a commit; alone, a job commits at once.
//
// A job returns a StoreStatus; anything but Ok rolls the job's own changes
// back (its savepoint) without touching the other jobs of the group. When
// the commit itself fails, every job of the group reports Error.
//
// The store's checkpoint thread copies the log back into the database file
// without blocking anyone, but under a steady stream of commits the log
// never starts over: a commit always lands while that copy runs, so the copy
// is never complete when the next write begins. So when the log has grown
// past `kRestartPages`, this thread copies the last frames itself between two
// groups; the next commit then starts the log from its beginning. That copy
// ends with an fsync, so the writes wait for it (tens of milliseconds on a
// slow disk); it happens once per 64 MiB of log, about every 400,000
// answers under sustained load. With pauses in the traffic the log starts
// over by itself and this never triggers.
#pragma once
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <semaphore>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include "server/sqlite.h"

namespace spl::server {

enum class StoreStatus;

class WriteQueue {
 public:
  // Takes the writing connection; `onError` hears of failed commits.
  WriteQueue(std::unique_ptr<Database> db, std::function<void(const std::string&)> onError);
  ~WriteQueue();  // runs what is queued, then stops the thread
  WriteQueue(const WriteQueue&) = delete;
  WriteQueue& operator=(const WriteQueue&) = delete;

  // Runs `work(Database&) -> StoreStatus` on the writing thread and waits for
  // its commit. `work` may refer to the caller's locals.
  template <typename Work>
  StoreStatus Run(Work&& work) {
    Job job;
    job.context = &work;
    job.invoke = [](void* context, Database& db) {
      return (*static_cast<std::remove_reference_t<Work>*>(context))(db);
    };
    return Submit(job);
  }

 private:
  struct Job {
    void* context = nullptr;
    StoreStatus (*invoke)(void*, Database&) = nullptr;
    StoreStatus result{};
    std::binary_semaphore done{0};
  };

  StoreStatus Submit(Job& job);
  void Loop();
  void RunGroup(std::vector<Job*>& group);

  static constexpr int kRestartPages = 16384;  // 64 MiB of 4 KiB pages

  std::unique_ptr<Database> db_;
  std::function<void(const std::string&)> onError_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::vector<Job*> pending_;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace spl::server
