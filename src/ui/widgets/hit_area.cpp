/*
 * Creates an undrawn touch graphic and stretches it over its parent.
 */
#include "ui/widgets/hit_area.h"

namespace spl {

HitArea& HitArea::Add(engine::Node& parent, std::string name) {
  auto& area = parent.Add<HitArea>(std::move(name));
  area.FillParent();
  return area;
}

}  // namespace spl
