/*
 * Ties an endless task to the activation of the image's node: the enable callback resets the index
 * and starts the loop, the disable callback stops it. The loop keeps its place in index.
 */
#include "ui/widgets/sprite_sequence.h"

#include "app/shared/utility.h"

namespace spl {

using namespace engine;

SpriteSequence& SpriteSequence::Add(Node& parent, std::string name, std::vector<Sprite> sprites, float interval) {
  BlendableImage& image = BlendableImage::Add(parent, std::move(name));
  return image.node.AddComponent<SpriteSequence>(image, std::move(sprites), interval);
}

SpriteSequence::SpriteSequence(BlendableImage& i, std::vector<Sprite> s, float seconds)
    : image(i), sprites(std::move(s)), interval(seconds) {
  watch_.emplace(image.node, [this] { OnEnable(); }, [this] { OnDisable(); });
}

void SpriteSequence::OnEnable() {
  index = 0;
  // With no sprites the loop is not started, because Run wraps and indexes by their count.
  if (sprites.empty()) return;
  image.Show(sprites[0]);
  tasks_.Start(Run());
}

void SpriteSequence::OnDisable() { tasks_.StopAll(); }

Task<> SpriteSequence::Run() {
  for (;;) {
    co_await WaitForSeconds(interval);
    index = Utility::WrapIndex(index + 1, static_cast<int>(sprites.size()));
    image.Blend(sprites[static_cast<std::size_t>(index)]);
  }
}

}  // namespace spl
