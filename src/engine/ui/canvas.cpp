/*
 * Keeps the live canvases in one sorted list, draws each through its camera and finds the node
 * under a point. Constructor and destructor maintain the list, and changing a sorting order sorts
 * it again. Drawing and hit testing both place a canvas through ComputeGeometry with an empty
 * parent rectangle, so hits match what is drawn. RenderCanvas either measures or draws, depending
 * on the painter's pass.
 */
#include "engine/ui/canvas.h"

#include <algorithm>

#include "engine/render/painter.h"

namespace engine {
namespace {

// Allocated once and never freed, so a canvas destroyed during static teardown can still remove
// itself.
std::vector<Canvas*>& Registry() {
  static auto* all = new std::vector<Canvas*>();
  return *all;
}
std::uint64_t nextSequence = 0;

Node* RaycastNode(const Node& n, Vec2 world, const Affine2& parentWorld, const Rect& parentRect) {
  if (!n.ActiveSelf() || n.IsDestroyPending() || !n.BlocksRaycasts()) return nullptr;
  Affine2 toParent;
  Rect rect;
  n.ComputeGeometry(parentRect, &toParent, &rect);
  const Affine2 w = parentWorld * toParent;
  Affine2 inv;
  if (!w.Invert(&inv)) return nullptr;  // collapsed: neither it nor its children can be hit
  const Vec2 local = inv.Apply(world);
  const bool inside = rect.Contains(local);
  // A clipping node offers its children only points inside its own rectangle; without clipping, a
  // child that sticks out can be hit where its parent is not.
  if (!n.ClipChildren() || inside) {
    // Runs from the last child to the first, since later children are drawn on top: with three
    // children the order is 2, 1, 0.
    for (std::size_t i = n.ChildCount(); i-- > 0;)
      if (Node* hit = RaycastNode(*n.Child(i), world, w, rect)) return hit;
  }
  if (n.RaycastTarget() && inside && n.HitTest(local)) return const_cast<Node*>(&n);
  return nullptr;
}

}  // namespace

Node* RaycastSubtree(const Node& root, Vec2 world) { return RaycastNode(root, world, Affine2::Identity(), Rect{}); }

Canvas::Canvas(std::string name, const Camera* camera, int sortingOrder)
    : Node(std::move(name)), camera_(camera), sortingOrder_(sortingOrder), sequence_(nextSequence++) {
  auto& all = Registry();
  all.push_back(this);
  // The order equals the stored one, so nothing is marked dirty; the call is needed for the sort
  // that moves the new entry into place.
  SetSortingOrder(sortingOrder);
}

Canvas::~Canvas() {
  auto& all = Registry();
  all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

void Canvas::SetSortingOrder(int order) {
  if (order != sortingOrder_) MarkDirty();  // drawn over others, or under
  sortingOrder_ = order;
  auto& all = Registry();
  std::sort(all.begin(), all.end(), [](const Canvas* a, const Canvas* b) {  // sequences are unique: a total order
    return a->sortingOrder_ != b->sortingOrder_ ? a->sortingOrder_ < b->sortingOrder_ : a->sequence_ < b->sequence_;
  });
}

const std::vector<Canvas*>& Canvas::All() { return Registry(); }

bool Canvas::RootGeometry(Vec2* position, Vec2* size) const {
  if (camera_) {
    *position = camera_->Position();
    *size = camera_->ViewSize();
  } else {
    *position = {0, 0};
    *size = {Screen::REFERENCE_WIDTH, Screen::REFERENCE_HEIGHT};
  }
  return true;
}

void Canvas::Placement(RenderState* s) const {
  Affine2 toParent;
  ComputeGeometry(Rect{}, &toParent, &s->rect);
  s->world = toParent;
  s->alpha = Alpha();
  s->worldToPhysical = camera_ ? camera_->WorldToPhysicalTransform() : Affine2::Identity();
}

void Canvas::MarkMovedCanvases() {
  for (Canvas* c : Registry()) {
    RenderState s;
    c->Placement(&s);
    // Camera and canvas transforms are compared as one product, so a change in either is noticed.
    const Affine2 transform = s.worldToPhysical * s.world;
    if (transform == c->lastTransform_ && s.rect == c->lastRect_) continue;
    c->lastTransform_ = transform;
    c->lastRect_ = s.rect;
    c->MarkDirty();
  }
}

void Canvas::RenderCanvas(Painter& painter) {
  const Painter::RedrawState& rs = painter.Redraw();
  // In a Plain pass, or with a non-zero foreign count, both flags are false and a visible canvas
  // is drawn whole, without measuring or culling.
  const bool bookkeeping = rs.foreign == 0 && rs.pass != Painter::Pass::Plain;
  const bool measuring = bookkeeping && rs.pass != Painter::Pass::Draw;
  const bool visible = ActiveSelf() && camera_ && Alpha() > 0;
  if (!visible) {
    // A canvas that is hidden still gets its due measuring visit, flagged as not visible.
    if (measuring && NeedsMeasure(painter)) MeasureVisit(painter, RenderState{}, false);
    return;
  }
  RenderState s;
  Placement(&s);
  if (measuring && !NeedsMeasure(painter)) return;
  // When drawing with bookkeeping, a canvas whose bounds miss the clip area is skipped.
  if (!measuring && bookkeeping && !SubtreeBounds().Intersects(painter.Clip())) return;
  painter.SetTransform(s.worldToPhysical * s.world);
  if (measuring)
    MeasureVisit(painter, s, true);
  else
    Render(painter, s);
}

Node* Canvas::Raycast(Vec2 screen) const {
  if (!camera_) return nullptr;
  return RaycastSubtree(*this, camera_->ScreenToWorld(screen));
}

const void* Canvas::OwnerOf(const Node& node) {
  // Only the topmost ancestor counts: if it is not a canvas, the result is null.
  const Node* root = &node;
  while (root->Parent()) root = root->Parent();
  const auto* canvas = dynamic_cast<const Canvas*>(root);
  return canvas ? canvas->owner_ : nullptr;
}

}  // namespace engine
