/*
 * Makes sprites from a whole bitmap or from named regions of one shared texture. Loading an atlas
 * decodes the picture first, then the JSON, and sends each entry through the same bounds test that
 * code adding regions by hand meets. The first bad entry abandons the load, so a caller gets a
 * complete atlas or nullptr. Each sprite shares ownership of its texture, so a copied sprite stays
 * drawable after its atlas is gone.
 */
#include "engine/render/sprite.h"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

namespace engine {

Sprite Sprite::FromBitmap(std::shared_ptr<const Bitmap> bitmap, Border border, float pixelsPerUnit) {
  Sprite s;
  // Measured before the move below empties `bitmap`. A null bitmap gives a sprite without a
  // texture, for which Valid() is false.
  if (bitmap) s.rect = {0, 0, static_cast<float>(bitmap->Width()), static_cast<float>(bitmap->Height())};
  s.texture = std::move(bitmap);
  s.border = border;
  s.pixelsPerUnit = pixelsPerUnit > 0 ? pixelsPerUnit : 1;
  return s;
}

bool SpriteAtlas::Add(const std::string& name, const Rect& texels, Border border, float pixelsPerUnit) {
  // A region may touch the edge: in a texture 256 wide, x 192 with width 64 ends at 256 and
  // passes, x 193 fails.
  if (!texture_ || texels.width <= 0 || texels.height <= 0 || texels.x < 0 || texels.y < 0 ||
      texels.x + texels.width > static_cast<float>(texture_->Width()) ||
      texels.y + texels.height > static_cast<float>(texture_->Height()))
    return false;
  Sprite s;
  s.texture = texture_;
  s.rect = texels;
  s.border = border;
  s.pixelsPerUnit = pixelsPerUnit > 0 ? pixelsPerUnit : 1;
  // Replacing a name assigns into the existing map node, so pointers handed out earlier by Find
  // stay valid and show the new region.
  sprites_[name] = std::move(s);
  return true;
}

const Sprite* SpriteAtlas::Find(const std::string& name) const {
  auto it = sprites_.find(name);
  return it == sprites_.end() ? nullptr : &it->second;
}

std::shared_ptr<SpriteAtlas> SpriteAtlas::Load(const std::string& imagePath, const std::string& jsonPath,
                                               std::string* error) {
  auto fail = [&](const std::string& message) -> std::shared_ptr<SpriteAtlas> {
    if (error) *error = message;
    return nullptr;
  };
  std::string imageError;
  auto bitmap = Bitmap::Load(imagePath, &imageError);
  if (!bitmap) return fail(imageError);
  std::ifstream in(jsonPath, std::ios::binary);
  if (!in) return fail("cannot read atlas description " + jsonPath);
  std::stringstream text;
  text << in.rdbuf();
  // The `false` turns parse exceptions off: malformed text comes back as a discarded value, which
  // the next test reports.
  const nlohmann::json doc = nlohmann::json::parse(text.str(), nullptr, false);
  if (doc.is_discarded() || !doc.is_object() || !doc.contains("sprites") || !doc["sprites"].is_object())
    return fail(jsonPath + ": expected an object with a \"sprites\" object");
  auto atlas = std::make_shared<SpriteAtlas>(bitmap);
  for (const auto& item : doc["sprites"].items()) {
    const std::string& name = item.key();
    const nlohmann::json& e = item.value();
    // Also false when the entry is no object, so the `contains` calls further down run on objects
    // only.
    auto num = [&e](const char* key, float* out) {
      if (!e.is_object() || !e.contains(key) || !e[key].is_number()) return false;
      *out = e[key].get<float>();
      return true;
    };
    Rect r;
    if (!num("x", &r.x) || !num("y", &r.y) || !num("w", &r.width) || !num("h", &r.height))
      return fail(jsonPath + ": sprite \"" + name + "\" needs numbers x, y, w, h");
    Border b;
    if (e.contains("border")) {
      const auto& a = e["border"];
      if (!a.is_array() || a.size() != 4 || !a[0].is_number() || !a[1].is_number() || !a[2].is_number() ||
          !a[3].is_number())
        return fail(jsonPath + ": sprite \"" + name + "\" has a border that is not [l, b, r, t]");
      b = {a[0].get<float>(), a[1].get<float>(), a[2].get<float>(), a[3].get<float>()};
    }
    // A missing ppu means 1 and a non-number is an error; zero or less passes here and becomes 1
    // in Add.
    float ppu = 1;
    if (e.contains("ppu") && !num("ppu", &ppu)) return fail(jsonPath + ": sprite \"" + name + "\" has a bad ppu");
    if (!atlas->Add(name, r, b, ppu)) return fail(jsonPath + ": sprite \"" + name + "\" lies outside " + imagePath);
  }
  return atlas;
}

}  // namespace engine
