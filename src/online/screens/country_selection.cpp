/*
 * Builds a scrolling list with one toggle row per country and hands the chosen id to the profile.
 * The names are collected, sorted and turned into rows once, in the constructor. Each opening then
 * selects the row of the stored id and scrolls to it one frame later. A tap stores the id and
 * closes the list, while the highlight itself is set from the id at the next opening.
 */
#include "online/screens/country_selection.h"

#include <algorithm>

#include "app/shared/ui_fades.h"
#include "app/shared/utility.h"
#include "content/localization_manager.h"
#include "engine/text/german.h"
#include "engine/ui/ui.h"
#include "online/screens/account_form.h"
#include "online/screens/profile.h"

namespace spl {

using namespace engine;

namespace {
constexpr float ENTRY_HEIGHT = 130;
}

CountryToggle& CountryToggle::Add(Node& content, const std::string& countryId, const std::string& name) {
  const Theme& theme = Theme::Default();
  auto& toggle = content.Add<Toggle>("Country" + countryId);
  toggle.SetColor({1, 1, 1, 0});  // the whole row takes the tap
  toggle.Layout().preferredHeight = ENTRY_HEIGHT;
  toggle.Layout().flexibleWidth = 1;
  Image& background = ui::Box(toggle, "Background", theme.highlight).Rounded(24).Fill(4, 6, 4, 6);
  Text& text = ui::Label(toggle, "Text", name, TextStyle::Body)
                   .Fill(36, 0, 24, 0)
                   .Align(TextAlign::MiddleLeft)
                   .BestFit(44)  // the longest names take two lines
                   .NoHit();
  Image& border = ui::Box(toggle, "Border", theme.fieldBorder.WithAlpha(0.5f)).At(ui::Anchor::BottomStretch);
  // With the stretched anchor the width is relative: the line is 48 units narrower than the row
  // and 3 high.
  border.SetSizeDelta({-48, 3});
  auto& entry = toggle.AddComponent<CountryToggle>(toggle, background, text, border, countryId);
  toggle.onValueChanged.Connect([&background](bool on) { background.SetAlpha(on ? 1.0f : 0.0f); });
  background.SetAlpha(0);
  // Choosing hangs on the tap and not on onValueChanged, so SelectAndScroll can set toggles
  // without closing the list, and a tap on the row already chosen still closes it.
  toggle.Events().click.Connect([&entry](PointerEvent&) { entry.Click.Emit(entry); });
  return entry;
}

CountryToggle::CountryToggle(Toggle& toggle, Image& background, Text& text, Image& border, std::string countryId)
    : toggle(toggle), background(background), text(text), border(border), countryId(std::move(countryId)) {}

// The nodes made by Layout, carried to the private constructor, whose reference members must be
// bound at initialisation.
struct CountrySelection::Parts {
  Node& group;
  ScrollView& list;
  ToggleGroup& toggleGroup;
};

// Runs before any member of `selection` exists. It may only keep the reference for the click
// handler and must not read from it.
CountrySelection::Parts CountrySelection::Layout(Node& parent, CountrySelection& selection) {
  Node& group = ui::Group(parent, "CountrySelection").Hidden();
  auto& toggleGroup = group.Add<ToggleGroup>("ToggleGroup");
  auto col = ui::Column(group, {.padding = 60, .spacing = 24});
  form::Headline(col, ui::Key("Profile.Country.Headline"));
  ScrollView& list = ui::List(col, "List").Grow();
  ui::Button(col, "Cancel", ui::Key("Profile.Country.Cancel"), ui::ButtonKind::Quiet).Width(840).OnClick(
      [&selection] { selection.OnCancelClick(); });
  return {group, list, toggleGroup};
}

CountrySelection::CountrySelection(Node& parent, Profile& profile) : CountrySelection(Layout(parent, *this), profile) {}

CountrySelection::CountrySelection(const Parts& parts, Profile& profile)
    : canvasGroup(parts.group), scrollRect(parts.list), toggleGroup(parts.toggleGroup), profile(profile) {
  Build();
}

void CountrySelection::Build() {
  const LocalizationManager* texts = LocalizationManager::Instance();
  if (!texts || texts->LocalizedCountryNames().empty()) return;
  struct Entry {
    std::string id, shown;
    bool prioritized;
  };
  std::vector<Entry> entries;
  for (const auto& [key, name] : texts->LocalizedCountryNames()) {
    // A shorter key would make size() - 2 wrap around and substr throw.
    if (key.size() < 2) continue;
    // The country id is the last two characters of the key, so a key ending in "DE" gives "DE".
    std::string id = key.substr(key.size() - 2);
    // Asked before `id` is moved into the entry on the next line.
    const bool prioritized = texts->IsPrioritizedCountry(id);
    entries.push_back({std::move(id), Utility::ToUpperCustom(name), prioritized});
  }
  // Prioritized countries come first, and each of the two groups is sorted by name. Equal names
  // fall back to the id, because std::sort does not keep the order of equal elements.
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    if (a.prioritized != b.prioritized) return a.prioritized;
    const int order = GermanCulture::Compare(a.shown, b.shown);
    return order != 0 ? order < 0 : a.id < b.id;
  });
  Node& content = *scrollRect.Content();
  for (const Entry& e : entries) {
    CountryToggle& entry = CountryToggle::Add(content, e.id, e.shown);
    entry.toggle.SetGroup(&toggleGroup);
    entry.Click.Connect([this](CountryToggle& clicked) { OnCountryToggleClick(clicked); });
    countryToggles.push_back(&entry);
  }
  countryToggles.back()->border.SetActive(false);
}

void CountrySelection::SetCountryId(std::string countryId) {
  countryId_ = std::move(countryId);
  const LocalizationManager* texts = LocalizationManager::Instance();
  profile.country->SetText(texts && !countryId_.empty() ? texts->GetLocalizedCountryName(countryId_) : std::string());
}

void CountrySelection::OnEnable() {
  // Drops a selection still waiting from an earlier opening.
  tasks_.StopAll();
  // The lambda captures nothing and takes `self` as a parameter: parameters are copied into the
  // coroutine, while captures would vanish with the lambda object when OnEnable returns.
  auto atEndOfFrame = [](CountrySelection* self) -> Task<> {
    co_await NextFrame();
    self->SelectAndScroll();
  };
  tasks_.Start(atEndOfFrame(this));
}

void CountrySelection::SelectAndScroll() {
  // The group may be empty for a moment: no country chosen yet.
  toggleGroup.allowSwitchOff = true;
  const CountryToggle* selected = nullptr;
  for (CountryToggle* entry : countryToggles) {
    const bool on = entry->countryId == countryId_;
    entry->toggle.SetIsOn(on);
    if (on) selected = entry;
  }
  if (selected) {
    Node& content = *scrollRect.Content();
    content.SetAnchoredPosition({content.AnchoredPosition().x, CentredOffset(*selected)});
    // Ends any leftover scrolling that would carry the list away from the new position.
    scrollRect.StopMovement();
  }
  toggleGroup.allowSwitchOff = false;
}

// Positions count downwards as negative y. With a viewport of 1000 and content of 5000, an entry
// at -2000 gives -500 + 2000 = 1500; one at -65 gives -435, clamped to 0; one at -4900 gives 4400,
// clamped to 4000. The inner max keeps the upper bound at 0 when the content is shorter than the
// viewport, as std::clamp needs ordered bounds.
float CountrySelection::CentredOffset(const CountryToggle& entry) const {
  const float viewport = scrollRect.Viewport()->LocalRect().height;
  const float content = scrollRect.Content()->LocalRect().height;
  const float target = -viewport / 2 - entry.toggle.AnchoredPosition().y;
  return std::clamp(target, 0.0f, std::max(0.0f, content - viewport));
}

void CountrySelection::OnCountryToggleClick(CountryToggle& entry) {
  SetCountryId(entry.countryId);
  profile.CloseSubForm(canvasGroup);
}

void CountrySelection::OnCancelClick() { profile.CloseSubForm(canvasGroup); }

}  // namespace spl
