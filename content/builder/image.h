// image.h — the small picture toolbox of the builder.
//
// RGBA pictures in memory, read with SDL_image and written as PNG or JPEG,
// plus the few operations the content needs: bilinear sampling, scaling,
// cropping, alpha compositing, gradients and filled shapes. Everything is
// plain arithmetic on the pixels, so the same inputs give the same bytes.
#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace content {

struct Rgba {
  std::uint8_t r = 0, g = 0, b = 0, a = 255;
};

struct Image {
  int width = 0, height = 0;
  std::vector<Rgba> pixels;  // row by row, top row first

  Image() = default;
  Image(int w, int h, Rgba fill = {}) : width(w), height(h), pixels(static_cast<std::size_t>(w) * h, fill) {}
  Rgba& At(int x, int y) { return pixels[static_cast<std::size_t>(y) * width + x]; }
  const Rgba& At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
  // Bilinear sample at pixel coordinates (pixel centres at .5), clamped at
  // the edges; with `wrapX` the picture repeats left and right.
  Rgba Sample(double x, double y, bool wrapX = false) const;
};

std::optional<Image> LoadImage(const std::filesystem::path& path, std::string& error);
// Encoded bytes; empty on failure. `quality` 1..100 for JPEG.
std::string EncodePng(const Image& image);
std::string EncodeJpeg(const Image& image, int quality);

Image Scale(const Image& source, int width, int height);
Image Crop(const Image& source, int x, int y, int width, int height);
// Draws `top` over `base` at (x, y), scaled to (w, h), with its alpha.
void Composite(Image& base, const Image& top, int x, int y, int w, int h);
// Vertical gradient from `top` to `bottom`.
void FillGradient(Image& image, Rgba top, Rgba bottom);
// A filled circle with soft edge, blended with `alpha` 0..1.
void FillCircle(Image& image, double cx, double cy, double radius, Rgba colour, double alpha);
// A filled rounded rectangle, blended with `alpha` 0..1.
void FillRoundedRect(Image& image, double x, double y, double w, double h, double radius, Rgba colour,
                     double alpha);

Rgba Mix(Rgba a, Rgba b, double t);
// "#RRGGBB" -> colour; nullopt when malformed.
std::optional<Rgba> ParseHexColour(const std::string& text);

}  // namespace content
