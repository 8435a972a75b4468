/*
 * Builds the settings overlay and answers its taps. The constructor creates the gear, the card and
 * its rows in member order, then gives the switches and sliders their start states and ties them
 * to the mixer. Opening resets the inner panels before the overlay fades in; closing only hides
 * it, so the nodes are reused. The credits run as tasks on the base scene: the card fades out
 * while their scene loads and returns once it is unloaded. Quitting passes through the confirm
 * panel, whose yes calls back into this class.
 */
#include "ui/settings.h"

#include <string>

#include "app/game_manager.h"
#include "app/scene_names.h"
#include "app/shared/custom_player_prefs.h"
#include "app/shared/ui_fades.h"
#include "app/ui_layout.h"
#include "audio/audio_manager.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/ui.h"
#include "ui/credits.h"
#include "ui/menu_settings.h"
#include "ui/volume_slider.h"

namespace spl {

using namespace engine;

namespace {

// The screens around a game: quitting there would end nothing.
constexpr const char* MENU_SCREENS[] = {
    scenes::AppUpdate, scenes::Terms,       scenes::AccountManagement, scenes::TutorialSelection,
    scenes::Dashboard, scenes::GameSelection, scenes::Share,           scenes::PromoCoupon,
    scenes::Advertisement, scenes::Feedback, scenes::Credits,
};

Button& Gear(GlobalUi& globalUi, Settings& settings) {
  Node& above = *globalUi.settings.Parent();
  auto gear = ui::IconButton(above, "SettingsButton", "\u2699").At(ui::Anchor::TopRight, {-40, -40});
  // Taking the overlay's own index pushes the overlay one place later: with the overlay at 2, the
  // gear lands on 2 and the overlay on 3.
  gear->SetSiblingIndex(globalUi.settings.SiblingIndex());  // under the open overlay
  gear.OnClick([&settings] { settings.OnClick(); });
  return gear;
}

Node& Card(Node& overlay) {
  // The screen underneath dims and takes no touches while the overlay is open.
  ui::Box(overlay, "Backdrop", Theme::Default().text.WithAlpha(0.6f)).Fill().With([](Image& b) {
    b.SetRaycastTarget(true);
  });
  auto card = ui::Panel(overlay, "Content").At(ui::Anchor::Center, {0, -40}).Size(960, 1640);
  auto col = ui::Column(card, {.padding = 50, .spacing = 20});
  ui::Label(col, "Headline", ui::Key("Settings.Headline"), TextStyle::Headline).Height(110);
  return card;
}

// Finds the column by the default name it got in Card, so Card must have run on this node and that
// column must stay unnamed there.
Node& Col(Node& content) { return *content.Find("Column"); }

// "Music          An (switch)"
SettingsToggle& SwitchRow(Node& content, const std::string& name, const ui::Key& label) {
  auto row = ui::Row(Col(content), {.spacing = 20, .align = TextAlign::MiddleLeft}, name + "Row").Height(100);
  ui::Label(row, "Label", label).Align(TextAlign::MiddleLeft).Bold().Wrap(false).BestFit(44);
  return SettingsToggle::Add(row, name + "Toggle", ui::Key("Settings.On"), ui::Key("Settings.Off"));
}

// "Lautstärke     [=====o----]" under its switch, or a channel of its own.
Slider& LevelRow(Node& content, const std::string& name, const ui::Key& label, TextStyle style = TextStyle::Caption) {
  // A level under its own switch keeps the Caption style; voice has no switch, so it passes Body
  // and gets a bold label like the switch rows. The label may not stretch, which lines the sliders
  // up: 260 + 20 + 560 = 840, within the card's inner width of 960 - 2 * 50 = 860.
  auto row = ui::Row(Col(content), {.spacing = 20, .align = TextAlign::MiddleLeft}, name + "LevelRow").Height(90);
  auto text = ui::Label(row, "Label", label, style).Align(TextAlign::MiddleLeft).Wrap(false).Width(260);
  if (style != TextStyle::Caption) text.Bold();
  text->Layout().flexibleWidth = 0;
  return ui::Slider(row, name + "Slider").Width(560);
}

// Returns only the quit button, the one whose visibility changes later. The handlers keep a
// reference to a Settings that is still being constructed, so nothing here may call them.
Button& Buttons(Node& content, Settings& settings) {
  Node& col = Col(content);
  ui::Spacer(col);
  ui::Button(col, "Continue", ui::Key("Settings.Continue")).Width(840).OnClick([&settings] {
    settings.OnContinueClick();
  });
  auto quit = ui::Button(col, "Quit", ui::Key("Settings.Quit"), ui::ButtonKind::Secondary).Width(840).OnClick(
      [&settings] { settings.OnQuitClick(); });
  // Two buttons and the gap, 410 + 20 + 410, match the 840 of the wide buttons above.
  auto row = ui::Row(col, {.spacing = 20}, "More").Height(150);
  ui::Button(row, "Help", ui::Key("Settings.Help"), ui::ButtonKind::Quiet).Width(410).OnClick([&settings] {
    settings.OnHelpClick();
  });
  ui::Button(row, "Credits", ui::Key("Settings.Credits"), ui::ButtonKind::Quiet).Width(410).OnClick([&settings] {
    settings.OnCreditsClick();
  });
  return quit;
}

}  // namespace

// Members are initialised in the order the class declares them, and each row is appended to the
// column as its member is built, so reordering the declarations reorders the card. `content` has
// to come before the rows and `quitConfirm`, which use it.
Settings::Settings(Scene& baseScene, GlobalUi& globalUi)
    : canvasGroup(globalUi.settings),
      settingsButton(Gear(globalUi, *this)),
      content(Card(canvasGroup)),
      musicToggle(SwitchRow(content, "Music", ui::Key("Settings.Music"))),
      musicSlider(LevelRow(content, "Music", ui::Key("Settings.MusicLevel"))),
      soundToggle(SwitchRow(content, "Sound", ui::Key("Settings.Sound"))),
      soundSlider(LevelRow(content, "Sound", ui::Key("Settings.SoundLevel"))),
      voiceSlider(LevelRow(content, "Voice", ui::Key("Settings.VoiceLevel"), TextStyle::Body)),
      autoRotationToggle(SwitchRow(content, "AutoRotation", ui::Key("Settings.AutoRotation"))),
      quitButton(Buttons(content, *this)),
      help(canvasGroup),
      quitConfirm(canvasGroup, content, [this] { OnQuitConfirmed(); }),
      scene_(baseScene) {
  const MenuSettings& settings = MenuSettings::Current();
  // The switches set the mixer from their start state; they never read it.
  musicToggle.SetIsOnImmediately(settings.musicToggleOn);
  soundToggle.SetIsOnImmediately(settings.soundToggleOn);
  // Attach pushes the toggle's current state to the mixer, so it has to follow SetIsOnImmediately,
  // which notifies nobody: attached earlier, the mixer would keep the toggle's old state.
  AudioToggle::Attach(musicToggle.toggle, settings.musicParameterName);
  AudioToggle::Attach(soundToggle.toggle, settings.soundParameterName);
  // Each slider starts at its stored preference and writes back through the setter passed here.
  VolumeSlider::Attach(musicSlider, AudioManager::MUSIC_LEVEL,
                       {CustomPlayerPrefs::MusicLevel, CustomPlayerPrefs::SetMusicLevel});
  VolumeSlider::Attach(soundSlider, AudioManager::SFX_LEVEL,
                       {CustomPlayerPrefs::SfxLevel, CustomPlayerPrefs::SetSfxLevel});
  VolumeSlider::Attach(voiceSlider, AudioManager::VOICE_LEVEL,
                       {CustomPlayerPrefs::VoiceLevel, CustomPlayerPrefs::SetVoiceLevel});
  // The state is set before the handler is connected and raises no notification, hence the
  // explicit SetAutoRotate below.
  autoRotationToggle.SetIsOnImmediately(autoRotate);
  autoRotationToggle.toggle.onValueChanged.Connect([this](bool on) { OnAutoRotationToggleValueChanged(on); });
  Layout::SetAutoRotate(autoRotate);
}

void Settings::OnClick() {
  // Decided once per opening, from the scene that is active at that moment.
  quitButton.SetActive(IsGameRunning());
  // Help, the question or a card faded out for the credits may be left from the last use; each
  // opening starts from the plain card.
  Fades::Init(help.canvasGroup, false);
  Fades::Init(quitConfirm.canvasGroup, false);
  Fades::Init(content, true);
  Fades::Show(canvasGroup);
}

void Settings::OnContinueClick() { Fades::Hide(canvasGroup); }

void Settings::OnQuitClick() { quitConfirm.Show(); }

void Settings::OnQuitConfirmed() {
  Tween hidden = Fades::Hide(canvasGroup);
  // Quit receives the fade's completion, so the overlay is gone before the game ends. Without a
  // manager the overlay just closes.
  if (GameManager* manager = GameManager::Instance()) manager->Quit(Fades::Done(hidden));
}

void Settings::OnAutoRotationToggleValueChanged(bool isOn) {
  autoRotate = isOn;
  Layout::SetAutoRotate(isOn);
}

void Settings::OnCreditsClick() { ShowCreditsOverlay(); }

void Settings::ShowCreditsOverlay() { scene_.Tasks().Start(ShowCredits()); }

void Settings::HideCreditsOverlay(Node& credits) { scene_.Tasks().Start(HideCredits(credits)); }

Task<> Settings::ShowCredits() {
  // Set before the load starts, so the flag is already true when the credits scene is activated.
  Credits::isOverlay = true;
  auto load = SceneManager::Load(scenes::Credits, {.forwards = true, .overlay = true});
  // Loading and fading run side by side; holding activation back keeps the credits from appearing
  // over a card that is still visible.
  load.SetAllowActivation(false);
  co_await Fades::Hide(content);
  load.SetAllowActivation(true);
  co_await load;
  if (load.Succeeded()) {
    SceneManager::SetActive(load.GetScene());
  } else {
    // A failed load has to undo both steps, or the overlay would stay open without its card.
    Credits::isOverlay = false;
    Fades::Show(content);
  }
}

Task<> Settings::HideCredits(Node& credits) {
  // Blocks further taps on the credits while they fade.
  credits.SetInteractable(false);
  co_await Fades::Hide(credits);
  // `credits` belongs to the scene unloaded here and must not be used after this line.
  if (Scene* scene = SceneManager::FindLoaded(scenes::Credits)) co_await SceneManager::Unload(scene);
  // Makes the last loaded scene active again: with two scenes left, index 1. IsGameRunning reads
  // the active scene, so the quit button depends on this.
  SceneManager::SetActive(SceneManager::At(SceneManager::Count() - 1));
  co_await SceneManager::UnloadUnusedAssets();
  Credits::isOverlay = false;
  co_await Fades::Show(content);
}

// Works by exclusion: a scene that is neither the base nor in MENU_SCREENS counts as a game. A new
// menu screen must be added to that list, or quit will be offered on it.
bool Settings::IsGameRunning() {
  const Scene* active = SceneManager::Active();
  if (!active || active->Name() == scenes::Base) return false;
  for (const char* menu : MENU_SCREENS)
    if (active->Name() == menu) return false;
  return true;
}

}  // namespace spl
