/*
 * Runs a play session from launch to quit: it finds the server, logs the stored user in, opens the
 * first screen, and then drives each screen change, save and report. Start-up goes from
 * LaunchSequence() to GetApi(), Launch() and LoadInitialScene(), and pauses at the connection
 * error until retry or offline restarts it. Background work runs on tasks_, which Quit() empties
 * before it starts its own task. Saving hangs on isSaving_, which the GameStarted handler or a
 * resume sets; the steps of the game then write numbered saves that ResumeSavedGame() reads back.
 */
#include "app/game_manager.h"

#include <set>

#include "app/shared/custom_player_prefs.h"
#include "app/global_ui.h"
#include "app/scene_names.h"
#include "game/saved_game.h"
#include "app/shared/ui_fades.h"
#include "engine/core/log.h"
#include "engine/core/trace.h"
#include "engine/device/device_info.h"
#include "engine/device/device_screen.h"
#include "engine/scene/scene_manager.h"
#include "game/block_list_store.h"
#include "online/api_descriptor.h"
#include "online/reply_members.h"
#include "online/user_session.h"
#include "online/web_request.h"

namespace spl {

using engine::SceneManager;

// The connections are kept as members because their handlers capture this: they must not outlive
// the manager.
GameManager::GameManager(AppConfig config) : config_(std::move(config)) {
  WebRequest::SetTimeout(config_.webRequestTimeout);
  SetApiUrl({});  // each run asks the descriptor anew
  blockListSent_ = engine::Connection(
      BlockListSaved, [this](const std::string& database, const std::string& list) { SendBlockList(database, list); });
  // The tutorial is not reported as a game.
  gameStartTracked_ = engine::Connection(GameStarted, [this] {
    if (!IsTutorialEnabled) TrackGameStart();
  });
  // isSaving_ has to be set before SaveGame(), which returns at once while it is false. The number
  // restarts at 0, so the first write of a game is number 1.
  gameSaved_ = engine::Connection(GameStarted, [this] {
    isSaving_ = !IsTutorialEnabled;
    saveNumber_ = 0;
    // After the tutorial the first board screen saves; a new game goes on at the seats.
    if (isSaving_ && !WasTutorialEnabled) SaveGame(scenes::PlayerAnchorSelection);
  });
  // A screen this build lacks: back to the menu, which tells the players.
  SceneNavigation::SetFallbackScene(scenes::Dashboard);
  missingScene_ = engine::Connection(SceneNavigation::MissingScene(), [this](const std::string& scene) {
    pendingNotice_ = Notice{"Error.ScreenMissing", {}};
    // The game cannot go on without that screen, after a restart neither.
    DropSavedGame();
    engine::Trace::Emit("error", {{"where", "SceneNavigation"}, {"message", "no screen " + scene}});
  });
}

// The address is shared through ServerSession, so it is cleared only while this object is still
// the instance; a successor's address stays.
GameManager::~GameManager() {
  // Calls still under way after a restart find no server to report to.
  if (Instance() == this) SetApiUrl({});
}

// --- user ------------------------------------------------------------------

User* GameManager::GetUser() const { return UserSession::Current(); }
void GameManager::SetUser(std::unique_ptr<User> user) { UserSession::Set(std::move(user)); }

User* GameManager::ParseUser(const nlohmann::json& data, bool isNew) { return UserSession::SetFromReply(data, isNew); }

// With both stored credentials empty, the next Launch() skips the login request and goes straight
// to the first screen.
void GameManager::ResetUser() {
  UserSession::Clear();
  CustomPlayerPrefs::SaveLoginCredentials("", "");
  CustomPlayerPrefs::SetEmailAddressOld("");
}

// --- start-up ----------------------------------------------------------------

engine::Task<> GameManager::LaunchSequence() {
  engine::Log::SetEnabled(false);
  // LoadInitialScene() measures the minimum loading time from here, so this is set before anything
  // that waits.
  appStartTime = engine::Time::Unscaled();
  engine::DeviceScreen::SetSleepTimeout(engine::SleepTimeout::NeverSleep);
  engine::DeviceScreen::ApplySleepTimeout();
  if (initContent) co_await initContent();
  co_await GetApi();
}

void GameManager::ShowConnectionError(bool shown) {
  connectionErrorShown_ = shown;
  if (shown) engine::Trace::Emit("error", {{"where", "startup"}, {"message", "no connection to the server"}});
  connectionErrorChanged_.Emit(shown);
}

// Ends in one of three ways. A supported server goes on to the login. An unsupported one goes on
// to the first screen without setting an address, which LoadInitialScene() reads as "no API". An
// invalid or absent reply loads nothing: start-up rests at the error panel until OnRetryClick() or
// OnOfflineClick().
engine::Task<> GameManager::GetApi() {
  if (IsOffline) {
    co_await LoadInitialScene();
    co_return;
  }
  WebRequest request;
  co_await request.StayOnHost().Get(config_.getApiUrl, false);
  const nlohmann::json* result = request.Result();
  // A descriptor that is not well-formed, or that names an address the
  // stored password must not go to, counts as no reply.
  const ApiDescriptor descriptor = result ? ReadApiDescriptor(*result, config_.getApiUrl, config_.trustedApiHosts)
                                          : ApiDescriptor{ApiDescriptor::Invalid, {}, "no reply"};
  switch (descriptor.kind) {
    case ApiDescriptor::Supported:
      SetApiUrl(descriptor.apiUrl);
      co_await Launch();
      break;
    case ApiDescriptor::Unsupported:
      co_await LoadInitialScene();
      break;
    case ApiDescriptor::Invalid:
      if (result) engine::Log::Warning("API descriptor refused: " + descriptor.problem);
      ShowConnectionError(true);
      break;
  }
}

engine::Task<> GameManager::Launch() {
  const std::string email = CustomPlayerPrefs::EmailAddress();
  const std::string password = CustomPlayerPrefs::Password();
  if (!email.empty() && !password.empty()) {
    WebRequest request;
    co_await request.Get(calls::Launch(ApiUrl(), Client(), email, password, CustomPlayerPrefs::EmailAddressOld()), false);
    const nlohmann::json* result = request.Result();
    // Only a missing reply stops start-up. A reply that refuses the login falls through to the
    // first screen with no user set here.
    if (!result) {
      ShowConnectionError(true);
      co_return;
    }
    if (request.GetChildErrorCode("login") == 0) {
      ParseUser(*result, false);
      // The old address from the reply is stored because the next launch sends it along with the
      // credentials.
      CustomPlayerPrefs::SetEmailAddressOld(ReplyText(*ReplyChild(*result, "login"), "email_old"));
    }
  }
  co_await LoadInitialScene();
}

void GameManager::OnRetryClick() {
  ShowConnectionError(false);
  // The address tells which step failed: empty means the descriptor never arrived, set means the
  // login got no reply, so a descriptor already accepted is not asked for again.
  if (ApiUrl().empty()) tasks_.Start(GetApi());
  else tasks_.Start(Launch());
}

void GameManager::OnOfflineClick() {
  // Set before the task starts, since LoadInitialScene() reads it for its choice and its trace
  // line.
  IsOffline = true;
  ShowConnectionError(false);
  tasks_.Start(LoadInitialScene());
}

// The order matters: choose, refresh the bundles, load the screen without activating it, wait out
// the minimum time, hide the loading screen, and only then activate. The new screen therefore
// never starts underneath a loading screen that is still fading.
engine::Task<> GameManager::LoadInitialScene() {
  const User* user = GetUser();
  InitialSceneInputs in;
  in.isOffline = IsOffline;
  in.apiUrlKnown = !ApiUrl().empty();
  in.hasAgreedToTerms = CustomPlayerPrefs::HasAgreedToTerms();
  in.userLoggedIn = user != nullptr;
  in.userHasRandomPassword = user && user->hasRandomPassword;
  in.hasSeenTutorialSelection = CustomPlayerPrefs::HasSeenTutorialSelection();
  InitialSceneChoice choice = ChooseInitialScene(in);
  if (!firstSceneOverride.empty()) {
    // The exchange empties the override, so a second pass through here uses the normal choice.
    choice.scene = std::exchange(firstSceneOverride, std::string());
    choice.hideLogo = choice.loadAssetBundles = true;
  }
  initialChoice_ = choice;
  // "failed" needs both offline and no address. A player who goes offline after the login got no
  // reply still has the descriptor's address, so the line then says "supported" with offline true.
  engine::Trace::Emit("startup", {{"offline", IsOffline},
                                  {"api", IsOffline && ApiUrl().empty() ? "failed"
                                          : ApiUrl().empty()            ? "unsupported"
                                                                      : "supported"},
                                  {"user", user != nullptr},
                                  {"scene", choice.scene}});
  if (choice.loadAssetBundles && loadAssetBundles) co_await loadAssetBundles();

  auto load = SceneManager::Load(choice.scene, {.forwards = true, .overlay = false});
  load.SetAllowActivation(false);
  // The load is held back from activating, so waiting for IsDone() alone could wait forever;
  // progress of 0.9 counts as ready. IsDone() still ends the wait for a load that fails early.
  co_await engine::WaitWhile([&load] { return !load.IsDone() && load.Progress() < 0.9f; });
  if (load.IsDone() && !load.Succeeded()) co_return;  // no such screen (logged): the loading screen stays
  // With a minimum of 3 seconds and 2 already spent, 1 second is waited; after 5 seconds the
  // remainder is -2 and nothing is waited.
  const double remaining = config_.minLoadingTime - (engine::Time::Unscaled() - appStartTime);
  if (remaining > 0) co_await engine::WaitForSecondsRealtime(remaining);
  if (hideLoadingScreen) co_await SceneNavigation::Wait(hideLoadingScreen(choice.hideLogo));
  load.SetAllowActivation(true);
  co_await load;
  if (load.Succeeded()) SceneManager::SetActive(load.GetScene());
}

// --- navigation ----------------------------------------------------------------

void GameManager::SwitchActiveScene(const std::string& scene, bool isForwards, WaitFor waitFor,
                                    std::function<void()> unloadCompleteAction) {
  // The board screens are where a game stands still between steps.
  static const std::set<std::string> resumable = {
      scenes::PlayerAnchorSelection, scenes::StartingPlayer, scenes::StartingScore, scenes::PhaseSplash,
      scenes::MiniGameSplash,        scenes::Move,           scenes::ExtraMarker,   scenes::PhaseEnd};
  // Saved before the switch starts, so a restart during the transition resumes at the screen being
  // entered.
  if (isSaving_ && resumable.count(scene)) SaveGame(scene);
  tasks_.Start(SceneNavigation::SwitchActiveScene(scene, isForwards, std::move(waitFor),
                                                  std::move(unloadCompleteAction)));
}

void GameManager::LoadScene(const std::string& scene) { tasks_.Start(SceneNavigation::LoadScene(scene)); }

void GameManager::UnloadActiveScene(WaitFor waitFor) {
  tasks_.Start(SceneNavigation::UnloadActiveScene(std::move(waitFor)));
}

void GameManager::SwitchToFeedback(WaitFor waitFor) {
  // The lambda captures nothing and takes its values as parameters: a coroutine keeps parameters
  // in its own frame, while captures would vanish with the lambda object when this function
  // returns, before the task ends. Quit() and Fire() do the same.
  auto task = [](GameManager* self, WaitFor wait) -> engine::Task<> {
    // Credits is the default, kept when there is no user or no reply; the comparison below relies
    // on it to raise FeedbackSkipped.
    std::string next = scenes::Credits;
    if (const User* user = self->GetUser()) {
      WebRequest request;
      co_await request.Get(calls::GetFeedback(self->ApiUrl(), user->sessionId, self->config_.feedbackFeatureVersion,
                                              engine::DeviceInfo::AppVersion()),
                           false);
      if (const nlohmann::json* r = request.Result()) {
        self->feedbackState = {ReplyBool(*r, "isRatingSet"), ReplyBool(*r, "isFeatureSet")};
        next = scenes::Feedback;
      }
    }
    if (next == scenes::Credits) self->FeedbackSkipped.Emit();
    co_await SceneNavigation::SwitchActiveScene(next, true, std::move(wait), nullptr);
  };
  tasks_.Start(task(this, std::move(waitFor)));
}

void GameManager::Quit(WaitFor waitFor) {
  // Must come before the quit task is started, or it would stop that task too.
  tasks_.StopAll();
  // Also clears isSaving_, so no later screen switch writes the abandoned game back.
  DropSavedGame();
  auto task = [](GameManager* self, WaitFor wait) -> engine::Task<> {
    self->Quitting.Emit();
    co_await SceneNavigation::UnloadAllAboveBase();
    co_await SceneManager::UnloadUnusedAssets();
    co_await SceneNavigation::Wait(std::move(wait));
    self->QuitScreensUnloaded.Emit();
    co_await SceneNavigation::LoadScene(scenes::Dashboard, false, true);
  };
  tasks_.Start(task(this, std::move(waitFor)));
}

// --- the game ------------------------------------------------------------------

void GameManager::StartGame(bool isTutorialEnabled, const Expansion& expansion, bool skipGameSplash,
                            WaitFor waitFor) {
  isSaving_ = false;  // until the new game has started
  // Prepared before the bundle check, so the download screen is also entered with this game set
  // up.
  PrepareGame(isTutorialEnabled, expansion);
  if (hasAssetBundles && !hasAssetBundles(expansion.RequiredAssetBundleNames())) {
    SwitchActiveScene(scenes::Download, true, std::move(waitFor));
    return;
  }
  SwitchActiveScene(skipGameSplash ? scenes::PlayerSetup : scenes::GameSplash, true, std::move(waitFor));
  NewGameBegins.Emit();
}

bool GameManager::StartGame() {
  // Cleared first, so that an error from an earlier attempt cannot be shown for this one.
  startGameError_.clear();
  return GameState::StartGame(&startGameError_);
}

void GameManager::StartGameOrReturnToMenu() {
  if (StartGame()) return;
  // Nothing is lost: the players stay set up, the block lists as they were.
  pendingNotice_ = Notice{"Error.NoQuestions", {startGameError_}};
  SceneNavigation::Redirect(scenes::Dashboard);
}

void GameManager::EndMiniGame(engine::Node& gameCanvasGroup) {
  // Input goes off before the fade begins, so a second tap cannot end the same mini-game twice and
  // advance the game again.
  gameCanvasGroup.SetInteractable(false);
  EndMiniGame(Fades::Done(Fades::Hide(gameCanvasGroup)));
}

void GameManager::EndMiniGame(WaitFor hidden) {
  // Asked for at once, while the panel may still be fading; only the screen switch waits.
  const MiniGameRoute route = AdvanceAfterMiniGame();
  WaitFor waitFor = std::move(hidden);
  if (route.hideScoreDisplays && hideScoreDisplays) {
    WaitFor scores = hideScoreDisplays();
    // An empty WaitFor counts as finished, so either side may be missing. Both are copied into the
    // lambda because it is polled after this method has returned.
    WaitFor both = [a = waitFor, b = scores] { return (!a || a()) && (!b || b()); };
    waitFor = both;
  }
  SwitchActiveScene(route.nextScene, true, std::move(waitFor));
}

// The real game starts only once the tutorial's screen has unloaded. If it cannot start, the same
// action redirects to the dashboard.
void GameManager::EndTutorial(WaitFor waitFor) {
  FinishTutorialState();
  SwitchActiveScene(scenes::GameComponentReset, true, std::move(waitFor), [this] { StartGameOrReturnToMenu(); });
}

// --- the saved game --------------------------------------------------------------

nlohmann::json GameManager::ScoresForTrace() const {
  // Starts as an explicit array, so that a game without players is traced as [] and not as null.
  nlohmann::json scores = nlohmann::json::array();
  for (const PlayerPtr& p : Players()) scores.push_back({{"player", p->Id}, {"name", p->Name}, {"score", p->Score}});
  return scores;
}

// Takes the next number, traces the save, then writes it. With advancePending the scene is not yet
// known and is left out of the trace; ResumeSavedGame() works it out. A caller that passes changes
// must also pass a reason, because it is turned into a JSON string.
void GameManager::WriteSavedGame(const std::string& scene, bool advancePending, const ScoreChanges* changes,
                                 const char* reason) {
  SavedGame saved = Snapshot(scene, advancePending, cardEventIsAvailable ? cardEventIsAvailable() : true);
  saved.saveNumber = ++saveNumber_;
  nlohmann::json line = {{"number", saved.saveNumber}, {"n", MiniGameNumber()}, {"players", ScoresForTrace()}};
  if (advancePending) line["pending"] = true;
  else line["scene"] = scene;
  if (changes) {
    nlohmann::json list = nlohmann::json::array();
    for (const auto& [player, change] : *changes) list.push_back({{"player", player->Id}, {"change", change}});
    line["changes"] = std::move(list);
    line["reason"] = reason;
  }
  engine::Trace::Emit("saving", std::move(line));
  SavedGameStore::Write(saved);
}

void GameManager::SaveGame(const std::string& scene) {
  if (!isSaving_ || IsTutorialEnabled) return;
  WriteSavedGame(scene, false);
}

void GameManager::ApplyResult(const ScoreChanges& changes, bool isMiniGame, bool isLast) {
  // The old scores are taken before each change, because the score lines are traced only after the
  // save. A player at 3 who gains 2 is saved with 5, and TraceScore() then gets 3 as the old
  // value.
  std::vector<std::pair<Player*, int>> before;
  for (const auto& [player, change] : changes) {
    before.push_back({player.get(), player->Score});
    player->AddScore(change);
  }
  SaveAfterResult(isMiniGame, isLast, &changes);
  for (const auto& [player, old] : before) TraceScore(*player, old, isMiniGame ? "minigame" : "extraquestion");
}

void GameManager::SaveGameAfterResult(bool isMiniGame, bool isLast) { SaveAfterResult(isMiniGame, isLast, nullptr); }

// isLast counts only for a mini-game; an event's result is saved at the move screen even when
// isLast is true.
void GameManager::SaveAfterResult(bool isMiniGame, bool isLast, const ScoreChanges* changes) {
  if (!isSaving_ || IsTutorialEnabled) return;
  const char* reason = isMiniGame ? "minigame" : "extraquestion";
  if (isMiniGame && isLast) {
    // The deletion takes a number too, so the trace numbers run on without a gap to the finished
    // line.
    nlohmann::json line = {{"number", ++saveNumber_}, {"n", MiniGameNumber()}, {"players", ScoresForTrace()},
                           {"finished", true}};
    engine::Trace::Emit("saving", std::move(line));
    DropSavedGame();
    return;
  }
  // The scene is empty because the step after the mini-game has not been taken yet, only marked as
  // pending.
  if (isMiniGame) WriteSavedGame({}, true, changes, reason);
  else WriteSavedGame(scenes::Move, false, changes, reason);
}

void GameManager::SaveGameAfterEvent() { SaveGame(scenes::Move); }

void GameManager::DropSavedGame() {
  // Stays off until the next GameStarted or a successful resume, so SaveGame() calls in between do
  // nothing.
  isSaving_ = false;
  if (SavedGameStore::Exists()) SavedGameStore::Delete();
}

bool GameManager::HasSavedGame() const { return SavedGameStore::Exists(); }

bool GameManager::ResumeSavedGame(WaitFor waitFor) {
  LoadedGame loaded = SavedGameStore::Read();
  std::string error = loaded.reason;
  // A game that reads well but cannot be restored is treated as dropped, with Restore() given the
  // chance to replace the reason.
  if (loaded.kind == LoadedGame::Found && !Restore(loaded.game, &error)) {
    SavedGameStore::Delete();
    loaded.kind = LoadedGame::Dropped;
  }
  if (loaded.kind != LoadedGame::Found) {
    engine::Trace::Emit("error", {{"where", "ResumeSavedGame"}, {"message", "saved game dropped: " + error}});
    pendingNotice_ = Notice{"Dashboard.SavedGameDropped", {}};
    isSaving_ = false;
    return false;
  }
  // Has to be false before SaveGame() below, which skips tutorials.
  IsTutorialEnabled = false;
  if (setCardEventIsAvailable) setCardEventIsAvailable(loaded.game.cardEventIsAvailable);
  std::string scene = loaded.game.scene;
  // Takes the step that was pending when the result was saved. The SaveGame() below then stores
  // the resolved scene, so the file no longer marks it as pending.
  if (loaded.game.advancePending) scene = AdvanceAfterMiniGame().nextScene;
  gameStartTime_ = engine::Time::Unscaled();
  // Numbering continues from the file: a game loaded at 7 is written as 8 below, and as 9 by the
  // switch when the scene is a board screen.
  saveNumber_ = loaded.game.saveNumber;
  engine::Trace::Emit("resume", {{"number", saveNumber_},
                                 {"n", MiniGameNumber()},
                                 {"scene", scene},
                                 {"id", CurrentMiniGameContent() ? CurrentMiniGameContent()->id : 0},
                                 {"players", ScoresForTrace()}});
  isSaving_ = true;
  SaveGame(scene);  // also when the scene is not a board screen
  if (GlobalUi* ui = GlobalUi::Instance()) Fades::Show(ui->gameControls);
  NewGameBegins.Emit();
  SwitchActiveScene(scene, true, std::move(waitFor));
  return true;
}

// --- server calls ----------------------------------------------------------------

void GameManager::Fire(std::string url) {
  auto task = [](std::string u) -> engine::Task<> {
    WebRequest request;
    co_await request.Get(std::move(u), false);
  };
  tasks_.Start(task(std::move(url)));
}

void GameManager::TrackGameStart() {
  // Set before the user check, so GameStartTime() also holds for players who are not logged in.
  gameStartTime_ = engine::Time::Unscaled();
  const User* user = GetUser();
  if (!user) return;
  std::vector<GameStartPlayer> players;
  for (const auto& p : Players()) players.push_back({p->Name, p->Id});
  Fire(calls::NewGame(ApiUrl(), user->sessionId, engine::DeviceInfo::AppVersion(), players));
}

void GameManager::TrackGameEnd() {
  if (const User* user = GetUser()) Fire(calls::FinishGame(ApiUrl(), user->sessionId));
}

void GameManager::TrackAnswer(bool isCorrect, bool wasJokerUsed) {
  const User* user = GetUser();
  // The report needs the question's id and its database, so nothing is sent unless both are at
  // hand.
  if (!user || !CurrentMiniGameContent() || !CurrentMiniGameInfo()) return;
  Fire(calls::NextTurn(ApiUrl(), user->sessionId, CurrentMiniGameContent()->id, CurrentMiniGameInfo()->Database,
                       isCorrect, wasJokerUsed));
}

void GameManager::TrackSocialShare(const std::string& variant) {
  if (const User* user = GetUser()) Fire(calls::SocialShareClicked(ApiUrl(), user->sessionId, variant));
}

void GameManager::SubscribeFromPromo(const std::string& emailAddress) {
  if (const User* user = GetUser()) Fire(calls::SubscribeFromPromo(ApiUrl(), user->sessionId, emailAddress));
}

// Sends the same feature version that SwitchToFeedback() asked about, so the two must keep using
// one config value.
void GameManager::SaveFeedback(int grade, std::optional<int> option, const std::string& comment) {
  if (const User* user = GetUser())
    Fire(calls::SaveFeedback(ApiUrl(), user->sessionId, config_.feedbackFeatureVersion, engine::DeviceInfo::AppVersion(),
                             static_cast<int>(Players().size()), grade, option, comment));
}

// Reached through the BlockListSaved connection. Without a user the list is not sent, and nothing
// here queues it for later.
void GameManager::SendBlockList(const std::string& database, const std::string& list) {
  if (const User* user = GetUser()) Fire(calls::SaveBlocklist(ApiUrl(), user->sessionId, database, list));
}

}  // namespace spl
