#include "app/loading_screen.h"

#include "app/game_manager.h"
#include "app/shared/ui_fades.h"
#include "engine/anim/tweens.h"
#include "engine/render/shapes.h"
#include "engine/ui/controls.h"
#include "engine/ui/node_tweens.h"

namespace spl {

using namespace engine;

namespace {
// A centred card with a message and one or two buttons.
Node& MessagePanel(Node& parent, const std::string& name, const std::string& headline, const std::string& body,
                   const Theme& theme) {
  Image& panel = controls::Panel(parent, name, theme);
  panel.Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, -500}, {920, 820});
  auto& h = controls::Label(panel, "Headline", headline, 64, theme);
  h.Place({0.5f, 1}, {0.5f, 1}, {0, -60}, {820, 90});
  h.SetStyle(FontStyle::Bold);
  h.SetAlignment(TextAlign::MiddleCenter);
  auto& b = controls::Label(panel, "Text", body, theme.bodySize, theme);
  b.Place({0.5f, 1}, {0.5f, 1}, {0, -170}, {820, 260});
  b.SetAlignment(TextAlign::UpperCenter);
  Fades::Init(panel, false);
  return panel;
}
}  // namespace

LoadingScreen::LoadingScreen(Canvas& canvas) {
  const Theme& theme = Theme::Default();
  controls::Background(canvas, theme);

  auto& logo = canvas.Add<Node>("Logo");
  logo.Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 280}, {960, 420});
  auto& badge = logo.Add<Image>("Badge");
  badge.Place({0.5f, 1}, {0.5f, 1}, {0, 0}, {220, 220});
  badge.SetSprite(Shapes::Disc(220));
  badge.SetColor(theme.accent);
  auto& mark = controls::Label(badge, "Mark", "?", 150, theme);
  mark.FillParent();
  mark.SetStyle(FontStyle::Bold);
  mark.SetColor(theme.accentText);
  mark.SetAlignment(TextAlign::MiddleCenter);
  auto& title = controls::Label(logo, "Title", "Spielleiter", 120, theme);
  title.Place({0.5f, 0}, {0.5f, 0}, {0, 40}, {960, 150});
  title.SetStyle(FontStyle::Bold);
  title.SetAlignment(TextAlign::MiddleCenter);
  logo_ = &logo;

  text_ = &controls::Label(canvas, "Progress", "", theme.bodySize, theme);
  text_->Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, -130}, {900, 80});
  text_->SetAlignment(TextAlign::MiddleCenter);
  text_->SetColor(theme.mutedText);
  text_->SetActive(false);

  auto& track = canvas.Add<Image>("LoadingTrack");
  track.Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, -40}, {600, 18});
  track.SetSprite(Shapes::RoundedRect(9));
  track.SetType(ImageType::Sliced);
  track.SetColor(theme.track);
  track.SetClipChildren(true);
  auto& bar = track.Add<Image>("LoadingBar");
  bar.Place({0, 0.5f}, {0, 0.5f}, {0, 0}, {0, 18});
  bar.SetAnchors({0, 0}, {1, 1});
  bar.SetSizeDelta({0, 0});
  bar.SetColor(theme.secondary);
  loadingBar_ = std::make_unique<LoadingBar>(bar);

  error_ = &MessagePanel(canvas, "Error", "Inhalte fehlen",
                         "Die Inhalte des Spiels konnten nicht geladen werden. Bitte prüfe die Internetverbindung.",
                         theme);
  auto& retry = controls::TextButton(*error_, "Retry", "Erneut versuchen", theme);
  retry.Place({0.5f, 0}, {0.5f, 0}, {0, 60}, {640, theme.buttonHeight});
  retry.onClick.Connect([this] { OnRetryClick(); });

  connectionError_ = &MessagePanel(canvas, "ConnectionError", "Keine Verbindung",
                                   "Der Spielserver ist gerade nicht erreichbar. Du kannst es noch einmal versuchen "
                                   "oder ohne Konto offline spielen.",
                                   theme);
  connectionRetry_ = &controls::TextButton(*connectionError_, "Retry", "Erneut versuchen", theme);
  connectionRetry_->Place({0.5f, 0}, {0.5f, 0}, {0, 230}, {640, theme.buttonHeight});
  offline_ = &controls::TextButton(*connectionError_, "Offline", "Offline spielen", theme.secondary, theme);
  offline_->Place({0.5f, 0}, {0.5f, 0}, {0, 60}, {640, theme.buttonHeight});
}

void LoadingScreen::Connect(GameManager& manager) {
  panelConnection_ = Connection(manager.ConnectionErrorChanged(), [this](bool shown) {
    if (shown) Fades::Show(*connectionError_);
    else Fades::Hide(*connectionError_);
  });
  retryConnection_ = Connection(connectionRetry_->onClick, [&manager] { manager.OnRetryClick(); });
  offlineConnection_ = Connection(offline_->onClick, [&manager] { manager.OnOfflineClick(); });
}

Task<> LoadingScreen::LoadAssetBundles() {
  if (loadAssetBundles) co_await loadAssetBundles(*this);
}

void LoadingScreen::SetProgress(const std::string& progressText) { text_->SetText(progressText); }

void LoadingScreen::ShowProgress(bool shown) {
  if (shown) Fades::ShowGraphic(*text_);
  else Fades::HideGraphic(*text_);
}

Sequence LoadingScreen::Hide(bool hideLogo) {
  Sequence s = Tweens::NewSequence();
  s.Insert(0, Fades::HideGraphic(*text_));
  if (hideLogo) s.Insert(0.55, Fades::Hide(*logo_));
  s.Insert(0.55, loadingBar_->Hide());
  return s;
}

void LoadingScreen::SetTexts(const Texts& t) {
  auto set = [](Node& root, const char* path, const std::string& text) {
    if (text.empty()) return;  // a missing key keeps the built-in wording
    if (auto* label = dynamic_cast<Text*>(root.Find(path))) label->SetText(text);
  };
  set(*connectionError_, "Headline", t.connectionHeadline);
  set(*connectionError_, "Text", t.connectionText);
  set(*connectionError_, "Retry/Label", t.connectionRetry);
  set(*connectionError_, "Offline/Label", t.offline);
  set(*error_, "Headline", t.contentHeadline);
  set(*error_, "Text", t.contentText);
  set(*error_, "Retry/Label", t.contentRetry);
}

void LoadingScreen::ShowError() {
  isErrorShown = true;
  Fades::Show(*error_);
}

void LoadingScreen::OnRetryClick() {
  Fades::Hide(*error_);
  isErrorShown = false;
}

}  // namespace spl
