// app_harness.h — the app's side of an online test: a preference store in a
// temporary folder, the start-up screens registered, a GameManager aimed at
// a server, a captured log and a frame pump.
//
//   AppHarness app(folder, server.BaseUrl() + "/api.json");
//   const int code = app.Await(account::Login(email, password));
//   app.manager->TrackGameEnd();
//   app.Settle();                 // every request answered, every task ended
#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/game_manager.h"
#include "engine/core/task.h"

namespace e2e {

class AppHarness {
 public:
  // Opens the preference store "<folder>/<prefsName>".
  AppHarness(const std::filesystem::path& folder, const std::string& getApiUrl,
             const std::string& prefsName = "preferences.sqlite");
  ~AppHarness();

  // Runs `task` on the GameManager's runner and pumps frames until it ends
  // (at most a few seconds; a test failure when it does not).
  template <typename T>
  T Await(engine::Task<T> task) {
    std::optional<T> out;
    bool done = false;
    auto wrap = [](engine::Task<T> t, std::optional<T>* o, bool* d) -> engine::Task<> {
      o->emplace(co_await std::move(t));
      *d = true;
    };
    manager->Tasks().Start(wrap(std::move(task), &out, &done));
    PumpUntil([&] { return done; });
    return out ? std::move(*out) : T{};
  }
  void Await(engine::Task<> task);
  // Pumps until nothing is in flight: no request, no task of the manager.
  void Settle();
  // Pumps frames until `done()` holds; false (and a test failure) after 5 s.
  // Scenes advance too, except while a restart is pending, so a test can
  // still see that it was asked for.
  bool PumpUntil(const std::function<bool()>& done);

  // Starts the app as it starts for real (descriptor, silent login, first
  // screen); the name of the first screen, or "(error panel)".
  std::string Launch();

  // Opens another preference store in the same folder, as on a second device.
  void SwitchPreferences(const std::string& prefsName);

  spl::User* user() const { return manager->GetUser(); }
  // Every log line since the harness began (or since `log.clear()`).
  std::vector<std::string> log;
  // Log lines that begin with `prefix`.
  std::vector<std::string> LogLines(const std::string& prefix) const;

  std::filesystem::path folder;
  std::unique_ptr<spl::GameManager> manager;
  int gameControlsHidden = 0;  // times the game's end skipped the feedback screen

 private:
  engine::Connection feedbackSkipped_;
};

}  // namespace e2e
