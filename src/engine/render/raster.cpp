/*
 * Blends premultiplied 32-bit pixels into a bitmap: solid rectangles, scaled pictures, convex
 * polygons and masked layers. The entry points first cut their area to the allowed region and the
 * bitmap, because the span helpers do no bounds checks. They then build source rows, in shared
 * scratch buffers where needed, and blend them. Tints and weights are fixed point with 256 as one,
 * and the blends rely on colour channels no larger than alpha. The SSE2 loops take four pixels at
 * a time and leave the remainder to scalar loops, which do all the work where SSE2 is absent.
 */
#include "engine/render/raster.h"

#include <algorithm>
#include <cmath>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine {

// Premultiplies the colour by alpha and stores it as 0..256: {1, 0.5, 0, 0.5} becomes {128, 64, 0,
// 128}.
Tint Tint::From(const Color& c) {
  const float a = Clamp01(c.a);
  auto q = [](float v) { return static_cast<std::uint16_t>(std::lround(Clamp01(v) * 256.0f)); };
  return {q(c.r * a), q(c.g * a), q(c.b * a), q(a)};
}

// Scales all four channels alike, which keeps the tint premultiplied; 256 at coverage 0.25 gives
// 64.
Tint Tint::Scaled(float coverage) const {
  const float k = Clamp01(coverage);
  auto q = [k](std::uint16_t v) { return static_cast<std::uint16_t>(static_cast<float>(v) * k); };
  return {q(r), q(g), q(b), q(a)};
}

namespace raster {
namespace {

// Scratch rows reused between calls, so drawing allocates nothing once warm.
std::vector<std::uint32_t>& ScratchRow(std::size_t n) {
  static std::vector<std::uint32_t> row;
  // Grows to the widest span seen and never shrinks. Old contents remain, so the caller must fill
  // its n entries before reading them, and finish with them before another call that could move
  // the storage.
  if (row.size() < n) row.resize(n);
  return row;
}
// Two neighbouring source columns and how to mix them for one destination pixel; w = 64 takes
// three quarters of x0 and one quarter of x1.
struct ColumnSample {
  int x0, x1;
  std::uint32_t w;  // weight of x1, 0..256
};
std::vector<ColumnSample>& ScratchColumns(std::size_t n) {
  static std::vector<ColumnSample> cols;
  if (cols.size() < n) cols.resize(n);
  return cols;
}

// Channel x tint / 256, rounded: a full tint (256) keeps 255, and a tint made
// from an 8-bit colour gives that colour back exactly.
inline std::uint32_t Modulate(std::uint32_t s, const Tint& t) {
  // For channel 255 and tint 128 this is (32640 + 128) >> 8 = 128.
  const std::uint32_t a = ((s >> 24) * t.a + 128) >> 8;
  const std::uint32_t r = (((s >> 16) & 255) * t.r + 128) >> 8;
  const std::uint32_t g = (((s >> 8) & 255) * t.g + 128) >> 8;
  const std::uint32_t b = ((s & 255) * t.b + 128) >> 8;
  return (a << 24) | (r << 16) | (g << 8) | b;
}

// Premultiplied "source over": d * (1 - sa) + s, exact rounding of / 255.
inline std::uint32_t Over(std::uint32_t d, std::uint32_t s) {
  const std::uint32_t inv = 255 - (s >> 24);
  if (inv == 0) return s;
  // Red and blue share one word, 16 bits apart. The largest product, 255 * 255 + 128 = 65153, fits
  // in 16 bits, so neither channel spills into the other.
  std::uint32_t rb = (d & 0xFF00FFu) * inv + 0x800080u;
  // The extra shift and add turn / 256 into / 255: 200 * 127 + 128 is 25528, then (25528 + 99) >>
  // 8 = 100, and 25400 / 255 rounds to 100.
  rb = ((rb + ((rb >> 8) & 0xFF00FFu)) >> 8) & 0xFF00FFu;
  std::uint32_t ag = ((d >> 8) & 0xFF00FFu) * inv + 0x800080u;
  ag = (ag + ((ag >> 8) & 0xFF00FFu)) & 0xFF00FF00u;
  // Plain addition relies on premultiplied source pixels: with channels at most the source alpha,
  // each sum stays within 255.
  return (rb | ag) + s;
}

// Blends `n` source pixels multiplied by `t` over `d`.
void BlendSpan(std::uint32_t* d, const std::uint32_t* s, int n, const Tint& t) {
  int i = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  const __m128i tint = _mm_set_epi16(static_cast<short>(t.a), static_cast<short>(t.r), static_cast<short>(t.g),
                                     static_cast<short>(t.b), static_cast<short>(t.a), static_cast<short>(t.r),
                                     static_cast<short>(t.g), static_cast<short>(t.b));
  const __m128i c255 = _mm_set1_epi16(255), c128 = _mm_set1_epi16(128);
  const bool white = t.IsWhite();
  const __m128i alpha = _mm_set1_epi32(static_cast<int>(0xFF000000u));
  for (; i + 4 <= n; i += 4) {
    const __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
    // Four opaque texels untinted cover what is there (a photo, a map).
    if (white && _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(sv, alpha), alpha)) == 0xFFFF) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), sv);
      continue;
    }
    const __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
    // Widens each byte to 16 bits and does what Modulate does. The peak, 255 * 256 + 128 = 65408,
    // fits an unsigned lane, and the shift is logical, so the top bit is not taken for a sign.
    __m128i slo = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(sv, zero), tint), c128), 8);
    __m128i shi = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(sv, zero), tint), c128), 8);
    // The two shuffles copy lane 3, the alpha, over all four channels of each pixel.
    const __m128i ilo = _mm_sub_epi16(c255, _mm_shufflehi_epi16(_mm_shufflelo_epi16(slo, 0xFF), 0xFF));
    const __m128i ihi = _mm_sub_epi16(c255, _mm_shufflehi_epi16(_mm_shufflelo_epi16(shi, 0xFF), 0xFF));
    __m128i dlo = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(dv, zero), ilo), c128);
    __m128i dhi = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(dv, zero), ihi), c128);
    dlo = _mm_srli_epi16(_mm_add_epi16(dlo, _mm_srli_epi16(dlo, 8)), 8);
    dhi = _mm_srli_epi16(_mm_add_epi16(dhi, _mm_srli_epi16(dhi, 8)), 8);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i),
                     _mm_packus_epi16(_mm_add_epi16(dlo, slo), _mm_add_epi16(dhi, shi)));
  }
#endif
  // Finishes the last n % 4 pixels, or the whole span without SSE2. The results match the vector
  // loop for premultiplied pixels.
  if (t.IsWhite()) {
    for (; i < n; ++i) d[i] = Over(d[i], s[i]);
  } else {
    for (; i < n; ++i) d[i] = Over(d[i], Modulate(s[i], t));
  }
}

#if defined(__SSE2__)
// d * inv / 255 (exactly rounded) plus s, for eight 16-bit channels.
inline __m128i OverChannels(__m128i d16, __m128i inv16, __m128i s16) {
  const __m128i c128 = _mm_set1_epi16(128);
  __m128i x = _mm_add_epi16(_mm_mullo_epi16(d16, inv16), c128);
  x = _mm_srli_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), 8);
  return _mm_add_epi16(x, s16);
}
#endif

void FillSpan(std::uint32_t* d, int n, std::uint32_t c) {
  if ((c >> 24) == 255) {
    std::fill(d, d + n, c);
    return;
  }
  // Only a pixel that is zero throughout leaves the destination as it is; alpha 0 with colour left
  // would still add light.
  if (c == 0) return;
  int i = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  const __m128i c16 = _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(c)), zero);
  const __m128i inv16 = _mm_set1_epi16(static_cast<short>(255 - (c >> 24)));
  for (; i + 4 <= n; i += 4) {
    const __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
    const __m128i lo = OverChannels(_mm_unpacklo_epi8(dv, zero), inv16, c16);
    const __m128i hi = OverChannels(_mm_unpackhi_epi8(dv, zero), inv16, c16);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm_packus_epi16(lo, hi));
  }
#endif
  for (; i < n; ++i) d[i] = Over(d[i], c);
}

// Mixes two pixels channel by channel: w = 0 returns p exactly and 256 returns q exactly. With
// 100, 200 and w = 64 the result is (19200 + 12800) >> 8 = 125. The fraction is dropped, not
// rounded.
inline std::uint32_t Lerp(std::uint32_t p, std::uint32_t q, std::uint32_t w) {
  const std::uint32_t iw = 256 - w;
  const std::uint32_t rb = (((p & 0xFF00FFu) * iw + (q & 0xFF00FFu) * w) >> 8) & 0xFF00FFu;
  const std::uint32_t ag = ((((p >> 8) & 0xFF00FFu) * iw + ((q >> 8) & 0xFF00FFu) * w)) & 0xFF00FF00u;
  return rb | ag;
}

// out[i] = Lerp(a[i], b[i], w), four at a time.
void LerpRows(const std::uint32_t* a, const std::uint32_t* b, std::uint32_t w, int n, std::uint32_t* out) {
  int i = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  // The two weights add up to 256, so the sum of products is at most 65280 and stays in its lane.
  const __m128i wv = _mm_set1_epi16(static_cast<short>(w)), iwv = _mm_set1_epi16(static_cast<short>(256 - w));
  for (; i + 4 <= n; i += 4) {
    const __m128i av = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i));
    const __m128i bv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
    const __m128i lo = _mm_srli_epi16(
        _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(av, zero), iwv), _mm_mullo_epi16(_mm_unpacklo_epi8(bv, zero), wv)), 8);
    const __m128i hi = _mm_srli_epi16(
        _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(av, zero), iwv), _mm_mullo_epi16(_mm_unpackhi_epi8(bv, zero), wv)), 8);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(lo, hi));
  }
#endif
  for (; i < n; ++i) out[i] = Lerp(a[i], b[i], w);
}

// out[i] = Lerp(texels[cols[i].x0 - first], texels[cols[i].x1 - first], cols[i].w), four at a time.
void LerpColumns(const std::uint32_t* texels, int first, const ColumnSample* cols, int n, std::uint32_t* out) {
  int i = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128(), c256 = _mm_set1_epi16(256);
  for (; i + 4 <= n; i += 4) {
    const ColumnSample* c = cols + i;
    // SSE2 has no gather, so texels are fetched one by one; _mm_set_epi32 lists the highest lane
    // first, hence c[3] first. Subtracting first turns a bitmap column into an index into texels.
    const __m128i a = _mm_set_epi32(static_cast<int>(texels[c[3].x0 - first]), static_cast<int>(texels[c[2].x0 - first]),
                                    static_cast<int>(texels[c[1].x0 - first]), static_cast<int>(texels[c[0].x0 - first]));
    const __m128i b = _mm_set_epi32(static_cast<int>(texels[c[3].x1 - first]), static_cast<int>(texels[c[2].x1 - first]),
                                    static_cast<int>(texels[c[1].x1 - first]), static_cast<int>(texels[c[0].x1 - first]));
    const auto w = [](std::uint32_t v) { return static_cast<short>(v); };
    const __m128i wlo = _mm_set_epi16(w(c[1].w), w(c[1].w), w(c[1].w), w(c[1].w), w(c[0].w), w(c[0].w), w(c[0].w), w(c[0].w));
    const __m128i whi = _mm_set_epi16(w(c[3].w), w(c[3].w), w(c[3].w), w(c[3].w), w(c[2].w), w(c[2].w), w(c[2].w), w(c[2].w));
    const __m128i lo = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(a, zero), _mm_sub_epi16(c256, wlo)),
                                                    _mm_mullo_epi16(_mm_unpacklo_epi8(b, zero), wlo)), 8);
    const __m128i hi = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(a, zero), _mm_sub_epi16(c256, whi)),
                                                    _mm_mullo_epi16(_mm_unpackhi_epi8(b, zero), whi)), 8);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(lo, hi));
  }
#endif
  for (; i < n; ++i) out[i] = Lerp(texels[cols[i].x0 - first], texels[cols[i].x1 - first], cols[i].w);
}

// Coverage of the pixel [i, i + 1) by the interval [a, b).
inline float Coverage(int i, float a, float b) {
  // Pixel 3 against [3.25, 10) gives 0.75 and against [3.25, 3.5) gives 0.25; a pixel outside
  // gives a negative length, clamped to 0.
  return std::clamp(std::min(static_cast<float>(i + 1), b) - std::max(static_cast<float>(i), a), 0.0f, 1.0f);
}

// The row loops write without further checks, so their limits must come from this rectangle.
IntRect Bounds(const Bitmap& dst, const IntRect& clip) {
  return clip.Intersect({0, 0, dst.Width(), dst.Height()});
}

// Blends one row that has partial coverage at its two ends.
void BlendRowWithEdges(std::uint32_t* row, const std::uint32_t* src, int ix0, int ix1, float x0, float x1,
                       const Tint& t) {
  const int n = ix1 - ix0;
  const float c0 = Coverage(ix0, x0, x1);
  const float c1 = Coverage(ix1 - 1, x0, x1);
  int start = 0, end = n;
  // The 0.999 limit treats float noise as full coverage. Where the clip cuts the rectangle, the
  // first pixel lies past its real left edge, so no soft edge appears at the cut.
  if (c0 < 0.999f) {
    row[ix0] = Over(row[ix0], Modulate(src[0], t.Scaled(c0)));
    start = 1;
  }
  // If the span is one pixel wide, the first branch has already drawn it; end > start stops it
  // being blended twice.
  if (end > start && c1 < 0.999f) {
    row[ix1 - 1] = Over(row[ix1 - 1], Modulate(src[n - 1], t.Scaled(c1)));
    end = n - 1;
  }
  if (end > start) BlendSpan(row + ix0 + start, src + start, end - start, t);
}

}  // namespace

void FillRect(Bitmap& dst, const IntRect& clip, const Rect& r, Tint tint) {
  if (tint.IsInvisible() || r.width <= 0 || r.height <= 0) return;
  const IntRect b = Bounds(dst, clip);
  const int ix0 = std::max(b.x, static_cast<int>(std::floor(r.x)));
  const int ix1 = std::min(b.x + b.w, static_cast<int>(std::ceil(r.x + r.width)));
  const int iy0 = std::max(b.y, static_cast<int>(std::floor(r.y)));
  const int iy1 = std::min(b.y + b.h, static_cast<int>(std::ceil(r.y + r.height)));
  if (ix0 >= ix1 || iy0 >= iy1) return;
  const std::uint32_t white = 0xFFFFFFFFu;
  for (int y = iy0; y < iy1; ++y) {
    const float cy = Coverage(y, r.y, r.y + r.height);
    // Vertical coverage goes into the tint and horizontal coverage is applied on top, so a corner
    // pixel half covered both ways gets 0.25.
    const Tint t = cy < 0.999f ? tint.Scaled(cy) : tint;
    const std::uint32_t c = Modulate(white, t);
    std::uint32_t* row = dst.Row(y);
    int s = ix0, e = ix1;
    const float c0 = Coverage(ix0, r.x, r.x + r.width);
    if (c0 < 0.999f) {
      row[ix0] = Over(row[ix0], Modulate(white, t.Scaled(c0)));
      s = ix0 + 1;
    }
    const float c1 = Coverage(ix1 - 1, r.x, r.x + r.width);
    if (e > s && c1 < 0.999f) {
      row[ix1 - 1] = Over(row[ix1 - 1], Modulate(white, t.Scaled(c1)));
      e = ix1 - 1;
    }
    if (e > s) FillSpan(row + s, e - s, c);
  }
}

// Draws the texels s over the rectangle d by one of three routes: a straight copy at scale 1, a
// single colour for uniform rows of narrow sources, and otherwise a bilinear blend. Soft edges
// come from coverage on each route.
void Blit(Bitmap& dst, const IntRect& clip, const Bitmap& src, const Rect& s, const Rect& d, bool flipX,
          bool flipY, Tint tint) {
  if (tint.IsInvisible() || d.width <= 0 || d.height <= 0 || s.width <= 0 || s.height <= 0 || src.Empty()) return;
  const IntRect b = Bounds(dst, clip);
  const int ix0 = std::max(b.x, static_cast<int>(std::floor(d.x)));
  const int ix1 = std::min(b.x + b.w, static_cast<int>(std::ceil(d.x + d.width)));
  const int iy0 = std::max(b.y, static_cast<int>(std::floor(d.y)));
  const int iy1 = std::min(b.y + b.h, static_cast<int>(std::ceil(d.y + d.height)));
  if (ix0 >= ix1 || iy0 >= iy1) return;

  // Texel bounds of the source region, inside the bitmap.
  const int bx0 = std::clamp(static_cast<int>(std::floor(s.x + 1e-3f)), 0, src.Width() - 1);
  // Samples are later clamped to these limits, so filtering does not pull in a neighbour from the
  // same atlas page. The lower limit bx0 + 1 keeps at least one texel.
  const int bx1 = std::clamp(static_cast<int>(std::ceil(s.x + s.width - 1e-3f)), bx0 + 1, src.Width());
  const int by0 = std::clamp(static_cast<int>(std::floor(s.y + 1e-3f)), 0, src.Height() - 1);
  const int by1 = std::clamp(static_cast<int>(std::ceil(s.y + s.height - 1e-3f)), by0 + 1, src.Height());

  const float sx = s.width / d.width, sy = s.height / d.height;
  // Texel coordinate of a pixel centre: u = u0 + du * i.
  const float du = flipX ? -sx : sx, dv = flipY ? -sy : sy;
  // With s.x = 10, s.width = 20, d.x = 100 and d.width = 40, sx is 0.5. Pixel centre 100.5 maps to
  // -40 + 50.25 = 10.25 unflipped and to 80 - 50.25 = 29.75 flipped.
  const float u0 = flipX ? (s.x + s.width + d.x * sx) : (s.x - d.x * sx);
  const float v0 = flipY ? (s.y + s.height + d.y * sy) : (s.y - d.y * sy);
  const int n = ix1 - ix0;
  std::vector<std::uint32_t>& scratch = ScratchRow(static_cast<std::size_t>(n));

  const bool nearest = std::fabs(sx - 1.0f) < 1e-3f && std::fabs(sy - 1.0f) < 1e-3f;
  if (nearest) {
    const int step = flipX ? -1 : 1;
    // The texel of the picture's first column, counted on from there: a
    // pixel gets the same texel whatever part of the picture the clip shows.
    const int left = static_cast<int>(std::floor(d.x));
    const int tx0 = static_cast<int>(std::floor(u0 + du * (static_cast<float>(left) + 0.5f))) + step * (ix0 - left);
    const int txEnd = tx0 + step * (n - 1);
    // The texel index moves in one direction, so checking both ends covers the row. When the test
    // holds and there is no flip, the source row is used in place, without a copy.
    const bool inside = std::min(tx0, txEnd) >= bx0 && std::max(tx0, txEnd) < bx1;
    for (int y = iy0; y < iy1; ++y) {
      const int ty = std::clamp(static_cast<int>(std::floor(v0 + dv * (static_cast<float>(y) + 0.5f))), by0, by1 - 1);
      const std::uint32_t* srow = src.Row(ty);
      const std::uint32_t* line;
      if (inside && !flipX) {
        line = srow + tx0;
      } else {
        for (int i = 0; i < n; ++i) scratch[i] = srow[std::clamp(tx0 + step * i, bx0, bx1 - 1)];
        line = scratch.data();
      }
      const float cy = Coverage(y, d.y, d.y + d.height);
      BlendRowWithEdges(dst.Row(y), line, ix0, ix1, d.x, d.x + d.width, cy < 0.999f ? tint.Scaled(cy) : tint);
    }
    return;
  }

  // Stretched sprites are mostly uniform along one axis (a gradient's
  // columns, the centre and edges of a 9-slice): a row whose texels are all
  // alike is one colour, and rows sampled from identical texel rows repeat.
  const bool narrow = bx1 - bx0 <= 2;
  // With at most two texel rows, comparing the first and the last compares them all. If they are
  // equal, the vertical blend returns the same row whatever its weight.
  bool repeatRows = by1 - by0 <= 2 && !narrow;
  if (repeatRows) {
    const std::uint32_t* first = src.Row(by0) + bx0;
    repeatRows = std::equal(first, first + (bx1 - bx0), src.Row(by1 - 1) + bx0);
  }
  std::vector<ColumnSample>& cols = ScratchColumns(static_cast<std::size_t>(n));
  if (!narrow) {
    for (int i = 0; i < n; ++i) {
      // Texel centres lie at half units, hence the - 0.5. A position of 10.25 becomes 9.75:
      // columns 9 and 10 with weight 192. If the region starts at 10, both clamp to 10 and the
      // edge texel is used unmixed.
      const float u = u0 + du * (static_cast<float>(ix0 + i) + 0.5f) - 0.5f;
      const float fl = std::floor(u);
      const int x = static_cast<int>(fl);
      cols[i] = {std::clamp(x, bx0, bx1 - 1), std::clamp(x + 1, bx0, bx1 - 1),
                 static_cast<std::uint32_t>((u - fl) * 256.0f)};
    }
  }
  // The texel columns the row samples, when there are fewer than pixels.
  int lo = 0, hi = -1;
  if (!narrow && n > 0) {
    // Columns rise or fall steadily across the row, so the two ends hold the extremes, whichever
    // way it is flipped.
    lo = std::min(cols[0].x0, cols[static_cast<std::size_t>(n - 1)].x0);
    hi = std::max(cols[0].x1, cols[static_cast<std::size_t>(n - 1)].x1);
  }
  // A narrow region leaves lo and hi at 0 and -1, which makes this true as well, so the row loop
  // also tests narrow before using column.
  const bool magnified = hi - lo + 1 < n;
  static thread_local std::vector<std::uint32_t> columnBuffer;
  if (magnified && columnBuffer.size() < static_cast<std::size_t>(hi - lo + 1))
    columnBuffer.resize(static_cast<std::size_t>(hi - lo + 1));
  std::uint32_t* column = columnBuffer.data();
  bool haveRow = false;
  for (int y = iy0; y < iy1; ++y) {
    const float v = v0 + dv * (static_cast<float>(y) + 0.5f) - 0.5f;
    const float fl = std::floor(v);
    const int ty = static_cast<int>(fl);
    const std::uint32_t wy = static_cast<std::uint32_t>((v - fl) * 256.0f);
    const std::uint32_t* r0 = src.Row(std::clamp(ty, by0, by1 - 1));
    const std::uint32_t* r1 = src.Row(std::clamp(ty + 1, by0, by1 - 1));
    const float cy = Coverage(y, d.y, d.y + d.height);
    const Tint t = cy < 0.999f ? tint.Scaled(cy) : tint;
    // Both texel rows are uniform here, so the picture row is one colour and a fill replaces the
    // per-pixel blend.
    if (narrow && r0[bx0] == r0[bx1 - 1] && r1[bx0] == r1[bx1 - 1]) {
      const std::uint32_t c = Modulate(Lerp(r0[bx0], r1[bx0], wy), t);
      std::uint32_t* row = dst.Row(y);
      int s0 = ix0, e0 = ix1;
      const float c0 = Coverage(ix0, d.x, d.x + d.width), c1 = Coverage(ix1 - 1, d.x, d.x + d.width);
      if (c0 < 0.999f) {
        row[ix0] = Over(row[ix0], Modulate(Lerp(r0[bx0], r1[bx0], wy), t.Scaled(c0)));
        s0 = ix0 + 1;
      }
      if (e0 > s0 && c1 < 0.999f) {
        row[ix1 - 1] = Over(row[ix1 - 1], Modulate(Lerp(r0[bx0], r1[bx0], wy), t.Scaled(c1)));
        e0 = ix1 - 1;
      }
      if (e0 > s0) FillSpan(row + s0, e0 - s0, c);
      continue;
    }
    if (narrow) {  // a narrow region that is not uniform after all
      // The column table was left unbuilt for narrow regions, so it is filled here before the
      // blend below reads it.
      for (int i = 0; i < n; ++i) {
        const float u = u0 + du * (static_cast<float>(ix0 + i) + 0.5f) - 0.5f;
        const float ufl = std::floor(u);
        const int x = static_cast<int>(ufl);
        cols[i] = {std::clamp(x, bx0, bx1 - 1), std::clamp(x + 1, bx0, bx1 - 1),
                   static_cast<std::uint32_t>((u - ufl) * 256.0f)};
      }
    }
    // When rows repeat, the first filled scratch row serves the whole picture and only the edge
    // coverage in the tint changes.
    if (!repeatRows || !haveRow) {
      if (magnified && !narrow) {
        // Fewer texel columns than pixels: blend each column's two rows once.
        LerpRows(r0 + lo, r1 + lo, wy, hi - lo + 1, column);
        LerpColumns(column, lo, cols.data(), n, scratch.data());
      } else {
        for (int i = 0; i < n; ++i) {
          const ColumnSample& c = cols[i];
          scratch[i] = Lerp(Lerp(r0[c.x0], r0[c.x1], c.w), Lerp(r1[c.x0], r1[c.x1], c.w), wy);
        }
      }
      haveRow = true;
    }
    BlendRowWithEdges(dst.Row(y), scratch.data(), ix0, ix1, d.x, d.x + d.width, t);
  }
}

// Fills pixels whose centre lies inside the polygon, without soft edges. The points are in pixels
// and must form a convex outline, since a row is filled from its leftmost to its rightmost edge
// crossing and a dent would be filled too. toTexel maps pixels to texels.
void FillConvex(Bitmap& dst, const IntRect& clip, const Vec2* p, int count, const Bitmap* src,
                const Affine2& toTexel, const IntRect& tb, Tint tint) {
  if (count < 3 || tint.IsInvisible()) return;
  const IntRect b = Bounds(dst, clip);
  float minY = p[0].y, maxY = p[0].y;
  for (int k = 1; k < count; ++k) {
    minY = std::min(minY, p[k].y);
    maxY = std::max(maxY, p[k].y);
  }
  // The first row whose centre reaches minY: 2.3 gives row 2, centre 2.5. A maxY of 5.5 gives the
  // exclusive end 5, while a polygon starting at 5.5 takes row 5, so the two neither overlap nor
  // leave a gap.
  const int iy0 = std::max(b.y, static_cast<int>(std::ceil(minY - 0.5f)));
  const int iy1 = std::min(b.y + b.h, static_cast<int>(std::ceil(maxY - 0.5f)));
  const bool textured = src && !src->Empty() && !tb.Empty();
  const int bx0 = textured ? std::clamp(tb.x, 0, src->Width() - 1) : 0;
  const int bx1 = textured ? std::clamp(tb.x + tb.w, bx0 + 1, src->Width()) : 1;
  const int by0 = textured ? std::clamp(tb.y, 0, src->Height() - 1) : 0;
  const int by1 = textured ? std::clamp(tb.y + tb.h, by0 + 1, src->Height()) : 1;
  const std::uint32_t solid = Modulate(0xFFFFFFFFu, tint);

  for (int y = iy0; y < iy1; ++y) {
    const float yc = static_cast<float>(y) + 0.5f;
    float xl = 1e30f, xr = -1e30f;
    for (int k = 0; k < count; ++k) {
      const Vec2 a = p[k], c = p[(k + 1) % count];
      // Half-open in y: where the outline passes through a vertex, only one of its two edges
      // counts, and a horizontal edge never qualifies, so the division below cannot be by zero.
      if ((a.y <= yc && yc < c.y) || (c.y <= yc && yc < a.y)) {
        const float x = a.x + (yc - a.y) * (c.x - a.x) / (c.y - a.y);
        xl = std::min(xl, x);
        xr = std::max(xr, x);
      }
    }
    if (xl > xr) continue;
    const int ix0 = std::max(b.x, static_cast<int>(std::ceil(xl - 0.5f)));
    const int ix1 = std::min(b.x + b.w, static_cast<int>(std::ceil(xr - 0.5f)));
    if (ix0 >= ix1) continue;
    std::uint32_t* row = dst.Row(y);
    const int n = ix1 - ix0;
    if (!textured) {
      FillSpan(row + ix0, n, solid);
      continue;
    }
    std::vector<std::uint32_t>& scratch = ScratchRow(static_cast<std::size_t>(n));
    // Each pixel's texel position from its own centre (not summed along the
    // row), so that a clipped redraw samples exactly as the whole one.
    const float rowU = toTexel.c * yc + toTexel.tx, rowV = toTexel.d * yc + toTexel.ty;
    for (int i = 0; i < n; ++i) {
      const float xc = static_cast<float>(ix0 + i) + 0.5f;
      // The matrix takes pixel centres; the - 0.5 puts texel centres on whole numbers, as in Blit.
      const float u = toTexel.a * xc + rowU - 0.5f, v = toTexel.b * xc + rowV - 0.5f;
      const float fu = std::floor(u), fv = std::floor(v);
      const int x = static_cast<int>(fu), yy = static_cast<int>(fv);
      const auto wx = static_cast<std::uint32_t>((u - fu) * 256.0f);
      const auto wy = static_cast<std::uint32_t>((v - fv) * 256.0f);
      const int xa = std::clamp(x, bx0, bx1 - 1), xb = std::clamp(x + 1, bx0, bx1 - 1);
      const std::uint32_t* r0 = src->Row(std::clamp(yy, by0, by1 - 1));
      const std::uint32_t* r1 = src->Row(std::clamp(yy + 1, by0, by1 - 1));
      scratch[i] = Lerp(Lerp(r0[xa], r0[xb], wx), Lerp(r1[xa], r1[xb], wx), wy);
    }
    BlendSpan(row + ix0, scratch.data(), n, tint);
  }
}

// Layer and mask share dst's coordinates, so a pixel is read and written at the same (x, y) in
// each. The region is cut to dst and layer only, so a mask must cover it too.
void CompositeMasked(Bitmap& dst, const IntRect& region, const Bitmap& layer, const Bitmap* mask, float alpha) {
  const IntRect r = region.Intersect({0, 0, std::min(dst.Width(), layer.Width()), std::min(dst.Height(), layer.Height())});
  if (r.Empty() || alpha <= 0) return;
  const auto k = static_cast<std::uint32_t>(Clamp01(alpha) * 256.0f);
  // Weight of a layer pixel: the mask's alpha (255 counts as 256) times k / 256.
  auto weight = [k](std::uint32_t maskPixel) {
    const std::uint32_t ma = maskPixel >> 24;
    // Adding the top bit maps 255 to 256 and leaves 127 at 127, so an opaque mask with alpha 1
    // passes the layer pixel unchanged.
    return ((ma + (ma >> 7)) * k) >> 8;
  };
  for (int y = r.y; y < r.y + r.h; ++y) {
    std::uint32_t* d = dst.Row(y) + r.x;
    const std::uint32_t* l = layer.Row(y) + r.x;
    const std::uint32_t* m = mask ? mask->Row(y) + r.x : nullptr;
    int x = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i c128 = _mm_set1_epi16(128), c255 = _mm_set1_epi16(255);
    for (; x + 4 <= r.w; x += 4) {
      const __m128i lv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(l + x));
      if (_mm_movemask_epi8(_mm_cmpeq_epi32(lv, zero)) == 0xFFFF) continue;  // nothing drawn here
      __m128i f;
      if (m) {
        const __m128i ma = _mm_srli_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(m + x)), 24);
        const __m128i ma256 = _mm_add_epi32(ma, _mm_srli_epi32(ma, 7));
        // For k = 256 the 16-bit multiply would wrap 256 * 256 to 0, so that case skips it; at k =
        // 255 the peak is 65280 and fits.
        f = k == 256 ? ma256 : _mm_srli_epi32(_mm_mullo_epi16(ma256, _mm_set1_epi32(static_cast<int>(k))), 8);
      } else {
        f = _mm_set1_epi32(static_cast<int>(k));
      }
      // Spread each pixel's weight over its four channels.
      const __m128i g = _mm_or_si128(f, _mm_slli_epi32(f, 16));
      // Doubles each weight again, giving two pixels per register with four equal lanes each, in
      // line with the unpacked bytes of lv.
      const __m128i flo = _mm_unpacklo_epi32(g, g), fhi = _mm_unpackhi_epi32(g, g);
      __m128i slo = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(lv, zero), flo), c128), 8);
      __m128i shi = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(lv, zero), fhi), c128), 8);
      const __m128i ilo = _mm_sub_epi16(c255, _mm_shufflehi_epi16(_mm_shufflelo_epi16(slo, 0xFF), 0xFF));
      const __m128i ihi = _mm_sub_epi16(c255, _mm_shufflehi_epi16(_mm_shufflelo_epi16(shi, 0xFF), 0xFF));
      const __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + x));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x),
                       _mm_packus_epi16(OverChannels(_mm_unpacklo_epi8(dv, zero), ilo, slo),
                                        OverChannels(_mm_unpackhi_epi8(dv, zero), ihi, shi)));
    }
#endif
    for (; x < r.w; ++x) {
      if (l[x] == 0) continue;
      const std::uint32_t f = m ? weight(m[x]) : k;
      if (f == 0) continue;
      const auto w = static_cast<std::uint16_t>(f);
      // An equal tint in four channels scales the premultiplied pixel as a whole, with the same
      // rounding as the vector loop.
      d[x] = Over(d[x], Modulate(l[x], Tint{w, w, w, w}));
    }
  }
}

}  // namespace raster
}  // namespace engine
