// date_selection.h — the profile's date-of-birth picker: three wheels (day,
// month, year) in place of the profile form, with OK and cancel.
//
// The year wheel runs from `minYear` (the setting, the current year at
// most) to the current year; month and day wheels turn without end. The day
// wheel offers only the days of the chosen month (29 February only in leap
// years): a day beyond moves to the last allowed one. A date that is not set
// (the minimum date) opens the wheels at 1 January 1990 and shows nothing in
// the profile's field.
#pragma once
#include "engine/core/task.h"
#include "engine/ui/node.h"
#include "online/user.h"
#include "ui/widgets/scroll_picker_restricted.h"
#include "ui/widgets/scroll_picker_unrestricted.h"

namespace spl {

class Profile;

class DateSelection {
 public:
  static constexpr int DEFAULT_YEAR = 1990;  // where an unset date opens

  // Builds the picker, hidden, as a group "DateSelection" filling `parent`.
  DateSelection(engine::Node& parent, Profile& profile);

  engine::Node& canvasGroup;
  int minYear;
  ScrollPickerRestricted& yearPicker;
  ScrollPickerUnrestricted& monthPicker;
  ScrollPickerUnrestricted& dayPicker;
  Profile& profile;

  // From the wheels.
  int Year() const { return minYear + yearPicker.SelectedItemIndex(); }
  int Month() const { return monthPicker.SelectedItemIndex() + 1; }
  int Day() const { return dayPicker.SelectedItemIndex() + 1; }

  const Date& GetDate() const { return date_; }
  // Stores the date and shows it in the profile's field ("" when not set).
  void SetDate(const Date& date);

  // Opening: the wheels turn to the date at the end of the frame, when the
  // layout is ready.
  void OnEnable();
  void OnDatePartSelected();
  void OnOkClick();
  void OnCancelClick();

 private:
  struct Parts;
  static Parts Layout(engine::Node& parent, DateSelection& picker);
  DateSelection(const Parts& parts, Profile& profile);
  void ResetWheels();

  Date date_;
  engine::TaskRunner tasks_;
};

}  // namespace spl
