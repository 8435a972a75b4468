// canvas_sync.h — components that follow another element after every
// frame's updates.
//
// CanvasCameraSync: the camera's orthographic size becomes half the height
// of `master`, so the camera always shows that rectangle whole.
// ScaleSync: a node's local scale becomes that of `master`.
#pragma once
#include "engine/core/frame_updates.h"
#include "engine/render/camera.h"
#include "engine/ui/node.h"

namespace spl {

class CanvasCameraSync {
 public:
  CanvasCameraSync(engine::Camera& camera, const engine::Node& master)
      : update_(engine::FrameUpdates::Add(engine::UpdatePhase::Late, [&camera, &master] {
          camera.SetOrthographicSize(master.Size().y / 2);
        })) {}

 private:
  engine::UpdateSubscription update_;
};

class ScaleSync {
 public:
  ScaleSync(engine::Node& node, const engine::Node& master)
      : update_(engine::FrameUpdates::Add(engine::UpdatePhase::Late,
                                          [&node, &master] { node.SetLocalScale(master.LocalScale()); })) {}

 private:
  engine::UpdateSubscription update_;
};

}  // namespace spl
