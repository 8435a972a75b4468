// server_load — the reference server under load, on loopback.
//
// The server runs in this process on a free 127.0.0.1 port with its real
// SQLite store in a temporary folder; 64 client threads, each with one
// keep-alive connection, send real HTTP requests. Every phase is bounded in
// time (kPhaseSeconds). Reported per phase: calls per second, latency
// percentiles (p50_ms, p99_ms, max_ms) and failed calls.
//
//   TrackingClosedLoop   answers ("NextTurn", one session and game per
//                        connection) as fast as 64 connections go
//   TrackingPaced20k     answers at 20,000 per second in all, each connection
//                        on a fixed schedule. p99_ms counts from the planned
//                        send time, so a server stall is not hidden by sending
//                        less; it also holds the client threads' own wake-up
//                        delays, which p99_request_ms (from the actual send)
//                        leaves out.
//   LoginArgon2id        logins with Argon2id at its interactive limits
//                        (64 MiB, ~90 ms per hash on one idle core)
//
// Targets: >= 20,000 tracking calls per second with p99 <= 5 ms.
#include <benchmark/benchmark.h>
#include <httplib.h>
#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "server_bench.h"

namespace {

using Clock = std::chrono::steady_clock;
using spl::bench::BenchServer;
using spl::bench::Percentile;

constexpr int kConnections = 64;
constexpr double kPhaseSeconds = 3.0;

std::function<void(spl::server::ServerConfig&)> ServerOptions(bool fastHash) {
  return [fastHash](spl::server::ServerConfig& config) {
    config.fastHash = fastHash;
    config.threads = kConnections + 16;
    // Every connection comes from 127.0.0.1, and a kept-alive one that
    // reaches its request limit is replaced while the old one still closes.
    config.maxConnectionsPerAddress = 4 * kConnections;
  };
}

struct Latencies {
  std::vector<double> millis;   // from the planned send time to the reply
  std::vector<double> service;  // from the actual send time to the reply
  std::size_t failures = 0;
};

void Report(benchmark::State& state, std::vector<Latencies>& perThread, double seconds) {
  std::vector<double> all, service;
  std::size_t failures = 0;
  for (auto& t : perThread) {
    all.insert(all.end(), t.millis.begin(), t.millis.end());
    service.insert(service.end(), t.service.begin(), t.service.end());
    failures += t.failures;
  }
  std::sort(all.begin(), all.end());
  std::sort(service.begin(), service.end());
  state.counters["calls_per_s"] = static_cast<double>(all.size()) / seconds;
  state.counters["p50_ms"] = Percentile(all, 0.50);
  state.counters["p99_ms"] = Percentile(all, 0.99);
  state.counters["max_ms"] = all.empty() ? 0.0 : all.back();
  state.counters["p99_request_ms"] = Percentile(service, 0.99);
  state.counters["failed"] = static_cast<double>(failures);
}

// Runs `kConnections` client threads for kPhaseSeconds; each calls
// `request(client, index)` (true on success) at the given pace (0: as fast
// as it can).
template <typename Request>
void Load(benchmark::State& state, int port, double callsPerSecond, Request request) {
  std::vector<Latencies> perThread(kConnections);
  std::vector<std::thread> threads;
  auto start = Clock::now();
  auto end = start + std::chrono::duration_cast<Clock::duration>(
                         std::chrono::duration<double>(kPhaseSeconds));
  for (int t = 0; t < kConnections; ++t) {
    threads.emplace_back([&, t] {
      httplib::Client client("127.0.0.1", port);
      client.set_keep_alive(true);
      client.set_read_timeout(10);
      Latencies& mine = perThread[t];
      double interval = callsPerSecond > 0 ? kConnections / callsPerSecond : 0;
      // Spread the connections' schedules over one interval.
      auto planned = start + std::chrono::duration_cast<Clock::duration>(
                                 std::chrono::duration<double>(interval * t / kConnections));
      for (std::int64_t i = 0;; ++i) {
        if (interval > 0) {
          std::this_thread::sleep_until(planned);
        } else {
          planned = Clock::now();
        }
        if (planned >= end) break;
        auto sent = Clock::now();
        bool ok = request(client, t * 1000000 + i);
        auto done = Clock::now();
        if (ok) {
          mine.millis.push_back(std::chrono::duration<double, std::milli>(done - planned).count());
          mine.service.push_back(std::chrono::duration<double, std::milli>(done - sent).count());
        } else {
          ++mine.failures;
        }
        if (interval > 0) {
          planned += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(interval));
        }
      }
    });
  }
  for (auto& thread : threads) thread.join();
  Report(state, perThread, std::chrono::duration<double>(Clock::now() - start).count());
}

void Tracking(benchmark::State& state, double callsPerSecond) {
  BenchServer server(ServerOptions(/*fastHash=*/true));
  // One session per connection, as if 64 devices were playing.
  std::vector<std::string> targets;
  for (int n = 0; n < kConnections; ++n) targets.push_back(server.TrackingTarget(n));
  for (auto _ : state) {
    Load(state, server.Port(), callsPerSecond, [&](httplib::Client& client, std::int64_t i) {
      auto result = client.Get(targets[static_cast<std::size_t>(i / 1000000)] +
                               "&challenge_id=" + std::to_string(i % 100000));
      return result && result->status == 200 && result->body == "{\"error_code\":0}";
    });
  }
}

void TrackingClosedLoop(benchmark::State& state) { Tracking(state, 0); }
void TrackingPaced20k(benchmark::State& state) { Tracking(state, 20000); }

void LoginArgon2id(benchmark::State& state) {
  BenchServer server(ServerOptions(/*fastHash=*/false));
  std::vector<std::string> targets(kConnections);
  {
    // Account creation hashes too: made in parallel before the clock starts.
    std::vector<std::thread> threads;
    for (int n = 0; n < kConnections; ++n) {
      threads.emplace_back([&, n] {
        auto [email, password] = server.Account(n);
        targets[n] = "/api/Login.php?email=" + email + "&password=" + password +
                     "&device=bench&os=android&version=1&language=de";
      });
    }
    for (auto& t : threads) t.join();
  }
  for (auto _ : state) {
    Load(state, server.Port(), 0, [&](httplib::Client& client, std::int64_t i) {
      auto result = client.Get(targets[static_cast<std::size_t>(i / 1000000)]);
      return result && result->status == 200 &&
             result->body.find("\"sid\"") != std::string::npos;
    });
  }
}

}  // namespace

BENCHMARK(TrackingClosedLoop)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(TrackingPaced20k)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(LoginArgon2id)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
