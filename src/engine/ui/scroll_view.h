// scroll_view.h — a content rectangle moved inside a viewport by dragging:
// lists, pickers and the zoomable map.
//
// The content is a child of the viewport (the viewport is the scroll view
// itself unless one is set; it should clip its children). Dragging moves the
// content's anchored position with the finger; on release it glides on with
// its velocity, slowing by `decelerationRate` per second (the fraction of
// speed left after one second; 0.135 stops a flick in about a second).
// Movement modes, per scroll view:
//   Unrestricted  the content goes wherever it is dragged
//   Elastic       it may be pulled past its edges with growing resistance and
//                 springs back (in about `elasticity` seconds)
//   Clamped       it never leaves the viewport
// A content smaller than the viewport counts as filling it, anchored at its
// pivot. Normalized position: 0 shows the content's left (bottom) edge, 1
// its right (top) edge.
//
// Pinch zoom (`zoomEnabled`): with two fingers down on the view, the content's
// uniform scale follows the change of their distance, within minScale ..
// maxScale, keeping the content point between the fingers under them. With
// `wheelZooms` as well, a mouse wheel step (a window) zooms by the factor
// `wheelZoomStep` about the pointer instead of scrolling.
//
// Signals: `onValueChanged` (normalized position) and `onContentMoved`
// (anchored position) whenever the content moved or was resized; `onPointerUp`
// for every finger lifted from the view, dragged or not (a tap on a map);
// `onPointerDown` likewise when one goes down. Time runs on the unscaled
// clock, so lists still glide while game time is paused.
#pragma once
#include "engine/core/frame_updates.h"
#include "engine/core/signal.h"
#include "engine/ui/image.h"

namespace engine {

enum class MovementType { Unrestricted, Elastic, Clamped };

class ScrollView : public Image {
 public:
  explicit ScrollView(std::string name = "ScrollView");

  Node* Content() const { return content_; }
  void SetContent(Node* content) { content_ = content; }
  Node* Viewport() const { return viewport_ ? viewport_ : const_cast<ScrollView*>(this); }
  void SetViewport(Node* viewport) { viewport_ = viewport; }

  bool horizontal = true;
  bool vertical = true;
  MovementType movementType = MovementType::Elastic;
  float elasticity = 0.1f;
  bool inertia = true;
  float decelerationRate = 0.135f;
  float scrollSensitivity = 60;  // units per wheel step
  bool zoomEnabled = false;
  float minScale = 1, maxScale = 1;
  bool wheelZooms = false;
  float wheelZoomStep = 1.2f;  // scale factor per wheel step

  Vec2 Velocity() const { return velocity_; }
  void SetVelocity(Vec2 v) { velocity_ = v; }
  void StopMovement() { velocity_ = {0, 0}; }
  bool IsDragging() const { return dragging_; }
  bool IsZooming() const { return pinching_; }
  // Off: pointers neither drag nor zoom (a camera flight runs); signals
  // for lifted fingers still come.
  bool InputEnabled() const { return inputEnabled_; }
  void SetInputEnabled(bool on);

  Vec2 NormalizedPosition();
  void SetNormalizedPosition(Vec2 p);
  void SetHorizontalNormalizedPosition(float x) { SetNormalizedAxis(x, 0); }
  void SetVerticalNormalizedPosition(float y) { SetNormalizedAxis(y, 1); }
  // The content's uniform scale, clamped to minScale..maxScale when zooming
  // is enabled.
  float ContentScale() const;
  void SetContentScale(float scale);

  Signal<Vec2> onValueChanged;
  Signal<Vec2> onContentMoved;
  Signal<PointerEvent&> onPointerDown;
  Signal<PointerEvent&> onPointerUp;

  // Advances inertia and springs (a Late update while active); public so a
  // test can call it.
  void LateUpdate();

  bool HandlesPointer(PointerEventKind kind) const override;
  void OnPointerDown(PointerEvent& e) override;
  void OnPointerUp(PointerEvent& e) override;
  void OnBeginDrag(PointerEvent& e) override;
  void OnDrag(PointerEvent& e) override;
  void OnEndDrag(PointerEvent& e) override;
  void OnScroll(PointerEvent& e) override;

 private:
  struct Bounds {
    Vec2 min, max;
    Vec2 Size() const { return max - min; }
    bool operator==(const Bounds&) const = default;
  };
  void UpdateBounds();
  Vec2 CalculateOffset(Vec2 delta) const;
  void SetContentPosition(Vec2 p);
  void SetNormalizedAxis(float value, int axis);
  bool PointerLocal(Vec2 screen, const Camera* camera, Vec2* local) const;
  void BeginPinch();
  void WheelZoom(PointerEvent& e);
  void UpdatePinch();
  void RestartDragFrom(int pointerId);

  Node* content_ = nullptr;
  Node* viewport_ = nullptr;
  bool inputEnabled_ = true;
  Vec2 velocity_;
  bool dragging_ = false;
  int dragPointer_ = -1000;
  Vec2 pointerStartLocal_;
  Vec2 contentStartPosition_;
  Bounds viewBounds_, contentBounds_;
  Bounds prevViewBounds_, prevContentBounds_;
  Vec2 prevPosition_;
  bool hasPrev_ = false;

  // Fingers down on the view, for pinching.
  int pointers_[2] = {-1000, -1000};
  const Camera* pointerCamera_ = nullptr;
  bool pinching_ = false;
  float pinchStartDistance_ = 1;
  float pinchStartScale_ = 1;
  Vec2 pinchAnchor_;  // content-local point under the fingers' midpoint

  UpdateSubscription late_;
};

}  // namespace engine
