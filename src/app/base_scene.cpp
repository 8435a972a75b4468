#include "app/base_scene.h"

#include "app/content_startup.h"
#include "audio/audio_manager.h"
#include "audio/audio_manager_config.h"
#include "engine/assets/asset_catalog.h"
#include "engine/assets/asset_reference.h"
#include "engine/audio/audio_engine.h"
#include "engine/core/time.h"
#include "app/game_manager.h"
#include "app/global_ui.h"
#include "app/loading_screen.h"
#include "app/scene_names.h"
#include "app/shared/ui_fades.h"
#include "app/shared/utility.h"
#include "engine/bundle/bundle_cache.h"
#include "engine/bundle/scheme_fetcher.h"
#include "engine/core/log.h"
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
  auto audio = engine::ReadWholeFile(audioFile);
  if (!audio) {
    if (error) *error = audioFile + ": cannot be read";
    return std::nullopt;
  }
  const nlohmann::json audioRoot = nlohmann::json::parse(audio.Value(), nullptr, false);
  if (audioRoot.is_discarded() || !audioRoot.is_object() || !audioRoot.contains("MiniGames")) {
    if (error) *error = audioFile + ": MiniGames: is missing";
    return std::nullopt;
  }
  if (!game->ReadModerations(audioRoot["MiniGames"], audioFile, error)) return std::nullopt;
  return AppConfiguration{std::move(*app), std::move(*game)};
}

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

    // Made first, destroyed last: the screens of the base scene hold on to it.
    auto& manager = scene.Make<GameManager>(config->app);
    // Sound: the mixer (silent with one log line when there is no device;
    // headless runs pump it from the game clock) and the voice catalog.
    const bool headless = engine::Runtime::Current()->Config().headless;
    auto& mixer = scene.Make<engine::AudioEngine>(
        engine::AudioSettings{.mode = headless ? engine::AudioMode::Pumped : engine::AudioMode::Device});
    scene.Own(std::make_unique<engine::Connection>(engine::Runtime::Current()->audioPump,
                                                   [&mixer] { mixer.Pump(engine::Time::Now()); }));
    if (auto catalog = engine::AssetCatalog::Load(engine::Folders::PackagedData() / "assets" / "catalog.json"))
      engine::Assets::SetCatalog(catalog.catalog);
    else
      engine::Log::Warning("no voice catalog: " + catalog.error);
    auto audioConfig = AudioManagerConfig::LoadFile(
        (engine::Folders::PackagedData() / "config" / "audio.json").string(),
        {.tutorialMiniGames = static_cast<int>(GameCatalog::Current().tutorialGames.size())}, &error);
    AudioManager* audio = nullptr;
    if (audioConfig) audio = &scene.Make<AudioManager>(mixer, manager, std::move(*audioConfig));
    else engine::Log::Error(error);
    if (audio) {
      scene.Own(std::make_unique<engine::Connection>(manager.MiniGameBecameCurrent, [audio] { audio->PickGameLoops(); }));
      scene.Own(std::make_unique<engine::Connection>(manager.ScheduleBuilt, [audio] { audio->Init(); }));
      manager.onPlayMainLoop = [audio] { audio->PlayMainLoop(); };
      manager.onQuit = [audio] { audio->FadeOutMusic(1); };
      manager.Tasks().Start([](AudioManager* a) -> engine::Task<> { co_await a->LoadSounds(); }(audio));
    }

    auto& below = engine::CreateSceneCanvas(scene, "Background", -100);
    auto& above = engine::CreateSceneCanvas(scene, "GlobalUi", 500);
    auto& globalUi = scene.Make<GlobalUi>(below, above, engine::ClipReference("Sfx/Click/Button"));
    manager.onQuitReset = [&globalUi] { globalUi.Reset(); };
    auto& bundles = scene.Make<AssetBundleManager>(AssetBundleManager::Settings{
        config->app.contentUrl, engine::Folders::PackagedData(), engine::Folders::PersistentData(),
        std::make_shared<engine::BundleCache>(engine::Folders::Cache() / "bundles",
                                              engine::SchemeBundleFetcher::MakeDefault()),
        engine::DeviceInfo::AppVersion()});
    auto& texts = scene.Make<LocalizationManager>(config->app.countriesAssetName, config->app.prioritizedCountryIds);
    manager.hasAssetBundles = [&bundles](const std::vector<std::string>& names) {
      return bundles.HasAssetBundles(names);
    };
    auto& canvas = engine::CreateSceneCanvas(scene, "LoadingScreen", 1000);
    auto& loading = scene.Make<LoadingScreen>(canvas);
    manager.initContent = [&bundles, &texts, &loading]() -> engine::Task<> {
      co_await InitContent(bundles, texts);
      ApplyTexts(loading, texts);
    };
    loading.loadAssetBundles = [&bundles, &texts, &manager,
                                timeout = config->app.webRequestTimeout](LoadingScreen& screen) {
      return RefreshContent(screen, bundles, texts, timeout, manager.IsOffline);
    };
    manager.IsOffline = settings.offline;
    loading.Connect(manager);
    manager.loadAssetBundles = [&loading] { return loading.LoadAssetBundles(); };
    manager.hideLoadingScreen = [&loading](bool hideLogo) -> WaitFor { return Fades::Done(loading.Hide(hideLogo)); };
    manager.Tasks().Start(manager.LaunchSequence());
  });
}

}  // namespace spl
