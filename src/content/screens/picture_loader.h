// picture_loader.h — a picture by address, shown in an image once it has
// loaded.
//
//   const bool loaded = co_await LoadPicture(engine::PictureReference(address), image);
//   image.SetActive(loaded);   // failed: show nothing instead
//
// (Keep the result in a variable: g++ 12 mishandles a co_await inside an
// if condition with a temporary argument, and the task never resumes there.)
//
// On success the picture becomes the image's sprite (the image keeps the
// picture's aspect inside its rectangle); on failure the image keeps what it
// had and the loader has logged why. Await it from a task of the image's own
// screen, so that the image outlives the wait.
#pragma once
#include "engine/assets/asset_reference.h"
#include "engine/core/task.h"
#include "engine/ui/image.h"

namespace spl {

engine::Task<bool> LoadPicture(engine::PictureReference reference, engine::Image& image);

}  // namespace spl
