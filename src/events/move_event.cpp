#include "events/move_event.h"

#include "app/scene_names.h"
#include "audio/audio_manager.h"
#include "engine/anim/tweens.h"
#include "engine/render/shapes.h"
#include "engine/ui/ui.h"
#include "events/event_settings.h"
#include "flow/board_pictures.h"

namespace spl {

using namespace engine;

namespace {
// The bottom track of a quarter's picture (board_pictures.cpp), in its
// texels: the first space's centre, the distance between spaces, the height.
constexpr float FIRST = 40, SPACING = 60, TRACK_Y = 40;
constexpr float SCALE = MoveEvent::BOARD_SIZE / board::BOARD_PART;
constexpr float FIGURE = MoveEvent::BOARD_SIZE * 0.26f;
constexpr float HIGHLIGHT = 58 * SCALE;
}  // namespace

Vec2 MoveEvent::SpaceCentre(float space) { return {(FIRST + SPACING * space) * SCALE, TRACK_Y * SCALE}; }

MoveEvent::MoveEvent(Scene& s)
    : AnnouncementEvent(s, scenes::MoveEvent, EventSettings::Current().moveHeadlineKey),
      gameBoardPart(MoveGameBoardPart::Add(picture, "GameBoardPart", BOARD_SIZE)),
      playerMarker(ui::Picture(gameBoardPart.image, "PlayerMarker", board::Figure(0)).NoHit()) {
  // The quarter's own move would stand in the way of the figure's walk.
  gameBoardPart.start.SetActive(false);
  gameBoardPart.end.SetActive(false);
  const int count = EventSettings::Current().moveSpaceCount;
  const Theme& theme = Theme::Default();
  for (int i = 0; i < count; ++i) {
    // A target: the space lit white in a dark ring, with its distance on it
    // (dark on light reads on every player's colour).
    Image& ring = ui::Box(gameBoardPart.image, "Space" + std::to_string(i), theme.text).Sprite(Shapes::Disc(HIGHLIGHT));
    ring.SetType(ImageType::Sliced);
    ring.Place({0, 0}, {0.5f, 0.5f}, SpaceCentre(static_cast<float>(i + 1)), {HIGHLIGHT, HIGHLIGHT});
    ring.SetAlpha(0);
    Image& lit = ui::Box(ring, "Lit", theme.panel).Sprite(Shapes::Disc(HIGHLIGHT - 16)).Fill(8, 8, 8, 8);
    lit.SetType(ImageType::Sliced);
    ui::Label(lit, "Steps", std::to_string(i + 1), TextStyle::Subhead).Fill().Align(TextAlign::MiddleCenter).Wrap(false);
    spaces.push_back(&ring);
  }
  playerMarker.SetAsLastSibling();
  playerMarker.SetAlpha(0);
  SetPlayerMarkerPosition(0);
}

void MoveEvent::SetPlayerMarkerPosition(float space) {
  position_ = space;
  const Vec2 c = SpaceCentre(space);
  // The figure stands on the space: its foot on the space's centre line.
  playerMarker.Place({0, 0}, {0.5f, 0.2f}, c, {FIGURE, FIGURE});
}

ClipReference MoveEvent::DrawClip() {
  AudioManager* audio = AudioManager::Instance();
  return audio ? audio->GetMoveEventClip() : ClipReference();
}

void MoveEvent::Init(const Player& p) {
  AnnouncementEvent::Init(p);
  gameBoardPart.Init(p);
  playerMarker.SetSprite(board::Figure(p.Id));
}

void MoveEvent::OnClipLoaded() { sequence = MoveAnimation(); }

Sequence MoveEvent::MoveAnimation() {
  Sequence s = ui::Sequence(canvasGroup);
  Node* marker = &playerMarker;
  for (std::size_t i = 0; i < spaces.size(); ++i) {
    Node* space = spaces[i];
    s.AppendCallback([this] { SetPlayerMarkerPosition(0); });
    s.Append(DoFade(*space, 1, 0.25).SetEase(Ease::Linear));
    s.Append(DoFade(*marker, 1, 0.25).SetEase(Ease::Linear));
    for (std::size_t j = 0; j <= i; ++j) {
      const float from = static_cast<float>(j);
      Tween step = Tweens::FromTo([this] { return position_; }, [this](float v) { SetPlayerMarkerPosition(v); },
                                  from, from + 1, STEP);
      if (j == 0) s.Join(step);  // the first step with the fade-in
      else s.Append(step);
    }
    s.AppendInterval(1.0);
    s.Append(DoFade(*space, 0, 0.25).SetEase(Ease::Linear));
    s.Join(DoFade(*marker, 0, 0.25).SetEase(Ease::Linear));
  }
  s.SetLoops(-1);
  return s;
}

}  // namespace spl
