// bitmap.h — pixels in memory: textures, glyph pages, the frame itself.
//
// Every bitmap holds premultiplied ARGB, one 32-bit word per pixel
// (0xAARRGGBB, SDL_PIXELFORMAT_ARGB8888 in memory), rows top to bottom.
// Premultiplied alpha keeps blending cheap and makes layers (masks, render
// targets) composite without dark fringes. Files are converted on load and
// back when saved.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"

struct SDL_Surface;

namespace engine {

// A colour as one premultiplied ARGB word.
std::uint32_t PremultipliedArgb(const Color& c);
// Back from a premultiplied word to a straight colour (alpha 0 gives black).
Color FromPremultipliedArgb(std::uint32_t argb);

class Bitmap {
 public:
  Bitmap() = default;
  // A transparent bitmap; sizes below 0 count as 0.
  Bitmap(int width, int height);

  // Decodes a PNG or JPEG file. Returns nullptr and sets `error` on failure.
  static std::shared_ptr<Bitmap> Load(const std::string& path, std::string* error = nullptr);
  // Decodes an image held in memory (a bundle entry).
  static std::shared_ptr<Bitmap> LoadFromMemory(const void* data, std::size_t size,
                                                std::string* error = nullptr);
  // Copies an SDL surface of any format (straight alpha); nullptr for null.
  static std::shared_ptr<Bitmap> FromSurface(SDL_Surface* surface);

  int Width() const { return width_; }
  int Height() const { return height_; }
  bool Empty() const { return width_ == 0 || height_ == 0; }
  std::uint32_t* Row(int y) { return pixels_.data() + static_cast<std::size_t>(y) * width_; }
  const std::uint32_t* Row(int y) const { return pixels_.data() + static_cast<std::size_t>(y) * width_; }
  std::uint32_t* Pixels() { return pixels_.data(); }
  const std::uint32_t* Pixels() const { return pixels_.data(); }
  std::uint32_t At(int x, int y) const { return Row(y)[x]; }

  // New size; the contents become transparent. Keeps the memory when shrinking.
  void Resize(int width, int height);
  void Fill(std::uint32_t argb);
  // Fills the part of the rectangle that lies inside the bitmap.
  void FillRect(int x, int y, int w, int h, std::uint32_t argb);

  // A new SDL surface (ARGB8888, straight alpha) the caller frees.
  SDL_Surface* ToSurface() const;
  // Writes a PNG (straight alpha). False and `error` on failure.
  bool SavePng(const std::string& path, std::string* error = nullptr) const;

 private:
  int width_ = 0, height_ = 0;
  std::vector<std::uint32_t> pixels_;
};

}  // namespace engine
