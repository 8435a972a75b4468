// block_list_merge.cpp — the login's merge of a server block list into the
// local one (User::AddBlockListString), for a long-time player: 20,000
// played ids on the device, 20,000 from the server, half of them the same.
//
//   build/bench/block_list_merge [benchmark flags]
//
// Target: <= 10 ms a merge (the login waits for it).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "online/user.h"
#include "screen_bench.h"

namespace {

constexpr double kTargetMs = 10;
constexpr int kIds = 20000;

std::string IdList(int first, int count) {
  std::string list;
  for (int i = first; i < first + count; ++i) list += (list.empty() ? "" : ",") + std::to_string(i);
  return list;
}

void BM_BlockListMerge(benchmark::State& state) {
  const std::string local = IdList(0, kIds), server = IdList(kIds / 2, kIds);
  for (auto _ : state) {
    std::vector<int> merged;
    spl::User::AddBlockListString(merged, local);
    spl::User::AddBlockListString(merged, server);
    benchmark::DoNotOptimize(merged.data());
    if (merged.size() != static_cast<std::size_t>(kIds + kIds / 2)) state.SkipWithError("wrong merge");
  }
}

}  // namespace

BENCHMARK(BM_BlockListMerge)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) { return bench::RunBenchmarks(argc, argv, kTargetMs, benchmark::kMillisecond); }
