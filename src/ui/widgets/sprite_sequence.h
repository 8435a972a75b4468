// sprite_sequence.h — a slideshow that cross-fades through a fixed list of
// pictures while it is active.
//
//   auto& show = SpriteSequence::Add(card, "Slides", {a, b, c}, 3.0f);
//
// Each time the node becomes active the show starts again at the first
// slide, shown at once; then every `interval` seconds of game time it
// blends (0.5 s) to the next, after the last back to the first. Inactive,
// it waits for nothing and costs nothing.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/core/task.h"
#include "engine/render/sprite.h"
#include "engine/ui/activation_watch.h"
#include "ui/widgets/blendable_image.h"

namespace spl {

class SpriteSequence : public engine::NodeComponent {
 public:
  // A BlendableImage `name` as the last child of `parent` with the show on it.
  static SpriteSequence& Add(engine::Node& parent, std::string name, std::vector<engine::Sprite> sprites,
                             float interval);

  SpriteSequence(BlendableImage& image, std::vector<engine::Sprite> sprites, float interval);

  BlendableImage& image;
  std::vector<engine::Sprite> sprites;
  float interval;
  int index = 0;

 private:
  void OnEnable();
  void OnDisable();
  engine::Task<> Run();

  engine::TaskRunner tasks_;
  std::optional<engine::ActivationWatch> watch_;
};

}  // namespace spl
