// view.h — draws another node tree inside this node, optionally several
// times side by side: the wrapped copies of a world map left and right of the
// real one.
//
// The source is a root node that is not in a canvas (a map layer); this
// view draws it as if the source's parent space had its origin at the view's
// pivot plus `Offset` (in the view's local units), clipped to the view's
// rectangle unless clipping is turned off. Three views of one source at
// offsets -W, 0 and +W show a map of width W seamlessly wrapped. Pointers are
// not tested against what a view draws; the screen's own nodes (a scroll
// view over the map) take them. A change anywhere in the source redraws
// every view of it (`MarkChangedSources`, once a frame).
#pragma once
#include "engine/ui/node.h"

namespace engine {

class View : public Node {
 public:
  explicit View(std::string name = "View");
  ~View() override;

  Node* Source() const { return source_; }
  void SetSource(Node* root) { Change(source_, root); }
  Vec2 Offset() const { return offset_; }
  void SetOffset(Vec2 offset) { Change(offset_, offset); }

  void Draw(Painter& painter, const RenderState& state) override;

  // Marks every view whose source changed since the last call (the frame
  // loop calls it before drawing).
  static void MarkChangedSources();

 private:
  Node* source_ = nullptr;
  Vec2 offset_;
};

}  // namespace engine
