/*
 * Fills three wheels with years, month names and days, and translates between their zero-based
 * indices and a date. The stored date changes through SetDate alone; turning the wheels only
 * adjusts how many days are on offer. Each opening sets the wheels from the stored date, so what
 * was turned before a cancel is forgotten. OK reads the wheels, stores the date and closes the
 * form.
 */
#include "online/screens/date_selection.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "content/localization_manager.h"
#include "engine/core/local_time.h"
#include "engine/ui/ui.h"
#include "online/screens/account_form.h"
#include "online/screens/profile.h"
#include "online/screens/profile_settings.h"

namespace spl {

using namespace engine;

namespace {

std::string Localized(const std::string& key) {
  const LocalizationManager* texts = LocalizationManager::Instance();
  return texts ? texts->GetLocalizedString(key) : std::string();
}

// Capped at the current year, so the year wheel has at least one entry even when the setting lies
// in the future.
int FirstYear() { return std::min(ProfileSettings::Current().dateSelection.minYear, LocalTime::Now().year); }

}  // namespace

struct DateSelection::Parts {
  Node& group;
  ScrollPickerRestricted& year;
  ScrollPickerUnrestricted& month;
  ScrollPickerUnrestricted& day;
};

// Runs before the members of `picker` exist, so the reference is only captured for the buttons.
// The wheels are added in display order, day first, but returned in the order of Parts.
DateSelection::Parts DateSelection::Layout(Node& parent, DateSelection& picker) {
  Node& group = ui::Group(parent, "DateSelection").Hidden();
  auto col = ui::Column(group, {.padding = 60, .spacing = 24});
  form::Headline(col, ui::Key("Profile.Date.Headline"));
  ui::Label(col, "Text", ui::Key("Profile.Date.Text")).Height(140);
  ui::Spacer(col, 20);
  auto row = ui::Row(col, {.spacing = 24}, "Wheels").Height(420);
  row->Layout().flexibleWidth = 1;
  auto& day = ScrollPickerUnrestricted::Add(row, "Day", {.width = 200});
  auto& month = ScrollPickerUnrestricted::Add(row, "Month", {.width = 360});
  auto& year = ScrollPickerRestricted::Add(row, "Year", {.width = 240});
  ui::Spacer(col);
  ui::Button(col, "Ok", ui::Key("Profile.Date.Ok")).Width(840).OnClick([&picker] { picker.OnOkClick(); });
  ui::Button(col, "Cancel", ui::Key("Profile.Date.Cancel"), ui::ButtonKind::Quiet).Width(840).OnClick([&picker] {
    picker.OnCancelClick();
  });
  return {group, year, month, day};
}

DateSelection::DateSelection(Node& parent, Profile& profile) : DateSelection(Layout(parent, *this), profile) {}

DateSelection::DateSelection(const Parts& wheels, Profile& profile)
    : canvasGroup(wheels.group),
      minYear(FirstYear()),
      yearPicker(wheels.year),
      monthPicker(wheels.month),
      dayPicker(wheels.day),
      profile(profile) {
  std::vector<std::string> years, months, days;
  // Item i stands for minYear + i, which Year() relies on: with minYear 1900, item 90 is 1990.
  for (int y = minYear; y <= LocalTime::Now().year; ++y) years.push_back(std::to_string(y));
  for (const std::string& key : ProfileSettings::Current().dateSelection.monthLocalizationKeys)
    months.push_back(Localized(key));
  // The wheel needs twelve items for index + 1 to be the month. A shorter list is filled up with
  // blank names, a longer one is cut.
  if (months.size() != 12) months.resize(12);
  for (int d = 1; d <= 31; ++d) {
    char two[4];
    std::snprintf(two, sizeof two, "%02d", d);
    days.emplace_back(two);
  }
  yearPicker.Init(years);
  monthPicker.Init(months);
  dayPicker.Init(days);
  // Connected after Init, so filling the wheels cannot reach the handler. The casts give the list
  // one common pointer type.
  for (ScrollPicker* wheel : {static_cast<ScrollPicker*>(&yearPicker), static_cast<ScrollPicker*>(&monthPicker),
                              static_cast<ScrollPicker*>(&dayPicker)})
    wheel->ItemSelected.Connect([this] { OnDatePartSelected(); });
}

void DateSelection::SetDate(const Date& date) {
  date_ = date;
  std::string shown;
  if (date.IsSet()) {
    char german[16];
    // 5 March 1990 becomes "05.03.1990", which is put into the localized text, or shown bare
    // without a localization.
    std::snprintf(german, sizeof german, "%02d.%02d.%04d", date.day, date.month, date.year);
    const LocalizationManager* texts = LocalizationManager::Instance();
    const std::string& key = ProfileSettings::Current().dateSelection.dateLocalizationKey;
    shown = texts ? texts->GetLocalizedString(key, {std::string(german)}) : std::string(german);
  }
  profile.dateOfBirth->SetText(shown);
}

void DateSelection::OnEnable() {
  ResetWheels();  // at once, so nothing jumps while the fade begins ...
  tasks_.StopAll();
  // `self` is a parameter and not a capture, because the lambda object is gone by the time the
  // coroutine resumes.
  auto again = [](DateSelection* self) -> Task<> {
    co_await NextFrame();
    self->ResetWheels();  // ... and again once the wheels have their size
  };
  tasks_.Start(again(this));
}

// With minYear 1900, 29 February 1992 gives year item 92, month item 1 and day item 28, with 28
// also the last day item allowed.
void DateSelection::ResetWheels() {
  const Date shown = date_.IsSet() ? date_ : Date{DEFAULT_YEAR, 1, 1};
  yearPicker.Reset(shown.year - minYear);
  monthPicker.Reset(shown.month - 1);
  dayPicker.Reset(shown.day - 1, Date::DaysInMonth(shown.year, shown.month) - 1);
}

// Serves all three wheels, since the limit depends on month and year. Turning from January to
// February 1990 sets the last day item to 27, so a wheel standing on the 31st moves to the 28th.
void DateSelection::OnDatePartSelected() {
  dayPicker.SetMaxSelectedItemIndex(Date::DaysInMonth(Year(), Month()) - 1);
}

void DateSelection::OnOkClick() {
  SetDate(Date{Year(), Month(), Day()});
  profile.CloseSubForm(canvasGroup);
}

void DateSelection::OnCancelClick() { profile.CloseSubForm(canvasGroup); }

}  // namespace spl
