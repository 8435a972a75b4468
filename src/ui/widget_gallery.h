// widget_gallery.h — "WidgetGallery": every shared widget in each of its
// states, on four pages (pictures, effects, pickers, fields), for looking
// at them and for the screenshots. Not on any path of a game; opened with
// `--scene WidgetGallery`.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "engine/scene/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/node.h"
#include "engine/ui/text.h"
#include "ui/widgets/blendable_image.h"
#include "ui/widgets/double_sided_image.h"
#include "ui/widgets/placeholder.h"
#include "ui/widgets/scroll_picker_restricted.h"
#include "ui/widgets/scroll_picker_unrestricted.h"
#include "ui/widgets/underlaid_text.h"

namespace spl {

class WidgetGallery {
 public:
  static constexpr int PAGE_COUNT = 4;
  static constexpr float SLIDE_INTERVAL = 3;
  static constexpr float PLAYER_INTERVAL = 2;

  explicit WidgetGallery(engine::Scene& scene);

  engine::Node& canvasGroup;
  std::array<engine::Node*, PAGE_COUNT> pages{};
  std::array<engine::Button*, PAGE_COUNT> pageButtons{};
  int page = 0;

  BlendableImage* blendable = nullptr;
  DoubleSidedImage* card = nullptr;
  UnderlaidText* title = nullptr;
  Placeholder* placeholder = nullptr;
  engine::Node* placeholderContent = nullptr;
  engine::Text* tapCount = nullptr;
  int taps = 0;
  ScrollPickerUnrestricted* day = nullptr;
  ScrollPickerUnrestricted* month = nullptr;
  ScrollPickerRestricted* year = nullptr;
  engine::Text* date = nullptr;

  void OnPageClick(int index);
  void OnBlendClick();
  void OnFlipClick();
  void OnShowTextClick();
  void OnBurstClick();
  void OnAreaClick();
  // A picker of the date changed: the day wheel follows the month's length.
  void OnDateSelected();

  static constexpr int FIRST_YEAR = 1920;
  static constexpr int LAST_YEAR = 2024;

 private:
  void BuildPictures(engine::Node& page);
  void BuildEffects(engine::Node& page);
  void BuildPickers(engine::Node& page);
  void BuildFields(engine::Node& page);
  int blendIndex_ = 0;
};

}  // namespace spl
