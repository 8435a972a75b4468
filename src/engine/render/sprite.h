// sprite.h — pictures to draw: a region of a bitmap, with optional 9-slice
// borders, and atlases of named regions.
//
// Texel coordinates have their origin at the bitmap's top-left corner and grow
// downwards (as image files do); canvas units grow upwards. `pixelsPerUnit`
// says how many texels make one canvas unit (1 for pictures made for the
// 1080 x 1920 reference canvas; 2 for pictures drawn at double density).
#pragma once
#include <map>
#include <memory>
#include <string>

#include "engine/core/math.h"
#include "engine/render/bitmap.h"

namespace engine {

// 9-slice insets, in texels, measured from each edge of the sprite's region.
struct Border {
  float left = 0, bottom = 0, right = 0, top = 0;
  constexpr bool IsZero() const { return left == 0 && bottom == 0 && right == 0 && top == 0; }
  constexpr bool operator==(const Border&) const = default;
};

struct Sprite {
  std::shared_ptr<const Bitmap> texture;
  Rect rect;        // texel region inside `texture`; (x, y) is its top-left corner
  Border border;    // 9-slice insets (zero: not sliceable)
  float pixelsPerUnit = 1;

  bool Valid() const { return texture && !texture->Empty() && rect.width > 0 && rect.height > 0; }
  // Size in canvas units when drawn at its own size.
  Vec2 NativeSize() const { return {rect.width / pixelsPerUnit, rect.height / pixelsPerUnit}; }
  // The whole bitmap as one sprite.
  static Sprite FromBitmap(std::shared_ptr<const Bitmap> bitmap, Border border = {}, float pixelsPerUnit = 1);
  bool operator==(const Sprite& o) const {
    return texture == o.texture && rect == o.rect && border == o.border && pixelsPerUnit == o.pixelsPerUnit;
  }
};

// One texture holding many pictures, each under a name.
class SpriteAtlas {
 public:
  explicit SpriteAtlas(std::shared_ptr<const Bitmap> texture) : texture_(std::move(texture)) {}

  // Loads a picture and its description, a JSON object of the form
  //   {"sprites": {"name": {"x": 0, "y": 0, "w": 64, "h": 64,
  //                          "border": [l, b, r, t], "ppu": 1}, ...}}
  // ("border" and "ppu" optional). Regions must lie inside the picture.
  // Returns nullptr and sets `error` (naming the file and the sprite) on bad input.
  static std::shared_ptr<SpriteAtlas> Load(const std::string& imagePath, const std::string& jsonPath,
                                           std::string* error);

  // Adds or replaces a named region; false when it leaves the texture.
  bool Add(const std::string& name, const Rect& texels, Border border = {}, float pixelsPerUnit = 1);
  // The sprite of that name, or nullptr.
  const Sprite* Find(const std::string& name) const;
  std::size_t Count() const { return sprites_.size(); }
  const std::shared_ptr<const Bitmap>& Texture() const { return texture_; }

 private:
  std::shared_ptr<const Bitmap> texture_;
  std::map<std::string, Sprite, std::less<>> sprites_;
};

}  // namespace engine
