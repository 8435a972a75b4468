// profile.h — the profile editor on the dashboard's profile card: name,
// gender, date of birth, postal address, country and newsletter of the
// logged-in user, with the e-mail address and the password, which open
// their own forms.
//
//   Dashboard::SetProfilePanelBuilder(Profile::Build);   // the account screens do this
//
// Each opening fills the form from the user record (what was typed and not
// saved is gone). "Speichern" sends everything and marks the profile
// complemented; "Abbrechen" closes. For an account that has never
// completed its profile (the dashboard's first-login pop-up) the buttons
// read "Weiter" and "Überspringen": skipping sends only that the profile
// was seen, so the pop-up does not come again.
//
// Tapping the e-mail address, the password, the date of birth or the
// country replaces the form by the sub-form or picker until it closes. For
// a user who is neither new nor confirmed the form starts with the notice
// that the address waits for its confirmation.
//
// While a call runs the whole dashboard takes no touches and the busy bar
// turns. The calls die with the dashboard.
#pragma once
#include <functional>
#include <memory>
#include <optional>

#include "content/localized_text.h"
#include "engine/core/task.h"
#include "engine/ui/activation_watch.h"
#include "engine/ui/input_field.h"
#include "engine/ui/node.h"
#include "engine/ui/toggle.h"
#include "online/screens/confirmation_pending_info.h"
#include "online/screens/country_selection.h"
#include "online/screens/date_selection.h"
#include "online/screens/email_address_change.h"
#include "online/screens/gender_toggle.h"
#include "online/screens/password_change.h"

namespace spl {

class Dashboard;

class Profile : public engine::NodeComponent {
 public:
  // Server limits of the free text fields, in characters.
  static constexpr int NAME_LIMIT = 100, STREET_LIMIT = 200, ZIP_LIMIT = 20, CITY_LIMIT = 100;

  // Fills the dashboard's (empty) profile card; the editor lives on it.
  static void Build(Dashboard& dashboard, engine::Node& panel);

  Dashboard& dashboard;
  engine::Node& input;  // the form itself
  std::unique_ptr<EmailAddressChange> emailAddressChange;
  std::unique_ptr<PasswordChange> passwordChange;
  std::unique_ptr<DateSelection> dateSelection;
  std::unique_ptr<CountrySelection> countrySelection;
  ConfirmationPendingInfo* confirmationPendingInfo = nullptr;
  // Shown only; a tap opens their form or picker.
  engine::InputField *emailAddress = nullptr, *password = nullptr, *dateOfBirth = nullptr, *country = nullptr;
  engine::InputField *firstName = nullptr, *lastName = nullptr, *streetAddress = nullptr, *zipCode = nullptr,
                     *city = nullptr;
  LocalizedText* genderText = nullptr;
  GenderToggle *maleToggle = nullptr, *femaleToggle = nullptr;
  engine::Toggle* newsletterToggle = nullptr;
  LocalizedText *saveButtonText = nullptr, *cancelButtonText = nullptr;

  // Each opening: labels by the user's state, fields from the record.
  void OnEnable();
  void OnGenderToggleValueChanged();
  void OnEmailAddressClick();
  void OnPasswordClick();
  void OnDateOfBirthClick();
  void OnCountryClick();
  void OnSaveClick();
  // Closes for a complemented user, else skips.
  void OnCancelClick();

  // What a call blocks: the whole dashboard.
  engine::Node& Blocked();
  // The dashboard's header takes the user's name.
  void RefreshUserName();
  // Fades `subForm` out, then the form in.
  void CloseSubForm(engine::Node& subForm);

  Profile(Dashboard& dashboard, engine::Node& panel, engine::Node& input);

 private:
  void Layout(engine::Node& panel);
  void Open(engine::Node& subForm, const std::function<void()>& onEnable);
  engine::Task<> Save(bool saveContent);

  engine::Node& panel_;
  std::optional<engine::ActivationWatch> watch_;
  engine::TaskRunner tasks_;
};

}  // namespace spl
