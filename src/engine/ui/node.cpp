/*
 * Implements the tree of UI nodes: ownership, deferred deletion, anchored rectangles, pointer
 * events and partial redrawing. A parent owns its children; `Destroy` only queues a node, and
 * `FlushDestroyed` later detaches and deletes it. Rectangles and positions are computed on request
 * from the parent's rectangle, while rotation and scale are cached in `linear_`. `MarkDirty` flags
 * a node and its ancestors. A measuring pass through `RenderChildren` and `MeasureVisit` follows
 * those flags, collects the old and new picture areas as damage and stores them per node, and the
 * `Draw` pass uses the stored areas to skip what lies outside the clip.
 */
#include "engine/ui/node.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/render/painter.h"
#include "engine/ui/pointer_event.h"

namespace engine {
namespace {

std::vector<Node*>& PendingDestroy() {
  static auto* list = new std::vector<Node*>();  // lives to the end, as nodes may outlive statics
  return *list;
}

// Where nodes that were drawn have been removed from: drawn again next frame.
DamageRegion& Removed() {
  static auto* region = new DamageRegion();
  return *region;
}

}  // namespace

Signal<PointerEvent&>& PointerSignals::For(PointerEventKind kind) {
  switch (kind) {
    case PointerEventKind::Down: return down;
    case PointerEventKind::Up: return up;
    case PointerEventKind::Click: return click;
    case PointerEventKind::BeginDrag: return beginDrag;
    case PointerEventKind::Drag: return drag;
    case PointerEventKind::EndDrag: return endDrag;
    case PointerEventKind::Drop: return drop;
    case PointerEventKind::Scroll: break;
  }
  return scroll;
}

// Allocated once and not freed, because nodes destroyed during static teardown still emit it.
Signal<const Node*>& Node::Destroyed() {
  static auto* signal = new Signal<const Node*>();
  return *signal;
}

// The cached matrix must be valid before the first setter runs, as the geometry code reads it
// directly.
Node::Node(std::string name) : name_(std::move(name)) { UpdateLinear(); }

Node::~Node() {
  if (!subtree_.Empty()) {
    Removed().Add(subtree_);
    redrawPending_ = true;
  }
  // Sent while the components and children still exist. The derived part of the object is already
  // gone, so virtual calls made by a listener reach only `Node`'s own versions.
  Destroyed().Emit(this);
  while (!components_.empty()) components_.pop_back();  // newest first
  // A queued node can also be deleted directly or along with its parent; without this,
  // `FlushDestroyed` would later meet a dangling pointer.
  if (destroyPending_) {
    auto& list = PendingDestroy();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
  }
  // Children go first, each announcing itself; they must not see a parent
  // that is half destroyed, so cut them loose before they die.
  for (auto& c : children_) c->parent_ = nullptr;
  children_.clear();
}

// ---- Tree --------------------------------------------------------------------------

Node* Node::Root() {
  Node* n = this;
  while (n->parent_) n = n->parent_;
  return n;
}

// Takes ownership of `child`, which must not be null. A negative index, or one at or past the end,
// appends.
Node& Node::AddChild(std::unique_ptr<Node> child, int index) {
  Node& ref = *child;
  ref.parent_ = this;
  if (index < 0 || index >= static_cast<int>(children_.size()))
    children_.push_back(std::move(child));
  else
    children_.insert(children_.begin() + index, std::move(child));
  // Must follow the assignment of `parent_`, so that the flags reach the new ancestors.
  ref.MarkDirty();
  return ref;
}

// Hands ownership to the caller, so dropping the result deletes the node. A root returns null,
// since no parent holds it.
std::unique_ptr<Node> Node::Detach() {
  if (!parent_) return nullptr;
  if (!subtree_.Empty()) Removed().Add(subtree_);
  // The old area has just been recorded; clearing it here keeps it from being reported again when
  // the node is destroyed or measured.
  drawn_ = subtree_ = {};
  // Runs while `parent_` is still set, so that the old ancestors gather their subtree areas again.
  MarkDirty();
  auto& siblings = parent_->children_;
  auto it = std::find_if(siblings.begin(), siblings.end(), [this](const auto& c) { return c.get() == this; });
  std::unique_ptr<Node> self = std::move(*it);
  siblings.erase(it);
  parent_ = nullptr;
  return self;
}

bool Node::IsAncestorOf(const Node* other) const {
  for (const Node* n = other ? other->parent_ : nullptr; n; n = n->parent_)
    if (n == this) return true;
  return false;
}

bool Node::SetParent(Node* parent, bool keepWorldPosition) {
  // A root cannot be moved because its owner holds it, and moving a node under itself or a
  // descendant would make a cycle. Passing the current parent is allowed and puts the node last
  // among its siblings.
  if (!parent_ || !parent || parent == this || IsAncestorOf(parent)) return false;
  const Vec2 world = WorldPosition();
  parent->AddChild(Detach());
  if (keepWorldPosition) SetWorldPosition(world);
  // Sent on every move, because the new ancestors may be active where the old ones were not, or
  // the reverse.
  ActivityChanged().Emit(this);
  return true;
}

int Node::SiblingIndex() const {
  if (!parent_) return 0;
  const auto& s = parent_->children_;
  for (std::size_t i = 0; i < s.size(); ++i)
    if (s[i].get() == this) return static_cast<int>(i);
  return 0;
}

void Node::SetSiblingIndex(int index) {
  if (!parent_) return;
  auto& s = parent_->children_;
  const int from = SiblingIndex();
  const int to = std::clamp(index, 0, static_cast<int>(s.size()) - 1);
  if (from == to) return;
  std::unique_ptr<Node> self = std::move(s[static_cast<std::size_t>(from)]);
  s.erase(s.begin() + from);
  // `to` is the index after the removal. Moving A from 0 to 2 in A, B, C, D first leaves B, C, D
  // and then gives B, C, A, D.
  s.insert(s.begin() + to, std::move(self));
  MarkDirty();  // what overlaps it is drawn in the new order
}

Node* Node::Find(std::string_view path) const {
  if (path.empty()) return nullptr;
  const Node* n = this;
  while (!path.empty()) {
    const std::size_t slash = path.find('/');
    const std::string_view step = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    const Node* next = nullptr;
    // Among children of the same name the first one wins, and the search does not come back to try
    // the others if a later step fails.
    for (const auto& c : n->children_)
      if (c->name_ == step) {
        next = c.get();
        break;
      }
    if (!next) return nullptr;
    n = next;
  }
  return const_cast<Node*>(n);
}

std::string Node::Path() const {
  return parent_ ? parent_->Path() + "/" + name_ : name_;
}

void Node::Destroy() {
  if (destroyPending_) return;
  if (!parent_) {
    Log::Warning("Destroy() on the root node \"" + name_ + "\": deactivated; its owner deletes it");
    SetActive(false);
    return;
  }
  // The node stays in the tree until `FlushDestroyed`, but from now on it counts as inactive and
  // is not drawn.
  destroyPending_ = true;
  PendingDestroy().push_back(this);
  MarkDirty();
}

void Node::FlushDestroyed() {
  auto& list = PendingDestroy();
  // Destructors and their listeners may queue further nodes, so the list is swapped out and the
  // loop repeats until none are left.
  while (!list.empty()) {
    std::vector<Node*> work;
    work.swap(list);
    // Only the topmost pending nodes are deleted; their pending descendants
    // go with them. Decide before deleting anything.
    std::vector<Node*> tops;
    for (Node* n : work) {
      bool under = false;
      for (Node* a = n->parent_; a; a = a->parent_)
        if (a->destroyPending_) under = true;
      if (!under) tops.push_back(n);
    }
    for (Node* n : work) n->destroyPending_ = false;  // already out of the list
    for (Node* n : tops) n->Detach().reset();
  }
}

// ---- Activity and panel --------------------------------------------------------------

void Node::SetActive(bool active) {
  if (active_ == active) return;
  active_ = active;
  MarkDirty();
  // Sent once, for this node only; a listener interested in a descendant has to check
  // `ActiveInHierarchy` itself.
  ActivityChanged().Emit(this);
}

Signal<const Node*>& Node::ActivityChanged() {
  static Signal<const Node*> signal;
  return signal;
}

bool Node::ActiveInHierarchy() const {
  for (const Node* n = this; n; n = n->parent_)
    if (!n->active_ || n->destroyPending_) return false;
  return true;
}

float Node::AlphaInHierarchy() const {
  float a = 1;
  for (const Node* n = this; n; n = n->parent_) a *= n->alpha_;
  return a;
}

bool Node::InteractableInHierarchy() const {
  for (const Node* n = this; n; n = n->parent_)
    if (!n->interactable_) return false;
  return true;
}

// ---- Rectangle ------------------------------------------------------------------------

Vec2 Node::OffsetMin() const { return anchoredPosition_ - sizeDelta_.Scale(pivot_); }
Vec2 Node::OffsetMax() const { return anchoredPosition_ + sizeDelta_.Scale(Vec2{1, 1} - pivot_); }

// Moves the lower-left corner and keeps the upper-right one. With size 100, pivot 0.5 and position
// 0, the minimum is -50; setting it to -30 gives size 80 and position 10, and the maximum stays at
// 50.
void Node::SetOffsetMin(Vec2 v) {
  const Vec2 offset = v - OffsetMin();
  Change(sizeDelta_, sizeDelta_ - offset);
  Change(anchoredPosition_, anchoredPosition_ + offset.Scale(Vec2{1, 1} - pivot_));
}

void Node::SetOffsetMax(Vec2 v) {
  const Vec2 offset = v - OffsetMax();
  Change(sizeDelta_, sizeDelta_ + offset);
  Change(anchoredPosition_, anchoredPosition_ + offset.Scale(pivot_));
}

// The size delta is what is added to the span between the anchors. In a parent 200 wide with
// anchors 0 and 1, a width of 150 is stored as -50.
void Node::SetSize(Vec2 size) {
  const Rect p = ParentRect();
  Change(sizeDelta_,
         Vec2{size.x - p.width * (anchorMax_.x - anchorMin_.x), size.y - p.height * (anchorMax_.y - anchorMin_.y)});
}

void Node::FillParent(float left, float bottom, float right, float top) {
  Change(anchorMin_, Vec2{0, 0});
  Change(anchorMax_, Vec2{1, 1});
  SetOffsetMin({left, bottom});
  // `right` and `top` are insets, so they are negated: the maximum offset counts outwards from the
  // anchor.
  SetOffsetMax({-right, -top});
}

void Node::Place(Vec2 anchor, Vec2 pivot, Vec2 anchoredPosition, Vec2 size) {
  Change(anchorMin_, anchor);
  Change(anchorMax_, anchor);
  Change(pivot_, pivot);
  Change(anchoredPosition_, anchoredPosition);
  Change(sizeDelta_, size);
}

void Node::SetLocalScale(Vec2 s) {
  if (s == scale_) return;
  scale_ = s;
  UpdateLinear();
  MarkDirty();
}
void Node::SetRotation(float degrees) {
  if (degrees == rotation_) return;
  rotation_ = degrees;
  UpdateLinear();
  MarkDirty();
}
void Node::SetRotationY(float degrees) {
  if (degrees == rotationY_) return;
  rotationY_ = degrees;
  UpdateLinear();
  MarkDirty();
}

void Node::UpdateLinear() {
  // A turn about the vertical axis is shown as a horizontal squash: 60 degrees halves the width,
  // and past 90 degrees the picture is mirrored. Scale applies first, then rotation, then the
  // squash.
  const float squash = std::cos(rotationY_ * 3.14159265358979f / 180.0f);
  Affine2 r = rotation_ == 0 ? Affine2::Identity() : Affine2::Rotation(rotation_);
  linear_ = Affine2::Scale({squash, 1}) * r * Affine2::Scale(scale_);
}

bool Node::RootGeometry(Vec2*, Vec2*) const { return false; }

void Node::ComputeGeometry(const Rect& parentRect, Affine2* toParent, Rect* rect) const {
  Vec2 size, position;
  Vec2 rootPos, rootSize;
  if (!parent_ && RootGeometry(&rootPos, &rootSize)) {
    size = rootSize;
    // `rootPos` is the centre of the root's rectangle, and the position wanted is that of the
    // pivot: a pivot of 0 lies half the size to the left of and below it.
    position = rootPos + (pivot_ - Vec2{0.5f, 0.5f}).Scale(rootSize);
  } else {
    const Vec2 pmin = parentRect.Min();
    const Vec2 psize{parentRect.width, parentRect.height};
    const Vec2 amin = pmin + psize.Scale(anchorMin_);
    const Vec2 amax = pmin + psize.Scale(anchorMax_);
    size = (amax - amin) + sizeDelta_;
    // In a parent spanning -100 to 100, anchors at 0.5, a size delta of 50 and an anchored
    // position of 30 give width 50 and position 30.
    position = amin + (amax - amin).Scale(pivot_) + anchoredPosition_;
  }
  // The local origin is the pivot, so a width of 50 with pivot 0.5 starts at x = -25.
  if (rect) *rect = {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
  if (toParent) {
    *toParent = linear_;
    toParent->tx = position.x;
    toParent->ty = position.y;
  }
}

Rect Node::ParentRect() const { return parent_ ? parent_->LocalRect() : Rect{}; }

// Climbs to the root on every call, as rectangles are not stored. Loops over children should
// measure the parent once and use `ComputeGeometry`.
Rect Node::LocalRect() const {
  Rect r;
  ComputeGeometry(ParentRect(), nullptr, &r);
  return r;
}

Vec2 Node::LocalPosition() const {
  Affine2 m;
  ComputeGeometry(ParentRect(), &m, nullptr);
  return {m.tx, m.ty};
}

Affine2 Node::LocalToParent() const {
  Affine2 m;
  ComputeGeometry(ParentRect(), &m, nullptr);
  return m;
}

Affine2 Node::LocalToWorld() const {
  return parent_ ? parent_->LocalToWorld() * LocalToParent() : LocalToParent();
}

bool Node::InverseTransformPoint(Vec2 world, Vec2* local) const {
  Affine2 inv;
  // A matrix that cannot be inverted, such as one with scale 0, returns false and leaves `*local`
  // untouched.
  if (!LocalToWorld().Invert(&inv)) return false;
  *local = inv.Apply(world);
  return true;
}

void Node::SetWorldPosition(Vec2 world) {
  Vec2 target = world;
  if (parent_ && !parent_->InverseTransformPoint(world, &target)) return;
  // The difference is taken in the parent's space, where the anchored position is measured, so the
  // anchors need not be known.
  Change(anchoredPosition_, anchoredPosition_ + (target - LocalPosition()));
}

void Node::GetWorldCorners(Vec2 out[4]) const {
  const Affine2 m = LocalToWorld();
  const Rect r = LocalRect();
  // The order is lower left, upper left, upper right, lower right, in the node's own axes.
  out[0] = m.Apply({r.x, r.y});
  out[1] = m.Apply({r.x, r.y + r.height});
  out[2] = m.Apply({r.x + r.width, r.y + r.height});
  out[3] = m.Apply({r.x + r.width, r.y});
}

const Camera* Node::GetCamera() const {
  const Node* n = this;
  while (n->parent_) n = n->parent_;
  return n->RootCamera();
}

bool Node::ScreenToLocal(Vec2 screen, Vec2* local) const {
  const Camera* cam = GetCamera();
  return cam && ScreenToLocal(screen, *cam, local);
}

bool Node::ScreenToLocal(Vec2 screen, const Camera& camera, Vec2* local) const {
  return InverseTransformPoint(camera.ScreenToWorld(screen), local);
}

Vec2 Node::LocalToScreen(Vec2 local) const {
  const Camera* cam = GetCamera();
  return cam ? cam->WorldToScreen(TransformPoint(local)) : Vec2{};
}

bool Node::ContainsScreenPoint(Vec2 screen) const {
  Vec2 local;
  return ScreenToLocal(screen, &local) && LocalRect().Contains(local);
}

// ---- Layout -----------------------------------------------------------------------

LayoutHints& Node::Layout() {
  // Marks the node even if the caller only reads, since a write through the returned reference
  // goes unnoticed. Fetch the hints again for each change instead of keeping the reference.
  MarkDirty();
  if (!layout_) layout_ = std::make_unique<LayoutHints>();
  return *layout_;
}

LayoutSizes Node::MeasureLayout(int) const { return {}; }

LayoutSizes Node::GetLayoutSizes(int axis) const {
  LayoutSizes s = MeasureLayout(axis);
  if (layout_) {
    const float mn = axis == 0 ? layout_->minWidth : layout_->minHeight;
    const float pr = axis == 0 ? layout_->preferredWidth : layout_->preferredHeight;
    const float fl = axis == 0 ? layout_->flexibleWidth : layout_->flexibleHeight;
    // A negative hint means "not set" and keeps the measured value. A minimum of 60 over a
    // measured preferred size of 40 raises the preferred size to 60 as well.
    if (mn >= 0) s.min = mn;
    if (pr >= 0) s.preferred = pr;
    if (fl >= 0) s.flexible = fl;
  }
  s.preferred = std::max(s.preferred, s.min);
  return s;
}

// ---- Events ------------------------------------------------------------------------

PointerSignals& Node::Events() {
  if (!events_) events_ = std::make_unique<PointerSignals>();
  return *events_;
}

// Having called `Events()` is not enough; a listener must be connected for this kind.
bool Node::HandlesPointer(PointerEventKind kind) const { return events_ && events_->For(kind).Count() > 0; }

void Node::OnPointerDown(PointerEvent& e) {
  if (events_) events_->down.Emit(e);
}
void Node::OnPointerUp(PointerEvent& e) {
  if (events_) events_->up.Emit(e);
}
void Node::OnPointerClick(PointerEvent& e) {
  if (events_) events_->click.Emit(e);
}
void Node::OnBeginDrag(PointerEvent& e) {
  if (events_) events_->beginDrag.Emit(e);
}
void Node::OnDrag(PointerEvent& e) {
  if (events_) events_->drag.Emit(e);
}
void Node::OnEndDrag(PointerEvent& e) {
  if (events_) events_->endDrag.Emit(e);
}
void Node::OnScroll(PointerEvent& e) {
  if (events_) events_->scroll.Emit(e);
}
void Node::OnDrop(PointerEvent& e) {
  if (events_) events_->drop.Emit(e);
}

bool Node::HitTest(Vec2) const { return true; }

// ---- Redraw -------------------------------------------------------------------------

void Node::MarkDirty() {
  ++markCount_;
  redrawPending_ = true;
  redraw_ |= REDRAW_SELF;
  // Stops at the first ancestor already flagged, relying on those above it being flagged too. This
  // keeps repeated marks in one branch cheap.
  for (Node* p = parent_; p && !(p->redraw_ & REDRAW_BELOW); p = p->parent_) p->redraw_ |= REDRAW_BELOW;
}

void Node::TakeRedraw(DamageRegion* damage) {
  if (damage) damage->Add(Removed());
  Removed().Clear();
  redrawPending_ = false;
}

bool Node::NeedsMeasure(const Painter& painter) const {
  const Painter::RedrawState& rs = painter.Redraw();
  return redraw_ != 0 || rs.remeasure > 0 || rs.pass == Painter::Pass::DrawAndMeasure;
}

void Node::MeasureVisit(Painter& painter, const RenderState& state, bool visible) {
  Painter::RedrawState& rs = painter.Redraw();
  const bool anew = (redraw_ & REDRAW_SELF) || rs.remeasure > 0 || rs.pass == Painter::Pass::DrawAndMeasure;
  // Cleared after `anew` has read it and before `Render`, so that a mark set while rendering
  // survives for the next pass.
  redraw_ = 0;
  if (rs.damage && (anew || !visible)) rs.damage->Add(subtree_);  // where it was
  if (!visible) {
    drawn_ = subtree_ = {};
    return;
  }
  IntRect* const outer = rs.recorder;
  if (anew) {
    drawn_ = {};
    // While this is above zero all descendants visited are measured anew as well, because their
    // places depend on this node.
    ++rs.remeasure;
  }
  // Unchanged itself, only its subtree is gathered again (its own drawing,
  // run for the clips and masks it sets up, records nothing).
  rs.recorder = anew ? &drawn_ : nullptr;
  subtree_ = {};
  Render(painter, state);  // the children add theirs to subtree_
  subtree_ = subtree_.Union(drawn_);
  // Restores the outer recorder, so that what is drawn after this node is not counted as its
  // picture.
  rs.recorder = outer;
  if (anew) {
    --rs.remeasure;
    if (rs.damage) rs.damage->Add(subtree_);  // where it is
  }
}

void Node::ClearRedrawMarks() {
  redraw_ = 0;
  for (const auto& c : children_) c->ClearRedrawMarks();
}

// ---- Drawing ------------------------------------------------------------------------

void Node::Render(Painter& painter, const RenderState& state) {
  const Painter::RedrawState& rs = painter.Redraw();
  // Redrawing a damaged part, a node whose picture lies elsewhere is skipped.
  if (rs.pass != Painter::Pass::Draw || rs.foreign > 0 || drawn_.Intersects(painter.Clip())) Draw(painter, state);
  RenderChildren(painter, state);
}

void Node::RenderChildren(Painter& painter, const RenderState& state) {
  if (children_.empty()) return;
  const Painter::RedrawState& rs = painter.Redraw();
  // In the plain pass, or while `foreign` is above zero, the stored areas are neither used nor
  // updated and every visible child is drawn.
  const bool bookkeeping = rs.foreign == 0 && rs.pass != Painter::Pass::Plain;
  const bool measuring = bookkeeping && rs.pass != Painter::Pass::Draw;
  if (clipChildren_) {
    painter.SetTransform(state.worldToPhysical * state.world);
    // Returns before `PushClip`, so pushes and pops stay balanced.
    if (!painter.IsVisible(state.rect)) return;
    painter.PushClip(state.rect);
  }
  for (const auto& c : children_) {
    Node& n = *c;
    const float alpha = state.alpha * n.alpha_;
    const bool visible = n.active_ && !n.destroyPending_ && alpha > 0.0f;
    if (measuring) {
      // An unmarked child contributes the area stored earlier, without a visit to its branch.
      if (!n.NeedsMeasure(painter)) {
        subtree_ = subtree_.Union(n.subtree_);
        continue;
      }
      if (!visible) {
        // A hidden child is still visited, so that its old area becomes damage and its stored
        // areas are emptied.
        n.MeasureVisit(painter, state, false);
        continue;
      }
    } else {
      if (!visible) continue;
      if (bookkeeping && !n.subtree_.Intersects(painter.Clip())) continue;  // nothing of it is damaged
    }
    RenderState s;
    Affine2 toParent;
    // Uses the rectangle passed down from the parent, which spares the climb to the root that
    // `LocalRect` would make for each child.
    n.ComputeGeometry(state.rect, &toParent, &s.rect);
    s.world = state.world * toParent;
    s.alpha = alpha;
    s.worldToPhysical = state.worldToPhysical;
    painter.SetTransform(s.worldToPhysical * s.world);
    if (measuring) {
      n.MeasureVisit(painter, s, true);
      subtree_ = subtree_.Union(n.subtree_);
    } else {
      n.Render(painter, s);
    }
  }
  if (clipChildren_) painter.PopClip();
}

}  // namespace engine
