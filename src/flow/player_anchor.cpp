/*
 * Lets players drag their markers onto seats at the screen's edge. A marker has two nodes: a root
 * that changes parents, and an inner marker that is grabbed and animated relative to it. A drag
 * moves the root back to its original parent and lets the inner marker follow the pointer, with
 * BeginDrag and EndDrag telling listeners. They can look up a near seat with the search methods
 * and pass it to SetPlayerAnchor, which stores the seat's info in the player and glides the marker
 * in.
 */
#include "flow/player_anchor.h"

#include <limits>

#include "audio/audio_manager.h"
#include "engine/render/shapes.h"
#include "engine/ui/pointer_event.h"
#include "engine/ui/ui.h"

namespace spl {

using namespace engine;

// ---------------------------------------------------------------- PlayerAnchor

PlayerAnchor& PlayerAnchor::Add(Node& parent, std::string name) {
  const Theme& theme = Theme::Default();
  const float size = PlayerMarker::SIZE;
  Node& seat = ui::Group(parent, std::move(name)).Size(size, size);
  // Has the same factor as the background's final scale in SetPlayerAnchor, so a seated marker's
  // background grows by what the bump measures against the ring.
  Image& bump = ui::Box(seat, "Bump", theme.track.WithAlpha(0.7f)).Sprite(Shapes::Disc(size * BACKGROUND_SCALE))
                    .Size(size * BACKGROUND_SCALE, size * BACKGROUND_SCALE);
  bump.SetType(ImageType::Sliced);
  Image& ring = ui::Box(seat, "Ring", theme.mutedText.WithAlpha(0.6f)).Sprite(Shapes::RoundedOutline(size / 2, 8))
                    .Size(size, size);
  ring.SetType(ImageType::Sliced);
  return seat.AddComponent<PlayerAnchor>(seat);
}

// Equal anchors pin the seat to one point of its parent without stretching it. The bump gets the
// negated offset, which leads back to that point: a seat offset by (0, 120) has its bump at (0,
// -120).
void PlayerAnchor::Init(const PlayerAnchorInfo& info) {
  Info = info;
  rectTransform.SetAnchors(info.anchor, info.anchor);
  rectTransform.SetAnchoredPosition(info.anchoredPosition);
  // The bump lies on the edge in front of the player.
  if (Node* bump = rectTransform.Find("Bump"))
    bump->SetAnchoredPosition({-info.anchoredPosition.x, -info.anchoredPosition.y});
}

// ----------------------------------------------------------- PlayerAnchorMarker

PlayerAnchorMarker& PlayerAnchorMarker::Add(Node& parent, std::string name, ClipReference endDragSound) {
  Node& root = ui::Group(parent, std::move(name)).At(ui::Anchor::Center).Size(0, 0);
  PlayerMarker& inner = PlayerMarker::Add(root, "Marker");
  inner.rectTransform.SetRaycastTarget(true);  // the finger grabs the whole marker
  // The hint's hand starts invisible, and it takes no hits, so it cannot catch a touch meant for
  // the marker.
  Text& hand = ui::Label(inner.rectTransform, "Pointer", std::string("👆"), TextStyle::Title)
                   .At(ui::Anchor::Bottom, {60, -150})
                   .Size(160, 160)
                   .Alpha(0)
                   .NoHit();
  PlayerAnchorMarker& marker = root.AddComponent<PlayerAnchorMarker>(root, inner, hand);
  marker.originalParent = &parent;
  marker.endDragSound = std::move(endDragSound);
  // Loads the drop sound ahead of the first drop.
  marker.endDragSound.LoadAsync();
  // The signals come from the inner marker because the root has no size to hit.
  PointerSignals& ev = inner.rectTransform.Events();
  ev.beginDrag.Connect([&marker](PointerEvent& e) { marker.OnBeginDrag(e); });
  ev.drag.Connect([&marker](PointerEvent& e) { marker.OnDrag(e); });
  ev.endDrag.Connect([&marker](PointerEvent& e) { marker.OnEndDrag(e); });
  return marker;
}

PlayerAnchorMarker::PlayerAnchorMarker(Node& r, PlayerMarker& m, Text& p) : root(r), playerMarker(m), pointer(p) {}

void PlayerAnchorMarker::Init(PlayerPtr p) {
  player = std::move(p);
  // A null player is stored but leaves the marker's look unchanged.
  if (player) playerMarker.Init(*player);
}

void PlayerAnchorMarker::MoveTo(Node& parent) {
  Node& inner = playerMarker.rectTransform;
  // Read before the root changes parents and written back afterwards; otherwise the inner marker
  // would jump along with the root.
  const Vec2 world = inner.WorldPosition();
  root.SetParent(&parent, false);
  root.Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  inner.SetWorldPosition(world);
}

void PlayerAnchorMarker::SetPlayerAnchor(PlayerAnchor* seat) {
  playerAnchor_ = seat;
  // Null only forgets the seat: the marker stays where it is, and the player keeps the last
  // AnchorInfo.
  if (!seat) return;
  if (player) player->AnchorInfo = seat->Info;
  MoveTo(seat->rectTransform);
  Node& inner = playerMarker.rectTransform;
  Node& background = playerMarker.background;
  const PlayerAnchorInfo& info = seat->Info;
  // MoveTo has kept the marker's place on screen, so this glide starts from where it was dropped.
  // The background heads for the negated offset, the same spot as the seat's bump.
  DoAnchorPos(inner, {0, 0}, MOVE_DURATION);
  DoAnchorPos(background, {-info.anchoredPosition.x, -info.anchoredPosition.y}, MOVE_DURATION);
  DoScale(background, PlayerAnchor::BACKGROUND_SCALE, MOVE_DURATION);
  DoRotate(playerMarker.icon.image, info.rotation, MOVE_DURATION);
}

namespace {
// Squared distances rank the same as real ones and need no root: (3, 4) gives 25 and beats (0, 6)
// with 36. The strict comparison keeps the first seat on a tie. An empty list, or one with every
// seat taken when only free ones count, gives null.
PlayerAnchor* Closest(const Node& marker, const std::vector<PlayerAnchor*>& anchors, bool freeOnly) {
  PlayerAnchor* best = nullptr;
  float bestDistance = std::numeric_limits<float>::max();
  const Vec2 at = marker.WorldPosition();
  for (PlayerAnchor* a : anchors) {
    if (freeOnly && a->Marker) continue;
    const Vec2 d = a->rectTransform.WorldPosition() - at;
    const float distance = d.x * d.x + d.y * d.y;
    if (distance < bestDistance) {
      bestDistance = distance;
      best = a;
    }
  }
  return best;
}
}  // namespace

PlayerAnchor* PlayerAnchorMarker::FindClosestPlayerAnchor(const std::vector<PlayerAnchor*>& anchors) const {
  return Closest(playerMarker.rectTransform, anchors, false);
}

PlayerAnchor* PlayerAnchorMarker::FindClosestFreePlayerAnchor(const std::vector<PlayerAnchor*>& anchors) const {
  return Closest(playerMarker.rectTransform, anchors, true);
}

Sequence PlayerAnchorMarker::ShowHint() {
  if (hintSequence_.IsActive()) return hintSequence_;
  Node& inner = playerMarker.rectTransform;
  hintSequence_ = ui::Sequence(root);
  hintSequence_.Append(DoFade(pointer, 1, 0.25).SetEase(Ease::Linear));
  // Both moves are relative and cancel out, -160 then +160, so the marker ends where it began,
  // wherever that was. The whole hint lasts 0.25 + 0.5 + 0.1 + 0.5 + 0.25 = 1.6 s.
  hintSequence_.Append(DoAnchorPosY(inner, -HINT_DISTANCE, 0.5).SetRelative().SetEase(Ease::InOutQuad));
  hintSequence_.AppendInterval(0.1);
  hintSequence_.Append(DoAnchorPosY(inner, HINT_DISTANCE, 0.5).SetRelative().SetEase(Ease::InOutQuad));
  hintSequence_.Append(DoFade(pointer, 0, 0.25).SetEase(Ease::Linear));
  return hintSequence_;
}

void PlayerAnchorMarker::HideHint() {
  // Killing the sequence also drops its closing fade, so the hand needs a fade of its own.
  hintSequence_.Kill();
  DoFade(pointer, 0, 0.25).SetEase(Ease::Linear);
}

void PlayerAnchorMarker::OnBeginDrag(PointerEvent& e) {
  isDragged_ = true;
  HideHint();
  Node& inner = playerMarker.rectTransform;
  // A glide to a seat may still be running and would pull against the finger. These calls must
  // come before the new tweens below, or they would stop those too.
  KillTweens(inner);
  KillTweens(playerMarker.background);
  KillTweens(playerMarker.icon.image);
  if (originalParent) MoveTo(*originalParent);
  root.SetAsLastSibling();
  DoAnchorPos(playerMarker.background, {0, 0}, MOVE_DURATION);
  DoScale(playerMarker.background, 1.0f, MOVE_DURATION);
  DoRotate(playerMarker.icon.image, 0, MOVE_DURATION);
  Vec2 grab;
  // The grab point is measured from the marker itself. If it cannot be worked out, the offset is
  // zero and the marker centres on the finger.
  dragOffset_ = e.LocalPosition(inner, &grab) ? grab : Vec2{};
  BeginDrag.Emit(*this);
}

void PlayerAnchorMarker::OnDrag(PointerEvent& e) {
  Node& inner = playerMarker.rectTransform;
  Vec2 local;
  // The position is taken in the parent's space, as the anchored position needs. If that fails,
  // the marker stays put for this event.
  if (!inner.Parent() || !e.LocalPosition(*inner.Parent(), &local)) return;
  // Grabbed at (20, -10) with the finger now at (200, 100), the marker goes to (180, 110).
  inner.SetAnchoredPosition(local - dragOffset_);
}

void PlayerAnchorMarker::OnEndDrag(PointerEvent&) {
  // Cleared before EndDrag is raised, so listeners already see the marker as released.
  isDragged_ = false;
  if (AudioManager* audio = AudioManager::Instance()) audio->PlaySound(endDragSound);
  EndDrag.Emit(*this);
}

}  // namespace spl
