#include "server/write_queue.h"

#include "server/store.h"

namespace spl::server {

namespace {

// Bounds how long the first job of a group waits for the others.
constexpr std::size_t kMaxGroup = 512;

}  // namespace

WriteQueue::WriteQueue(std::unique_ptr<Database> db,
                       std::function<void(const std::string&)> onError)
    : db_(std::move(db)), onError_(std::move(onError)) {
  db_->TrackWalSize();
  thread_ = std::thread([this] { Loop(); });
}

WriteQueue::~WriteQueue() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

StoreStatus WriteQueue::Submit(Job& job) {
  {
    std::lock_guard lock(mutex_);
    if (stopping_) return StoreStatus::Error;
    pending_.push_back(&job);
  }
  wake_.notify_one();
  job.done.acquire();
  return job.result;
}

void WriteQueue::Loop() {
  std::vector<Job*> group;
  for (;;) {
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !pending_.empty(); });
      if (pending_.empty()) return;  // stopping, and nothing left to run
      if (pending_.size() <= kMaxGroup) {
        group.swap(pending_);
      } else {
        group.assign(pending_.begin(), pending_.begin() + kMaxGroup);
        pending_.erase(pending_.begin(), pending_.begin() + kMaxGroup);
      }
    }
    RunGroup(group);
    group.clear();
    // Busy (the checkpoint thread is at it) is fine: the next group retries.
    if (db_->WalPages() > kRestartPages) db_->CatchUpWal();
  }
}

void WriteQueue::RunGroup(std::vector<Job*>& group) {
  Database& db = *db_;
  auto run = [&db](const char* sql) { return db.Prepare(sql).Run(); };
  bool open = run("BEGIN IMMEDIATE");
  for (Job* job : group) {
    if (!open || !run("SAVEPOINT job")) {
      job->result = StoreStatus::Error;
      continue;
    }
    job->result = job->invoke(job->context, db);
    if (job->result != StoreStatus::Ok) run("ROLLBACK TO job");
    run("RELEASE job");
  }
  if (open && !run("COMMIT")) {
    if (onError_) onError_("store: commit failed: " + db.LastError());
    run("ROLLBACK");
    open = false;
  }
  if (!open) {
    for (Job* job : group) job->result = StoreStatus::Error;
  }
  // After this a job's memory belongs to its caller again.
  for (Job* job : group) job->done.release();
}

}  // namespace spl::server
