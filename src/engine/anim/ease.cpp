/*
 * Computes easing curves and maps them to and from their names. EaseValue first brings the
 * progress into range and settles the exact ends, then applies the curve's formula.
 */
#include "engine/anim/ease.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace engine {
namespace {
constexpr float PI = 3.14159265358979323846f;

struct Named {
  Ease ease;
  const char* name;
};
// Serves both name functions. A new curve needs a row here and a case in EaseValue, or it is named
// "Linear" and runs as a straight line.
constexpr Named NAMES[] = {
    {Ease::Linear, "Linear"},       {Ease::InQuad, "InQuad"},       {Ease::OutQuad, "OutQuad"},
    {Ease::InOutQuad, "InOutQuad"}, {Ease::InOutSine, "InOutSine"}, {Ease::InBack, "InBack"},
    {Ease::OutBack, "OutBack"},     {Ease::Flash, "Flash"},         {Ease::InOutFlash, "InOutFlash"},
};

// Zero is refused too, so the 0 that SetEase passes when no parameter is given selects the curve's
// default.
bool Usable(float param) { return std::isfinite(param) && param > 0; }
}  // namespace

float EaseValue(Ease ease, float t) {
  return EaseValue(ease, t, (ease == Ease::Flash || ease == Ease::InOutFlash) ? FLASH_COUNT : BACK_OVERSHOOT);
}

float EaseValue(Ease ease, float t, float param) {
  // NaN is tested first because clamp would let it through.
  t = std::isnan(t) ? 0.0f : std::clamp(t, 0.0f, 1.0f);
  if (t == 0.0f) return 0.0f;
  if (t == 1.0f) {
    // Exact ends, so that a finished animation lands exactly on its value.
    if (ease != Ease::Flash && ease != Ease::InOutFlash) return 1.0f;
    const float n = Usable(param) ? param : FLASH_COUNT;
    // An even n ends at 0 and an odd one at 1. A fraction falls through to the formula: Flash with
    // n = 2.5 ends near 0.71.
    if (n == std::floor(n)) return std::fmod(n, 2.0f) == 0.0f ? 0.0f : 1.0f;
  }
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::InQuad:
      return t * t;
    case Ease::OutQuad:
      return t * (2 - t);
    case Ease::InOutQuad: {
      if (t < 0.5f) return 2 * t * t;
      // For t = 0.75, u is 0.5 and the result 0.875.
      const float u = -2 * t + 2;
      return 1 - u * u / 2;
    }
    case Ease::InOutSine:
      return (1 - std::cos(PI * t)) / 2;
    case Ease::InBack: {
      const float s = Usable(param) ? param : BACK_OVERSHOOT;
      // Negative while t is below s / (s + 1), about 0.63 with the standard overshoot.
      return (s + 1) * t * t * t - s * t * t;
    }
    case Ease::OutBack: {
      const float s = Usable(param) ? param : BACK_OVERSHOOT;
      const float u = t - 1;
      return 1 + (s + 1) * u * u * u + s * u * u;
    }
    case Ease::Flash: {
      const float n = Usable(param) ? param : FLASH_COUNT;
      // With n = 2 and t = 0.25 this gives about 0.71, where InOutFlash gives 0.5.
      return std::fabs(std::sin(n * PI * t / 2));
    }
    case Ease::InOutFlash: {
      const float n = Usable(param) ? param : FLASH_COUNT;
      return (1 - std::cos(n * PI * t)) / 2;
    }
  }
  return t;
}

const char* EaseName(Ease ease) {
  for (const Named& n : NAMES)
    if (n.ease == ease) return n.name;
  return "Linear";
}

bool ParseEase(std::string_view name, Ease& out) {
  auto it = std::find_if(std::begin(NAMES), std::end(NAMES), [&](const Named& n) { return name == n.name; });
  if (it == std::end(NAMES)) return false;
  out = it->ease;
  return true;
}

}  // namespace engine
