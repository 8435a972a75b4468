// bundle_sprites.h — the sprites of one atlas of an open content bundle,
// decoded for drawing (the pictures of the picture game).
//
//   BundleSprites atlas = co_await LoadBundleSprites(info->AssetBundleName, "17");
//   if (!atlas.error.empty()) { ...draw another question... }
//   detailView.SetSprite(atlas.sprites.at("DetailView"));
//
// Fails, with `error` naming the bundle and the atlas, when the bundle is
// not open, the atlas is missing or malformed, or its picture does not
// decode; a sprite whose rectangle leaves the picture fails it too.
#pragma once
#include <map>
#include <string>

#include "engine/core/task.h"
#include "engine/render/sprite.h"

namespace spl {

struct BundleSprites {
  std::map<std::string, engine::Sprite> sprites;
  std::string error;
  // The sprite `name`, or an invalid one.
  engine::Sprite Get(const std::string& name) const;
};

engine::Task<BundleSprites> LoadBundleSprites(std::string bundleName, std::string atlas);

}  // namespace spl
