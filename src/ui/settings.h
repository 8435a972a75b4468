// settings.h — the settings overlay, reachable from every screen.
//
// Lives in the base scene (built when the base scene is built, owned by it):
// a round gear button at the top right of the shared interface's upper
// canvas opens the overlay in `GlobalUi::settings` over whatever screen is
// showing. Its card (`content`) holds
//   - music and sound on/off (`SettingsToggle` + `AudioToggle` on the mixer
//     switches "MusicEnabled" / "SfxEnabled"),
//   - three volume sliders, music, voice and effects (`VolumeSlider` on
//     "MusicLevel", "VoiceLevel", "SfxLevel", kept in the preferences and
//     applied when the overlay is built, i.e. at every start),
//   - the auto-rotation switch (`autoRotate`, for Layout::SetScreenOrientation),
//   - continue, quit the running game (after a question, `QuitConfirm`),
//     help (with the support), credits.
//
// Quit is offered only while a game runs: when the overlay opens, the active
// screen is one of a game (setup, mini-games, tutorial ...), not one of the
// menu screens around it (see IsGameRunning).
#pragma once
#include <string>

#include "app/global_ui.h"
#include "app/shared/singleton.h"
#include "engine/core/task.h"
#include "engine/scene/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/node.h"
#include "engine/ui/slider.h"
#include "engine/ui/toggle.h"
#include "ui/help.h"
#include "ui/quit_confirm.h"
#include "ui/settings_toggle.h"

namespace spl {

class Settings : public Singleton<Settings> {
 public:
  // Builds the gear button and the overlay into `globalUi` (hidden) and
  // applies the switches' start states and the stored volumes.
  Settings(engine::Scene& baseScene, GlobalUi& globalUi);

  // Turn the screen towards the active player; true at start, not stored.
  static inline bool autoRotate = true;

  // (In the order of the card, top to bottom.)
  engine::Node& canvasGroup;  // GlobalUi::settings
  engine::Button& settingsButton;
  engine::Node& content;
  SettingsToggle& musicToggle;
  engine::Slider& musicSlider;
  SettingsToggle& soundToggle;
  engine::Slider& soundSlider;
  engine::Slider& voiceSlider;
  SettingsToggle& autoRotationToggle;
  engine::Button& quitButton;
  Help help;
  QuitConfirm quitConfirm;

  // The gear: `content` shown at once, the overlay fades in.
  void OnClick();
  void OnContinueClick();
  // Asks first; a yes ends the running game once the overlay has faded out.
  void OnQuitClick();
  void OnQuitConfirmed();
  void OnAutoRotationToggleValueChanged(bool isOn);
  void OnHelpClick() { help.OnClick(); }
  void OnCreditsClick();

  // The credits over the current screen: loaded without activation while
  // `content` fades out, then activated. Runs on the base scene.
  void ShowCreditsOverlay();
  // Fades the credits (their panel) out, unloads them, frees what no screen
  // holds and fades `content` in again. Runs on the base scene, so it
  // survives the credits it unloads.
  void HideCreditsOverlay(engine::Node& credits);

  // Whether the active screen belongs to a game in progress.
  static bool IsGameRunning();

 private:
  engine::Task<> ShowCredits();
  engine::Task<> HideCredits(engine::Node& credits);
  engine::Scene& scene_;
};

}  // namespace spl
