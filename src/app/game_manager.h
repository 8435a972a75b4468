// game_manager.h — the central manager of the base scene.
//
// Start-up (discover the server, log in silently, choose the first screen),
// moving between screens, the game in progress (it is a `GameState`), the
// logged-in user and the calls that report games and answers to the server.
// Its tasks run on its own runner, so they survive the screens that start
// them; `Quit` stops them all.
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>
#include <string>

#include <nlohmann/json.hpp>

#include "app/app_config.h"
#include "app/initial_scene.h"
#include "app/scene_navigation.h"
#include "app/shared/singleton.h"
#include "engine/ui/node.h"
#include "engine/core/signal.h"
#include "engine/core/task.h"
#include "game/game_state.h"
#include "game/score_changes.h"
#include "online/server_calls.h"
#include "online/server_session.h"
#include "online/user.h"

namespace spl {

class LoadingBar;

class GameManager : public Singleton<GameManager>, public GameState {
 public:
  explicit GameManager(AppConfig config);
  ~GameManager() override;

  const AppConfig& Config() const { return config_; }
  engine::TaskRunner& Tasks() { return tasks_; }

  // --- run-time state of start-up ----------------------------------------
  double appStartTime = 0;  // unscaled seconds
  // The API base address from the descriptor; empty until known. Kept in
  // the online layer's `ServerSession`, where the account calls read it.
  const std::string& ApiUrl() const { return ServerSession::ApiUrl(); }
  void SetApiUrl(std::string url) { ServerSession::SetApiUrl(std::move(url)); }
  bool IsOffline = false;   // chosen by the user; never reset during the run
  bool IsForwardsSwitch() const { return SceneNavigation::IsForwardsSwitch(); }

  User* GetUser() const;
  void SetUser(std::unique_ptr<User> user);
  // Builds the user from a login-type reply (merging its block lists), sets
  // `isNew` and makes it the current user.
  User* ParseUser(const nlohmann::json& data, bool isNew);
  // Logs out locally: no user, stored credentials emptied.
  void ResetUser();

  // --- start-up ----------------------------------------------------------
  // The launch sequence; runs when the base scene starts.
  engine::Task<> LaunchSequence();
  engine::Task<> GetApi();
  engine::Task<> Launch();
  engine::Task<> LoadInitialScene();
  // The connection-error panel: shown when the descriptor or the launch
  // login got no reply. Retry repeats the step that failed; offline goes on
  // without the server.
  bool IsConnectionErrorShown() const { return connectionErrorShown_; }
  engine::Signal<bool>& ConnectionErrorChanged() { return connectionErrorChanged_; }
  void OnRetryClick();
  void OnOfflineClick();
  // Development (--scene NAME): start-up opens this screen instead of the
  // one it would choose, once.
  std::string firstSceneOverride;
  // What start-up chose (for the screens that care, e.g. the dashboard's pop-up).
  const std::optional<InitialSceneChoice>& InitialChoice() const { return initialChoice_; }

  // Seeds the content cache and loads the texts (launch step 2).
  std::function<engine::Task<>()> initContent;
  // Runs while start-up waits for the first screen: refreshing and opening
  // the content bundles (the loading screen provides it).
  std::function<engine::Task<>()> loadAssetBundles;
  // Hides the loading screen; `hideLogo` as start-up decided. Returns what to wait for.
  std::function<WaitFor(bool hideLogo)> hideLoadingScreen;
  // The loading screen's busy bar, which the forms show while their server
  // call runs (null until the base scene has built the loading screen).
  LoadingBar* loadingBar = nullptr;

  // --- navigation ----------------------------------------------------------
  void SwitchActiveScene(const std::string& scene, bool isForwards, WaitFor waitFor = nullptr,
                         std::function<void()> unloadCompleteAction = nullptr);
  void LoadScene(const std::string& scene);
  void UnloadActiveScene(WaitFor waitFor = nullptr);
  void SwitchToFeedback(WaitFor waitFor = nullptr);
  void Quit(WaitFor waitFor = nullptr);

  // --- the game ------------------------------------------------------------
  // Begins a new game of `expansion` (dashboard, tutorial selection, game
  // selection, share screen).
  void StartGame(bool isTutorialEnabled, const Expansion& expansion, bool skipGameSplash, WaitFor waitFor);
  // Builds the schedule and its questions (the unload-complete action of
  // the switch that leaves the player setup). False when a database has no
  // valid question: `StartGameError()` names it.
  bool StartGame();
  const std::string& StartGameError() const { return startGameError_; }
  // The unload-complete action of the switches that build a game: when the
  // game cannot start, the switch goes back to the dashboard instead, which
  // shows `PendingNotice()` (a localization key and its arguments).
  void StartGameOrReturnToMenu();
  struct Notice {
    std::string key;
    std::vector<std::string> arguments;
  };
  // Taken (and cleared) by the screen that shows it.
  std::optional<Notice> TakePendingNotice() { return std::exchange(pendingNotice_, std::nullopt); }
  // A mini-game's result was acknowledged: make its panel non-interactive,
  // hide it and go on (the next scene follows the rules of the game).
  void EndMiniGame(engine::Node& gameCanvasGroup);
  // The same, when the caller hides the mini-game itself: `hidden` tells
  // when it is gone.
  void EndMiniGame(WaitFor hidden);
  void EndTutorial(WaitFor waitFor);

  // --- the saved game (game/saved_game.h) ---------------------------------
  // From `GameStarted` of a real game until it ends, every consistent step
  // is written to the preference store: each switch to a board screen (the
  // seats, the starting player and score, the phase and mini-game splashes,
  // the move, the extra marker, the phase end) with that screen, every
  // applied result and every completed random event. Nothing is saved in
  // the middle of a mini-game: a restart plays it again from its splash.
  // The tutorial is never saved.
  // Each write of the saved game is announced by a trace line `saving`
  // (its number, n, scene or pending, the scores it holds; a result's score
  // changes; `finished` for the deletion after the last result). A result's
  // `score` lines follow the write, so the trace never tells a score that a
  // restart could lose.
  void SaveGame(const std::string& scene);
  // Applies a result's score changes (each score clamped at 0) and saves
  // the game before the trace tells of them, so that a score in the trace
  // is one a restart keeps. `isLast`: the game's last result.
  void ApplyResult(const ScoreChanges& changes, bool isMiniGame, bool isLast);
  // Saves after a result whose scores are applied (ApplyResult does both;
  // tests call this alone). A mini-game's result goes on where ending
  // the mini-game leads; the last one finishes the game (nothing stays
  // behind); an event's result goes on at the move screen.
  void SaveGameAfterResult(bool isMiniGame, bool isLast);
  // A random event was completed (its effect applied): the game goes on at
  // the move screen, where that player has had their event.
  void SaveGameAfterEvent();
  // A finished, quit or dropped game: the saved state is deleted.
  void DropSavedGame();
  bool HasSavedGame() const;
  // Restores the saved game and switches to the screen that was next; the
  // `resume` trace line names it. False when it cannot be read (an older
  // format, a question gone from its database): then it is deleted and the
  // dashboard's notice says so.
  bool ResumeSavedGame(WaitFor waitFor);
  // The card event's availability lives in the events layer, which sets
  // these when the base scene is built; unset, it is saved as available.
  std::function<bool()> cardEventIsAvailable;
  std::function<void(bool)> setCardEventIsAvailable;

  // --- server calls (each in the background; nothing without a user) -----
  void TrackGameStart();
  void TrackGameEnd();
  void TrackAnswer(bool isCorrect, bool wasJokerUsed);
  void TrackSocialShare(const std::string& variant);
  void SubscribeFromPromo(const std::string& emailAddress);
  void SaveFeedback(int grade, std::optional<int> option, const std::string& comment);
  double GameStartTime() const { return gameStartTime_; }

  static ClientInfo Client() { return ServerSession::Client(); }

  // --- what happened (the base scene connects the managers beside this one)
  engine::Signal<> NewGameBegins;        // StartGame: its first screen loads (not when bundles must be downloaded)
  engine::Signal<> Quitting;             // Quit began: the screens are about to unload
  engine::Signal<> QuitScreensUnloaded;  // Quit unloaded the screens; the dashboard loads next
  engine::Signal<> FeedbackSkipped;      // the game's end goes to the credits: no feedback to give

  // What this manager asks of the managers beside it (set where the base
  // scene is built; each may stay empty).
  // Whether the bundle registry holds every bundle of a content set.
  std::function<bool(const std::vector<std::string>&)> hasAssetBundles;
  // Hides the score displays of the shared interface; what to wait for.
  std::function<WaitFor()> hideScoreDisplays;
  // Shows them (the starting score, the first phase after a tutorial).
  std::function<WaitFor()> showScoreDisplays;

  // The feedback screen's flags, from the server's answer.
  struct FeedbackState {
    bool isRatingSet = false;
    bool isFeatureSet = false;
  } feedbackState;

 private:
  void ShowConnectionError(bool shown);
  void Fire(std::string url);  // a tracking call: sent and forgotten
  // With a user, sends a block list the game saved.
  void SendBlockList(const std::string& database, const std::string& list);

  AppConfig config_;
  engine::TaskRunner tasks_;
  bool connectionErrorShown_ = false;
  engine::Signal<bool> connectionErrorChanged_;
  std::optional<InitialSceneChoice> initialChoice_;
  std::string startGameError_;
  std::optional<Notice> pendingNotice_;
  double gameStartTime_ = 0;
  // The game's own signals, heard for the server (members of this class, so
  // they disconnect before the signals of the base go).
  engine::Connection blockListSent_, gameStartTracked_, missingScene_, gameSaved_;
  bool isSaving_ = false;  // a real game is under way: its steps are saved
  // `changes` and `reason`: the result whose scores this save holds (for the trace).
  void WriteSavedGame(const std::string& scene, bool advancePending, const ScoreChanges* changes = nullptr,
                      const char* reason = nullptr);
  void SaveAfterResult(bool isMiniGame, bool isLast, const ScoreChanges* changes);
  nlohmann::json ScoresForTrace() const;
  int saveNumber_ = 0;  // of the game in progress
};

}  // namespace spl
