// scene_canvas.h — a screen-space canvas that belongs to a scene.
//
// Screens lay out their nodes on a canvas of the runtime; this one is
// destroyed (with every node on it) when its scene unloads, and the scene
// owns the animations of its nodes.
#pragma once
#include <string>

#include "engine/runtime/runtime.h"
#include "engine/scene/scene.h"

namespace engine {

inline Canvas& CreateSceneCanvas(Scene& scene, std::string name, int sortingOrder = 0) {
  Runtime* runtime = Runtime::Current();
  Canvas& canvas = runtime->CreateCanvas(std::move(name), sortingOrder);
  canvas.SetOwner(&scene);
  scene.OnUnload([runtime, c = &canvas] {
    if (Runtime::Current() == runtime) runtime->DestroyCanvas(c);
  });
  return canvas;
}

}  // namespace engine
