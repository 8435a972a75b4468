#include "engine/ui/theme.h"

namespace engine {

const Theme& Theme::Default() {
  static const Theme theme;
  return theme;
}

}  // namespace engine
