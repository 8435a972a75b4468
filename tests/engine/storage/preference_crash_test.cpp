// A writer process is killed with SIGKILL at random moments, many times; after
// every kill the store must open and hold every write that the writer had
// reported as committed.
#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <random>

#include "engine/storage/preference_store.h"
#include "temp_dir.h"

using namespace engine;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kMaxKills = 200;
constexpr auto kMaxDuration = std::chrono::seconds(15);

std::string Payload(std::int64_t n) { return std::string(static_cast<std::size_t>(n % 200), 'v') + std::to_string(n); }

// The writer: numbered writes, each reported on `out` after its commit.
[[noreturn]] void Writer(const fs::path& file, std::int64_t first, int out) {
  auto opened = PreferenceStore::Open(file);
  if (!opened) _exit(2);
  auto& store = *opened.Value();
  for (std::int64_t n = first;; ++n) {
    if (!store.SetString("w" + std::to_string(n), Payload(n))) _exit(3);
    if (!store.SetInt("counter", n)) _exit(3);
    if (::write(out, &n, sizeof n) != static_cast<ssize_t>(sizeof n)) _exit(4);
  }
}

bool IntegrityOk(const fs::path& file) {
  sqlite3* db = nullptr;
  bool ok = false;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check;", -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW)
      ok = std::string(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))) == "ok";
    sqlite3_finalize(stmt);
  }
  sqlite3_close(db);
  return ok;
}

}  // namespace

TEST(PreferenceCrash, EveryReportedWriteSurvivesSigkill) {
  testing_support::TempDir dir;
  const fs::path file = dir / "preferences.sqlite";
  const auto seed = static_cast<unsigned>(Clock::now().time_since_epoch().count());
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> runMicros(0, 20000);

  std::vector<std::int64_t> reported;  // every number reported, in order
  std::int64_t next = 0;
  int kills = 0, killsWithNoReport = 0;
  const auto end = Clock::now() + kMaxDuration;

  while (kills < kMaxKills && Clock::now() < end) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::close(fds[0]);
      Writer(file, next, fds[1]);
    }
    ::close(fds[1]);

    // Collect reports until the kill moment, then kill and take what is left in the pipe.
    const std::size_t before = reported.size();
    auto readReports = [&](int timeoutMs) {
      pollfd p{fds[0], POLLIN, 0};
      std::int64_t n;
      while (::poll(&p, 1, timeoutMs) > 0 && ::read(fds[0], &n, sizeof n) == static_cast<ssize_t>(sizeof n)) {
        reported.push_back(n);
        timeoutMs = 0;
      }
    };
    const auto killAt = Clock::now() + std::chrono::microseconds(runMicros(rng));
    while (Clock::now() < killAt) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(killAt - Clock::now()).count();
      readReports(static_cast<int>(std::max<long long>(left, 0)));
    }
    ASSERT_EQ(::kill(pid, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status)) << "writer ended by itself, status " << status;
    readReports(0);
    ::close(fds[0]);
    ++kills;
    if (reported.size() == before) ++killsWithNoReport;

    // The store opens, is intact, and holds every reported write of this round
    // and a sample of earlier ones.
    ASSERT_TRUE(IntegrityOk(file) || reported.empty()) << "seed " << seed << ", kill " << kills;
    auto opened = PreferenceStore::Open(file);
    ASSERT_TRUE(opened) << opened.Error() << " (seed " << seed << ")";
    auto& store = *opened.Value();
    std::vector<std::int64_t> check(reported.begin() + static_cast<std::ptrdiff_t>(before), reported.end());
    for (int i = 0; i < 20 && !reported.empty(); ++i)
      check.push_back(reported[std::uniform_int_distribution<std::size_t>(0, reported.size() - 1)(rng)]);
    for (std::int64_t n : check)
      ASSERT_EQ(store.GetString("w" + std::to_string(n)), Payload(n)) << "write " << n << ", seed " << seed;
    if (!reported.empty()) {
      EXPECT_GE(store.GetInt("counter", -1), reported.back());
      next = reported.back() + 1;
    }
  }

  // Finally every reported write, all at once.
  auto opened = PreferenceStore::Open(file);
  ASSERT_TRUE(opened);
  for (std::int64_t n : reported) ASSERT_EQ(opened.Value()->GetString("w" + std::to_string(n)), Payload(n));

  std::printf("[ crash    ] %d kills, %zu committed writes reported and all found, %d kills before any report (seed %u)\n",
              kills, reported.size(), killsWithNoReport, seed);
  RecordProperty("kills", kills);
  RecordProperty("reported_writes", static_cast<int>(reported.size()));
  EXPECT_GE(kills, 50);
  EXPECT_GT(reported.size(), 0u);
}
