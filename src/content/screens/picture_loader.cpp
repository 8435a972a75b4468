/*
 * Turns a picture address into an image's sprite, touching the image only after loading and
 * conversion have both succeeded.
 */
#include "content/screens/picture_loader.h"

#include "engine/render/bitmap.h"
#include "engine/render/sprite.h"

namespace spl {

engine::Task<bool> LoadPicture(engine::PictureReference reference, engine::Image& image) {
  auto op = co_await reference.LoadAsync();
  if (!op.Succeeded() || !op.Result()) co_return false;
  auto bitmap = engine::Bitmap::FromSurface(op.Result()->Surface());
  // A finished load can still convert to nothing drawable.
  if (!bitmap || bitmap->Empty()) co_return false;
  image.SetSprite(engine::Sprite::FromBitmap(std::move(bitmap)));
  image.SetPreserveAspect(true);
  co_return true;
}

}  // namespace spl
