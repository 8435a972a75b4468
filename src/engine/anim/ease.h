// ease.h — easing curves: how an animation's progress maps to its value.
//
// Every curve takes the progress t of one run, 0 at the start and 1 at the
// end, and returns how far the value has moved from its start towards its
// target: 0 is the start value, 1 the target. Most curves go from 0 to 1;
// the back curves overshoot (below 0 or above 1), and the flash curves go to
// the target and back.
//
//   Linear      t
//   InQuad      t^2                      (slow start)
//   OutQuad     1 - (1 - t)^2            (slow end; the default curve)
//   InOutQuad   quadratic in, quadratic out, 0.5 at t = 0.5
//   InOutSine   (1 - cos(pi t)) / 2
//   InBack      pulls back below 0 first, then goes to 1
//   OutBack     overshoots above 1, then settles on 1. With the standard
//               overshoot s = 1.70158 the peak is about 1.1 at t ~= 0.58.
//   Flash       |sin(n pi t / 2)|: n half-waves between start and target,
//               each rising fast from the start and rounding off at the target.
//   InOutFlash  (1 - cos(n pi t)) / 2: the same n half-waves, smooth at both
//               turning points.
//
// The flash curves take n, the number of flashes: each flash is one move
// between start and target. An even n (the default, 2: there and back)
// ends on the start value, an odd n on the target; n = 1 makes Flash an
// out-sine and InOutFlash an in-out-sine. Whole numbers are meant; others
// end between start and target.
//
// Input outside [0, 1] is clamped. A non-finite or non-positive parameter
// falls back to the curve's default (overshoot 1.70158, 2 flashes).
#pragma once
#include <string_view>

namespace engine {

enum class Ease { Linear, InQuad, OutQuad, InOutQuad, InOutSine, InBack, OutBack, Flash, InOutFlash };

// The standard overshoot of the back curves.
inline constexpr float BACK_OVERSHOOT = 1.70158f;
// The default number of flashes of the flash curves: to the target and back.
inline constexpr float FLASH_COUNT = 2.0f;

// The curve's value at progress t with its default parameter.
float EaseValue(Ease ease, float t);
// The curve's value at progress t. `param` is the overshoot of InBack and
// OutBack and the number of flashes of Flash and InOutFlash; the other
// curves ignore it.
float EaseValue(Ease ease, float t, float param);

// The curve's name as written above ("OutBack").
const char* EaseName(Ease ease);
// Reads a name as written above (exact spelling). Returns false and leaves
// `out` alone for an unknown name.
bool ParseEase(std::string_view name, Ease& out);

}  // namespace engine
