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
//   TrackingPostgresInstances/N   the same with each server process confined
//                        to one core of its own (taskset), so that the
//                        figures show what an instance adds; unconfined, one
//                        process already spreads over every core of the host.
//   TrackingPostgres/N   answers as fast as 64 connections go, on N server
//                        processes (the spielleiter-server binary) that share
//                        one PostgreSQL database; connection i talks to process
//                        i mod N, a loopback round-robin. The bench starts its
//                        own PostgreSQL (support/pg_cluster.h) with the
//                        server's default durability (fsync and synchronous
//                        commits on). Besides the call figures it reports
//                        the cores each side used during the phase
//                        (client_cores: this process; server_cores: the N
//                        server processes together; db_cores: PostgreSQL, all
//                        its processes), machine_busy, the share of all the
//                        machine's cores busy with anything, and other_cores,
//                        the cores busy with other users' work: together they
//                        tell which side limits.
//
// Targets: >= 20,000 tracking calls per second with p99 <= 5 ms (SQLite, one
// process); on PostgreSQL, with at least 8 cores, 4 processes >= 2.5 x one
// process with p99 <= 10 ms.
#include <benchmark/benchmark.h>
#include <httplib.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "server/game_server.h"
#include "support/child_process.h"
#include "support/pg_cluster.h"

namespace {

using Clock = std::chrono::steady_clock;
using spl::server::GameServer;
using spl::server::ServerConfig;

constexpr int kConnections = 64;
constexpr double kPhaseSeconds = 3.0;

class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "spl-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~TempFolder() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

struct Server {
  TempFolder folder;
  std::unique_ptr<GameServer> server;

  explicit Server(bool fastHash) {
    ServerConfig config;
    config.dataDir = folder.Path() / "data";
    config.fastHash = fastHash;
    config.threads = kConnections + 16;
    // Every connection comes from 127.0.0.1, and a kept-alive one that
    // reaches its request limit is replaced while the old one still closes.
    config.maxConnectionsPerAddress = 4 * kConnections;
    config.accessLog = false;
    server = std::make_unique<GameServer>(config);
    std::string error;
    if (!server->Start(&error)) {
      std::fprintf(stderr, "server_load: %s\n", error.c_str());
      std::exit(1);
    }
  }

  // Creates an account, sets its password and returns a fresh session id.
  std::pair<std::string, std::string> Account(int n) {
    httplib::Client client("127.0.0.1", server->Port());
    std::string email = "spieler" + std::to_string(n) + "%40example.de";
    auto created = client.Get("/api/CreateAccount.php?email=" + email + "&randomPassword=1");
    if (!created) return {};
    auto reply = nlohmann::json::parse(created->body);
    std::string password = reply["login"]["createdPassword"];
    return {email, password};
  }
};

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
  auto pct = [&](double p) {
    return all.empty() ? 0.0 : all[std::min(all.size() - 1, static_cast<std::size_t>(p * all.size()))];
  };
  state.counters["calls_per_s"] = static_cast<double>(all.size()) / seconds;
  state.counters["p50_ms"] = pct(0.50);
  state.counters["p99_ms"] = pct(0.99);
  state.counters["max_ms"] = all.empty() ? 0.0 : all.back();
  state.counters["p99_request_ms"] =
      service.empty() ? 0.0 : service[std::min(service.size() - 1, service.size() * 99 / 100)];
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
  Server server(/*fastHash=*/true);
  // One session per connection, as if 64 devices were playing.
  std::vector<std::string> targets;
  for (int n = 0; n < kConnections; ++n) {
    auto [email, password] = server.Account(n);
    httplib::Client client("127.0.0.1", server.server->Port());
    auto login = client.Get("/api/Login.php?email=" + email + "&password=" + password);
    std::string sid = nlohmann::json::parse(login->body)["sid"];
    client.Get("/api/NewGame.php?sid=" + sid +
               "&variant=0&appversion=0.1.0&players=2&player1_name=Anna&player1_color=0"
               "&player2_name=Ben&player2_color=1");
    targets.push_back("/api/NextTurn.php?sid=" + sid + "&game=Quiz0.db&successful=1&joker=0");
  }
  for (auto _ : state) {
    Load(state, server.server->Port(), callsPerSecond, [&](httplib::Client& client, std::int64_t i) {
      auto result = client.Get(targets[static_cast<std::size_t>(i / 1000000)] +
                               "&challenge_id=" + std::to_string(i % 100000));
      return result && result->status == 200 && result->body == "{\"error_code\":0}";
    });
  }
}

void TrackingClosedLoop(benchmark::State& state) { Tracking(state, 0); }
void TrackingPaced20k(benchmark::State& state) { Tracking(state, 20000); }

void LoginArgon2id(benchmark::State& state) {
  Server server(/*fastHash=*/false);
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
    Load(state, server.server->Port(), 0, [&](httplib::Client& client, std::int64_t i) {
      auto result = client.Get(targets[static_cast<std::size_t>(i / 1000000)]);
      return result && result->status == 200 &&
             result->body.find("\"sid\"") != std::string::npos;
    });
  }
}

// The processes a thread of `pid` started (/proc/PID/task/*/children).
std::vector<pid_t> ChildrenOf(pid_t pid) {
  std::vector<pid_t> out;
  std::error_code ec;
  for (const auto& task :
       std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec)) {
    std::ifstream in(task.path() / "children");
    for (pid_t child; in >> child;) out.push_back(child);
  }
  return out;
}

// The command name of `pid` and the CPU seconds it used so far (user and
// system, all its threads); 0 when it is gone.
std::pair<std::string, double> ProcessCpu(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::size_t open = stat.find('('), close = stat.rfind(')');
  if (open == std::string::npos || close == std::string::npos) return {"", 0.0};
  std::istringstream fields(stat.substr(close + 2));
  std::string field;
  double ticks = 0;
  for (int i = 3; fields >> field && i <= 15; ++i) {
    if (i == 14 || i == 15) ticks += std::stod(field);  // utime, stime
  }
  return {stat.substr(open + 1, close - open - 1), ticks / static_cast<double>(sysconf(_SC_CLK_TCK))};
}

// CPU seconds used so far by this process, the server processes and
// PostgreSQL, and the machine's busy and total time (/proc/stat, all cores).
struct CpuUse {
  double client = 0, servers = 0, database = 0, machineBusy = 0, machineTotal = 0;

  static CpuUse Now() {
    CpuUse use;
    use.client = ProcessCpu(getpid()).second;
    for (pid_t child : ChildrenOf(getpid())) {
      auto [name, seconds] = ProcessCpu(child);
      if (name == "spielleiter-ser") use.servers += seconds;  // the name as the kernel cuts it
      if (name != "postgres") continue;
      use.database += seconds;
      for (pid_t backend : ChildrenOf(child)) use.database += ProcessCpu(backend).second;
    }
    std::ifstream stat("/proc/stat");
    std::string cpu;
    stat >> cpu;
    std::vector<double> t;
    for (double v; t.size() < 8 && stat >> v;) t.push_back(v);
    for (std::size_t i = 0; i < t.size(); ++i) {
      use.machineTotal += t[i];
      if (i != 3 && i != 4) use.machineBusy += t[i];  // all but idle and iowait
    }
    return use;
  }
};

void ReportCpu(benchmark::State& state, const CpuUse& a, const CpuUse& b, double seconds) {
  state.counters["client_cores"] = (b.client - a.client) / seconds;
  state.counters["server_cores"] = (b.servers - a.servers) / seconds;
  state.counters["db_cores"] = (b.database - a.database) / seconds;
  const double total = b.machineTotal - a.machineTotal;
  const double busy = total > 0 ? (b.machineBusy - a.machineBusy) / total : 0.0;
  state.counters["machine_busy"] = busy;
  // What the rest of the machine did meanwhile: other users' work.
  const double ours = (b.client - a.client) + (b.servers - a.servers) + (b.database - a.database);
  state.counters["other_cores"] =
      std::max(0.0, busy * std::thread::hardware_concurrency() - ours / seconds);
}

// One spielleiter-server process on the shared PostgreSQL database.
struct ServerProcess {
  testsupport::ChildProcess child;
  int port = 0;

  // `cpus` (taskset's list, e.g. "2,3") confines the process to those cores,
  // as an instance of its own host or container would be; empty: all cores.
  ServerProcess(const std::string& store, const std::filesystem::path& data, int storeConnections,
                const std::string& cpus = "")
      : child(cpus.empty() ? std::string(SPL_BUILD_DIR) + "/spielleiter-server" : std::string("/usr/bin/taskset"),
              Arguments(store, data, storeConnections, cpus)) {
    std::string line = child.ReadLine(30);
    const std::string prefix = "listening on http://127.0.0.1:";
    if (line.rfind(prefix, 0) == 0) port = std::stoi(line.substr(prefix.size()));
  }

  static std::vector<std::string> Arguments(const std::string& store, const std::filesystem::path& data,
                                            int storeConnections, const std::string& cpus) {
    std::vector<std::string> args = {"--store", store, "--data", data.string(), "--fast-hash", "--quiet", "--threads",
                                     std::to_string(kConnections + 16), "--store-connections",
                                     std::to_string(storeConnections), "--max-connections-per-address",
                                     std::to_string(4 * kConnections)};
    if (!cpus.empty()) args.insert(args.begin(), {"-c", cpus, std::string(SPL_BUILD_DIR) + "/spielleiter-server"});
    return args;
  }
};

// N processes, each on every core (`coresEach` 0) or on `coresEach` cores of
// its own: cores [coresEach * p, coresEach * (p + 1)) for process p.
void RunTrackingPostgres(benchmark::State& state, int processes, int coresEach) {
  testsupport::PgCluster& pg = testsupport::PgCluster::Shared(/*durable=*/true);
  if (!pg.Running()) {
    state.SkipWithError(pg.Problem().c_str());
    return;
  }
  const std::string store = pg.NewDatabase();
  TempFolder folder;
  std::vector<std::unique_ptr<ServerProcess>> servers;
  for (int p = 0; p < processes; ++p) {
    // Enough connections for the requests one process sees at once, within
    // the cluster's max_connections.
    std::string cpus;
    for (int c = coresEach * p; c < coresEach * (p + 1); ++c) cpus += (cpus.empty() ? "" : ",") + std::to_string(c);
    servers.push_back(std::make_unique<ServerProcess>(store, folder.Path() / "data",
                                                      kConnections / processes + 8, cpus));
    if (servers.back()->port == 0) {
      state.SkipWithError("a server process did not start");
      return;
    }
  }
  // One session per connection, each opened on the process it will talk to.
  std::vector<std::string> targets;
  for (int n = 0; n < kConnections; ++n) {
    httplib::Client client("127.0.0.1", servers[static_cast<std::size_t>(n % processes)]->port);
    std::string email = "spieler" + std::to_string(n) + "%40example.de";
    auto created = client.Get("/api/CreateAccount.php?email=" + email + "&randomPassword=1");
    if (!created) {
      state.SkipWithError("CreateAccount failed");
      return;
    }
    std::string sid = nlohmann::json::parse(created->body)["sid"];
    client.Get("/api/NewGame.php?sid=" + sid +
               "&variant=0&appversion=0.1.0&players=2&player1_name=Anna&player1_color=0"
               "&player2_name=Ben&player2_color=1");
    targets.push_back("/api/NextTurn.php?sid=" + sid + "&game=Quiz0.db&successful=1&joker=0");
  }
  for (auto _ : state) {
    std::vector<Latencies> perThread(kConnections);
    std::vector<std::thread> threads;
    const CpuUse cpuStart = CpuUse::Now();
    auto start = Clock::now();
    auto end = start + std::chrono::duration_cast<Clock::duration>(
                           std::chrono::duration<double>(kPhaseSeconds));
    for (int t = 0; t < kConnections; ++t) {
      threads.emplace_back([&, t] {
        httplib::Client client("127.0.0.1", servers[static_cast<std::size_t>(t % processes)]->port);
        client.set_keep_alive(true);
        client.set_read_timeout(10);
        Latencies& mine = perThread[static_cast<std::size_t>(t)];
        for (std::int64_t i = 0; Clock::now() < end; ++i) {
          auto sent = Clock::now();
          auto result = client.Get(targets[static_cast<std::size_t>(t)] +
                                   "&challenge_id=" + std::to_string(i % 100000));
          double ms = std::chrono::duration<double, std::milli>(Clock::now() - sent).count();
          if (result && result->status == 200 && result->body == "{\"error_code\":0}") {
            mine.millis.push_back(ms);
            mine.service.push_back(ms);
          } else {
            ++mine.failures;
          }
        }
      });
    }
    for (auto& thread : threads) thread.join();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    ReportCpu(state, cpuStart, CpuUse::Now(), seconds);
    Report(state, perThread, seconds);
  }
  state.counters["processes"] = processes;
  state.counters["cores"] = static_cast<double>(std::thread::hardware_concurrency());
  if (coresEach > 0) state.counters["cores_each"] = coresEach;
}

void TrackingPostgres(benchmark::State& state) { RunTrackingPostgres(state, static_cast<int>(state.range(0)), 0); }

// Instances with a fixed budget of one core each, as small containers or
// hosts of their own would run: what one more instance adds while the
// database and the clients have cores to spare.
void TrackingPostgresInstances(benchmark::State& state) {
  const int processes = static_cast<int>(state.range(0));
  if (static_cast<int>(std::thread::hardware_concurrency()) < processes + 4) {
    state.SkipWithError("too few cores for instances of one core each beside the client and the database");
    return;
  }
  RunTrackingPostgres(state, processes, 1);
}

}  // namespace

BENCHMARK(TrackingClosedLoop)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(TrackingPaced20k)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(LoginArgon2id)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(TrackingPostgres)->Arg(1)->Arg(2)->Arg(4)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(TrackingPostgresInstances)->Arg(1)->Arg(2)->Arg(4)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
