// picture.h — a decoded picture, as RGBA pixels in memory.
//
// Pictures are decoded with SDL_image (PNG, JPEG, ...) and converted to
// SDL_PIXELFORMAT_RGBA32 (bytes R, G, B, A in memory order), so every picture
// has the same layout. The render layer makes textures from `Surface()`.
//
//   PictureLoad r = Picture::Load("data/maps/world.png", "Maps/World");
//   if (!r) { Log::Error(r.error); return; }
//   SDL_Surface* s = r.picture->Surface();   // owned by the picture
//
// Bad input: a missing, unreadable or broken file fails with a message; it
// never crashes.
#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <utility>

struct SDL_Surface;

namespace engine {

class Picture;
using PicturePtr = std::shared_ptr<const Picture>;

struct PictureLoad {
  PicturePtr picture;
  std::string error;
  explicit operator bool() const { return picture != nullptr; }
};

class Picture {
 public:
  // Decodes the file at `path`; `name` (default: the file name) names it in
  // messages.
  static PictureLoad Load(const std::filesystem::path& path, std::string name = {});
  // Decodes an encoded picture held in memory (the bytes are not kept).
  static PictureLoad FromMemory(std::span<const std::uint8_t> bytes, std::string name);

  ~Picture();
  Picture(const Picture&) = delete;
  Picture& operator=(const Picture&) = delete;

  const std::string& Name() const { return name_; }
  // The pixels (SDL_PIXELFORMAT_RGBA32), owned by this picture; never null.
  SDL_Surface* Surface() const { return surface_; }
  int Width() const;
  int Height() const;

 private:
  Picture(SDL_Surface* surface, std::string name) : name_(std::move(name)), surface_(surface) {}
  static PictureLoad Adopt(SDL_Surface* decoded, std::string name);
  std::string name_;
  SDL_Surface* surface_;
};

}  // namespace engine
