// map_sync.h — a map layer that follows the zoomable map view.
//
// PinIt draws its map and its pins in two layers outside the screen's node
// tree (root nodes), each shown by three views side by side (view.h): the
// centre view and, on a world map, the wrapped copies one map width to the
// left and right. The scroll view's content is an invisible rectangle of the
// map's size that takes the fingers; every frame after movement (a late
// update, after the scroll view's own) each layer takes the content's
// position and scale. On a spherical layer the position is wrapped into half a (scaled)
// map width either side, so the layer jumps by one map width at the edges
// and a wrapped copy takes over seamlessly.
//
//   MapSync& sync = layer.AddComponent<MapSync>(layer, scrollView);
//   sync.views = {&left, &centre, &right};
//   sync.SetSpherical(true);            // shows the side views
#pragma once
#include <array>

#include "engine/core/frame_updates.h"
#include "engine/core/math.h"
#include "engine/ui/node.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/view.h"

namespace spl {

class MapSync : public engine::NodeComponent {
 public:
  MapSync(engine::Node& rectTransform, engine::ScrollView& master);

  engine::Node& rectTransform;  // the layer's root
  engine::ScrollView& master;
  std::array<engine::View*, 3> views{};  // left, centre, right

  bool IsSpherical() const { return isSpherical_; }
  // Spherical: the side views show; flat: only the centre view.
  void SetSpherical(bool spherical);
  // The layer at `position` (the content's anchored position), with the
  // content's scale; wrapped on a spherical layer.
  void SyncPosition(engine::Vec2 position);

 private:
  bool isSpherical_ = false;
  engine::UpdateSubscription late_;
};

}  // namespace spl
