// pin.h — a player's pin on a PinIt map and the true place's mark.
//
//   Pin& pin = Pin::Add(overlayLayer, "Pin0");
//   pin.Init(mapTransform, player);          // colour, symbol, follows the zoom
//   pin.rectTransform.SetAnchoredPosition(mapPoint);
//
// A pin is a teardrop in the player's colour with a white rim and the
// player's symbol in its head; its tip (the node's pivot) marks the point.
// `content` is the graphic that scales in and out; the node itself is the
// panel that fades. The `MapMarker` keeps its on-screen size at any zoom:
// after every frame's movement it scales the pin by 1 / the map's scale.
#pragma once
#include "engine/core/frame_updates.h"
#include "engine/ui/image.h"
#include "engine/ui/node.h"
#include "game/player.h"

namespace spl {

// Keeps `rectTransform` at the reciprocal of `map`'s horizontal scale.
class MapMarker : public engine::NodeComponent {
 public:
  explicit MapMarker(engine::Node& rectTransform);
  engine::Node& rectTransform;
  const engine::Node* map = nullptr;
  void LateUpdate();

 private:
  engine::UpdateSubscription late_;
};

class Pin : public engine::NodeComponent {
 public:
  static constexpr float WIDTH = 84, HEIGHT = 120;

  // A hidden pin as the last child of `layer`.
  static Pin& Add(engine::Node& layer, std::string name);
  Pin(engine::Node& rectTransform, engine::Node& content, engine::Image& fill, engine::Node& icon,
      MapMarker& mapMarker);

  engine::Node& rectTransform;
  engine::Node& canvasGroup;  // the pin node itself
  engine::Node& content;
  engine::Image& fill;
  engine::Node& icon;  // holds the player's symbol
  MapMarker& mapMarker;

  void Init(const engine::Node& map, const Player& player);
};

// The true place: a bull's eye in `color` with a white rim ("Content", the
// part that scales in), centred on the node's pivot; the node keeps its
// size at any zoom through a MapMarker (link its `map`). Hidden until shown.
engine::Node& AddTargetMark(engine::Node& layer, std::string name, engine::Color color);

}  // namespace spl
