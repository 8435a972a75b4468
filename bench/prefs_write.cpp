// Preference writes per second, plain and encrypted: each write is its own
// committed, synced transaction in a real SQLite file (WAL), so writes are
// timed by the wall clock (the fsync is the cost).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "engine/storage/encrypted_preferences.h"
#include "engine/storage/preference_store.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

struct Store {
  fs::path dir;
  std::unique_ptr<PreferenceStore> store;
  Store() {
    std::string pattern = (fs::temp_directory_path() / "spl-bench-XXXXXX").string();
    dir = ::mkdtemp(pattern.data());
    store = PreferenceStore::Open(dir / "preferences.sqlite").Value();
  }
  ~Store() {
    store.reset();
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

// A block list of 100 question ids, as the game writes after every mini-game.
std::string BlockList() {
  std::string s;
  for (int i = 0; i < 100; ++i) s += (i ? "," : "") + std::to_string(1000 + i * 7);
  return s;
}

void BM_PlainWrite(benchmark::State& state) {
  Store s;
  // A new id each time: SQLite skips writing a value identical to the stored one.
  const std::string list = BlockList();
  std::int64_t n = 0;
  for (auto _ : state) benchmark::DoNotOptimize(s.store->SetString("Quiz1.db", list + "," + std::to_string(++n)).Ok());
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PlainWrite)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_PlainIntWrite(benchmark::State& state) {
  Store s;
  std::int64_t v = 0;
  for (auto _ : state) benchmark::DoNotOptimize(s.store->SetInt("hasAgreedToTerms", ++v & 1).Ok());
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PlainIntWrite)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_EncryptedWrite(benchmark::State& state) {
  Store s;
  const PreferenceKey key = PreferenceKey::FromPassPhrase("abc12defghi");
  EncryptedPreferences secure(*s.store, key);
  for (auto _ : state) benchmark::DoNotOptimize(secure.SetString("password", "a-password-of-some-length").Ok());
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EncryptedWrite)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_PlainRead(benchmark::State& state) {
  Store s;
  s.store->SetString("Quiz1.db", BlockList()).Ok();
  for (auto _ : state) benchmark::DoNotOptimize(s.store->GetString("Quiz1.db"));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PlainRead)->Unit(benchmark::kMicrosecond);

void BM_EncryptedRead(benchmark::State& state) {
  Store s;
  const PreferenceKey key = PreferenceKey::FromPassPhrase("abc12defghi");
  EncryptedPreferences secure(*s.store, key);
  secure.SetString("password", "a-password-of-some-length").Ok();
  for (auto _ : state) benchmark::DoNotOptimize(secure.GetString("password"));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EncryptedRead)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
