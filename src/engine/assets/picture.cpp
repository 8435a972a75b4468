/*
 * Turns encoded picture data, from a file or from memory, into a Picture. Both loaders pass the
 * surface that SDL_image returns to Adopt, which reports decode errors, converts the pixels and
 * builds the object, so a Picture is only made around a converted, non-null surface.
 */
#include "engine/assets/picture.h"

#include <SDL.h>
#include <SDL_image.h>

namespace engine {

PictureLoad Picture::Adopt(SDL_Surface* decoded, std::string name) {
  if (!decoded) return {nullptr, name + ": cannot decode picture (" + IMG_GetError() + ")"};
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_RGBA32, 0);
  // Freed before the check below, so the decoded surface is released even when the conversion
  // failed.
  SDL_FreeSurface(decoded);
  if (!rgba) return {nullptr, name + ": cannot convert picture (" + SDL_GetError() + ")"};
  return {PicturePtr(new Picture(rgba, std::move(name))), {}};
}

PictureLoad Picture::Load(const std::filesystem::path& path, std::string name) {
  if (name.empty()) name = path.filename().string();
  return Adopt(IMG_Load(path.c_str()), std::move(name));
}

PictureLoad Picture::FromMemory(std::span<const std::uint8_t> bytes, std::string name) {
  if (bytes.empty()) return {nullptr, name + ": no data"};
  if (bytes.size() > static_cast<std::size_t>(INT32_MAX)) return {nullptr, name + ": too large"};
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  if (!rw) return {nullptr, name + ": " + SDL_GetError()};
  // The 1 makes SDL_image close rw itself, also when decoding fails.
  return Adopt(IMG_Load_RW(rw, 1), std::move(name));
}

Picture::~Picture() { SDL_FreeSurface(surface_); }

int Picture::Width() const { return surface_->w; }
int Picture::Height() const { return surface_->h; }

}  // namespace engine
