// loading_screen.h — the start-up screen of the base scene: the logo, the
// download progress, the busy bar, the bundle error panel with its retry,
// and the connection-error panel of start-up (retry or play offline).
//
// Its texts follow the localization table; until the table is loaded (the
// first moments of a start, or a cache without texts) they show the built-in
// German wording.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "app/loading_bar.h"
#include "engine/anim/tween.h"
#include "engine/core/signal.h"
#include "engine/core/task.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "engine/ui/ui.h"

namespace spl {

class GameManager;

class LoadingScreen {
 public:
  // Lays the screen out on `canvas` (which the base scene owns).
  explicit LoadingScreen(engine::Canvas& canvas);

  engine::Node& Logo() { return *logo_; }
  engine::Text& ProgressText() { return *text_; }
  LoadingBar& Bar() { return *loadingBar_; }
  engine::Node& Error() { return *error_; }
  engine::Node& ConnectionError() { return *connectionError_; }
  bool isErrorShown = false;

  // Shows the connection-error panel of `manager` while it is up and binds
  // its buttons to `OnRetryClick` and `OnOfflineClick`.
  void Connect(GameManager& manager);

  // Keeps the content bundles current (set by the content layer: refresh,
  // open, extract the databases).
  std::function<engine::Task<>(LoadingScreen&)> loadAssetBundles;
  engine::Task<> LoadAssetBundles();

  // The progress text, as the bulk loader reports it.
  void SetProgress(const std::string& progressText);
  void ShowProgress(bool shown);

  // One sequence: the text fades at 0 s; the logo (when `hideLogo`) and the
  // bar at 0.55 s.
  engine::Sequence Hide(bool hideLogo);

  // The bundle error panel: shown until its retry button is pressed.
  void ShowError();
  // The same panel, saying that `folder` could not be written.
  void ShowStorageError(const std::string& folder);
  void OnRetryClick();

  // When opening the preference store ran into trouble (moved aside and
  // reset, or not writable), tells the players once and waits for "Weiter".
  engine::Task<> ShowPreferencesNotice();
  // Shows the notice with these texts until its button is pressed.
  engine::Task<> ShowNotice(engine::ui::Key headline, engine::ui::Key text);
  engine::Node& Notice() { return *notice_; }

 private:
  engine::Node* logo_ = nullptr;
  engine::Text* text_ = nullptr;
  engine::Node* track_ = nullptr;
  std::unique_ptr<LoadingBar> loadingBar_;
  engine::Node* error_ = nullptr;
  engine::Node* connectionError_ = nullptr;
  engine::Node* notice_ = nullptr;
  bool noticeShown_ = false;
  engine::Button* connectionRetry_ = nullptr;
  engine::Button* offline_ = nullptr;
  engine::Connection panelConnection_, retryConnection_, offlineConnection_;
};

}  // namespace spl
