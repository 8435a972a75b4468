// screen_app.h — the whole app in a test: the base scene with every screen,
// the built content of this build tree, fresh private folders, driven
// headless through taps and typed text on the virtual clock.
//
//   ScreenApp app({.offline = true});            // or {.server = "http://127.0.0.1:PORT"}
//   ASSERT_TRUE(app.WaitForScene("Terms"));
//   ASSERT_TRUE(app.Tap("Terms/Screen/Card/Column/Next"));
//   app.Screenshot("terms");                     // build/screens/<sheet>/terms.png when SPL_SCREENS is set
//
// Node paths start at a canvas name (a screen's canvas is named after its
// scene). The preference store lives in the private folder, so each
// ScreenApp starts as a fresh install unless `prepare` sets preferences
// before the start.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>

#include "app/base_scene.h"
#include "app/game_manager.h"
#include "app/scene_names.h"
#include "engine/core/log.h"
#include "engine/device/url_opener.h"
#include "engine/net/http.h"
#include "engine/scene/scene_manager.h"
#include "engine/storage/folders.h"
#include "engine/storage/preferences.h"
#include "engine/testing/driver.h"
#include "engine/ui/canvas.h"
#include "online/user_session.h"
#include "screens.h"

namespace testsupport {

class ScreenApp {
 public:
  struct Options {
    bool offline = false;
    std::string server;  // base address of a reference server ("http://127.0.0.1:PORT")
    std::function<void()> prepare;  // runs with the fresh folders, before start-up
    std::string firstScene;  // open this screen instead of the one start-up chooses
    bool render = true;
    // Private folders to reuse (an app started again on the same device);
    // kept after the test. Empty: fresh ones, removed at the end.
    std::filesystem::path folder;
  };

  explicit ScreenApp(Options options) {
    std::random_device rd;
    keepFolder_ = !options.folder.empty();
    folder_ = keepFolder_ ? options.folder
                          : std::filesystem::temp_directory_path() / ("spl-screens-" + std::to_string(rd()));
    std::filesystem::create_directories(folder_);
    engine::Folders::SetPackagedDataDir(std::filesystem::path(SPL_BUILD_DIR) / "data");
    engine::Folders::SetPersistentDataDir(folder_ / "data");
    engine::Folders::SetCacheDir(folder_ / "cache");
    engine::UrlOpener::SetLaunching(false);
    std::string error;
    const std::string config = (engine::Folders::PackagedData() / "config").string();
    EXPECT_TRUE(spl::RegisterScreens(config, &error)) << error;
    driver_ = std::make_unique<engine::TestDriver>(options.render);
    if (options.prepare) options.prepare();
    spl::RegisterBaseScene({.offline = options.offline, .server = options.server, .firstScene = options.firstScene});
    EXPECT_NE(driver_->Load(spl::scenes::Base), nullptr);
  }

  ~ScreenApp() {
    engine::SceneManager::Shutdown();
    engine::Http::Shutdown();
    driver_.reset();
    spl::UserSession::Clear();
    engine::Preferences::Close();
    engine::Folders::ResetOverrides();
    std::error_code ec;
    if (!keepFolder_) std::filesystem::remove_all(folder_, ec);
  }

  engine::TestDriver& Driver() { return *driver_; }
  spl::GameManager& Manager() { return *spl::GameManager::Instance(); }
  const std::filesystem::path& Folder() const { return folder_; }

  // The active scene's name ("" for none).
  std::string ActiveScene() const {
    engine::Scene* s = engine::SceneManager::Active();
    return s ? s->Name() : std::string();
  }
  // Runs until `scene` is the active scene and its screen has settled
  // (a second for fades); false after `seconds` of game time.
  bool WaitForScene(const std::string& scene, double seconds = 30) {
    const bool ok = driver_->RunUntil([&] { return ActiveScene() == scene; }, seconds);
    if (ok) driver_->RunSeconds(1.0);
    return ok;
  }

  bool Tap(const std::string& path) {
    const bool ok = driver_->Tap(path);
    driver_->RunSeconds(0.6);  // the fades a tap starts
    return ok;
  }
  bool Type(const std::string& path, const std::string& text) {
    const bool ok = driver_->Type(path, text);
    driver_->RunFrames(2);
    return ok;
  }
  engine::Node* Find(const std::string& path) const { return driver_->Find(path); }
  // Active and visible: what a player can see.
  bool IsShown(const std::string& path) const {
    engine::Node* n = Find(path);
    return n && n->ActiveInHierarchy() && n->AlphaInHierarchy() > 0.5f;
  }

  // The first active node named `name` on the canvas of `scene` (depth
  // first, in drawing order), or null: for tests that care about what a
  // player sees, not where a screen keeps it.
  engine::Node* FindNamed(const std::string& scene, const std::string& name) const {
    for (engine::Canvas* c : engine::Canvas::All())
      if (c->Name() == scene)
        if (engine::Node* n = FindIn(*c, name)) return n;
    return nullptr;
  }
  bool TapNamed(const std::string& scene, const std::string& name) {
    engine::Node* n = FindNamed(scene, name);
    EXPECT_NE(n, nullptr) << scene << ": no active node named " << name;
    return n && Tap(n->Path());
  }
  bool TypeNamed(const std::string& scene, const std::string& name, const std::string& text) {
    engine::Node* n = FindNamed(scene, name);
    EXPECT_NE(n, nullptr) << scene << ": no active node named " << name;
    return n && Type(n->Path(), text);
  }

  // Writes the screen to $SPL_SCREENS/<name>.png when SPL_SCREENS is set
  // (the contact sheet), else nowhere.
  void Screenshot(const std::string& name) {
    const char* dir = std::getenv("SPL_SCREENS");
    if (!dir || !*dir) return;
    std::filesystem::create_directories(dir);
    std::string error;
    EXPECT_TRUE(driver_->Screenshot((std::filesystem::path(dir) / (name + ".png")).string(), &error)) << error;
  }

 private:
  static engine::Node* FindIn(engine::Node& n, const std::string& name) {
    for (std::size_t i = 0; i < n.ChildCount(); ++i) {
      engine::Node* c = n.Child(i);
      if (!c->ActiveSelf()) continue;
      if (c->Name() == name) return c;
      if (engine::Node* found = FindIn(*c, name)) return found;
    }
    return nullptr;
  }

  std::filesystem::path folder_;
  bool keepFolder_ = false;
  std::unique_ptr<engine::TestDriver> driver_;
};

}  // namespace testsupport
