// server_starvation — the reference server while idle and slow clients hold
// connections open, on loopback.
//
// 500 connections that send nothing and 70 that send a request line and then
// one header byte a second are held open all through the phase: one thread
// watches them and opens a new one for each the server drops. Beside them:
//   - fresh clients: two threads each open a new connection, fetch the
//     descriptor ("/api.json") and close, one after another. fresh_p99_ms is
//     the p99 of these (a probe that fails counts with the time it took to
//     fail, and in fresh_failed).
//   - tracking: 64 keep-alive connections send answers ("NextTurn") as fast as
//     they go (tracking_calls_per_s, tracking_p99_ms, tracking_failed).
// Also reported: the attackers the server dropped during the phase
// (dropped_idle, dropped_slow) and the ones open at its end.
//
// Targets: fresh_p99_ms <= 100 and tracking_calls_per_s >= 20,000.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "server_bench.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;
using spl::bench::BenchServer;
using spl::bench::Percentile;

constexpr int kIdle = 500;
constexpr int kSlow = 70;
constexpr int kTrackers = 64;
constexpr int kProbers = 2;
constexpr auto kPhase = 5s;
constexpr auto kProbeTimeout = 5s;

int Connect(int port) {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(static_cast<std::uint16_t>(port));
  inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
  if (fd >= 0 && connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// Holds kIdle idle and kSlow slow-header connections open until `stop`.
class Attackers {
 public:
  explicit Attackers(int port) : port_(port) {
    for (int i = 0; i < kIdle + kSlow; ++i) fds_.push_back(Open(i >= kIdle));
    thread_ = std::thread([this] { Hold(); });
  }
  ~Attackers() {
    stop_ = true;
    thread_.join();
    for (int fd : fds_) {
      if (fd >= 0) close(fd);
    }
  }
  void ResetCounts() {
    droppedIdle_ = 0;
    droppedSlow_ = 0;
  }
  int DroppedIdle() const { return droppedIdle_; }
  int DroppedSlow() const { return droppedSlow_; }
  int Open() const { return open_; }

 private:
  int Open(bool slow) const {
    int fd = Connect(port_);
    if (fd >= 0 && slow) {
      const char head[] = "GET /api.json HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: ";
      if (send(fd, head, sizeof head - 1, MSG_NOSIGNAL) < 0) {
        close(fd);
        return -1;
      }
    }
    return fd;
  }

  void Hold() {
    auto nextTrickle = Clock::now() + 1s;
    std::vector<pollfd> polled(fds_.size());
    while (!stop_) {
      int open = 0;
      for (std::size_t i = 0; i < fds_.size(); ++i) {
        if (fds_[i] < 0) fds_[i] = Open(i >= kIdle);
        open += fds_[i] >= 0;
        polled[i] = {fds_[i], POLLIN, 0};
      }
      open_ = open;
      poll(polled.data(), polled.size(), 50);
      for (std::size_t i = 0; i < fds_.size(); ++i) {
        if (fds_[i] < 0 || polled[i].revents == 0) continue;
        char chunk[4096];
        if (recv(fds_[i], chunk, sizeof chunk, MSG_DONTWAIT) <= 0) {
          close(fds_[i]);
          fds_[i] = -1;
          ++(i >= kIdle ? droppedSlow_ : droppedIdle_);
        }
      }
      if (Clock::now() >= nextTrickle) {
        for (std::size_t i = kIdle; i < fds_.size(); ++i) {
          if (fds_[i] >= 0) send(fds_[i], "a", 1, MSG_NOSIGNAL | MSG_DONTWAIT);
        }
        nextTrickle += 1s;
      }
    }
  }

  int port_;
  std::vector<int> fds_;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::atomic<int> droppedIdle_{0}, droppedSlow_{0}, open_{0};
};

double Millis(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

void IdleAndSlowClients(benchmark::State& state) {
  BenchServer server([](spl::server::ServerConfig& config) {
    config.threads = kTrackers + 16;
    // Every client of the benchmark comes from 127.0.0.1.
    config.maxConnectionsPerAddress = 2 * (kIdle + kSlow + kTrackers + kProbers);
  });
  std::vector<std::string> targets;
  for (int n = 0; n < kTrackers; ++n) targets.push_back(server.TrackingTarget(n));

  Attackers attackers(server.Port());
  std::this_thread::sleep_for(500ms);  // let the server take them in
  attackers.ResetCounts();

  for (auto _ : state) {
    std::vector<std::vector<double>> tracked(kTrackers), probed(kProbers);
    std::vector<int> trackFailures(kTrackers), probeFailures(kProbers);
    auto end = Clock::now() + kPhase;
    std::vector<std::thread> threads;
    for (int t = 0; t < kTrackers; ++t) {
      threads.emplace_back([&, t] {
        httplib::Client client("127.0.0.1", server.Port());
        client.set_keep_alive(true);
        client.set_read_timeout(5);
        for (std::int64_t i = 0; Clock::now() < end; ++i) {
          auto sent = Clock::now();
          auto result = client.Get(targets[t] + "&challenge_id=" + std::to_string(i % 100000));
          if (result && result->status == 200 && result->body == "{\"error_code\":0}") {
            tracked[t].push_back(Millis(Clock::now() - sent));
          } else {
            ++trackFailures[t];
          }
        }
      });
    }
    for (int p = 0; p < kProbers; ++p) {
      threads.emplace_back([&, p] {
        while (Clock::now() < end) {
          auto sent = Clock::now();
          httplib::Client client("127.0.0.1", server.Port());
          client.set_keep_alive(false);
          client.set_connection_timeout(kProbeTimeout);
          client.set_read_timeout(kProbeTimeout);
          auto result = client.Get("/api.json");
          probed[p].push_back(Millis(Clock::now() - sent));
          if (!result || result->status != 200) ++probeFailures[p];
          std::this_thread::sleep_for(5ms);
        }
      });
    }
    auto start = Clock::now();
    for (auto& thread : threads) thread.join();
    double seconds = std::chrono::duration<double>(Clock::now() - start).count();

    std::vector<double> track, probe;
    int trackFailed = 0, probeFailed = 0;
    for (int t = 0; t < kTrackers; ++t) {
      track.insert(track.end(), tracked[t].begin(), tracked[t].end());
      trackFailed += trackFailures[t];
    }
    for (int p = 0; p < kProbers; ++p) {
      probe.insert(probe.end(), probed[p].begin(), probed[p].end());
      probeFailed += probeFailures[p];
    }
    std::sort(track.begin(), track.end());
    std::sort(probe.begin(), probe.end());
    state.counters["fresh_requests"] = static_cast<double>(probe.size());
    state.counters["fresh_p50_ms"] = Percentile(probe, 0.50);
    state.counters["fresh_p99_ms"] = Percentile(probe, 0.99);
    state.counters["fresh_max_ms"] = probe.empty() ? 0.0 : probe.back();
    state.counters["fresh_failed"] = probeFailed;
    state.counters["tracking_calls_per_s"] = static_cast<double>(track.size()) / seconds;
    state.counters["tracking_p99_ms"] = Percentile(track, 0.99);
    state.counters["tracking_failed"] = trackFailed;
    state.counters["dropped_idle"] = attackers.DroppedIdle();
    state.counters["dropped_slow"] = attackers.DroppedSlow();
    state.counters["attackers_open"] = attackers.Open();
  }
}

}  // namespace

BENCHMARK(IdleAndSlowClients)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
