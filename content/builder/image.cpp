/*
 * Converts between SDL surfaces and a tightly packed RGBA array, and does the drawing and
 * resampling directly on that array. Scaling is built on the bilinear sampler, and compositing
 * scales its top picture first when the sizes differ. The circle and the rounded rectangle turn
 * the distance of a pixel centre from their outline into a coverage, which one blending helper
 * mixes in and clips to the picture.
 */
#include "image.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cctype>
#include <cstdio>
#include <cstring>

namespace content {

namespace {

// Rounds to nearest before limiting, so 254.6 gives 255 and -3 gives 0.
std::uint8_t Clamp8(double v) { return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L)); }

// Copies row by row because a surface's pitch may be larger than width * 4. The caller frees the
// surface.
SDL_Surface* ToSurface(const Image& image) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, image.width, image.height, 32, SDL_PIXELFORMAT_RGBA32);
  if (!s) return nullptr;
  for (int y = 0; y < image.height; ++y)
    std::memcpy(static_cast<std::uint8_t*>(s->pixels) + static_cast<std::size_t>(y) * s->pitch,
                &image.pixels[static_cast<std::size_t>(y) * image.width], static_cast<std::size_t>(image.width) * 4);
  return s;
}

// SDL_image writes to a temporary file, whose end position is the encoded size; the bytes are then
// read back from the start. The 0 passed to the save calls keeps the stream open for that, and
// closing it also removes the file. A short read gives an empty string. `quality` has no effect on
// PNG.
std::string Encode(const Image& image, bool jpeg, int quality) {
  SDL_Surface* s = ToSurface(image);
  if (!s) return {};
  SDL_RWops* rw = SDL_RWFromFP(tmpfile(), SDL_TRUE);
  std::string out;
  if (rw) {
    const int rc = jpeg ? IMG_SaveJPG_RW(s, rw, 0, quality) : IMG_SavePNG_RW(s, rw, 0);
    if (rc == 0) {
      const Sint64 size = SDL_RWtell(rw);
      SDL_RWseek(rw, 0, RW_SEEK_SET);
      out.resize(static_cast<std::size_t>(size));
      if (SDL_RWread(rw, out.data(), 1, out.size()) != out.size()) out.clear();
    }
    SDL_RWclose(rw);
  }
  SDL_FreeSurface(s);
  return out;
}

}  // namespace

Rgba Mix(Rgba a, Rgba b, double t) {
  return {Clamp8(a.r + (b.r - a.r) * t), Clamp8(a.g + (b.g - a.g) * t), Clamp8(a.b + (b.b - a.b) * t),
          Clamp8(a.a + (b.a - a.a) * t)};
}

// The digits are checked first because std::stoi would throw on text such as "GG" and accept a
// sign. "#FF8000" gives 255, 128, 0 and full alpha.
std::optional<Rgba> ParseHexColour(const std::string& t) {
  if (t.size() != 7 || t[0] != '#') return std::nullopt;
  for (std::size_t i = 1; i < 7; ++i)
    if (!std::isxdigit(static_cast<unsigned char>(t[i]))) return std::nullopt;
  auto h = [&](std::size_t i) { return static_cast<std::uint8_t>(std::stoi(t.substr(i, 2), nullptr, 16)); };
  return Rgba{h(1), h(3), h(5), 255};
}

Rgba Image::Sample(double x, double y, bool wrapX) const {
  // Moves pixel centres onto whole numbers: x = 2.0 becomes 1.5, so pixels 1 and 2 count half
  // each. Floor, unlike a cast, also rounds down left of the first centre, which keeps fx within
  // 0..1.
  x -= 0.5;
  y -= 0.5;
  const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
  const double fx = x - x0, fy = y - y0;
  auto px = [&](int xi, int yi) -> const Rgba& {
    yi = std::clamp(yi, 0, height - 1);
    // The remainder of a negative number is negative in C++, hence the added width: with width 8,
    // -1 becomes 7.
    if (wrapX) xi = ((xi % width) + width) % width;
    else xi = std::clamp(xi, 0, width - 1);
    return At(xi, yi);
  };
  const Rgba &a = px(x0, y0), &b = px(x0 + 1, y0), &c = px(x0, y0 + 1), &d = px(x0 + 1, y0 + 1);
  auto lerp = [&](double p, double q, double r, double s) {
    return (p * (1 - fx) + q * fx) * (1 - fy) + (r * (1 - fx) + s * fx) * fy;
  };
  return {Clamp8(lerp(a.r, b.r, c.r, d.r)), Clamp8(lerp(a.g, b.g, c.g, d.g)), Clamp8(lerp(a.b, b.b, c.b, d.b)),
          Clamp8(lerp(a.a, b.a, c.a, d.a))};
}

std::optional<Image> LoadImage(const std::filesystem::path& path, std::string& error) {
  SDL_Surface* loaded = IMG_Load(path.string().c_str());
  if (!loaded) {
    error = std::string("cannot read the picture: ") + IMG_GetError();
    return std::nullopt;
  }
  // RGBA32 means the byte order r, g, b, a on every platform, which matches the layout of Rgba, so
  // rows can be copied whole. The conversion makes a new surface, and the loaded one can go at
  // once.
  SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  if (!s) {
    error = "cannot convert the picture";
    return std::nullopt;
  }
  Image image(s->w, s->h);
  for (int y = 0; y < s->h; ++y)
    std::memcpy(&image.pixels[static_cast<std::size_t>(y) * s->w],
                static_cast<std::uint8_t*>(s->pixels) + static_cast<std::size_t>(y) * s->pitch,
                static_cast<std::size_t>(s->w) * 4);
  SDL_FreeSurface(s);
  return image;
}

std::string EncodePng(const Image& image) { return Encode(image, false, 0); }
std::string EncodeJpeg(const Image& image, int quality) { return Encode(image, true, quality); }

// Both axes use the tap count of the stronger reduction. From 1000 to 100 pixels the ratio is 10,
// giving 5 taps per axis, 2 source pixels apart; up to a ratio of 2 a single sample is taken at
// the pixel's centre.
Image Scale(const Image& source, int width, int height) {
  Image out(width, height);
  const double sx = static_cast<double>(source.width) / width, sy = static_cast<double>(source.height) / height;
  // Shrinking by more than 2 averages a box of samples so detail does not alias.
  const int taps = std::max(1, static_cast<int>(std::ceil(std::max(sx, sy) / 2)));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      double r = 0, g = 0, b = 0, a = 0;
      for (int j = 0; j < taps; ++j)
        for (int i = 0; i < taps; ++i) {
          Rgba p = source.Sample((x + (i + 0.5) / taps) * sx, (y + (j + 0.5) / taps) * sy);
          // Colours are weighted by alpha so that transparent samples don't tint the result. Two
          // opaque red and two clear samples give pure red at alpha 128, not a darker red.
          r += p.r * p.a;
          g += p.g * p.a;
          b += p.b * p.a;
          a += p.a;
        }
      const int n = taps * taps;
      out.At(x, y) = a > 0 ? Rgba{Clamp8(r / a), Clamp8(g / a), Clamp8(b / a), Clamp8(a / n)} : Rgba{0, 0, 0, 0};
    }
  return out;
}

// Parts of the rectangle outside the source repeat its nearest edge pixel.
Image Crop(const Image& source, int x, int y, int width, int height) {
  Image out(width, height);
  for (int j = 0; j < height; ++j)
    for (int i = 0; i < width; ++i)
      out.At(i, j) = source.At(std::clamp(x + i, 0, source.width - 1), std::clamp(y + j, 0, source.height - 1));
  return out;
}

void Composite(Image& base, const Image& top, int x, int y, int w, int h) {
  Image scaled = (w == top.width && h == top.height) ? top : Scale(top, w, h);
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i) {
      const int bx = x + i, by = y + j;
      if (bx < 0 || by < 0 || bx >= base.width || by >= base.height) continue;
      const Rgba& s = scaled.At(i, j);
      Rgba& d = base.At(bx, by);
      const double a = s.a / 255.0;
      // Alpha moves towards 255 by the share of the top pixel: 128 over 128 gives 192, and an
      // opaque base stays opaque.
      d = {Clamp8(d.r + (s.r - d.r) * a), Clamp8(d.g + (s.g - d.g) * a), Clamp8(d.b + (s.b - d.b) * a),
           Clamp8(d.a + (255 - d.a) * a)};
    }
}

void FillGradient(Image& image, Rgba top, Rgba bottom) {
  for (int y = 0; y < image.height; ++y) {
    // The last row gets exactly `bottom`. A picture of height 1 would divide by zero and takes
    // `top` instead.
    const Rgba c = Mix(top, bottom, image.height > 1 ? static_cast<double>(y) / (image.height - 1) : 0);
    for (int x = 0; x < image.width; ++x) image.At(x, y) = c;
  }
}

namespace {
// Ignores the alpha of `c`; strength comes from `alpha` alone. The shapes rely on the bounds check
// here, as their loops may run past the picture.
void Blend(Image& image, int x, int y, Rgba c, double alpha) {
  if (x < 0 || y < 0 || x >= image.width || y >= image.height || alpha <= 0) return;
  Rgba& d = image.At(x, y);
  d = Mix(d, Rgba{c.r, c.g, c.b, 255}, std::min(alpha, 1.0));
}
}  // namespace

void FillCircle(Image& image, double cx, double cy, double radius, Rgba colour, double alpha) {
  const int x0 = static_cast<int>(cx - radius - 1), x1 = static_cast<int>(cx + radius + 1);
  const int y0 = static_cast<int>(cy - radius - 1), y1 = static_cast<int>(cy + radius + 1);
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      // Coverage falls from 1 to 0 over one pixel across the edge: with radius 10, a centre at
      // distance 9.5 is full, at 10 half and at 10.5 empty.
      const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
      Blend(image, x, y, colour, alpha * std::clamp(radius - d + 0.5, 0.0, 1.0));
    }
}

void FillRoundedRect(Image& image, double x, double y, double w, double h, double radius, Rgba colour,
                     double alpha) {
  for (int py = static_cast<int>(y) - 1; py <= static_cast<int>(y + h) + 1; ++py)
    for (int px = static_cast<int>(x) - 1; px <= static_cast<int>(x + w) + 1; ++px) {
      // Symmetry folds the pixel into one quarter, then its distance to an inner box, smaller by
      // `radius` on each side, is taken. For a 20 x 10 box at the origin with radius 3, column 19
      // at mid-height has qx 2.5, so d is -0.5 and it is full; column 20 has d 0.5 and is empty.
      // The radius should be at most half the shorter side, or the inner box turns negative.
      const double qx = std::max(std::abs(px + 0.5 - (x + w / 2)) - (w / 2 - radius), 0.0);
      const double qy = std::max(std::abs(py + 0.5 - (y + h / 2)) - (h / 2 - radius), 0.0);
      const double d = std::hypot(qx, qy) - radius;
      Blend(image, px, py, colour, alpha * std::clamp(0.5 - d, 0.0, 1.0));
    }
}

}  // namespace content
