// extra_question_moderation.h — one voice set of the extra question event.
#pragma once
#include "engine/assets/asset_reference.h"

namespace spl {

struct ExtraQuestionModeration {
  engine::ClipReference introClip1;     // introduction before the question
  engine::ClipReference introClip2;     // prompt after the question
  engine::ClipReference correctClip;    // spoken solution, right answer
  engine::ClipReference incorrectClip;  // spoken solution, wrong answer
  engine::ClipReference result0Clip;    // comment on a result of 0 points
  engine::ClipReference result2Clip;    // comment on a result of 2 points
};

}  // namespace spl
