/*
 * Moves and scales a content node, measuring in the viewport's local space. The pointer handlers
 * record where a drag or pinch began and place the content relative to that start. LateUpdate
 * measures velocity during a drag, glides or springs back when nothing holds the content, and
 * emits the movement signals by comparing with its previous pass. CalculateOffset reads the
 * rectangles cached by UpdateBounds, so these must be fresh before it is called.
 */
#include "engine/ui/scroll_view.h"

#include <algorithm>
#include <cmath>

#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "engine/ui/event_system.h"
#include "engine/ui/pointer_event.h"

namespace engine {
namespace {

// Turns the distance pulled past an edge into the distance shown. It starts at about 0.55 units
// per unit pulled and flattens out towards viewSize, keeping the sign of the input.
float RubberDelta(float overStretching, float viewSize) {
  if (viewSize <= 0) return 0;
  return (1 - 1 / (std::fabs(overStretching) * 0.55f / viewSize + 1)) * viewSize * (overStretching < 0 ? -1.0f : 1.0f);
}

// A critically damped spring towards `target` (the classic smooth-damp
// approximation); `velocity` is carried between calls.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
  smoothTime = std::max(0.0001f, smoothTime);
  const float omega = 2 / smoothTime;
  const float x = omega * dt;
  const float decay = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
  const float change = current - target;
  const float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * decay;
  float out = target + (change + temp) * decay;
  // True when the result lies beyond the target on the far side from current. The division below
  // needs dt above zero, which LateUpdate checks before it calls.
  if ((target - current > 0) == (out > target)) {  // overshot: stop there
    out = target;
    velocity = (out - target) / dt;
  }
  return out;
}

float Axis(const Vec2& v, int a) { return a == 0 ? v.x : v.y; }
float& Axis(Vec2& v, int a) { return a == 0 ? v.x : v.y; }

}  // namespace

ScrollView::ScrollView(std::string name) : Image(std::move(name)) {
  SetColor({1, 1, 1, 0});  // catches drags between items, draws nothing
  late_ = FrameUpdates::Add(UpdatePhase::Late, [this] {
    if (ActiveInHierarchy()) LateUpdate();
  });
}

// Switching off drops a drag or pinch in progress but leaves the velocity, so a glide runs on.
// Switching on again does not resume the drag; that takes a new OnBeginDrag.
void ScrollView::SetInputEnabled(bool on) {
  inputEnabled_ = on;
  if (!on) {
    dragging_ = false;
    pinching_ = false;
  }
}

// Measured against the viewport, not the content, because the content moves under the finger and
// would shift the reference.
bool ScrollView::PointerLocal(Vec2 screen, const Camera* camera, Vec2* local) const {
  return camera ? Viewport()->ScreenToLocal(screen, *camera, local) : Viewport()->ScreenToLocal(screen, local);
}

void ScrollView::UpdateBounds() {
  const Rect vr = Viewport()->LocalRect();
  viewBounds_ = {vr.Min(), vr.Max()};
  if (!content_) {
    contentBounds_ = viewBounds_;
    return;
  }
  Affine2 inv;
  // A viewport collapsed to zero scale has no inverse; the content bounds then keep their last
  // values.
  if (!Viewport()->LocalToWorld().Invert(&inv)) return;
  const Affine2 m = inv * content_->LocalToWorld();
  const Rect cr = content_->LocalRect();
  // All four corners are mapped, since under rotation the two extreme ones no longer span the
  // enclosing box.
  const Vec2 c[4] = {m.Apply(cr.Min()), m.Apply({cr.x + cr.width, cr.y}), m.Apply(cr.Max()), m.Apply({cr.x, cr.y + cr.height})};
  Bounds b{c[0], c[0]};
  for (const Vec2& p : c) {
    b.min = {std::min(b.min.x, p.x), std::min(b.min.y, p.y)};
    b.max = {std::max(b.max.x, p.x), std::max(b.max.y, p.y)};
  }
  // A content smaller than the view fills it, anchored at its pivot.
  const Vec2 pivot = content_->Pivot();
  for (int a = 0; a < 2; ++a) {
    const float excess = Axis(viewBounds_.Size(), a) - Axis(b.Size(), a);
    if (excess > 0) {
      // The missing size is shared out by pivot: a view of 400 and a content of 100 leave 300,
      // which at pivot 0.5 adds 150 on each side and at pivot 1 adds all of it below the minimum.
      Axis(b.min, a) -= excess * Axis(pivot, a);
      Axis(b.max, a) += excess * (1 - Axis(pivot, a));
    }
  }
  contentBounds_ = b;
}

// Returns the correction needed if the content moved by `delta`, zero where no gap would open.
// With the view at 0..100 and the content at 0..300, a delta of 20 opens a gap of 20 at the
// minimum edge and gives -20. UpdateBounds pads small contents to the view's size, so both edges
// of an axis cannot show a gap at once.
Vec2 ScrollView::CalculateOffset(Vec2 delta) const {
  Vec2 offset;
  if (movementType == MovementType::Unrestricted) return offset;
  Vec2 min = contentBounds_.min, max = contentBounds_.max;
  for (int a = 0; a < 2; ++a) {
    if (!(a == 0 ? horizontal : vertical)) continue;
    Axis(min, a) += Axis(delta, a);
    Axis(max, a) += Axis(delta, a);
    if (Axis(min, a) > Axis(viewBounds_.min, a) + 0.001f)
      Axis(offset, a) = Axis(viewBounds_.min, a) - Axis(min, a);
    else if (Axis(max, a) < Axis(viewBounds_.max, a) - 0.001f)
      Axis(offset, a) = Axis(viewBounds_.max, a) - Axis(max, a);
  }
  return offset;
}

// A locked axis keeps its current coordinate whatever the caller asks for.
void ScrollView::SetContentPosition(Vec2 p) {
  if (!content_) return;
  const Vec2 cur = content_->AnchoredPosition();
  if (!horizontal) p.x = cur.x;
  if (!vertical) p.y = cur.y;
  if (p != cur) {
    content_->SetAnchoredPosition(p);
    UpdateBounds();
  }
}

Vec2 ScrollView::NormalizedPosition() {
  UpdateBounds();
  Vec2 n;
  for (int a = 0; a < 2; ++a) {
    // The length that does not fit in the view. View 0..100 and content -50..250 hide 200, and (0
    // + 50) / 200 gives 0.25. With nothing hidden there is no range to divide by, so the answer is
    // just 0 or 1.
    const float hidden = Axis(contentBounds_.Size(), a) - Axis(viewBounds_.Size(), a);
    if (hidden <= 0.001f)
      Axis(n, a) = Axis(viewBounds_.min, a) > Axis(contentBounds_.min, a) ? 1.0f : 0.0f;
    else
      Axis(n, a) = (Axis(viewBounds_.min, a) - Axis(contentBounds_.min, a)) / hidden;
  }
  return n;
}

void ScrollView::SetNormalizedPosition(Vec2 p) {
  SetNormalizedAxis(p.x, 0);
  SetNormalizedAxis(p.y, 1);
}

void ScrollView::SetNormalizedAxis(float value, int axis) {
  if (!content_) return;
  UpdateBounds();
  const float hidden = Axis(contentBounds_.Size(), axis) - Axis(viewBounds_.Size(), axis);
  // The inverse of NormalizedPosition: value 0.25 with 200 hidden puts the content's minimum 50
  // before the view's. The value is not clamped, so one outside 0..1 goes past the edge.
  const float contentMin = Axis(viewBounds_.min, axis) - value * hidden;
  Vec2 pos = content_->AnchoredPosition();
  const float target = Axis(pos, axis) + contentMin - Axis(contentBounds_.min, axis);
  if (std::fabs(Axis(pos, axis) - target) > 0.01f) {
    Axis(pos, axis) = target;
    content_->SetAnchoredPosition(pos);
    // Otherwise a running glide would carry the content away from the place just set.
    Axis(velocity_, axis) = 0;
    UpdateBounds();
  }
}

float ScrollView::ContentScale() const { return content_ ? content_->LocalScale().x : 1.0f; }

void ScrollView::SetContentScale(float scale) {
  if (!content_) return;
  if (zoomEnabled) scale = std::clamp(scale, minScale, maxScale);
  content_->SetLocalScale({scale, scale});
  UpdateBounds();
}

bool ScrollView::HandlesPointer(PointerEventKind kind) const {
  switch (kind) {
    case PointerEventKind::Down:
    case PointerEventKind::Up:
    case PointerEventKind::BeginDrag:
    case PointerEventKind::Drag:
    case PointerEventKind::EndDrag:
    case PointerEventKind::Scroll: return true;
    default: return Node::HandlesPointer(kind);
  }
}

void ScrollView::OnPointerDown(PointerEvent& e) {
  velocity_ = {0, 0};  // a touch stops the glide
  pointerCamera_ = e.camera;
  // -1000 marks a free slot, as real ids start at -1 for the mouse. Slots are filled even with
  // zoom or input off, and a third pointer finds none.
  for (int& p : pointers_)
    if (p == -1000) {
      p = e.pointerId;
      break;
    }
  if (zoomEnabled && inputEnabled_ && pointers_[0] != -1000 && pointers_[1] != -1000) BeginPinch();
  onPointerDown.Emit(e);
  Node::OnPointerDown(e);
}

void ScrollView::OnPointerUp(PointerEvent& e) {
  // The slot is freed first, so that the loop below finds only pointers that are still down.
  for (int& p : pointers_)
    if (p == e.pointerId) p = -1000;
  if (pinching_) {
    pinching_ = false;
    velocity_ = {0, 0};
    // The finger still down carries on panning from here.
    for (int p : pointers_)
      if (p != -1000) RestartDragFrom(p);
  }
  onPointerUp.Emit(e);
  Node::OnPointerUp(e);
}

// Takes the finger's and the content's present places as a new drag start, so the content does not
// jump after a pinch. If this finger has not begun dragging yet, dragging_ stays false and
// OnBeginDrag starts the drag later.
void ScrollView::RestartDragFrom(int pointerId) {
  const EventSystem* es = EventSystem::Current();
  const PointerEvent* p = es ? es->Pointer(pointerId) : nullptr;
  if (!p || !content_ || !PointerLocal(p->position, p->camera, &pointerStartLocal_)) return;
  dragPointer_ = pointerId;
  contentStartPosition_ = content_->AnchoredPosition();
  dragging_ = p->dragging;
}

void ScrollView::OnBeginDrag(PointerEvent& e) {
  if (!inputEnabled_ || !content_ || pinching_) return;
  if (dragging_ && e.pointerId != dragPointer_) return;  // a second finger: pinching decides
  UpdateBounds();
  if (!PointerLocal(e.position, e.camera, &pointerStartLocal_)) return;
  contentStartPosition_ = content_->AnchoredPosition();
  dragPointer_ = e.pointerId;
  dragging_ = true;
  Node::OnBeginDrag(e);
}

void ScrollView::OnDrag(PointerEvent& e) {
  Node::OnDrag(e);
  if (pinching_) {
    UpdatePinch();
    return;
  }
  if (!dragging_ || e.pointerId != dragPointer_ || !inputEnabled_ || !content_) return;
  Vec2 local;
  if (!PointerLocal(e.position, e.camera, &local)) return;
  UpdateBounds();
  // Computed from the start of the drag, not from the last event, so the rubber-band resistance
  // applies to the full pull and does not compound.
  Vec2 position = contentStartPosition_ + (local - pointerStartLocal_);
  // The cached bounds describe the content where it is now, so the offset needs the step from
  // there.
  const Vec2 offset = CalculateOffset(position - content_->AnchoredPosition());
  // Puts the content exactly on the edge; the elastic mode then gives back part of the pull. In a
  // view 400 wide, 100 past the edge gives an offset of -100 and ends about 48 past it.
  position += offset;
  if (movementType == MovementType::Elastic) {
    if (offset.x != 0) position.x -= RubberDelta(offset.x, viewBounds_.Size().x);
    if (offset.y != 0) position.y -= RubberDelta(offset.y, viewBounds_.Size().y);
  }
  SetContentPosition(position);
}

void ScrollView::OnEndDrag(PointerEvent& e) {
  // The velocity stays as LateUpdate last measured it and drives the glide.
  if (e.pointerId == dragPointer_) dragging_ = false;
  Node::OnEndDrag(e);
}

void ScrollView::OnScroll(PointerEvent& e) {
  Node::OnScroll(e);
  if (!inputEnabled_ || !content_) return;
  if (zoomEnabled && wheelZooms) {
    WheelZoom(e);
    return;
  }
  UpdateBounds();
  Vec2 delta = e.scrollDelta * scrollSensitivity;
  // A view with one scroll axis also accepts the wheel's other axis when its own is zero. One step
  // up at a sensitivity of 60 moves the content down by 60.
  if (vertical && !horizontal) delta = {0, delta.y != 0 ? -delta.y : -delta.x};
  else if (horizontal && !vertical) delta = {delta.x != 0 ? delta.x : delta.y, 0};
  else delta.y = -delta.y;  // wheel up shows what is above
  Vec2 position = content_->AnchoredPosition() + delta;
  // The elastic mode is left uncorrected here; LateUpdate springs it back.
  if (movementType == MovementType::Clamped) position += CalculateOffset(position - content_->AnchoredPosition());
  SetContentPosition(position);
}

void ScrollView::WheelZoom(PointerEvent& e) {
  const float steps = e.scrollDelta.y != 0 ? e.scrollDelta.y : e.scrollDelta.x;
  if (steps == 0 || wheelZoomStep <= 0) return;
  Vec2 anchor;
  if (!(e.camera ? content_->ScreenToLocal(e.position, *e.camera, &anchor) : content_->ScreenToLocal(e.position, &anchor)))
    return;
  // Taken before the scale changes; the same content point is transformed again afterwards, and
  // the difference is the shift to undo.
  const Vec2 before = content_->TransformPoint(anchor);
  // Steps multiply: at 1.2, two steps up scale by 1.44 and two down by about 0.69.
  const float scale = std::clamp(ContentScale() * std::pow(wheelZoomStep, steps), minScale, maxScale);
  content_->SetLocalScale({scale, scale});
  // The point under the pointer stays there.
  content_->SetWorldPosition(content_->WorldPosition() + (before - content_->TransformPoint(anchor)));
  velocity_ = {0, 0};
  UpdateBounds();
}

void ScrollView::BeginPinch() {
  const EventSystem* es = EventSystem::Current();
  const PointerEvent* a = es ? es->Pointer(pointers_[0]) : nullptr;
  const PointerEvent* b = es ? es->Pointer(pointers_[1]) : nullptr;
  Vec2 la, lb;
  if (!a || !b || !content_ || !PointerLocal(a->position, a->camera, &la) || !PointerLocal(b->position, b->camera, &lb))
    return;
  // The floor of 1 keeps UpdatePinch from dividing by zero when both fingers share a spot.
  pinchStartDistance_ = std::max(1.0f, (la - lb).Length());
  pinchStartScale_ = ContentScale();
  Vec2 anchor;
  const Vec2 midScreen = (a->position + b->position) * 0.5f;
  if (!(a->camera ? content_->ScreenToLocal(midScreen, *a->camera, &anchor) : content_->ScreenToLocal(midScreen, &anchor)))
    return;
  pinchAnchor_ = anchor;
  // Set only after every lookup has succeeded, so a failed start leaves a running drag as it was.
  pinching_ = true;
  dragging_ = false;
  velocity_ = {0, 0};
}

void ScrollView::UpdatePinch() {
  const EventSystem* es = EventSystem::Current();
  const PointerEvent* a = es ? es->Pointer(pointers_[0]) : nullptr;
  const PointerEvent* b = es ? es->Pointer(pointers_[1]) : nullptr;
  Vec2 la, lb;
  if (!a || !b || !content_ || !PointerLocal(a->position, a->camera, &la) || !PointerLocal(b->position, b->camera, &lb))
    return;
  // Relative to the start of the pinch: fingers going from 200 to 300 apart turn scale 1 into 1.5,
  // before clamping. Repeating the call with unmoved fingers changes nothing, so OnDrag and
  // LateUpdate can both make it.
  const float scale = std::clamp(pinchStartScale_ * (la - lb).Length() / pinchStartDistance_, minScale, maxScale);
  content_->SetLocalScale({scale, scale});
  // Move the content so the anchor lies under the midpoint again.
  const Vec2 mid = (la + lb) * 0.5f;
  Affine2 inv;
  if (!Viewport()->LocalToWorld().Invert(&inv)) return;
  // Must follow the scaling, because it measures where the new scale has put the anchor. Edges are
  // not corrected during the pinch; LateUpdate does that after release.
  const Vec2 anchorNow = (inv * content_->LocalToWorld()).Apply(pinchAnchor_);
  content_->SetAnchoredPosition(content_->AnchoredPosition() + (mid - anchorNow));
  UpdateBounds();
}

void ScrollView::LateUpdate() {
  if (!content_) return;
  const float dt = static_cast<float>(Time::UnscaledDelta());
  if (pinching_) UpdatePinch();
  // Refreshed on every pass, so a resized view or content is noticed without any pointer event.
  UpdateBounds();
  if (dt > 0) {
    const Vec2 offset = CalculateOffset({0, 0});
    const bool held = dragging_ || pinching_;
    if (!held && (offset != Vec2{} || velocity_ != Vec2{})) {
      FrameUpdates::RequestFrame();  // gliding on or springing back: no animation drives it
      Vec2 position = content_->AnchoredPosition();
      for (int a = 0; a < 2; ++a) {
        if (movementType == MovementType::Elastic && Axis(offset, a) != 0) {
          float speed = Axis(velocity_, a);
          // The target is the current position plus the offset, which is the edge itself. A
          // glide's velocity feeds into the spring, so passing an edge has no sudden stop.
          Axis(position, a) = SmoothDamp(Axis(position, a), Axis(position, a) + Axis(offset, a), speed, elasticity, dt);
          if (std::fabs(speed) < 1) speed = 0;
          Axis(velocity_, a) = speed;
        } else if (inertia) {
          // The power makes the slowdown independent of frame rate: at 0.135 and 1/60 s the factor
          // is about 0.967, so 1000 units per second become 967.
          Axis(velocity_, a) *= std::pow(decelerationRate, dt);
          // Without this cut-off the velocity would shrink for a long time and keep requesting
          // frames.
          if (std::fabs(Axis(velocity_, a)) < 1) Axis(velocity_, a) = 0;
          Axis(position, a) += Axis(velocity_, a) * dt;
        } else {
          Axis(velocity_, a) = 0;
        }
      }
      if (movementType == MovementType::Clamped) position += CalculateOffset(position - content_->AnchoredPosition());
      SetContentPosition(position);
    }
    if (dragging_ && inertia && hasPrev_) {
      const Vec2 v = (content_->AnchoredPosition() - prevPosition_) / dt;
      // Blends a tenth of a second's worth of movement: a 0.02 s frame counts for 20%. This
      // smooths uneven steps, and a finger resting before release lets the speed fade. It needs
      // prevPosition_ from the last pass, so it comes before the update below.
      velocity_ = Lerp(velocity_, v, std::min(1.0f, dt * 10));
    }
  }
  const Vec2 pos = content_->AnchoredPosition();
  // The first pass only records the state, with no signal. Since `pos` was read before the
  // handlers run, content moved by a handler is reported again on the next pass.
  if (!hasPrev_ || viewBounds_ != prevViewBounds_ || contentBounds_ != prevContentBounds_ || pos != prevPosition_) {
    if (hasPrev_) {
      onValueChanged.Emit(NormalizedPosition());
      onContentMoved.Emit(pos);
    }
    prevViewBounds_ = viewBounds_;
    prevContentBounds_ = contentBounds_;
    prevPosition_ = pos;
    hasPrev_ = true;
  }
}

}  // namespace engine
