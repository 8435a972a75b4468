// canvas.h — the roots of the interface: canvases drawn in screen space
// through a camera, and the hit test over them.
//
// A canvas spans its camera's view exactly (1080 x 1920 units with the
// default orthographic size), centred on the camera, whatever its own anchors
// say; its children anchor to it as to any parent. Canvases are drawn in
// ascending `SortingOrder` (ties: in creation order), so a higher order lies
// on top, and the hit test looks at them the other way round.
//
// When the camera moves or the screen turns, the whole canvas counts as
// changed (node.h "Redraw"): `MarkMovedCanvases` notices, once a frame.
#pragma once
#include <vector>

#include "engine/render/camera.h"
#include "engine/ui/node.h"

namespace engine {

class Canvas : public Node {
 public:
  Canvas(std::string name, const Camera* camera, int sortingOrder = 0);
  ~Canvas() override;

  const Camera* CanvasCamera() const { return camera_; }
  void SetCamera(const Camera* camera) { camera_ = camera; }
  int SortingOrder() const { return sortingOrder_; }
  void SetSortingOrder(int order);
  // Who the canvas belongs to (its scene): animations of its nodes are owned
  // by it, so they die with the scene (tween.h SetOwner). Null: nobody.
  const void* Owner() const { return owner_; }
  void SetOwner(const void* owner) { owner_ = owner; }
  // The owner of the canvas that `node` lies on, or null.
  static const void* OwnerOf(const Node& node);

  // Every live canvas, in drawing order.
  static const std::vector<Canvas*>& All();
  // Marks every canvas whose camera moved (or whose screen changed size or
  // turned) since the last call; the frame loop calls it before drawing.
  static void MarkMovedCanvases();

  // Draws the canvas (when active) through its camera, in the painter's
  // pass (painter.h).
  void RenderCanvas(Painter& painter);
  // The topmost node hit at a screen point, or nullptr.
  Node* Raycast(Vec2 screen) const;

 protected:
  bool RootGeometry(Vec2* position, Vec2* size) const override;
  const Camera* RootCamera() const override { return camera_; }

 private:
  // Where the canvas lies on the screen now (transform and rectangle).
  void Placement(RenderState* s) const;

  const Camera* camera_;
  const void* owner_ = nullptr;
  int sortingOrder_;
  std::uint64_t sequence_;
  // Where the canvas was last measured through its camera.
  Affine2 lastTransform_;
  Rect lastRect_;
};

// The topmost node of `root`'s subtree hit at `world`: the last-drawn active
// raycast target whose rectangle (and `HitTest`) contains the point, skipping
// subtrees that do not block raycasts and parts clipped away. `root` is
// placed as a root (as drawn); nullptr when nothing is hit.
Node* RaycastSubtree(const Node& root, Vec2 world);

}  // namespace engine
