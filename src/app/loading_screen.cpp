/*
 * Lays out the start-up screen and runs its message cards. The constructor creates the logo,
 * progress text, busy bar and three hidden cards; Connect later ties the connection card to the
 * GameManager, which the constructor does not have. The content error card is reused for storage
 * errors, so its texts are set before each showing. ShowNotice suspends its caller until the
 * button handler clears noticeShown_, whereas the error card only reports its state through
 * isErrorShown.
 */
#include "app/loading_screen.h"

#include "app/game_manager.h"
#include "app/shared/ui_fades.h"
#include "content/localized_text.h"
#include "engine/anim/tweens.h"
#include "engine/render/shapes.h"
#include "engine/storage/preferences.h"
#include "engine/ui/ui.h"

namespace spl {

using namespace engine;

namespace {

// A message card in the lower half, under the logo; hidden until needed.
Node& HiddenMessage(Node& parent, const std::string& name, ui::Key headline, ui::Key text) {
  // The card itself is returned, not the whole message panel, so fades act on the card and the
  // "Column/..." paths used below start from it. All three cards share this position.
  Image& panel = ui::MessagePanel(parent, name, headline, text).card.Size(920, 1000).At(ui::Anchor::Center, {0, -440});
  Fades::Init(panel, false);
  return panel;
}

ui::Ref<Button> AddButton(Node& panel, const std::string& name, ui::Key label, ui::ButtonKind kind) {
  return ui::Button(*panel.Find("Column/Buttons"), name, label, kind);
}

// Points a message card's headline and text at other keys.
void SetMessage(Node& panel, const ui::Key& headline, const ui::Key& text) {
  // Both labels go through the same steps, and a label that is missing or has no localized text is
  // skipped. The fallback is replaced along with the key, or the previous message's wording would
  // remain behind the new key.
  for (auto [path, key] : {std::pair{"Column/Headline", &headline}, std::pair{"Column/Text", &text}}) {
    Node* label = panel.Find(path);
    LocalizedText* localized = label ? LocalizedTextOf(*label) : nullptr;
    if (!localized) continue;
    localized->fallback = key->fallback;
    localized->Set(key->key, key->arguments);
  }
}

// Kept in a function because the constructor and ShowError both need the same key and fallback.
ui::Key ContentErrorHeadline() { return ui::Key("Error.Content.Headline").Fallback("Inhalte fehlen"); }
ui::Key ContentErrorText() {
  return ui::Key("Error.Content.Text")
      .Fallback("Die Inhalte des Spiels konnten nicht geladen werden. Bitte prüfe die Internetverbindung.");
}

}  // namespace

LoadingScreen::LoadingScreen(Canvas& canvas) {
  // No background of its own: the base scene's paper lies under every screen,
  // so the first screen appears as the logo and the bar go.

  Node& logo = ui::Group(canvas, "Logo").At(ui::Anchor::Center, {0, 280}).Size(960, 420);
  auto badge = ui::Box(logo, "Badge", Theme::Default().accent)
                   .Sprite(Shapes::Disc(220))
                   .At(ui::Anchor::Top)
                   .Size(220, 220);
  ui::Label(badge, "Mark", std::string("?"), TextStyle::Title).Fill().FontSize(150).Tint(Theme::Default().accentText);
  ui::Label(logo, "Title", std::string("Spielleiter"), TextStyle::Title).At(ui::Anchor::Bottom, {0, 40}).Size(960, 150);
  logo_ = &logo;

  text_ = &ui::Label(canvas, "Progress", std::string(), TextStyle::Caption)
               .At(ui::Anchor::Center, {0, -130})
               .Size(900, 80)
               .Align(TextAlign::MiddleCenter)
               .Active(false)
               .Get();

  // Clip matters because LoadingBar scales the bar beyond full width whenever |tan(t)| exceeds 3:
  // at |tan(t)| = 6 the scale is 2, and the overhang must not show outside the 600-wide track.
  Image& track = ui::Box(canvas, "LoadingTrack", Theme::Default().track)
                     .Rounded(9)
                     .At(ui::Anchor::Center, {0, -40})
                     .Size(600, 18)
                     .Clip();
  track_ = &track;
  // The bar fills the track, so a horizontal scale of 1 is exactly the track's width.
  Image& bar = ui::Box(track, "LoadingBar", Theme::Default().secondary).Fill();
  loadingBar_ = std::make_unique<LoadingBar>(bar, &track);

  error_ = &HiddenMessage(canvas, "Error", ContentErrorHeadline(), ContentErrorText());
  AddButton(*error_, "Retry", ui::Key("Error.Content.Retry").Fallback("Erneut versuchen"), ui::ButtonKind::Primary)
      .OnClick([this] { OnRetryClick(); });

  connectionError_ = &HiddenMessage(
      canvas, "ConnectionError", ui::Key("Error.Connection.Headline").Fallback("Keine Verbindung"),
      ui::Key("Error.Connection.Text")
          .Fallback("Der Spielserver ist gerade nicht erreichbar. Du kannst es noch einmal versuchen oder ohne Konto "
                    "offline spielen."));
  // Only the pointer is kept here; the click handler follows in Connect, once there is a manager
  // to call.
  connectionRetry_ = &*AddButton(*connectionError_, "Retry",
                                ui::Key("Error.Connection.Retry").Fallback("Erneut versuchen"), ui::ButtonKind::Primary);
  offline_ = &*AddButton(*connectionError_, "Offline", ui::Key("Error.Connection.Offline").Fallback("Offline spielen"),
                        ui::ButtonKind::Secondary);

  // These keys are placeholders without a fallback: ShowNotice sets both texts before it fades the
  // card in.
  notice_ = &HiddenMessage(canvas, "Notice", ui::Key("Preferences.Reset.Headline"), ui::Key("Preferences.Reset.Text"));
  AddButton(*notice_, "Continue", ui::Key("Notice.Continue").Fallback("Weiter"), ui::ButtonKind::Primary)
      .OnClick([this] {
        // Blocks further taps while the card fades out. Clearing the flag below is what lets the
        // waiting ShowNotice go on and hide the card.
        notice_->SetInteractable(false);
        noticeShown_ = false;
      });
}

void LoadingScreen::Connect(GameManager& manager) {
  panelConnection_ = Connection(manager.ConnectionErrorChanged(), [this](bool shown) {
    if (shown) Fades::Show(*connectionError_);
    else Fades::Hide(*connectionError_);
  });
  // The handlers hold the manager by reference, so it must outlive these connections.
  retryConnection_ = Connection(connectionRetry_->onClick, [&manager] { manager.OnRetryClick(); });
  offlineConnection_ = Connection(offline_->onClick, [&manager] { manager.OnOfflineClick(); });
}

Task<> LoadingScreen::LoadAssetBundles() {
  // Without a loader the task simply finishes. A loader receives this screen, so it can report
  // through SetProgress and ShowError.
  if (loadAssetBundles) co_await loadAssetBundles(*this);
}

void LoadingScreen::SetProgress(const std::string& progressText) { text_->SetText(progressText); }

void LoadingScreen::ShowProgress(bool shown) {
  if (shown) Fades::ShowGraphic(*text_);
  else Fades::HideGraphic(*text_);
}

Sequence LoadingScreen::Hide(bool hideLogo) {
  Sequence s = ui::Sequence(*logo_);
  s.Insert(0, Fades::HideGraphic(*text_));
  if (hideLogo) s.Insert(0.55, Fades::Hide(*logo_));
  s.Insert(0.55, Fades::HideGraphic(loadingBar_->graphic));
  // The track gets its own entry because LoadingBar::Hide starts the track's fade at once and
  // returns only the bar's tween, which would miss the 0.55 s delay.
  s.Insert(0.55, Fades::Hide(*track_));
  return s;
}

void LoadingScreen::ShowError() {
  // ShowStorageError may have left its own texts on this card, so the content wording is put back
  // first.
  SetMessage(*error_, ContentErrorHeadline(), ContentErrorText());
  isErrorShown = true;
  Fades::Show(*error_);
}

void LoadingScreen::ShowStorageError(const std::string& folder) {
  // The folder is the key's only argument and takes the place of {0} in the text.
  SetMessage(*error_, ui::Key("Error.Storage.Headline").Fallback("Speichern nicht möglich"),
             ui::Key("Error.Storage.Text", {folder})
                 .Fallback("In den Ordner {0} kann nicht geschrieben werden. Bitte prüfe, ob er beschreibbar ist "
                           "und ob genug Speicherplatz frei ist, und versuche es dann noch einmal."));
  isErrorShown = true;
  Fades::Show(*error_);
}

// This is a plain function that returns a task, not a coroutine, so the problem is taken at the
// call itself, before the caller awaits anything.
Task<> LoadingScreen::ShowPreferencesNotice() {
  (void)Preferences::Store();  // opened by now in any start; this makes sure
  const PreferencesProblem problem = Preferences::TakeProblem();
  // The caller can await the result in either case; with no problem it gets a task that does
  // nothing.
  if (problem.kind == PreferencesProblem::None) return []() -> Task<> { co_return; }();
  // One argument fills {0} in either text: the path of the kept copy after a reset, otherwise the
  // folder that cannot be written.
  std::vector<FormatArg> where;
  where.emplace_back(problem.kind == PreferencesProblem::Reset ? problem.keptCopy.string() : problem.folder.string());
  if (problem.kind == PreferencesProblem::Reset)
    return ShowNotice(ui::Key("Preferences.Reset.Headline").Fallback("Einstellungen zurückgesetzt"),
                      ui::Key("Preferences.Reset.Text", std::move(where))
                          .Fallback("Die gespeicherten Einstellungen waren beschädigt. Sie wurden zurückgesetzt. "
                                    "Die alte Datei liegt zur Prüfung unter {0}."));
  return ShowNotice(ui::Key("Preferences.Unwritable.Headline").Fallback("Einstellungen werden nicht gespeichert"),
                    ui::Key("Preferences.Unwritable.Text", std::move(where))
                        .Fallback("In den Ordner {0} kann nicht geschrieben werden. Du kannst spielen, aber "
                                  "Einstellungen und Anmeldung gehen beim Beenden verloren. Bitte prüfe, ob der "
                                  "Ordner beschreibbar ist und genug Speicherplatz frei ist."));
}

// The keys are taken by value because a coroutine keeps its parameters in its own frame, while
// references to the caller's temporaries could dangle once it suspends.
Task<> LoadingScreen::ShowNotice(ui::Key headline, ui::Key text) {
  SetMessage(*notice_, headline, text);
  // Set before the wait, or the condition would be false at once and the card would be hidden
  // again without a tap.
  noticeShown_ = true;
  Fades::Show(*notice_);
  co_await WaitWhile([this] { return noticeShown_; });
  Fades::Hide(*notice_);
}

void LoadingScreen::OnRetryClick() {
  Fades::Hide(*error_);
  // Clearing the flag is the only signal given here; the handler does not start a new load itself,
  // so that is up to whoever watches isErrorShown.
  isErrorShown = false;
}

}  // namespace spl
