// Opening a cached 20 MB bundle and reading a 1 MB object from it.
//
// The bundle looks like a real mini-game bundle: a 1 MB question database
// (deflated), 300 voice clips of 60 KB and a few pictures (stored), about
// 20 MB in all, seeded into a bundle cache in a temporary folder.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "engine/bundle/bundle_cache.h"
#include "engine/bundle/bundle_writer.h"
#include "engine/bundle/scheme_fetcher.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Fills the string from a linear congruential generator, so the same seed gives the same bytes in
// every run. Such bytes hardly compress, like real audio and pictures.
std::string Noise(std::size_t n, unsigned seed) {
  std::string s(n, '\0');
  for (auto& c : s) {
    seed = seed * 1103515245u + 12345u;
    // The low bits of this generator repeat after a few steps, so the byte is taken from bits 16
    // to 23.
    c = static_cast<char>(seed >> 16);
  }
  return s;
}

// A database-like object: repetitive rows with some variation (compresses ~4:1).
std::string Database(std::size_t n) {
  std::string s = "SQLite format 3";
  // A string built from a literal ends before its terminating zero, so the sixteenth header byte
  // is added by hand.
  s.push_back('\0');
  unsigned seed = 7;
  while (s.size() < n) {
    seed = seed * 1103515245u + 12345u;
    s += "Welche Stadt liegt am Rhein? " + std::to_string(seed % 100000) + "|Köln|Berlin|Hamburg|München;";
  }
  // The loop stops after the first row that reaches n, so the overshoot is cut to get exactly n
  // bytes.
  s.resize(n);
  return s;
}

struct Fixture {
  fs::path dir;
  std::unique_ptr<BundleCache> cache;
  Hash128 hash;
  std::uint64_t bytes = 0;

  Fixture() {
    std::string pattern = (fs::temp_directory_path() / "spl-bench-XXXXXX").string();
    // mkdtemp replaces the X characters in place and creates the folder, hence the writable
    // string.
    dir = ::mkdtemp(pattern.data());
    std::vector<BundleEntry> entries;
    entries.push_back({"Quiz1.db", Database(1 << 20)});
    // 300 clips of 60,000 bytes make 18 MB; the two pictures add about 2.1 MB. Their seeds, 1000
    // and 1001, stay clear of the clips' 0 to 299.
    for (int i = 0; i < 300; ++i)
      entries.push_back({"Assets/Data/Content/Quiz1/Tasks/" + std::to_string(i) + ".mp3",
                         Noise(60000, static_cast<unsigned>(i))});
    for (int i = 0; i < 2; ++i)
      entries.push_back({"pictures/" + std::to_string(i) + ".png", Noise(1 << 20, 1000u + static_cast<unsigned>(i))});
    WriteBundleFile(dir / "quiz1", std::move(entries)).Ok();
    cache = std::make_unique<BundleCache>(dir / "cache", SchemeBundleFetcher::MakeDefault());
    hash = cache->Import("quiz1", dir / "quiz1").Value();
    bytes = fs::file_size(*cache->PathOf("quiz1", hash));
  }
  ~Fixture() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

// Built on the first call and kept until the program exits. The benchmarks call it before their
// timed loops, so writing and importing the bundle is not measured.
Fixture& Shared() {
  static Fixture f;
  return f;
}

void BM_OpenCachedBundle(benchmark::State& state) {
  auto& f = Shared();
  for (auto _ : state) {
    auto bundle = f.cache->OpenCached("quiz1", f.hash);
    benchmark::DoNotOptimize(bundle.Ok());
  }
  state.counters["bundle_MB"] = static_cast<double>(f.bytes) / 1e6;
}
BENCHMARK(BM_OpenCachedBundle)->Unit(benchmark::kMicrosecond);

void BM_OpenAndRead1MBDatabase(benchmark::State& state) {
  auto& f = Shared();
  for (auto _ : state) {
    // Opening is inside the loop, so each pass pays for the open as well as the inflating.
    auto bundle = f.cache->OpenCached("quiz1", f.hash);
    auto object = bundle.Value()->LoadObject("Quiz1.db");
    benchmark::DoNotOptimize(object.Value().bytes.data());
  }
  // Counts the database's unpacked size, 1,048,576 bytes a pass, not its deflated size.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * (1 << 20));
}
BENCHMARK(BM_OpenAndRead1MBDatabase)->Unit(benchmark::kMicrosecond);

void BM_Read1MBPictureFromOpenBundle(benchmark::State& state) {
  auto& f = Shared();
  auto bundle = f.cache->OpenCached("quiz1", f.hash).Value();
  for (auto _ : state) {
    // The entry was written as pictures/0.png and is asked for here by its file name alone; the
    // clip benchmark passes the full path.
    auto object = bundle->LoadObject("0.png");
    benchmark::DoNotOptimize(object.Value().bytes.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * (1 << 20));
}
BENCHMARK(BM_Read1MBPictureFromOpenBundle)->Unit(benchmark::kMicrosecond);

void BM_Read60KBClipFromOpenBundle(benchmark::State& state) {
  auto& f = Shared();
  auto bundle = f.cache->OpenCached("quiz1", f.hash).Value();
  for (auto _ : state) {
    auto object = bundle->LoadObject("Assets/Data/Content/Quiz1/Tasks/123.mp3");
    benchmark::DoNotOptimize(object.Value().bytes.data());
  }
}
BENCHMARK(BM_Read60KBClipFromOpenBundle)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
