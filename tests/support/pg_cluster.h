// pg_cluster.h — a throw-away PostgreSQL server for tests and benchmarks.
//
//   testsupport::PgCluster& pg = testsupport::PgCluster::Shared();
//   if (!pg.Installed()) GTEST_SKIP() << pg.Problem();
//   ASSERT_TRUE(pg.Running()) << pg.Problem();
//   std::string uri = pg.NewDatabase();  // "postgresql://spl@/db1?host=/tmp/spl-pg-..."
//
// One cluster per process (`Shared`, started on first use, from the main
// thread): initdb into a fresh folder under /tmp, then the postgres server
// on a Unix socket in that folder and no TCP port at all. initdb and
// postgres refuse to run as root, so under root both run as "nobody" (the
// folder is handed to that user). The server dies with the process that
// started it: it gets SIGQUIT (immediate shutdown) when that thread ends,
// crash included; a normal exit stops it and removes the folder.
//
// `Installed` is false only when no PostgreSQL server binaries are found
// (/usr/lib/postgresql/<version>/bin, or the folder in SPL_PG_BIN); callers
// skip then, with `Problem` as the message. Any later failure is an error
// (`Running` false, `Problem` with the tail of the server's log).
//
// `durable` false (tests) turns fsync off: a test cluster never outlives a
// crash. Benchmarks keep the server's default durability.
#pragma once
#include <fcntl.h>
#include <grp.h>
#include <libpq-fe.h>
#include <pwd.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

class PgCluster {
 public:
  static PgCluster& Shared(bool durable = false) {
    static PgCluster cluster(durable);
    return cluster;
  }

  bool Installed() const { return !bin_.empty(); }
  bool Running() const { return pid_ > 0 && problem_.empty(); }
  const std::string& Problem() const { return problem_; }
  const std::string& LastError() const { return lastError_; }
  const std::filesystem::path& Folder() const { return folder_; }

  // The URI of database `name` (default: the maintenance database).
  std::string Uri(const std::string& name = "postgres") const {
    return "postgresql://spl@/" + name + "?host=" + folder_.string();
  }

  // A new empty database; its URI, or "" (and `LastError`) on failure.
  std::string NewDatabase() {
    std::string name = "db" + std::to_string(++databases_);
    if (!Exec("postgres", "CREATE DATABASE " + name)) return {};
    return Uri(name);
  }

  // Runs SQL in database `name`; false (and `LastError`) on failure.
  bool Exec(const std::string& name, const std::string& sql) {
    PGconn* conn = PQconnectdb(Uri(name).c_str());
    bool ok = PQstatus(conn) == CONNECTION_OK;
    if (ok) {
      PGresult* r = PQexec(conn, sql.c_str());
      ok = PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK;
      PQclear(r);
    }
    if (!ok) lastError_ = "PostgreSQL: " + std::string(PQerrorMessage(conn));
    PQfinish(conn);
    return ok;
  }

  ~PgCluster() {
    if (pid_ > 0) {
      kill(pid_, SIGINT);  // fast shutdown: sessions are ended, nothing is waited for
      if (!Reap(std::chrono::seconds(20))) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
      }
    }
    std::error_code ec;
    if (!folder_.empty()) std::filesystem::remove_all(folder_, ec);
  }

  PgCluster(const PgCluster&) = delete;
  PgCluster& operator=(const PgCluster&) = delete;

 private:
  explicit PgCluster(bool durable) {
    bin_ = FindBinaries();
    if (bin_.empty()) {
      problem_ =
          "PostgreSQL server binaries not found (no initdb under /usr/lib/postgresql/*/bin or "
          "SPL_PG_BIN): skipped; scripts/install-deps.sh installs them";
      return;
    }
    char pattern[] = "/tmp/spl-pg-XXXXXX";
    if (mkdtemp(pattern) == nullptr) {
      problem_ = "cannot make a folder for PostgreSQL under /tmp";
      return;
    }
    folder_ = pattern;
    if (geteuid() == 0) {
      const passwd* nobody = getpwnam("nobody");
      if (nobody == nullptr) {
        problem_ = "running as root, and there is no user nobody to run PostgreSQL as";
        return;
      }
      uid_ = nobody->pw_uid;
      gid_ = nobody->pw_gid;
      if (chown(folder_.c_str(), uid_, gid_) != 0) {
        problem_ = "cannot hand " + folder_.string() + " to the user nobody";
        return;
      }
    }
    const std::string data = (folder_ / "data").string();
    const std::string initLog = (folder_ / "initdb.log").string();
    pid_t init = Spawn({(bin_ / "initdb").string(), "-D", data, "-U", "spl", "--auth=trust",
                        "--encoding=UTF8", "--locale=C", "--no-sync", "--no-instructions"},
                       initLog);
    int status = 0;
    if (init <= 0 || waitpid(init, &status, 0) != init || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0) {
      problem_ = "initdb failed: " + Tail(initLog);
      return;
    }
    std::vector<std::string> args = {(bin_ / "postgres").string(), "-D", data, "-k",
                                     folder_.string(), "-c", "listen_addresses=",
                                     "-c", "max_connections=200", "-c", "shared_buffers=128MB"};
    if (!durable) {
      for (const char* setting : {"fsync=off", "synchronous_commit=off", "full_page_writes=off"}) {
        args.insert(args.end(), {"-c", setting});
      }
    }
    log_ = (folder_ / "postgres.log").string();
    pid_ = Spawn(args, log_);
    if (pid_ <= 0) {
      problem_ = "cannot start postgres";
      return;
    }
    const std::string uri = Uri();
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (PQping(uri.c_str()) != PQPING_OK) {
      if (Reap(std::chrono::seconds(0))) {
        pid_ = -1;
        problem_ = "postgres ended at start: " + Tail(log_);
        return;
      }
      if (std::chrono::steady_clock::now() > deadline) {
        problem_ = "postgres did not get ready within 60 s: " + Tail(log_);
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }

  static std::filesystem::path FindBinaries() {
    std::vector<std::filesystem::path> candidates;
    if (const char* dir = getenv("SPL_PG_BIN"); dir != nullptr && *dir != '\0') {
      candidates.emplace_back(dir);
    }
    std::error_code ec;
    std::vector<std::filesystem::path> versions;
    for (const auto& entry : std::filesystem::directory_iterator("/usr/lib/postgresql", ec)) {
      versions.push_back(entry.path() / "bin");
    }
    // Highest version first ("15" > "13"; compared by length, then text).
    std::sort(versions.begin(), versions.end(), [](const auto& a, const auto& b) {
      std::string x = a.parent_path().filename(), y = b.parent_path().filename();
      return x.size() != y.size() ? x.size() > y.size() : x > y;
    });
    candidates.insert(candidates.end(), versions.begin(), versions.end());
    for (const auto& dir : candidates) {
      if (access((dir / "initdb").c_str(), X_OK) == 0 && access((dir / "postgres").c_str(), X_OK) == 0) {
        return dir;
      }
    }
    return {};
  }

  // Starts `args` with output to `logFile`, as `uid_` when set, in the
  // cluster folder, set to end with this thread.
  pid_t Spawn(std::vector<std::string> args, const std::string& logFile) const {
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const std::string cwd = folder_.string();
    const pid_t parent = getpid();
    pid_t pid = fork();
    if (pid != 0) return pid;
    // The child: only async-signal-safe calls from here on.
    int out = open(logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (out >= 0) {
      dup2(out, STDOUT_FILENO);
      dup2(out, STDERR_FILENO);
    }
    int in = open("/dev/null", O_RDONLY);
    if (in >= 0) dup2(in, STDIN_FILENO);
    if (uid_ != 0) {
      if (out >= 0 && fchown(out, uid_, gid_) != 0) _exit(126);
      if (setgroups(0, nullptr) != 0 || setgid(gid_) != 0 || setuid(uid_) != 0) _exit(126);
    }
    // After the change of user, which clears it; it survives the exec.
    prctl(PR_SET_PDEATHSIG, SIGQUIT);
    if (getppid() != parent) _exit(125);  // the parent is already gone
    if (chdir(cwd.c_str()) != 0) _exit(126);
    execv(argv[0], argv.data());
    _exit(127);
  }

  bool Reap(std::chrono::seconds wait) {
    auto deadline = std::chrono::steady_clock::now() + wait;
    do {
      if (waitpid(pid_, nullptr, WNOHANG) == pid_) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    } while (std::chrono::steady_clock::now() < deadline);
    return false;
  }

  static std::string Tail(const std::string& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    std::string all = text.str();
    return all.size() > 2000 ? all.substr(all.size() - 2000) : all;
  }

  std::filesystem::path bin_, folder_;
  std::string log_, problem_, lastError_;
  uid_t uid_ = 0;
  gid_t gid_ = 0;
  pid_t pid_ = -1;
  int databases_ = 0;
};

}  // namespace testsupport
