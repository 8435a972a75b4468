// flow_pictures.h — pictures the flow screens draw in code.
#pragma once
#include "engine/render/sprite.h"

namespace spl::FlowPictures {

// The stand-in that bursts before a question or a category appears: a
// warm disc with a white star.
engine::Sprite Placeholder();

}  // namespace spl::FlowPictures
