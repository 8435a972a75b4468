/*
 * Builds the pin and target graphics as node trees and cancels the map's zoom on them. Both put
 * their graphics into a child called Content, because the outer node's scale is rewritten by its
 * MapMarker in the late update; a pop-in animation must therefore scale Content. A marker does
 * nothing until its map pointer is set, which Pin::Init does for pins and the caller does for
 * target marks.
 */
#include "minigames/pin.h"

#include <cmath>
#include <memory>

#include "engine/render/bitmap.h"
#include "engine/render/shapes.h"
#include "engine/ui/ui.h"
#include "ui/player_pieces.h"

namespace spl {

using namespace engine;

namespace {
constexpr float PPU = 2;  // texels per canvas unit: sharp at the usual zooms

// A white teardrop filling WIDTH x HEIGHT, its point at the bottom centre,
// drawn once with 4 x 4 samples per texel.
Sprite Teardrop() {
  static const Sprite sprite = [] {
    const int w = static_cast<int>(Pin::WIDTH * PPU), h = static_cast<int>(Pin::HEIGHT * PPU);
    auto bitmap = std::make_shared<Bitmap>(w, h);
    const float r = w / 2.0f - 1, cx = w / 2.0f, cy = r + 1;  // head at the top (rows grow down)
    const float tipY = h - 1.0f;
    // The straight sides are the tangents from the tip to the head circle. With w = 168 and h =
    // 240, r is 83 and d is 155, so alpha is about 32 degrees and reach, the height of the tangent
    // points above the tip, about 111 texels.
    const float d = tipY - cy, alpha = std::asin(r / d), reach = std::sqrt(d * d - r * r) * std::cos(alpha);
    const auto inside = [&](float x, float y) {
      const float dx = x - cx, dy = y - cy;
      if (dx * dx + dy * dy <= r * r) return true;
      const float ax = x - cx, ay = tipY - y;  // from the tip, towards the head
      if (ay <= 0) return false;
      return std::atan2(std::fabs(ax), ay) <= alpha && ay <= reach;
    };
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        int hits = 0;
        for (int sy = 0; sy < 4; ++sy)
          for (int sx = 0; sx < 4; ++sx) hits += inside(x + (sx + 0.5f) / 4, y + (sy + 0.5f) / 4);
        if (hits) bitmap->Row(y)[x] = PremultipliedArgb({1, 1, 1, hits / 16.0f});
      }
    return Sprite::FromBitmap(bitmap, {}, PPU);
  }();
  return sprite;
}
}  // namespace

MapMarker::MapMarker(Node& n) : rectTransform(n) {
  late_ = FrameUpdates::Add(UpdatePhase::Late, [this] { LateUpdate(); });
}

void MapMarker::LateUpdate() {
  if (!map) return;
  const float s = map->LocalScale().x;
  // A map at scale 2 gives the marker 0.5. The test keeps a zero scale from being divided by.
  if (s > 0) rectTransform.SetLocalScale({1 / s, 1 / s});
}

Pin& Pin::Add(Node& layer, std::string name) {
  Node& pin = ui::Group(layer, std::move(name)).Hidden();
  pin.Place({0.5f, 0.5f}, {0.5f, 0}, {0, 0}, {WIDTH, HEIGHT});
  // The shadow where the tip stands, the rim, the coloured drop, the symbol.
  ui::Box(pin, "Shadow", Color{0, 0, 0, 0.35f}).Sprite(Shapes::Disc(40)).With([](Image& i) {
    i.SetType(ImageType::Sliced);
    i.Place({0.5f, 0}, {0.5f, 0.5f}, {0, 0}, {34, 12});
  });
  Node& content = ui::Group(pin, "Content");
  content.Place({0.5f, 0}, {0.5f, 0}, {0, 0}, {WIDTH, HEIGHT});
  ui::Box(content, "Rim", Color::Hex(0xFFFFFF)).Sprite(Teardrop()).Fill();
  Image& fill = ui::Box(content, "Fill", Color::Hex(0x999999)).Sprite(Teardrop()).Fill(7, 10, 7, 7);
  Node& icon = ui::Group(content, "Icon");
  // Half the pin's width below its top lies the centre of the teardrop's head: 42 units, which is
  // cy = 84 texels at PPU 2.
  icon.Place({0.5f, 1}, {0.5f, 0.5f}, {0, -WIDTH / 2}, {56, 56});
  MapMarker& marker = pin.AddComponent<MapMarker>(pin);
  return pin.AddComponent<Pin>(pin, content, fill, icon, marker);
}

Pin::Pin(Node& r, Node& c, Image& f, Node& i, MapMarker& m)
    : rectTransform(r), canvasGroup(r), content(c), fill(f), icon(i), mapMarker(m) {}

void Pin::Init(const Node& map, const Player& player) {
  const PlayerLook& look = PlayerLooks::Of(player.Id);
  fill.SetColor(player.Color);
  // An earlier badge goes first, so Init can run again on the same pin; counting down keeps the
  // remaining indices valid.
  for (std::size_t i = icon.ChildCount(); i-- > 0;) icon.Child(i)->Destroy();
  Image& badge = PlayerBadge(icon, "Badge", look, 56);
  ui::Ref<Image>(badge).Fill();
  badge.SetShadow({});
  mapMarker.map = &map;
  // Applied at once, so the pin need not wait for the next late update to get its size.
  mapMarker.LateUpdate();
}

Node& AddTargetMark(Node& layer, std::string name, Color color) {
  Node& mark = ui::Group(layer, std::move(name)).Hidden();
  mark.Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {96, 96});
  Node& content = ui::Group(mark, "Content");
  const float sizes[] = {96, 76, 52, 30};
  // Each smaller disc covers the middle of the one before, which leaves white, colour, white,
  // colour from the outside in.
  for (int i = 0; i < 4; ++i)
    ui::Box(content, "Ring" + std::to_string(i), i % 2 == 0 ? Color::Hex(0xFFFFFF) : color)
        .Sprite(Shapes::Disc(sizes[i]))
        .With([&](Image& img) {
          img.SetType(ImageType::Sliced);
          img.Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {sizes[i], sizes[i]});
          if (i == 0) img.SetShadow({Theme::Default().shadow, {0, -4}, 10, sizes[i] / 2});
        });
  mark.AddComponent<MapMarker>(mark);
  return mark;
}

}  // namespace spl
