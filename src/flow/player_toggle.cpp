/*
 * Runs one player card through joining, naming and leaving. Add builds the nodes and wires the
 * button to OnClick and the field to OnNameEndEdit; those two move the card between its small and
 * its opened layout and finish in SetCurrentState, which stores the state, recolours the card,
 * plays the sound and informs listeners. Start must run while the card is small, because it
 * records the offsets that OnNameEndEdit later returns to.
 */
#include "flow/player_toggle.h"

#include "app/ui_layout.h"
#include "audio/audio_manager.h"
#include "content/localization_manager.h"
#include "engine/render/shapes.h"
#include "engine/ui/ui.h"
#include "flow/player_names.h"
#include "ui/player_pieces.h"

namespace spl {

using namespace engine;

namespace {

// Offsets are corners relative to the anchor box: moving them is moving the
// anchored position and the size delta together.
void DoOffsets(Node& rect, Vec2 offsetMin, Vec2 offsetMax, double seconds) {
  // For {-64, 0} and {64, 240} the size delta is {128, 240}; with a pivot of {0.5, 0.5} the
  // anchored position becomes {0, 120}. Both tweens are linear and equally long, so the corners
  // move in straight lines.
  const Vec2 sizeDelta = offsetMax - offsetMin;
  const Vec2 pivot = rect.Pivot();
  DoSizeDelta(rect, sizeDelta, seconds).SetEase(Ease::Linear);
  DoAnchorPos(rect, {offsetMin.x + pivot.x * sizeDelta.x, offsetMin.y + pivot.y * sizeDelta.y}, seconds)
      .SetEase(Ease::Linear);
}

void Play(const ClipReference& clip) {
  if (AudioManager* audio = AudioManager::Instance()) audio->PlaySound(clip);
}

}  // namespace

// The component sits on the frame node, and the button and field that call back into it are
// children of that frame. PlayerBadge has to provide a "Symbol" text, since the result of the
// search is used unchecked.
PlayerToggle& PlayerToggle::Add(Node& parent, const PlayerToggleSettings& settings, Vec2 position,
                                int nameCharacterLimit, ClipReference clickSound, ClipReference disappearSound) {
  const Theme& theme = Theme::Default();
  const PlayerLook& look = PlayerLooks::Of(settings.id);
  Node& frame = ui::Group(parent, "Toggle" + std::to_string(settings.id)).At(ui::Anchor::Center, position)
                    .Size(WIDTH, HEIGHT);
  // The card takes the taps; the content above it only the name field's.
  Button& button = ui::Button(frame, "Button", std::string(), ui::ButtonKind::Quiet).Fill();
  if (Text* label = ui::LabelOf(button)) label->Destroy();
  button.colors.disabled = button.colors.normal;  // a card that waits, not a greyed-out one
  Node& content = ui::Group(frame, "Content").NoHit();
  // Anchored along the frame's top edge with a width delta of 0, the content stays as wide as the
  // frame while the card grows and shrinks.
  content.SetAnchors({0, 1}, {1, 1});
  content.SetPivot({0.5f, 1});
  content.SetSizeDelta({0, 400});
  content.SetAnchoredPosition({0, -64});
  Image& fill = PlayerBadge(content, "Fill", look, 200);
  ui::Ref<Image>(fill).At(ui::Anchor::Top).NoHit();
  Text& icon = *fill.FindAs<Text>("Symbol");
  // The field is laid out at its editing size and scaled down for the small card: 640 * 0.6969697
  // is about 446, which fits the card's width of 450.
  InputField& name = ui::Field(content, "Name", ui::Key("PlayerSetup.NamePlaceholder"))
                         .At(ui::Anchor::Top, {0, -250})
                         .Size(640, 130)
                         .Limit(nameCharacterLimit)
                         .Scale(NAME_SCALE);
  name.SetBlocksRaycasts(false);  // only while the name is being entered
  if (Text* t = name.TextComponent()) {
    t->SetAlignment(TextAlign::MiddleCenter);
    t->SetFontSize(60);
    t->SetStyle(FontStyle::Bold);
  }
  // Scale 0 keeps the check mark out of sight until ShowToggleIcon brings it up.
  Image& check = ui::Box(frame, "ToggleIcon", theme.positive).Sprite(Shapes::Disc(100)).At(ui::Anchor::TopRight, {-24, -24})
                     .Size(100, 100).Scale(0);
  check.SetType(ImageType::Sliced);
  ui::Label(check, "Check", std::string("✓"), TextStyle::Button).Fill().FontSize(64).With([](Text& t) {
    t.SetFont(Font::Lato());
  });
  PlayerToggle& toggle = frame.AddComponent<PlayerToggle>(button, content, fill, icon, check, name);
  toggle.id = settings.id;
  toggle.defaultNameLocalizationKey = settings.defaultNameLocalizationKey;
  toggle.clickSound = std::move(clickSound);
  toggle.disappearSound = std::move(disappearSound);
  // Requested while the card is built, so loading is under way before the first tap needs the
  // sounds.
  toggle.clickSound.LoadAsync();
  toggle.disappearSound.LoadAsync();
  toggle.nameCharacterLimit_ = nameCharacterLimit;
  button.onClick.Connect([&toggle] { toggle.OnClick(); });
  name.onEndEdit.Connect([&toggle](const std::string& typed) { toggle.OnNameEndEdit(typed); });
  return toggle;
}

// The frame is found as the button's parent, so the button must already be a direct child of it.
PlayerToggle::PlayerToggle(Button& b, Node& c, Image& f, Text& i, Image& t, InputField& n)
    : rectTransform(*b.Parent()), button(b), content(c), fill(f), icon(i), toggleIcon(t), name(n) {}

// Gives an empty string when there is no LocalizationManager.
std::string PlayerToggle::DefaultName() const {
  const LocalizationManager* texts = LocalizationManager::Instance();
  return texts ? texts->GetLocalizedString(defaultNameLocalizationKey) : std::string();
}

void PlayerToggle::Start() {
  if (hasDefaultName) name.SetTextWithoutNotify(DefaultName());
  offsetMin = rectTransform.OffsetMin();
  offsetMax = rectTransform.OffsetMax();
}

void PlayerToggle::Init(const Player& player) {
  name.SetTextWithoutNotify(player.Name);
  // A restored default name is still the default: re-opening empties it.
  hasDefaultName = player.Name == DefaultName();
  // Written directly and not through SetCurrentState, which would play a sound and raise
  // StateChanged.
  state_ = State::ON;
  UpdateLook();
  ShowToggleIcon(true);
}

void PlayerToggle::OnClick() {
  State next = state_;
  switch (state_) {
    case State::ON:
      // The mark may still be popping in from the last name entry; two tweens on one scale would
      // work against each other.
      KillTweens(toggleIcon);
      DoScale(toggleIcon, 0.0f, 0.2).SetEase(Ease::InBack);
      next = State::OFF;
      break;
    case State::OFF:
      // Stays off through the name entry and the shrinking that follows; OnNameEndEdit turns it on
      // again when its last tween completes.
      button.SetInteractable(false);
      // The anchor box becomes the lower half of the parent. In PlayerSetup's 1000 x 1020 area
      // that is 1000 x 510, and the offsets below widen it to 1128 x 750.
      Layout::SetAnchors(rectTransform, 0, 0, 1, 0.5f);
      // Later siblings lie on top, so the opened card covers its neighbours.
      rectTransform.SetAsLastSibling();
      DoOffsets(rectTransform, {-64, 0}, {64, 240}, DURATION);
      DoAnchorPosY(content, -96, DURATION).SetEase(Ease::Linear);
      if (hasDefaultName) name.SetTextWithoutNotify("");
      DoScale(name, 1.0f, DURATION).SetEase(Ease::Linear);
      name.SetBlocksRaycasts(true);
      name.ActivateInputField();
      next = State::PENDING;
      break;
    case State::PENDING:
      return;
  }
  SetCurrentState(next);
}

void PlayerToggle::OnNameEndEdit(const std::string& typed) {
  if (state_ != State::PENDING) return;  // a field that was never opened
  // hasDefaultName follows the cleaned text, not the typed one, so an entry that is cleaned to
  // nothing brings the default name back.
  const std::string cleaned = CleanPlayerName(typed, nameCharacterLimit_);
  hasDefaultName = cleaned.empty();
  name.SetTextWithoutNotify(hasDefaultName ? DefaultName() : cleaned);
  // Anchors come before the offsets, because the offsets remembered in Start were measured against
  // these centre anchors.
  Layout::SetAnchors(rectTransform, 0.5f, 0.5f, 0.5f, 0.5f);
  DoOffsets(rectTransform, offsetMin, offsetMax, DURATION);
  DoAnchorPosY(content, -64, DURATION).SetEase(Ease::Linear);
  DoScale(name, NAME_SCALE, DURATION).SetEase(Ease::Linear).OnComplete([this] { button.SetInteractable(true); });
  name.SetBlocksRaycasts(false);
  ShowToggleIcon(false);
  SetCurrentState(State::ON);
}

void PlayerToggle::ShowToggleIcon(bool instantly) {
  KillTweens(toggleIcon);
  if (instantly) {
    toggleIcon.SetLocalScale({1, 1});
    return;
  }
  // Starts from 0 again, wherever a stopped tween left the scale.
  toggleIcon.SetLocalScale({0, 0});
  DoScale(toggleIcon, 1.0f, 0.4).SetEase(Ease::OutBack);
}

// Mixes 22 % of the player's colour into the panel colour, while PENDING as well as ON: a channel
// of 1.0 in the panel and 0.5 in the colour gives 0.89. OFF gives the plain panel colour.
void PlayerToggle::UpdateLook() {
  const Color panel = Theme::Default().panel, c = fill.GetColor();
  const float t = state_ == State::OFF ? 0.0f : 0.22f;
  button.SetColor({panel.r + (c.r - panel.r) * t, panel.g + (c.g - panel.g) * t, panel.b + (c.b - panel.b) * t, 1});
}

void PlayerToggle::SetCurrentState(State state) {
  // Stored before the signal is raised, because listeners such as PlayerSetup count the cards
  // through CurrentState.
  state_ = state;
  UpdateLook();
  Play(state == State::ON ? disappearSound : clickSound);
  StateChanged.Emit(state);
}

}  // namespace spl
