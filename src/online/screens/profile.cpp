/*
 * Builds the profile editor on the dashboard's card and moves data between its fields and the
 * current User. Build adds the component and calls Layout, which creates the form, the four
 * sub-forms and the watch that runs OnEnable at each opening. OnEnable copies the record into the
 * fields; Save copies them back before it sends, as UpdateProfile gets only a flag. Open and
 * CloseSubForm swap the form with a sub-form and do not refill the fields, so unsaved input
 * survives the detour. The user may be null, which each access to the record checks.
 */
#include "online/screens/profile.h"

#include <string>

#include "app/game_manager.h"
#include "app/shared/custom_player_prefs.h"
#include "app/shared/ui_fades.h"
#include "engine/ui/ui.h"
#include "online/account_calls.h"
#include "online/screens/account_form.h"
#include "online/screens/profile_settings.h"
#include "online/user_session.h"
#include "ui/dashboard.h"
#include "ui/widgets/hit_area.h"

namespace spl {

using namespace engine;

namespace {

constexpr float PANEL_TOP = -200, PANEL_HEIGHT = 1680;

// Cuts blanks, tabs and line ends from both ends and keeps those inside. For " Anna \n" `first` is
// 1 and the last kept index is 4, so substr takes 4 - 1 + 1 = 4 characters. Text of blanks alone
// has to return early, because substr would throw for a start of npos.
std::string Trimmed(const std::string& s) {
  const char* space = " \t\r\n";
  const auto first = s.find_first_not_of(space);
  if (first == std::string::npos) return {};
  return s.substr(first, s.find_last_not_of(space) - first + 1);
}

// A caption over a field, as one block of a list or a row.
InputField& LabelledField(Node& parent, const std::string& name, const char* captionKey, const char* placeholderKey,
                          ContentType type = ContentType::Standard, int limit = 0) {
  // Small preferred widths: the blocks share a row, and a field fills its block.
  auto block = ui::Column(parent, {.spacing = 6}, name + "Block").Size(100, 56 + 6 + 130);
  block->Layout().flexibleWidth = 1;
  form::Caption(block, "Caption", ui::Key(captionKey));
  auto field = ui::Field(block, name, ui::Key(placeholderKey), type);
  field.Width(100);
  field->Layout().flexibleWidth = 1;
  // With the default of 0 no limit is set here.
  if (limit > 0) field.Limit(limit);
  return field;
}

// A field that only shows its value; a tap anywhere on it runs `onTap`.
InputField& DisplayField(Node& parent, const std::string& name, const char* captionKey, const char* placeholderKey,
                         std::function<void()> onTap, ContentType type = ContentType::Standard) {
  InputField& field = LabelledField(parent, name, captionKey, placeholderKey, type);
  HitArea& area = HitArea::Add(field, "Open");
  area.Events().down.Connect([](PointerEvent&) {});  // the field itself never takes the focus
  area.Events().click.Connect([onTap = std::move(onTap)](PointerEvent&) { onTap(); });
  ui::Label(field, "Chevron", std::string("\u203A"), TextStyle::Headline)
      .At(ui::Anchor::Right, {-24, 4})
      .Size(60, 120)
      .Align(TextAlign::MiddleCenter)
      .Tint(Theme::Default().mutedText)
      .NoHit();
  return field;
}

// Returns the component through which OnEnable can swap the key of a button's text. The fallback's
// target writes each string it is given into the label.
LocalizedText& LabelText(Node& button) {
  Text* label = ui::LabelOf(button);
  LocalizedText* localized = label ? LocalizedTextOf(*label) : nullptr;
  if (!localized) {  // no localization installed: the label keeps its text all the same
    localized = &label->AddComponent<LocalizedText>();
    localized->SetTarget([label](const std::string& s) { label->SetText(s); });
  }
  return *localized;
}

}  // namespace

void Profile::Build(Dashboard& dashboard, Node& panel) {
  // The form needs the room of the header too, which it covers while open.
  panel.SetAnchoredPosition({0, PANEL_TOP});
  // Only the height is replaced; the width stays as the dashboard set it.
  panel.SetSizeDelta({panel.SizeDelta().x, PANEL_HEIGHT});
  Node& input = ui::Group(panel, "Input");
  // `input` is made first because the component binds it as a reference. Layout is a separate
  // step, so the click handlers capture a component that already exists in its final place.
  Profile& profile = panel.AddComponent<Profile>(dashboard, panel, input);
  profile.Layout(panel);
}

Profile::Profile(Dashboard& dashboard, Node& panel, Node& input) : dashboard(dashboard), input(input), panel_(panel) {}

void Profile::Layout(Node& panel) {
  const auto& keys = ProfileSettings::Current().profile;
  auto col = ui::Column(input, {.padding = 50, .spacing = 20});
  form::Headline(col, ui::Key("Account.Profile.Headline"));
  ScrollView& list = ui::List(col, "Fields").Grow();
  list.movementType = MovementType::Clamped;
  // The cast is unchecked: it relies on ui::List making its content a LayoutGroup.
  auto& content = static_cast<LayoutGroup&>(*list.Content());
  content.childControlHeight = true;  // every block takes its own height
  content.padding = {24, 24, 20, 20};
  content.spacing = 16;
  confirmationPendingInfo = &ConfirmationPendingInfo::Add(content, Blocked());

  emailAddress = &DisplayField(content, "EmailAddress", "Account.EmailAddress", "Account.EmailAddress.Placeholder",
                               [this] { OnEmailAddressClick(); });
  password = &DisplayField(content, "Password", "Account.Password", "Account.Password.Placeholder",
                           [this] { OnPasswordClick(); }, ContentType::Password);

  // 192 is the height of a LabelledField block, 56 + 6 + 130. This row and the one for zip code
  // and city must follow if that changes.
  auto names = ui::Row(content, {.spacing = 20}, "Names").Height(192);
  firstName = &LabelledField(names, "FirstName", "Profile.FirstName", "Profile.FirstName.Placeholder",
                             ContentType::Standard, NAME_LIMIT);
  lastName = &LabelledField(names, "LastName", "Profile.LastName", "Profile.LastName.Placeholder",
                            ContentType::Standard, NAME_LIMIT);

  auto gender = ui::Column(content, {.spacing = 10}, "Gender").Height(56 + 10 + 130);
  // May be null, which OnGenderToggleValueChanged tests for.
  genderText = LocalizedTextOf(form::Caption(gender, "GenderText", ui::Key(keys.genderLocalizationKey)));
  auto switches = ui::Row(gender, {.spacing = 24, .align = TextAlign::MiddleLeft}, "Switches").Height(130);
  switches->Layout().flexibleWidth = 1;
  auto& genders = gender->Add<ToggleGroup>("Genders");
  // Keeps the group object from taking a slot in the column beside the caption and the switches.
  genders.Layout().ignoreLayout = true;
  maleToggle = &GenderToggle::Add(switches, "MaleToggle", ui::Key("Profile.Gender.MaleToggle"), genders);
  femaleToggle = &GenderToggle::Add(switches, "FemaleToggle", ui::Key("Profile.Gender.FemaleToggle"), genders);
  for (GenderToggle* t : {maleToggle, femaleToggle})
    t->toggle.onValueChanged.Connect([this](bool) { OnGenderToggleValueChanged(); });

  dateOfBirth = &DisplayField(content, "DateOfBirth", "Profile.DateOfBirth", "Profile.DateOfBirth.Placeholder",
                              [this] { OnDateOfBirthClick(); });
  streetAddress = &LabelledField(content, "StreetAddress", "Profile.Street", "Profile.Street.Placeholder",
                                 ContentType::Standard, STREET_LIMIT);
  auto place = ui::Row(content, {.spacing = 20}, "Place").Height(192);
  zipCode = &LabelledField(place, "ZipCode", "Profile.Zip", "Profile.Zip.Placeholder", ContentType::Standard,
                           ZIP_LIMIT);
  // Overrides the flexible width that LabelledField gave the block: the zip code stays at 260 and
  // the city takes up the rest of the row.
  zipCode->Parent()->Layout().flexibleWidth = 0;
  zipCode->Parent()->Layout().preferredWidth = 260;
  city = &LabelledField(place, "City", "Profile.City", "Profile.City.Placeholder", ContentType::Standard, CITY_LIMIT);
  country = &DisplayField(content, "Country", "Profile.Country", "Profile.Country.Placeholder",
                          [this] { OnCountryClick(); });
  newsletterToggle = &ui::Checkbox(content, "Newsletter", ui::Key("Profile.Newsletter")).Height(130).Get();

  auto buttons = ui::Row(col, {.spacing = 20}, "Buttons").Height(150);
  buttons->Layout().flexibleWidth = 1;
  Button& save = ui::Button(buttons, "Save", ui::Key(keys.saveLocalizationKey)).Width(420).OnClick([this] {
    OnSaveClick();
  });
  Button& cancel = ui::Button(buttons, "Cancel", ui::Key(keys.cancelLocalizationKey), ui::ButtonKind::Quiet)
                       .Width(420)
                       .OnClick([this] { OnCancelClick(); });
  saveButtonText = &LabelText(save);
  cancelButtonText = &LabelText(cancel);

  // The sub-forms get the panel as their parent, beside `input`, since a child of `input` would
  // fade out with it.
  emailAddressChange = std::make_unique<EmailAddressChange>(panel, *this);
  passwordChange = std::make_unique<PasswordChange>(panel, *this);
  dateSelection = std::make_unique<DateSelection>(panel, *this);
  countrySelection = std::make_unique<CountrySelection>(panel, *this);
  // Created last, because OnEnable uses the fields, toggles and sub-forms without checking that
  // they exist.
  watch_.emplace(panel, [this] { OnEnable(); }, [] {});
}

void Profile::OnEnable() {
  const auto& keys = ProfileSettings::Current().profile;
  Fades::Init(input, true);
  // The card may have been hidden while a sub-form was open, so each one is put away before the
  // form shows.
  for (Node* sub : {&emailAddressChange->canvasGroup, &passwordChange->canvasGroup, &dateSelection->canvasGroup,
                    &countrySelection->canvasGroup})
    Fades::Init(*sub, false);
  // The path is made of node names, "Fields" being the one given in Layout. If a name changes, the
  // lookup yields null and the list just keeps its old scroll position.
  if (ScrollView* list = input.FindAs<ScrollView>("Column/Fields")) list->SetVerticalNormalizedPosition(1);

  const User* user = UserSession::Current();
  // Having no user counts as complemented. OnCancelClick makes the same test, so the button that
  // reads skipLocalizationKey is also the one that sends; change both together.
  const bool complemented = !user || user->isComplemented;
  saveButtonText->SetKey(complemented ? keys.saveLocalizationKey : keys.nextLocalizationKey);
  cancelButtonText->SetKey(complemented ? keys.cancelLocalizationKey : keys.skipLocalizationKey);
  confirmationPendingInfo->canvasGroup.SetActive(user && !user->isNew && !user->isConfirmed);
  confirmationPendingInfo->OnEnable();
  if (!user) return;

  emailAddress->SetText(user->emailAddress);
  // The password comes from the stored preferences, not from the user record.
  password->SetText(CustomPlayerPrefs::Password());
  firstName->SetText(user->firstName);
  lastName->SetText(user->lastName);
  maleToggle->Init(user->gender == "m");
  femaleToggle->Init(user->gender == "f");
  // Called directly, so the caption is right even if Init raised no change event. A gender that is
  // neither "m" nor "f" leaves both switches off and gives genderLocalizationKey.
  OnGenderToggleValueChanged();
  // The picker holds the date: Save reads it back with GetDate and does not look at the text of
  // the dateOfBirth field. The country works the same way through its id.
  dateSelection->SetDate(user->dateOfBirth);
  streetAddress->SetText(user->streetAddress);
  zipCode->SetText(user->zipCode);
  city->SetText(user->city);
  countrySelection->SetCountryId(user->countryId);
  newsletterToggle->SetIsOnWithoutNotify(user->isSubscribedToNewsletter);
}

// Reads both switches anew, so it does not matter which one fired or how often.
void Profile::OnGenderToggleValueChanged() {
  const auto& keys = ProfileSettings::Current().profile;
  if (!genderText) return;
  genderText->SetKey(maleToggle->toggle.IsOn()     ? keys.maleLocalizationKey
                     : femaleToggle->toggle.IsOn() ? keys.femaleLocalizationKey
                                                   : keys.genderLocalizationKey);
}

void Profile::OnEmailAddressClick() {
  Open(emailAddressChange->canvasGroup, [this] { emailAddressChange->OnEnable(); });
}
void Profile::OnPasswordClick() {
  Open(passwordChange->canvasGroup, [this] { passwordChange->OnEnable(); });
}
void Profile::OnDateOfBirthClick() {
  Open(dateSelection->canvasGroup, [this] { dateSelection->OnEnable(); });
}
void Profile::OnCountryClick() {
  Open(countrySelection->canvasGroup, [this] { countrySelection->OnEnable(); });
}

void Profile::Open(Node& subForm, const std::function<void()>& onEnable) {
  form::SwitchPanels(input, subForm, onEnable);
}

// Passes no callback, unlike Open: running Profile::OnEnable here would refill the fields from the
// record and drop what was typed.
void Profile::CloseSubForm(Node& subForm) { form::SwitchPanels(subForm, input); }

void Profile::OnSaveClick() { tasks_.Start(Save(true)); }

void Profile::OnCancelClick() {
  const User* user = UserSession::Current();
  // Skipping also goes through Save, but with false: the fields are not copied into the record,
  // while the call is still made and the card closes after it.
  if (!user || user->isComplemented) dashboard.HideProfile();
  else tasks_.Start(Save(false));
}

Node& Profile::Blocked() { return dashboard.canvasGroup; }

void Profile::RefreshUserName() {
  if (const User* user = UserSession::Current()) dashboard.userName.SetText(user->Name());
}

Task<> Profile::Save(bool saveContent) {
  if (User* user = UserSession::Current(); user && saveContent) {
    // The letters must match those OnEnable tests for; no switch on is stored as an empty string.
    // `user` is used only before the co_await, as the session could change while the call runs.
    user->gender = maleToggle->toggle.IsOn() ? "m" : femaleToggle->toggle.IsOn() ? "f" : "";
    user->firstName = Trimmed(firstName->GetText());
    user->lastName = Trimmed(lastName->GetText());
    user->dateOfBirth = dateSelection->GetDate();
    user->streetAddress = Trimmed(streetAddress->GetText());
    user->zipCode = Trimmed(zipCode->GetText());
    user->city = Trimmed(city->GetText());
    user->countryId = countrySelection->CountryId();
    user->isSubscribedToNewsletter = newsletterToggle->IsOn();
    // The header shows the new name at once, without waiting for the call.
    RefreshUserName();
  }
  // The call marks the user complemented; its answer changes nothing here.
  co_await form::BlockedCall(Blocked(), account::UpdateProfile(saveContent));
  dashboard.HideProfile();
}

}  // namespace spl
