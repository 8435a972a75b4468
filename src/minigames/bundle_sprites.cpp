/*
 * Turns one atlas of an open bundle into named sprites that share a single decoded picture. A
 * failed load returns with `error` set and no sprites, so callers test `error` first; Get then
 * answers an unknown name with a default Sprite.
 */
#include "minigames/bundle_sprites.h"

#include <memory>

#include "content/asset_bundle_manager.h"
#include "engine/render/bitmap.h"

namespace spl {

using namespace engine;

Sprite BundleSprites::Get(const std::string& name) const {
  auto it = sprites.find(name);
  return it == sprites.end() ? Sprite{} : it->second;
}

engine::Task<BundleSprites> LoadBundleSprites(std::string bundleName, std::string atlas) {
  BundleSprites out;
  const std::string where = bundleName + ":" + atlas;
  AssetBundleManager* bundles = AssetBundleManager::Instance();
  // Holding the bundle by shared_ptr keeps it alive while the atlas loads.
  std::shared_ptr<Bundle> bundle;
  if (bundles) {
    auto it = bundles->AssetBundles().find(bundleName);
    if (it != bundles->AssetBundles().end()) bundle = it->second;
  }
  if (!bundle) {
    out.error = where + ": the bundle is not open";
    co_return out;
  }
  auto layout = co_await bundle->LoadSpriteAtlasAsync(atlas);
  if (!layout) {
    out.error = where + ": " + layout.Error();
    co_return out;
  }
  const AtlasLayout& l = layout.Value();
  std::string error;
  auto bitmap = Bitmap::LoadFromMemory(l.pictureBytes.data(), l.pictureBytes.size(), &error);
  if (!bitmap) {
    out.error = where + ": " + l.pictureName + ": " + error;
    co_return out;
  }
  std::shared_ptr<const Bitmap> texture = bitmap;
  for (const AtlasSprite& s : l.sprites) {
    // Touching the edge is allowed: in a picture 256 wide, a sprite 64 wide fits at x = 192 but
    // not at 193.
    if (s.x < 0 || s.y < 0 || s.x + s.width > texture->Width() || s.y + s.height > texture->Height()) {
      out.error = where + ": sprite " + s.name + " leaves the picture";
      // Drops the sprites already accepted, so a failure never hands out part of an atlas.
      out.sprites.clear();
      co_return out;
    }
    Sprite sprite = Sprite::FromBitmap(texture);
    sprite.rect = Rect{static_cast<float>(s.x), static_cast<float>(s.y), static_cast<float>(s.width),
                       static_cast<float>(s.height)};
    out.sprites[s.name] = sprite;
  }
  co_return out;
}

}  // namespace spl
