// Rows of concurrent callers share one write, and a bad row fails only its
// own caller.
#include "server/group_commit.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <semaphore>
#include <thread>
#include <vector>

namespace spl::server {
namespace {

TEST(GroupCommit, RowsThatWaitShareOneWriteAndAFailureReachesOnlyWhomItConcerns) {
  struct Case {
    const char* name;
    GroupResult badGroup;   // what a group holding row 13 gets
    bool othersStored;      // the other callers of that group hear Ok
  };
  const Case cases[] = {
      {"refused: each row again alone", GroupResult::Refused, true},
      {"outcome unknown: nothing twice", GroupResult::Failed, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::binary_semaphore gate{0};
    std::mutex mutex;
    std::vector<std::vector<int>> writes;
    std::atomic<bool> first{true};
    GroupCommit<int> queue([&](std::span<const int* const> rows) {
      if (first.exchange(false)) gate.acquire();  // holds the writer while the others queue
      std::vector<int> values;
      bool bad = false;
      for (const int* row : rows) {
        values.push_back(*row);
        bad = bad || *row == 13;
      }
      std::lock_guard lock(mutex);
      writes.push_back(values);
      return bad ? c.badGroup : GroupResult::Committed;
    });

    std::vector<StoreStatus> results(6, StoreStatus::NotFound);
    std::vector<int> rows = {1, 10, 11, 12, 13, 14};
    std::vector<std::thread> callers;
    callers.emplace_back([&] { results[0] = queue.Add(rows[0]); });
    while (first.load()) std::this_thread::yield();  // row 1 is being written
    for (std::size_t i = 1; i < rows.size(); ++i) {
      callers.emplace_back([&, i] { results[i] = queue.Add(rows[i]); });
    }
    while (queue.Waiting() < rows.size() - 1) std::this_thread::yield();
    gate.release();
    for (auto& t : callers) t.join();

    ASSERT_GE(writes.size(), 2u);
    EXPECT_EQ(writes[0], std::vector<int>{1});
    EXPECT_EQ(writes[1].size(), 5u) << "the five that waited form one group";
    for (std::size_t i = 0; i < rows.size(); ++i) {
      StoreStatus expected =
          rows[i] == 1 || (rows[i] != 13 && c.othersStored) ? StoreStatus::Ok : StoreStatus::Error;
      EXPECT_EQ(results[i], expected) << "row " << rows[i];
    }
    // Refused: the group, then each of its rows alone; unknown: no second try.
    EXPECT_EQ(writes.size(), c.othersStored ? 2u + 5u : 2u);
  }
}

}  // namespace
}  // namespace spl::server
