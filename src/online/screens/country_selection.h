// country_selection.h — the profile's country list: every country of the
// localization table by its German name in capitals, the prioritized
// countries (DE, AT, CH) on top, the rest in German alphabetical order. A
// tap on an entry chooses it and closes the list; "Abbrechen" closes it
// unchanged.
//
// Opening selects the entry of `countryId` and scrolls it to the middle of
// the list (as far as the list can scroll), at the end of the frame, when
// the layout is ready. Without country names nothing is built and the list
// is empty.
#pragma once
#include <string>
#include <vector>

#include "engine/core/signal.h"
#include "engine/core/task.h"
#include "engine/ui/image.h"
#include "engine/ui/node.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"

namespace spl {

class Profile;

// One entry of the list.
class CountryToggle : public engine::NodeComponent {
 public:
  // An entry of the list's width as the last child of `content`.
  static CountryToggle& Add(engine::Node& content, const std::string& countryId, const std::string& name);

  engine::Toggle& toggle;
  engine::Image& background;  // visible while chosen
  engine::Text& text;
  engine::Image& border;  // the line under the entry
  std::string countryId;
  engine::Signal<CountryToggle&> Click;

  CountryToggle(engine::Toggle& toggle, engine::Image& background, engine::Text& text, engine::Image& border,
                std::string countryId);
};

class CountrySelection {
 public:
  // Builds the list, hidden, as a group "CountrySelection" filling `parent`.
  CountrySelection(engine::Node& parent, Profile& profile);

  engine::Node& canvasGroup;
  engine::ScrollView& scrollRect;
  engine::ToggleGroup& toggleGroup;
  Profile& profile;
  std::vector<CountryToggle*> countryToggles;  // in display order

  const std::string& CountryId() const { return countryId_; }
  // Stores the id and shows its German name in the profile's field (empty
  // for an id without a name).
  void SetCountryId(std::string countryId);

  void OnEnable();
  void OnCountryToggleClick(CountryToggle& entry);
  void OnCancelClick();

  // The list's vertical offset that centres `entry` in the viewport,
  // clamped to what the list can scroll (0 ... content - viewport height).
  float CentredOffset(const CountryToggle& entry) const;

 private:
  struct Parts;
  static Parts Layout(engine::Node& parent, CountrySelection& selection);
  CountrySelection(const Parts& parts, Profile& profile);
  void Build();
  void SelectAndScroll();

  std::string countryId_;
  engine::TaskRunner tasks_;
};

}  // namespace spl
