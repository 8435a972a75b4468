/*
 * Copies the scroll content's position and scale to a map layer in each late update, and sets the
 * side views one map width away. Without content the layer stays where it was.
 */
#include "minigames/map_sync.h"

#include "app/shared/utility.h"

namespace spl {

using namespace engine;

MapSync::MapSync(Node& r, ScrollView& m) : rectTransform(r), master(m) {
  late_ = FrameUpdates::Add(UpdatePhase::Late, [this] {
    if (Node* content = master.Content()) SyncPosition(content->AnchoredPosition());
  });
}

void MapSync::SetSpherical(bool spherical) {
  isSpherical_ = spherical;
  if (views[0]) views[0]->SetActive(spherical);
  if (views[2]) views[2]->SetActive(spherical);
}

void MapSync::SyncPosition(Vec2 p) {
  Node* content = master.Content();
  if (!content) return;
  const float scale = content->LocalScale().x;
  // Wrapping and offsets need the scaled width: a 4096 map at scale 2 repeats every 8192.
  const float width = content->Size().x * scale;
  if (isSpherical_ && width > 0) p.x = Utility::Wrap(p.x, -width / 2, width / 2);
  rectTransform.SetAnchoredPosition(p);
  rectTransform.SetLocalScale({scale, scale});
  if (views[0]) views[0]->SetOffset({-width, 0});
  if (views[2]) views[2]->SetOffset({width, 0});
}

}  // namespace spl
