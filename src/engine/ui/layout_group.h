// layout_group.h — rows and columns that place their children (horizontal
// and vertical layout groups), and the layout pass of the frame.
//
// A group places its active children one after another from its top-left
// corner inwards by `padding`, `spacing` apart, in child order (or reversed).
// Along the group's axis each child gets its preferred size, shrinking
// towards its minimum when space is short, and flexible children share what
// is left; across the axis it fills the inner height (or width) up to its
// preferred size. `childAlignment` places the children when they take less
// space than there is.
//
//   childControlWidth/Height      the group sets the children's sizes from
//                                 their layout sizes (node.h: LayoutHints,
//                                 texts and images measure themselves);
//                                 off, it only moves them and takes their
//                                 current sizes
//   childForceExpandWidth/Height  every child counts as flexible
//   childScaleWidth/Height        a child's local scale counts: a child at
//                                 scale 0.5 takes half its size
//   fitWidth/Height               the group sizes itself to its preferred
//                                 size (a list content that grows with its
//                                 items)
//
// The children are anchored to the group's top-left corner. The layout pass
// (`RunAll`, once a frame after the updates) handles outer groups before the
// groups inside them; `Apply` lays one group out at once. The pass is
// skipped in frames in which nothing was marked (node.h "Redraw") and no
// group's settings changed: every group would leave its children where they
// are. A pass that moved something runs again in the next frame, so nested
// groups settle as they did when the pass ran every frame.
#pragma once
#include "engine/ui/node.h"
#include "engine/ui/text.h"

namespace engine {

struct Padding {
  float left = 0, right = 0, top = 0, bottom = 0;
};

class LayoutGroup : public Node {
 public:
  ~LayoutGroup() override;

  Padding padding;
  float spacing = 0;
  TextAlign childAlignment = TextAlign::UpperLeft;
  bool childControlWidth = false, childControlHeight = false;
  bool childForceExpandWidth = false, childForceExpandHeight = false;
  bool childScaleWidth = false, childScaleHeight = false;
  bool reverseArrangement = false;
  bool fitWidth = false, fitHeight = false;

  // 0 for a row, 1 for a column.
  int Axis() const { return axis_; }
  void Apply();
  // The layout pass: every active group, outer ones first.
  static void RunAll();

 protected:
  LayoutGroup(std::string name, int axis);
  LayoutSizes MeasureLayout(int axis) const override;

 private:
  struct Totals {
    float min = 0, preferred = 0, flexible = 0;
  };
  // `self` is this group's rectangle, measured once per pass (asking every
  // child for its size would measure the whole parent chain again each time).
  void CollectChildren(std::vector<Node*>* out) const;
  Totals CalcAlongAxis(int axis, const std::vector<Node*>& children, const Rect& self) const;
  void SetChildrenAlongAxis(int axis, const std::vector<Node*>& children, const Totals& totals, const Rect& self);
  void ChildSizes(const Node& child, int axis, const Rect& self, float* min, float* preferred, float* flexible) const;
  float ChildScale(const Node& child, int axis) const;
  float StartOffset(int axis, float requiredWithoutPadding, float available) const;

  struct Settings {
    Padding padding;
    float spacing;
    TextAlign childAlignment;
    bool flags[9];
  };
  Settings Current() const;
  // The settings at the last pass: public fields change without a setter.
  Settings last_{};

  int axis_;
};

class HorizontalLayoutGroup : public LayoutGroup {
 public:
  explicit HorizontalLayoutGroup(std::string name = "Row") : LayoutGroup(std::move(name), 0) {}
};

class VerticalLayoutGroup : public LayoutGroup {
 public:
  explicit VerticalLayoutGroup(std::string name = "Column") : LayoutGroup(std::move(name), 1) {}
};

}  // namespace engine
