/*
 * Builds a hidden overlay and runs it from loading the moderator's clip to unloading the scene.
 * Build makes the nodes, and the private constructor binds them to the reference members and wires
 * the buttons. Start settles `player` and `clip`; until it has found a player, Next does nothing.
 * Both buttons end in Hide, and kinds vary the run through virtual steps such as DrawClip, Init
 * and Complete.
 */
#include "events/announcement_event.h"

#include "app/game_manager.h"
#include "app/shared/ui_fades.h"
#include "engine/runtime/scene_canvas.h"
#include "engine/ui/ui.h"

namespace spl {

using namespace engine;

// Carries the built nodes from Build to the private constructor, because the reference members
// must be bound in its initializer list.
struct AnnouncementEvent::Parts {
  Node& group;
  Text& headline;
  Node& picture;
  Text& line;
  Button& next;
  Button& cancel;
};

namespace {
AnnouncementEvent::Parts Build(Scene& scene, const std::string& sceneName, const std::string& headlineKey) {
  Canvas& canvas = CreateSceneCanvas(scene, sceneName);
  Node& group = ui::Group(canvas, "Screen").Hidden();
  auto card = ui::Panel(group, "Card").At(ui::Anchor::Top, {0, -150}).Size(960, 1330);
  auto col = ui::Column(card, {.padding = 60, .spacing = 30});
  Text& headline = ui::Label(col, "Headline", ui::Key(headlineKey, {std::string()}), TextStyle::Headline)
                       .Height(230)
                       .Align(TextAlign::MiddleCenter)
                       .BestFit(64);
  Node& picture = ui::Group(col, "Picture").Size(840, 600);
  Text& line = ui::Label(col, "Line", ui::Key(""), TextStyle::Body).Height(260).Align(TextAlign::MiddleCenter)
                   .BestFit(44);
  auto buttons = ui::Row(group, {.spacing = 40, .align = TextAlign::MiddleCenter}, "Buttons")
                     .At(ui::Anchor::Bottom, {0, 110})
                     .Size(960, 150);
  Button& cancel = ui::Button(buttons, "Cancel", ui::Key("Event.Cancel"), ui::ButtonKind::Quiet).Width(400);
  Button& next = ui::Button(buttons, "Next", ui::Key("Event.Next")).Width(520);
  return {group, headline, picture, line, next, cancel};
}

// Reuses the label's localized text if it has one; otherwise adds one that writes into the label,
// so the caller can bind a reference either way.
LocalizedText& LocalizedOf(Text& label) {
  if (LocalizedText* t = LocalizedTextOf(label)) return *t;
  auto& t = label.AddComponent<LocalizedText>();
  t.SetTarget([&label](const std::string& s) { label.SetText(s); });
  return t;
}
}  // namespace

AnnouncementEvent::AnnouncementEvent(Scene& s, const std::string& sceneName, const std::string& headlineKey)
    : AnnouncementEvent(s, Build(s, sceneName, headlineKey)) {}

AnnouncementEvent::AnnouncementEvent(Scene& s, Parts&& p)
    : scene(s),
      canvasGroup(p.group),
      headline(p.headline),
      text(LocalizedOf(p.headline)),
      picture(p.picture),
      line(p.line),
      nextButton(p.next),
      cancelButton(p.cancel) {
  nextButton.onClick.Connect([this] { OnNextClick(); });
  cancelButton.onClick.Connect([this] { OnCancelClick(); });
}

std::string AnnouncementEvent::LineKey(const ClipReference& clip) {
  static const std::string prefix = "Voice/Event/";
  // Searching backwards from position 0 can match only at the start, so this is a prefix test.
  if (!clip.RuntimeKeyIsValid() || clip.RuntimeKey().rfind(prefix, 0) != 0) return {};
  std::string key = "Event.Line." + clip.RuntimeKey().substr(prefix.size());
  for (char& c : key)
    if (c == '/') c = '.';
  return key;
}

void AnnouncementEvent::UseParameters(Player& p) {
  // The pointer form of any_cast gives null when nothing is stored or another type is, and both
  // cases lead to a fresh draw.
  if (const auto* stored = std::any_cast<ClipReference>(&p.RandomEventParameters)) {
    clip = *stored;
    return;
  }
  clip = DrawClip();
  p.RandomEventParameters = clip;
}

void AnnouncementEvent::Init(const Player& p) { text.SetArguments(std::vector<FormatArg>{p.Name}); }

Task<> AnnouncementEvent::Start() {
  GameManager* manager = GameManager::Instance();
  player = manager ? manager->ActivePlayer() : nullptr;
  if (!player) co_return;
  UseParameters(*player);
  Init(*player);
  if (LocalizedText* words = LocalizedTextOf(line)) words->SetKey(LineKey(clip));
  co_await audioSequence.Add(clip);
  // The clip is in the sequence by now but neither playing nor visible, so a kind can set up
  // animations that run along with the fade.
  OnClipLoaded();
  audioSequence.Play(0);
  Fades::Show(canvasGroup);
}

void AnnouncementEvent::OnNextClick() {
  if (closing_ || !player) return;
  player->HasTriggeredRandomEvent = true;
  // The flag and the kind's effect come before the save so that the saved game contains both.
  Complete(*player);
  if (GameManager* manager = GameManager::Instance()) manager->SaveGameAfterEvent();
  Hide();
}

void AnnouncementEvent::OnCancelClick() {
  if (closing_) return;
  Hide();
}

void AnnouncementEvent::Hide() {
  // Set before the fade starts, because the buttons can still be tapped while the overlay fades
  // and their handlers test this flag.
  closing_ = true;
  audioSequence.FadeOut(false);
  if (GameManager* manager = GameManager::Instance()) manager->UnloadActiveScene(Fades::Done(Fades::Hide(canvasGroup)));
}

}  // namespace spl
