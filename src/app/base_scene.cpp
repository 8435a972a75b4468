#include "app/base_scene.h"

#include "engine/ui/ui.h"

#include "app/content_startup.h"
#include "app/shared/config_reader.h"
#include "app/game_manager.h"
#include "app/global_ui.h"
#include "app/loading_screen.h"
#include "app/scene_names.h"
#include "app/shared/ui_fades.h"
#include "app/shared/utility.h"
#include "app/ui_layout.h"
#include "audio/audio_manager.h"
#include "audio/audio_manager_config.h"
#include "engine/assets/asset_catalog.h"
#include "engine/assets/asset_reference.h"
#include "engine/audio/audio_engine.h"
#include "engine/bundle/bundle_cache.h"
#include "engine/bundle/scheme_fetcher.h"
#include "engine/core/log.h"
#include "engine/core/signal.h"
#include "engine/core/time.h"
#include "engine/device/device_info.h"
#include "engine/runtime/scene_canvas.h"
#include "engine/scene/scene_manager.h"
#include "engine/storage/file_io.h"
#include "engine/storage/folders.h"

namespace spl {

std::optional<AppConfiguration> LoadConfiguration(const std::string& folder, std::string* error) {
  auto app = AppConfig::LoadFile(folder + "/app.json", error);
  if (!app) return std::nullopt;
  auto game = GameCatalog::LoadFile(folder + "/game.json", error);
  if (!game) return std::nullopt;
  // The kinds' voice introductions are listed with the other clips.
  const std::string audioFile = folder + "/audio.json";
  auto audio = ReadConfigFile(audioFile, error);
  if (!audio) return std::nullopt;
  const nlohmann::json& audioRoot = *audio;
  if (!audioRoot.is_object() || !audioRoot.contains("MiniGames")) {
    if (error) *error = audioFile + ": MiniGames: is missing";
    return std::nullopt;
  }
  if (!game->ReadModerations(audioRoot["MiniGames"], audioFile, error)) return std::nullopt;
  return AppConfiguration{std::move(*app), std::move(*game)};
}

engine::Signal<engine::Scene&, GlobalUi&>& BaseSceneBuilt() {
  static engine::Signal<engine::Scene&, GlobalUi&> signal;
  return signal;
}

namespace {

// Builds the base scene in named steps: first every manager, then what
// connects them. The scene owns the managers and the connections; it
// destroys them newest first, so every connection goes before the signal
// it listens to.
class BaseSceneBuilder {
 public:
  BaseSceneBuilder(engine::Scene& scene, const BaseSceneSettings& settings, const AppConfig& config)
      : scene_(scene), settings_(settings), config_(config) {}

  void Build() {
    MakeManagers();
    ConnectAudio();
    ConnectGlobalUi();
    ConnectContent();
    ConnectLoadingScreen();
    BaseSceneBuilt().Emit(scene_, *globalUi_);
    Launch();
  }

 private:
  void MakeManagers() {
    // Made first, destroyed last: the screens of the base scene hold on to it.
    manager_ = &scene_.Make<GameManager>(config_);
    manager_->IsOffline = settings_.offline;
    manager_->firstSceneOverride = settings_.firstScene;
    MakeAudio();
    auto& below = engine::CreateSceneCanvas(scene_, "Background", -100);
    engine::ui::Background(below);  // the paper behind every screen
    auto& above = engine::CreateSceneCanvas(scene_, "GlobalUi", 500);
    globalUi_ = &scene_.Make<GlobalUi>(below, above, engine::ClipReference("Sfx/Click/Button"));
    bundles_ = &scene_.Make<AssetBundleManager>(AssetBundleManager::Settings{
        config_.contentUrl, engine::Folders::PackagedData(), engine::Folders::PersistentData(),
        std::make_shared<engine::BundleCache>(engine::Folders::Cache() / "bundles",
                                              engine::SchemeBundleFetcher::MakeDefault()),
        engine::DeviceInfo::AppVersion()});
    texts_ = &scene_.Make<LocalizationManager>(config_.countriesAssetName, config_.prioritizedCountryIds);
    loading_ = &scene_.Make<LoadingScreen>(engine::CreateSceneCanvas(scene_, "LoadingScreen", 1000));
  }

  // The mixer (silent with one log line when there is no device; headless
  // runs pump it from the game clock), the voice catalog and the audio
  // manager, which stays null when its configuration is bad.
  void MakeAudio() {
    const bool headless = engine::Runtime::Current()->Config().headless;
    auto& mixer = scene_.Make<engine::AudioEngine>(
        engine::AudioSettings{.mode = headless ? engine::AudioMode::Pumped : engine::AudioMode::Device});
    Connect(engine::Runtime::Current()->audioPump, [&mixer] { mixer.Pump(engine::Time::Now()); });
    if (auto catalog = engine::AssetCatalog::Load(engine::Folders::PackagedData() / "assets" / "catalog.json"))
      engine::Assets::SetCatalog(catalog.catalog);
    else
      engine::Log::Warning("no voice catalog: " + catalog.error);
    std::string error;
    auto audioConfig = AudioManagerConfig::LoadFile(
        (engine::Folders::PackagedData() / "config" / "audio.json").string(),
        {.tutorialMiniGames = static_cast<int>(GameCatalog::Current().tutorialGames.size())}, &error);
    if (audioConfig) audio_ = &scene_.Make<AudioManager>(mixer, *manager_, std::move(*audioConfig));
    else engine::Log::Error(error);
  }

  // Music follows the game: new loops for every mini-game, the main loop
  // for a new game, a fade-out on quit.
  void ConnectAudio() {
    if (!audio_) return;
    AudioManager* audio = audio_;
    Connect(manager_->MiniGameBecameCurrent, [audio] { audio->PickGameLoops(); });
    Connect(manager_->ScheduleBuilt, [audio] { audio->Init(); });
    Connect(manager_->NewGameBegins, [audio] { audio->PlayMainLoop(); });
    Connect(manager_->Quitting, [audio] { audio->FadeOutMusic(1); });
    manager_->Tasks().Start([](AudioManager* a) -> engine::Task<> { co_await a->LoadSounds(); }(audio));
  }

  // Quit leaves the shared interface as it was at launch, the right way up
  // for the table again (a game may have turned it towards a far seat).
  void ConnectGlobalUi() {
    GlobalUi* globalUi = globalUi_;
    Connect(manager_->QuitScreensUnloaded, [globalUi] {
      globalUi->Reset();
      Layout::ResetScreenOrientation();
    });
  }

  // The game asks the bundle registry; launch step 2 seeds the cache,
  // loads the texts and tells of trouble with the preference store.
  void ConnectContent() {
    AssetBundleManager* bundles = bundles_;
    LocalizationManager* texts = texts_;
    LoadingScreen* loading = loading_;
    manager_->hasAssetBundles = [bundles](const std::vector<std::string>& names) {
      return bundles->HasAssetBundles(names);
    };
    // Once the texts are there, the players hear of a preference store that
    // had to be reset or cannot be written.
    manager_->initContent = [bundles, texts, loading]() -> engine::Task<> {
      co_await InitContent(*bundles, *texts);
      co_await loading->ShowPreferencesNotice();
    };
  }

  // The loading screen refreshes the bundles while start-up waits, shows
  // the connection-error panel, and hides when the first screen is ready.
  void ConnectLoadingScreen() {
    AssetBundleManager* bundles = bundles_;
    LocalizationManager* texts = texts_;
    LoadingScreen* loading = loading_;
    GameManager* manager = manager_;
    loading->loadAssetBundles = [bundles, texts, manager, timeout = config_.webRequestTimeout](LoadingScreen& screen) {
      return RefreshContent(screen, *bundles, *texts, timeout, manager->IsOffline);
    };
    loading->Connect(*manager);
    manager->loadingBar = &loading->Bar();
    manager->loadAssetBundles = [loading] { return loading->LoadAssetBundles(); };
    manager->hideLoadingScreen = [loading](bool hideLogo) -> WaitFor { return Fades::Done(loading->Hide(hideLogo)); };
  }

  void Launch() { manager_->Tasks().Start(manager_->LaunchSequence()); }

  // A connection that lives as long as the scene.
  template <typename... Args>
  void Connect(engine::Signal<Args...>& signal, typename engine::Signal<Args...>::Listener fn) {
    scene_.Own(std::make_unique<engine::Connection>(signal, std::move(fn)));
  }

  engine::Scene& scene_;
  const BaseSceneSettings& settings_;
  const AppConfig& config_;
  GameManager* manager_ = nullptr;
  AudioManager* audio_ = nullptr;
  GlobalUi* globalUi_ = nullptr;
  AssetBundleManager* bundles_ = nullptr;
  LocalizationManager* texts_ = nullptr;
  LoadingScreen* loading_ = nullptr;
};

}  // namespace

void RegisterBaseScene(BaseSceneSettings settings) {
  engine::SceneManager::SetBaseScene(scenes::Base);
  engine::SceneManager::Register(scenes::Base, [settings](engine::Scene& scene) {
    std::string error;
    auto config = LoadConfiguration((engine::Folders::PackagedData() / "config").string(), &error);
    if (!config) {
      // Checked before the first frame as well; a restart finds the same files.
      engine::Log::Error(error);
      return;
    }
    if (!settings.server.empty()) config->app.UseServer(settings.server);
    GameCatalog::Install(std::move(config->game));
    Utility::SetDatabaseFolder(engine::Folders::PersistentData().string());
    BaseSceneBuilder(scene, settings, config->app).Build();
  });
}

}  // namespace spl
