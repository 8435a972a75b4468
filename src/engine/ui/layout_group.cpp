/*
 * Lays out the children of row and column groups, one axis at a time. Each group enters a shared
 * list when it is constructed, and `RunAll` calls `Apply` on the active ones, outermost first, so
 * a group has its own size before it places its children. `Apply` collects the children that take
 * part, totals their sizes, resizes the group if it fits its content, and then places the
 * children. `MeasureLayout` does only the collecting and totalling, which is how a nested group
 * reports its size to the group around it.
 */
#include "engine/ui/layout_group.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "engine/core/frame_updates.h"

namespace engine {
namespace {

// Allocated once and not freed, so a group destroyed during static teardown can still take itself
// off the list.
std::vector<LayoutGroup*>& Groups() {
  static auto* groups = new std::vector<LayoutGroup*>();
  return *groups;
}

// Child lists, one per nesting level of measuring, kept between frames so
// the pass allocates nothing once warm.
class ScratchChildren {
 public:
  ScratchChildren() {
    static std::vector<std::unique_ptr<std::vector<Node*>>> pool;
    // The lists are held by pointer because the pool may reallocate here while outer levels still
    // hold references to theirs.
    if (static_cast<std::size_t>(depth_) == pool.size()) pool.push_back(std::make_unique<std::vector<Node*>>());
    list_ = pool[static_cast<std::size_t>(depth_++)].get();
  }
  ~ScratchChildren() { --depth_; }
  std::vector<Node*>& operator*() { return *list_; }

 private:
  static inline int depth_ = 0;
  std::vector<Node*>* list_;
};

float PaddingAlong(const Padding& p, int axis) { return axis == 0 ? p.left + p.right : p.top + p.bottom; }
float AxisOf(Vec2 v, int axis) { return axis == 0 ? v.x : v.y; }
void SetAxis(Vec2& v, int axis, float value) { (axis == 0 ? v.x : v.y) = value; }

}  // namespace

LayoutGroup::LayoutGroup(std::string name, int axis) : Node(std::move(name)), axis_(axis) {
  Groups().push_back(this);
}

LayoutGroup::~LayoutGroup() {
  auto& g = Groups();
  g.erase(std::remove(g.begin(), g.end(), this), g.end());
}

void LayoutGroup::CollectChildren(std::vector<Node*>* out) const {
  out->clear();
  for (std::size_t i = 0; i < ChildCount(); ++i) {
    Node* c = Child(i);
    if (!c->ActiveSelf() || c->IsDestroyPending()) continue;
    if (const LayoutHints* h = c->LayoutOrNull(); h && h->ignoreLayout) continue;
    out->push_back(c);
  }
  if (reverseArrangement) std::reverse(out->begin(), out->end());
}

float LayoutGroup::ChildScale(const Node& child, int axis) const {
  const bool use = axis == 0 ? childScaleWidth : childScaleHeight;
  // The absolute value lets a mirrored child (scale -1) take the same room as an unmirrored one.
  return use ? std::fabs(AxisOf(child.LocalScale(), axis)) : 1.0f;
}

// A child's size inside the group's rectangle.
Vec2 SizeIn(const Node& child, const Rect& self) {
  Rect r;
  child.ComputeGeometry(self, nullptr, &r);
  return {r.width, r.height};
}

void LayoutGroup::ChildSizes(const Node& child, int axis, const Rect& self, float* min, float* preferred,
                             float* flexible) const {
  // A child the group does not control has equal minimum and preferred sizes, so it neither
  // shrinks nor claims spare room unless force-expand is on.
  const bool control = axis == 0 ? childControlWidth : childControlHeight;
  const bool expand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
  if (control) {
    const LayoutSizes s = child.GetLayoutSizes(axis);
    *min = s.min;
    *preferred = s.preferred;
    *flexible = s.flexible;
  } else {
    *min = *preferred = AxisOf(SizeIn(child, self), axis);
    *flexible = 0;
  }
  if (expand) *flexible = std::max(*flexible, 1.0f);
}

LayoutGroup::Totals LayoutGroup::CalcAlongAxis(int axis, const std::vector<Node*>& children, const Rect& self) const {
  const float pad = PaddingAlong(padding, axis);
  const bool across = axis != axis_;
  Totals t{pad, pad, 0};
  for (const Node* c : children) {
    float mn, pr, fl;
    ChildSizes(*c, axis, self, &mn, &pr, &fl);
    const float s = ChildScale(*c, axis);
    if (across) {
      t.min = std::max(mn * s + pad, t.min);
      t.preferred = std::max(pr * s + pad, t.preferred);
      t.flexible = std::max(fl, t.flexible);
    } else {
      t.min += mn * s + spacing;
      t.preferred += pr * s + spacing;
      t.flexible += fl;
    }
  }
  // The loop adds a spacing after each child, one too many. In a row with padding 10 + 10, spacing
  // 5 and three children of 30, the preferred width is 20 + 3 * 35 - 5 = 120.
  if (!across && !children.empty()) {
    t.min -= spacing;
    t.preferred -= spacing;
  }
  t.preferred = std::max(t.min, t.preferred);
  return t;
}

float LayoutGroup::StartOffset(int axis, float requiredWithoutPadding, float available) const {
  const float required = requiredWithoutPadding + PaddingAlong(padding, axis);
  const float surplus = available - required;
  // The alignment's number is read as a cell of a 3 by 3 grid: the remainder is the column, the
  // quotient the row. Value 5 gives 5 % 3 = 2, factor 1 (right), and 5 / 3 = 1, factor 0.5
  // (middle).
  const int a = static_cast<int>(childAlignment);
  const float alignment = axis == 0 ? static_cast<float>(a % 3) * 0.5f : static_cast<float>(a / 3) * 0.5f;
  return (axis == 0 ? padding.left : padding.top) + surplus * alignment;
}

namespace {
// Anchors a child at the group's top-left on `axis` and puts its near edge
// `pos` units in (rightwards or downwards), with `size` when given.
void PlaceAlongAxis(Node& child, int axis, float pos, float size, bool setSize, float scale, const Rect& self) {
  Vec2 amin = child.AnchorMin(), amax = child.AnchorMax();
  SetAxis(amin, axis, axis == 0 ? 0.0f : 1.0f);
  SetAxis(amax, axis, axis == 0 ? 0.0f : 1.0f);
  child.SetAnchors(amin, amax);
  // Both anchors now lie on one point, so on this axis the size delta is the size itself. The
  // uncontrolled size is measured only after the anchors have moved, since stretched anchors would
  // have added to it.
  if (setSize) {
    Vec2 sd = child.SizeDelta();
    SetAxis(sd, axis, size);
    child.SetSizeDelta(sd);
  } else {
    size = AxisOf(SizeIn(child, self), axis);
  }
  Vec2 ap = child.AnchoredPosition();
  const Vec2 pivot = child.Pivot();
  // The anchored position refers to the pivot, and y grows upwards. At `pos` 40 with size 100,
  // pivot 0.5 and scale 1, x becomes 90 and y becomes -90.
  SetAxis(ap, axis, axis == 0 ? pos + size * pivot.x * scale : -pos - size * (1 - pivot.y) * scale);
  child.SetAnchoredPosition(ap);
}
}  // namespace

void LayoutGroup::SetChildrenAlongAxis(int axis, const std::vector<Node*>& children, const Totals& totals,
                                       const Rect& self) {
  const float size = axis == 0 ? self.width : self.height;
  const bool control = axis == 0 ? childControlWidth : childControlHeight;
  const int a = static_cast<int>(childAlignment);
  const float alignment = axis == 0 ? static_cast<float>(a % 3) * 0.5f : static_cast<float>(a / 3) * 0.5f;
  if (axis != axis_) {
    const float inner = size - PaddingAlong(padding, axis);
    for (Node* c : children) {
      float mn, pr, fl;
      ChildSizes(*c, axis, self, &mn, &pr, &fl);
      const float s = ChildScale(*c, axis);
      // With 100 units inside the padding and a preferred size of 60, the child gets 60, or the
      // whole 100 if it is flexible.
      const float required = std::clamp(inner, mn, fl > 0 ? size : pr);
      const float start = StartOffset(axis, required * s, size);
      if (control) {
        PlaceAlongAxis(*c, axis, start, required, true, s, self);
      } else {
        const float offsetInCell = (required - AxisOf(SizeIn(*c, self), axis)) * alignment;
        PlaceAlongAxis(*c, axis, start + offsetInCell, 0, false, s, self);
      }
    }
    return;
  }
  float pos = axis == 0 ? padding.left : padding.top;
  float flexMultiplier = 0;
  const float surplus = size - totals.preferred;
  if (surplus > 0) {
    // With no flexible child the block of children moves as a whole by the alignment. Otherwise
    // the surplus is shared by weight: 60 spare units over weights 1 and 2 give 20 and 40.
    if (totals.flexible == 0)
      pos = StartOffset(axis, totals.preferred - PaddingAlong(padding, axis), size);
    else
      flexMultiplier = surplus / totals.flexible;
  }
  // Says how far each child gets from its minimum to its preferred size. Totals of 100 and 200 in
  // a group of 150 give 0.5. Equal totals are handled apart to avoid dividing by zero.
  const float minMaxLerp =
      totals.min != totals.preferred ? Clamp01((size - totals.min) / (totals.preferred - totals.min)) : 0.0f;
  for (Node* c : children) {
    float mn, pr, fl;
    ChildSizes(*c, axis, self, &mn, &pr, &fl);
    const float s = ChildScale(*c, axis);
    const float childSize = Lerp(mn, pr, minMaxLerp) + fl * flexMultiplier;
    if (control) {
      PlaceAlongAxis(*c, axis, pos, childSize, true, s, self);
    } else {
      const float offsetInCell = (childSize - AxisOf(SizeIn(*c, self), axis)) * alignment;
      PlaceAlongAxis(*c, axis, pos + offsetInCell, 0, false, s, self);
    }
    // Advances by the scaled size, as `CalcAlongAxis` counted it; the two must agree or the
    // children would not fill the measured length.
    pos += childSize * s + spacing;
  }
}

void LayoutGroup::Apply() {
  ScratchChildren scratch;
  std::vector<Node*>& children = *scratch;
  CollectChildren(&children);
  for (int axis = 0; axis < 2; ++axis) {
    // Read anew for each axis, and again after `SetSize`, because the children are placed relative
    // to the rectangle as it is now.
    Rect self = LocalRect();
    const Totals t = CalcAlongAxis(axis, children, self);
    if (axis == 0 ? fitWidth : fitHeight) {
      Vec2 size{self.width, self.height};
      SetAxis(size, axis, t.preferred);
      SetSize(size);
      self = LocalRect();
    }
    SetChildrenAlongAxis(axis, children, t, self);
  }
}

LayoutSizes LayoutGroup::MeasureLayout(int axis) const {
  ScratchChildren scratch;
  std::vector<Node*>& children = *scratch;
  CollectChildren(&children);
  const Totals t = CalcAlongAxis(axis, children, LocalRect());
  return {t.min, t.preferred, t.flexible};
}

// A new public setting must be copied here too, or changing it alone will not start a layout pass.
LayoutGroup::Settings LayoutGroup::Current() const {
  Settings s{};  // zeroed, padding bytes too: compared as memory
  s.padding = padding;
  s.spacing = spacing;
  s.childAlignment = childAlignment;
  const bool flags[9] = {childControlWidth,  childControlHeight, childForceExpandWidth, childForceExpandHeight,
                         childScaleWidth,    childScaleHeight,   reverseArrangement,    fitWidth,
                         fitHeight};
  std::memcpy(s.flags, flags, sizeof flags);
  return s;
}

void LayoutGroup::RunAll() {
  // Starts true so that the first call lays everything out even if nothing is marked.
  static bool settling = true;
  bool changed = false;
  // Goes through the whole list even after finding a change, so that each group's `last_` is
  // current and does not trigger another pass next frame.
  for (LayoutGroup* g : Groups()) {
    const Settings now = g->Current();
    if (std::memcmp(&now, &g->last_, sizeof now) == 0) continue;
    g->last_ = now;
    changed = true;
  }
  if (!settling && !changed && !Node::RedrawPending()) return;
  const std::uint64_t marksBefore = Node::MarkCount();
  struct Entry {
    int depth;
    std::size_t index;  // keeps creation order among equals (std::sort, unlike stable_sort, allocates nothing)
    LayoutGroup* group;
  };
  static std::vector<Entry> order;
  order.clear();
  const auto& groups = Groups();
  for (std::size_t i = 0; i < groups.size(); ++i) {
    LayoutGroup* g = groups[i];
    if (!g->ActiveInHierarchy()) continue;
    int depth = 0;
    for (const Node* n = g->Parent(); n; n = n->Parent()) ++depth;
    order.push_back({depth, i, g});
  }
  std::sort(order.begin(), order.end(),
            [](const Entry& a, const Entry& b) { return a.depth != b.depth ? a.depth < b.depth : a.index < b.index; });
  for (const Entry& e : order) e.group->Apply();
  // Any mark made during the pass means that something moved, which may affect groups already laid
  // out. A frame is requested so that the follow-up pass takes place.
  settling = Node::MarkCount() != marksBefore;
  if (settling) FrameUpdates::RequestFrame();
}

}  // namespace engine
