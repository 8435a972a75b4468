// group_commit.h — rows of concurrent callers, written to the database in
// groups, each caller answered only after the commit that holds its row.
//
//   GroupCommit<TurnRow> turns([&](std::span<const TurnRow* const> rows) {
//     ... one statement or transaction for all rows ...
//     return GroupResult::Committed;
//   });
//   StoreStatus s = turns.Add(row);   // back once `row` is committed (or failed)
//
// A writing thread takes every row that waits (at most kMaxGroup), hands
// them to `write` together and wakes their callers with the outcome. A
// caller alone is written at once; under load the rows that arrive while the
// groups in progress commit form the next, so many calls share one commit
// and its log flush instead of queueing for a flush each. With `writers`
// threads that many groups may be in progress at once, so that the next
// group's statement runs while one waits for its flush, and one writer that
// the machine is slow to schedule holds up no one but its own group.
//
// `write` must be all or nothing and say which:
//   Committed  every row is stored;
//   Refused    the database answered with an error, nothing is stored: each
//              row of a group of several is then written again alone, so that
//              one bad row (say, of an account deleted meanwhile) fails only
//              its own call;
//   Failed     the outcome is unknown (the connection broke): every caller of
//              the group hears Error, nothing is written twice.
#pragma once
#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <semaphore>
#include <span>
#include <thread>
#include <vector>

#include "server/store.h"

namespace spl::server {

enum class GroupResult { Committed, Refused, Failed };

template <typename Row>
class GroupCommit {
 public:
  using Write = std::function<GroupResult(std::span<const Row* const> rows)>;

  static constexpr std::size_t kMaxGroup = 256;

  explicit GroupCommit(Write write, int writers = 1) : write_(std::move(write)) {
    for (int i = 0; i < std::max(1, writers); ++i) threads_.emplace_back([this] { Loop(); });
  }
  ~GroupCommit() {  // writes what waits, then stops the thread
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_all();
    for (auto& t : threads_) t.join();
  }
  GroupCommit(const GroupCommit&) = delete;
  GroupCommit& operator=(const GroupCommit&) = delete;

  // Rows handed in and not yet taken by a writing thread.
  std::size_t Waiting() {
    std::lock_guard lock(mutex_);
    return pending_.size();
  }

  // Ok once `row` is committed; Error when it is not (or may not be).
  StoreStatus Add(const Row& row) {
    Job job{&row};
    {
      std::lock_guard lock(mutex_);
      if (stopping_) return StoreStatus::Error;
      pending_.push_back(&job);
    }
    wake_.notify_one();
    job.done.acquire();
    return job.result;
  }

 private:
  struct Job {
    const Row* row;
    StoreStatus result = StoreStatus::Error;
    std::binary_semaphore done{0};
  };

  void Loop() {
    std::vector<Job*> group;
    std::vector<const Row*> rows;
    for (;;) {
      {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [this] { return stopping_ || !pending_.empty(); });
        if (pending_.empty()) return;  // stopping, and nothing left to write
        std::size_t n = std::min(pending_.size(), kMaxGroup);
        group.assign(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(n));
        pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(n));
      }
      rows.clear();
      for (Job* job : group) rows.push_back(job->row);
      GroupResult result = write_(rows);
      if (result == GroupResult::Refused && group.size() > 1) {
        for (Job* job : group) job->result = Status(write_(std::span(&job->row, 1)));
      } else {
        for (Job* job : group) job->result = Status(result);
      }
      // After this a job's memory belongs to its caller again.
      for (Job* job : group) job->done.release();
    }
  }

  static StoreStatus Status(GroupResult r) {
    return r == GroupResult::Committed ? StoreStatus::Ok : StoreStatus::Error;
  }

  Write write_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::vector<Job*> pending_;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace spl::server
