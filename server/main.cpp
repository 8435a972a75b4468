// spielleiter-server — the reference game and content server (see --help).
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "server/game_server.h"
#include "server/options.h"
#include "server/postgres.h"
#include "server/secrets.h"
#include "server/store.h"
#include "server/text_checks.h"

namespace {

using namespace spl::server;

int AddPromoAccount(const ServerConfig& config, const std::string& email) {
  if (!IsValidEmailAddress(email) || !InitSecrets()) {
    std::fprintf(stderr, "not a usable e-mail address: %s\n", email.c_str());
    return 2;
  }
  std::error_code ec;
  std::filesystem::create_directories(config.dataDir, ec);
  std::string error;
  auto store = OpenStore({config.store, config.dataDir, 1}, nullptr, &error);
  if (!store) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  PasswordHasher hasher(config.fastHash ? HashStrength::Minimum : HashStrength::Interactive);
  std::string password = RandomPassword();
  auto hash = hasher.Hash(password);
  NewAccount account;
  account.email = email;
  account.passwordHash = hash.value_or("");
  account.type = kAccountTypePromo;
  account.testGroup = config.testGroup.empty() ? "A" : config.testGroup;
  account.confirmed = true;
  StoreStatus status = hash ? store->CreateAccount(account, std::time(nullptr), nullptr)
                            : StoreStatus::Error;
  if (status != StoreStatus::Ok) {
    std::fprintf(stderr, status == StoreStatus::Conflict ? "address already in use\n"
                                                         : "cannot create the account\n");
    return 1;
  }
  // Shown once, like "createdPassword": it is stored only as a hash.
  std::printf("promotion account %s, password %s\n", email.c_str(), password.c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  ParsedOptions parsed = ParseOptions(std::vector<std::string>(argv + 1, argv + argc));
  if (!parsed.options) {
    std::fprintf(stderr, "spielleiter-server: %s\n", parsed.error.c_str());
    return 2;
  }
  Options& options = *parsed.options;
  if (options.help) {
    std::fputs(UsageText().c_str(), stdout);
    return 0;
  }
  if (UriHasPassword(options.config.store)) {
    // Anyone on the machine can read a command line.
    std::fputs("spielleiter-server: warning: the --store URI holds a password; keep it in"
               " ~/.pgpass or PGPASSWORD instead\n",
               stderr);
  }
  if (!options.addPromoAccount.empty()) return AddPromoAccount(options.config, options.addPromoAccount);

  // Signals are taken by sigwait below, not by a handler, so the server can
  // be stopped from ordinary code. Blocked before any thread starts, so every
  // thread inherits the mask.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  std::signal(SIGPIPE, SIG_IGN);

  GameServer server(options.config);
  std::string error;
  if (!server.Start(&error)) {
    std::fprintf(stderr, "spielleiter-server: %s\n", error.c_str());
    return 1;
  }
  std::printf("listening on %s\n", server.BaseUrl().c_str());
  std::fflush(stdout);

  int received = 0;
  sigwait(&signals, &received);
  server.Stop();
  return 0;
}
