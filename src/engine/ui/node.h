// node.h — the node tree: anchored rectangles (like a RectTransform), panels
// and the hooks for drawing and pointer events.
//
// Coordinates: canvas units, x to the right, y UP. Every node has its own
// local space whose origin is its pivot.
//
//   anchorMin, anchorMax  corners of the anchor box, as fractions of the
//                         parent's rectangle ((0,0) bottom-left, (1,1) top-right)
//   pivot                 the point the node turns and scales about, as a
//                         fraction of its own rectangle ((0.5,0.5) = centre)
//   anchoredPosition      the pivot's offset from its reference point inside
//                         the anchor box (the box's point at the pivot fraction)
//   sizeDelta             size minus the anchor box's size (the plain size when
//                         both anchors coincide)
//   offsetMin, offsetMax  the rectangle's lower-left / upper-right corners
//                         relative to the anchor box's (derived; can be set)
//
//   size             = parentSize * (anchorMax - anchorMin) + sizeDelta
//   localPosition    = parentRect.min + parentSize * lerp(anchorMin, anchorMax, pivot)
//                      + anchoredPosition
//   Rect()           = (-pivot * size, size)                 in local space
//   LocalToParent()  = T(localPosition) * SquashX(cos rotationY)
//                      * Rotate(rotation) * Scale(localScale)
//
// Rotation is counter-clockwise in degrees. Rotation about the vertical axis
// (`rotationY`, for card flips) is drawn as a horizontal squash by its cosine;
// beyond 90 degrees the node shows mirrored, as the back of a card would.
//
// A root node (no parent) measures against an empty parent rectangle at the
// origin, so its sizeDelta is its size and its anchoredPosition its position;
// a `Canvas` root instead spans its camera's view.
//
// Ownership: a parent owns its children; the child order is the draw order
// (later children are drawn on top and hit first). `Destroy()` is deferred to
// the end of the frame (the frame loop calls `FlushDestroyed`), so a handler
// may destroy its own node. Every node announces its destruction through
// `Node::Destroyed()` — the animation service kills the tweens of the node
// there, the event system forgets it.
//
// Panels: every node is also a panel (a "canvas group"): `Alpha` multiplies
// into everything drawn below it; a non-interactable node makes every widget
// below it ignore input (while still catching the pointer, so nothing
// behind reacts); a node that does not block raycasts lets the pointer pass
// through its whole subtree. Inactive nodes are neither drawn nor hit.
//
// Redraw: the frame loop draws again only where something changed. Every
// setter here and in the widgets marks its node (`MarkDirty`, which also
// tells the ancestors that something below changed); in the next frame a
// measure pass runs the drawing of the marked subtrees without
// rasterising, to learn where each node draws now, and the union of where
// they were and where they are is drawn again (damage_region.h). A node
// type whose `Draw` reads state of its own calls `MarkDirty` whenever that
// state changes, and never changes nodes from inside `Draw`.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/signal.h"
#include "engine/render/affine.h"
#include "engine/render/damage_region.h"

namespace engine {

class Camera;
class Painter;
struct PointerEvent;
struct KeyEvent;

// Something attached to a node that lives and dies with it (a localized
// text, a pulsing highlight, a slideshow): the node owns it, and it is
// destroyed at the start of the node's destructor, before the children, so
// it may still look at the node it sits on.
class NodeComponent {
 public:
  virtual ~NodeComponent() = default;
};

// Drop: a drag ended over this node (event_system.h); the event's
// `pointerDrag` is what was dragged.
enum class PointerEventKind : std::uint8_t { Down, Up, Click, BeginDrag, Drag, EndDrag, Scroll, Drop };
constexpr int POINTER_EVENT_KINDS = 8;

// Listeners from outside the node (an `EventDispatcher`, a screen that wants
// to know about a press). A node with a listener for a kind handles it.
struct PointerSignals {
  Signal<PointerEvent&> down, up, click, beginDrag, drag, endDrag, scroll, drop;
  Signal<PointerEvent&>& For(PointerEventKind kind);
};

// Sizing hints for layout groups; negative values mean "not set".
struct LayoutHints {
  float minWidth = -1, minHeight = -1;
  float preferredWidth = -1, preferredHeight = -1;
  float flexibleWidth = -1, flexibleHeight = -1;
  bool ignoreLayout = false;  // the group leaves this child where it is
};

// What a layout group asks of a child along one axis.
struct LayoutSizes {
  float min = 0, preferred = 0, flexible = 0;
};

// Where a node is this frame, as the draw pass computed it.
struct RenderState {
  Affine2 world;     // local to world
  Rect rect;         // the node's rectangle in local space
  float alpha = 1;   // product of the panel alphas down to this node
  Affine2 worldToPhysical;
};

class Node {
 public:
  explicit Node(std::string name = "Node");
  virtual ~Node();
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;

  // ---- Name and tree -----------------------------------------------------------
  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  Node* Parent() const { return parent_; }
  Node* Root();
  std::size_t ChildCount() const { return children_.size(); }
  Node* Child(std::size_t index) const { return index < children_.size() ? children_[index].get() : nullptr; }

  // Creates a child of type T (constructed from `args`) at the end.
  template <typename T = Node, typename... Args>
  T& Add(Args&&... args) {
    auto child = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *child;
    AddChild(std::move(child));
    return ref;
  }
  // Takes ownership of `child` (which must have no parent) and inserts it at
  // `index` (-1 or past the end: last). Returns it.
  Node& AddChild(std::unique_ptr<Node> child, int index = -1);
  // Removes this node from its parent and hands it over (nullptr for a root).
  std::unique_ptr<Node> Detach();
  // Moves this node under `parent` (last child). With `keepWorldPosition`
  // its anchored position changes so it stays where it is on screen.
  // False (nothing changes) for a root, a null parent or a parent inside
  // this node's own subtree.
  bool SetParent(Node* parent, bool keepWorldPosition = true);
  int SiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling() { SetSiblingIndex(1 << 30); }
  bool IsAncestorOf(const Node* other) const;

  // Finds a descendant by a path of names separated by "/", each step among
  // the direct children ("Panel/Button"), first match. nullptr if absent.
  Node* Find(std::string_view path) const;
  template <typename T>
  T* FindAs(std::string_view path) const {
    return dynamic_cast<T*>(Find(path));
  }
  // "Canvas/Panel/Button": the names from the root down (for messages).
  std::string Path() const;

  // Destroys this node and its subtree at the end of the frame; until then it
  // counts as inactive. Roots are not destroyed this way (their owner deletes
  // them); for a root this only deactivates it.
  void Destroy();
  bool IsDestroyPending() const { return destroyPending_; }
  // Deletes every node whose destruction is pending (the frame loop calls it).
  static void FlushDestroyed();
  // Emitted at the start of every node's destructor, with the node.
  static Signal<const Node*>& Destroyed();

  // ---- Redraw -------------------------------------------------------------------
  // The node's picture changed: it and its subtree are measured and drawn
  // again in the next frame. Setters call it; cheap when repeated.
  void MarkDirty();
  // Where the node's own drawing reached when last measured, and that
  // with its subtree's (physical pixels of the frame; empty until then).
  const IntRect& DrawnBounds() const { return drawn_; }
  const IntRect& SubtreeBounds() const { return subtree_; }
  // Something was marked, or a drawn node removed, since the frame loop last
  // took the changes (`TakeRedraw`).
  static bool RedrawPending() { return redrawPending_; }
  // How many marks were made so far (a pass can tell whether it changed
  // anything).
  static std::uint64_t MarkCount() { return markCount_; }
  // For the frame loop: adds where removed nodes were drawn to `damage`
  // and forgets that anything was pending.
  static void TakeRedraw(DamageRegion* damage);

  // ---- Components -------------------------------------------------------------
  // Attaches a component of type C (constructed from `args`) and returns it.
  template <typename C, typename... Args>
  C& AddComponent(Args&&... args) {
    auto c = std::make_unique<C>(std::forward<Args>(args)...);
    C& ref = *c;
    components_.push_back(std::move(c));
    return ref;
  }
  // The first attached component of type C (or derived from it), or nullptr.
  template <typename C>
  C* GetComponent() const {
    for (const auto& c : components_)
      if (auto* found = dynamic_cast<C*>(c.get())) return found;
    return nullptr;
  }

  // ---- Activity and panel ------------------------------------------------------
  bool ActiveSelf() const { return active_; }
  // Emits `ActivityChanged` when the flag changes.
  void SetActive(bool active);  // marks the node
  // Active, not pending destruction, and so is every ancestor.
  bool ActiveInHierarchy() const;
  // Emitted with the node whose own active flag changed, or that moved to
  // another parent: whatever follows the activity of a node below it looks
  // again (activation_watch.h). Nothing is emitted per frame.
  static Signal<const Node*>& ActivityChanged();

  float Alpha() const { return alpha_; }
  void SetAlpha(float alpha) { Change(alpha_, Clamp01(alpha)); }
  float AlphaInHierarchy() const;
  bool Interactable() const { return interactable_; }
  // Widgets below show the change in the next frame (Selectable::SyncAll).
  void SetInteractable(bool interactable) { interactable_ = interactable; }
  // This node and every ancestor are interactable.
  bool InteractableInHierarchy() const;
  bool BlocksRaycasts() const { return blocksRaycasts_; }
  void SetBlocksRaycasts(bool blocks) { blocksRaycasts_ = blocks; }
  // Whether the node itself can be hit (its rectangle, see `HitTest`).
  // Graphics (images, texts) are targets by default, plain nodes are not.
  bool RaycastTarget() const { return raycastTarget_; }
  void SetRaycastTarget(bool target) { raycastTarget_ = target; }
  // Rectangular clipping of the children to this node's rectangle (a
  // rectangle mask); clipped-off parts are neither drawn nor hit.
  bool ClipChildren() const { return clipChildren_; }
  void SetClipChildren(bool clip) { Change(clipChildren_, clip); }

  // ---- Rectangle ---------------------------------------------------------------
  Vec2 AnchorMin() const { return anchorMin_; }
  Vec2 AnchorMax() const { return anchorMax_; }
  void SetAnchorMin(Vec2 v) { Change(anchorMin_, v); }
  void SetAnchorMax(Vec2 v) { Change(anchorMax_, v); }
  void SetAnchors(Vec2 min, Vec2 max) {
    Change(anchorMin_, min);
    Change(anchorMax_, max);
  }
  Vec2 Pivot() const { return pivot_; }
  void SetPivot(Vec2 v) { Change(pivot_, v); }
  Vec2 AnchoredPosition() const { return anchoredPosition_; }
  void SetAnchoredPosition(Vec2 v) { Change(anchoredPosition_, v); }
  Vec2 SizeDelta() const { return sizeDelta_; }
  void SetSizeDelta(Vec2 v) { Change(sizeDelta_, v); }
  Vec2 OffsetMin() const;
  Vec2 OffsetMax() const;
  void SetOffsetMin(Vec2 v);
  void SetOffsetMax(Vec2 v);
  // Sets sizeDelta so that the rectangle gets this size with the current anchors.
  void SetSize(Vec2 size);
  // Anchors at the parent's corners with the given insets (left, bottom,
  // right, top): the node fills its parent.
  void FillParent(float left = 0, float bottom = 0, float right = 0, float top = 0);
  // Anchors, pivot and position in one call (the common case of a fixed-size
  // node at a point of its parent).
  void Place(Vec2 anchor, Vec2 pivot, Vec2 anchoredPosition, Vec2 size);

  Vec2 LocalScale() const { return scale_; }
  void SetLocalScale(Vec2 s);
  float Rotation() const { return rotation_; }
  void SetRotation(float degrees);
  float RotationY() const { return rotationY_; }
  void SetRotationY(float degrees);

  // The rectangle in local space, its size, and the pivot's position in the
  // parent's space.
  Rect LocalRect() const;
  Vec2 Size() const {
    const Rect r = LocalRect();
    return {r.width, r.height};
  }
  Vec2 LocalPosition() const;
  Affine2 LocalToParent() const;
  Affine2 LocalToWorld() const;

  Vec2 TransformPoint(Vec2 local) const { return LocalToWorld().Apply(local); }
  // World to local; false when the node is collapsed (a scale of 0).
  bool InverseTransformPoint(Vec2 world, Vec2* local) const;
  Vec2 WorldPosition() const { return TransformPoint({0, 0}); }
  // Moves the pivot to a world point by changing the anchored position.
  void SetWorldPosition(Vec2 world);
  // Corners in world space: bottom-left, top-left, top-right, bottom-right.
  void GetWorldCorners(Vec2 out[4]) const;

  // The camera of this node's canvas (nullptr outside a canvas).
  const Camera* GetCamera() const;
  // Screen point to local point through the canvas camera; false outside a
  // canvas or for a collapsed node.
  bool ScreenToLocal(Vec2 screen, Vec2* local) const;
  bool ScreenToLocal(Vec2 screen, const Camera& camera, Vec2* local) const;
  // Local point to screen point (the origin when outside a canvas).
  Vec2 LocalToScreen(Vec2 local) const;
  // True when the screen point lies inside this node's rectangle.
  bool ContainsScreenPoint(Vec2 screen) const;

  // ---- Layout -----------------------------------------------------------------
  // Marks the node: the hints may be written through the reference.
  LayoutHints& Layout();
  const LayoutHints* LayoutOrNull() const { return layout_.get(); }
  // Min, preferred and flexible size along `axis` (0: width, 1: height):
  // the node's own measure (`MeasureLayout`) overridden by its hints.
  LayoutSizes GetLayoutSizes(int axis) const;

  // ---- Events -----------------------------------------------------------------
  PointerSignals& Events();
  bool HasEvents() const { return events_ != nullptr; }
  // Whether this node takes pointer events of `kind`; the event system
  // delivers each event to the first node that does, starting at the node
  // that was hit and walking up through its ancestors.
  virtual bool HandlesPointer(PointerEventKind kind) const;
  virtual void OnPointerDown(PointerEvent& e);
  virtual void OnPointerUp(PointerEvent& e);
  virtual void OnPointerClick(PointerEvent& e);
  virtual void OnBeginDrag(PointerEvent& e);
  virtual void OnDrag(PointerEvent& e);
  virtual void OnEndDrag(PointerEvent& e);
  virtual void OnScroll(PointerEvent& e);
  virtual void OnDrop(PointerEvent& e);
  // Keyboard focus (text fields): the event system keeps one selected node.
  virtual bool IsSelectable() const { return false; }
  virtual void OnSelect() {}
  virtual void OnDeselect() {}
  virtual void OnKeyDown(const KeyEvent&) {}
  virtual void OnTextInput(std::string_view) {}
  // Finer hit test inside the rectangle (local point); default: the whole
  // rectangle.
  virtual bool HitTest(Vec2 local) const;

  // ---- Drawing ----------------------------------------------------------------
  // Draws the node's own picture; the painter's transform is already the
  // node's local-to-physical transform.
  virtual void Draw(Painter&, const RenderState&) {}
  // Draws the node and its subtree (override to draw children differently,
  // as masks and views do). Call `RenderChildren` for the default.
  virtual void Render(Painter& painter, const RenderState& state);
  void RenderChildren(Painter& painter, const RenderState& state);

  // The local-to-parent transform and rectangle of this node inside a
  // parent rectangle (what the draw and hit passes use).
  void ComputeGeometry(const Rect& parentRect, Affine2* toParent, Rect* rect) const;

 protected:
  // Sets `field` to `value` and marks the node when that changes something.
  template <typename T>
  void Change(T& field, const T& value) {
    if (field == value) return;
    field = value;
    MarkDirty();
  }
  // The node's own layout measure; default: 0, 0, 0.
  virtual LayoutSizes MeasureLayout(int axis) const;
  // A root that spans something other than an empty rectangle (canvases).
  virtual bool RootGeometry(Vec2* position, Vec2* size) const;
  // The camera a root draws through (canvases).
  virtual const Camera* RootCamera() const { return nullptr; }

 private:
  friend class EventSystem;
  friend class Canvas;
  void UpdateLinear();
  Rect ParentRect() const;
  // The redraw bookkeeping of one node in a measuring pass: damage where it
  // was and is, its bounds measured anew (or only its subtree's gathered),
  // its marks cleared. `state` is where it is drawn (unused when invisible).
  void MeasureVisit(Painter& painter, const RenderState& state, bool visible);
  bool NeedsMeasure(const Painter& painter) const;
  // Forgets every mark in the subtree (trees drawn by views keep no bounds).
  void ClearRedrawMarks();
  friend class View;

  enum : std::uint8_t { REDRAW_SELF = 1, REDRAW_BELOW = 2 };
  static inline bool redrawPending_ = true;
  static inline std::uint64_t markCount_ = 0;

  std::string name_;
  Node* parent_ = nullptr;
  std::vector<std::unique_ptr<Node>> children_;

  Vec2 anchorMin_{0.5f, 0.5f}, anchorMax_{0.5f, 0.5f}, pivot_{0.5f, 0.5f};
  Vec2 anchoredPosition_{0, 0}, sizeDelta_{100, 100};
  Vec2 scale_{1, 1};
  float rotation_ = 0, rotationY_ = 0;
  Affine2 linear_;  // squash * rotation * scale, kept current by the setters

  float alpha_ = 1;
  bool active_ = true;
  bool interactable_ = true;
  bool blocksRaycasts_ = true;
  bool destroyPending_ = false;
  bool clipChildren_ = false;
  std::uint8_t redraw_ = REDRAW_SELF;
  IntRect drawn_, subtree_;

 protected:
  bool raycastTarget_ = false;

 private:
  std::unique_ptr<LayoutHints> layout_;
  std::unique_ptr<PointerSignals> events_;
  std::vector<std::unique_ptr<NodeComponent>> components_;
};

}  // namespace engine
