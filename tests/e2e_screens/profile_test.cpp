// The profile editor on the dashboard against the real server: what is
// saved lands in the server's store and comes back at the next login; the
// first-login pop-up can be skipped for good; the date wheels and the
// country list choose what a player expects. Screenshots: prefix acct2_.
#include <gtest/gtest.h>

#include "engine/core/local_time.h"
#include "e2e_screens/profile_editor.h"
#include "online/screens/profile_settings.h"
#include "online/user_session.h"

using spl::CustomPlayerPrefs;

namespace e2e {
namespace {


// Adds two readers to the editor fixture: one for the row in the server's database and one for the
// text a form field shows, so a test can compare both sides of a save.
class Profiles : public ProfileEditor {
 protected:
  // Joins ten columns with '|' so that one comparison covers the whole profile. In SQL, || with a
  // NULL operand yields NULL, so an expected text with empty parts also proves that unset columns
  // hold empty strings.
  std::string Stored(const std::string& email) {
    return SqlText(
        "SELECT p.sex || '|' || p.firstname || '|' || p.lastname || '|' || p.dob || '|' || p.street || '|' || "
        "p.zip || '|' || p.city || '|' || p.country || '|' || p.newsletter || '|' || p.complemented "
        "FROM profiles p JOIN accounts a ON a.id = p.account_id WHERE a.email = ?",
        {email});
  }
  std::string Field(testsupport::ScreenApp& app, const std::string& name) { return FieldText(app, FieldPath(name)); }
};

// Takes one account through two app starts: fill in and save, read back after a new login, cancel
// an edit, then save with the gender removed. Each stage depends on the row the previous one left
// on the server.
TEST_F(Profiles, WhatIsSavedIsStoredOnTheServerAndFilledInAtTheNextLogin) {
  MakeAccount("nora@example.de", "geheim1234", true);
  auto app = StartOnDashboard("nora@example.de", "geheim1234");
  EXPECT_TRUE(app->IsShown(kMenu));  // a complemented account: no pop-up
  ASSERT_TRUE(OpenProfile(*app));
  EXPECT_EQ(TextAt(*app, kProfileForm + "/Buttons/Save/Label"), Localized("Profile.Save"));
  EXPECT_EQ(TextAt(*app, kProfileForm + "/Buttons/Cancel/Label"), Localized("Profile.Cancel"));
  EXPECT_EQ(Field(*app, "EmailAddress"), "nora@example.de");
  EXPECT_EQ(Field(*app, "DateOfBirth"), "");
  app->Screenshot("acct2_profile");

  // The blanks around the name must not survive: the stored row and the form at the next login
  // both read "Nora".
  ASSERT_TRUE(EnterField(*app, "FirstName", "  Nora "));
  ASSERT_TRUE(EnterField(*app, "LastName", "Bergström"));
  ASSERT_TRUE(TapInForm(*app, kFields + "/Gender/Switches/FemaleToggle"));
  EXPECT_EQ(TextAt(*app, kFields + "/Gender/GenderText"), Localized("Profile.Gender.Female"));
  // The semicolon here and the ampersand in the city act as separators in form and query encoding.
  // The stored row shows that they arrive as plain text.
  ASSERT_TRUE(EnterField(*app, "StreetAddress", "Lindenweg 5; Hinterhaus"));
  ASSERT_TRUE(EnterField(*app, "ZipCode", "10115"));
  ASSERT_TRUE(EnterField(*app, "City", "Berlin & Umland"));
  ASSERT_TRUE(TapInForm(*app, kFields + "/Newsletter"));

  // The date: 1 January 1990 to 14 May 1985 by the wheels' arrows.
  ASSERT_TRUE(TapInForm(*app, FieldPath("DateOfBirth") + "/Open"));
  ASSERT_TRUE(app->IsShown(kDateSelection + "/Ok"));
  spl::DateSelection& date = *ProfileOf(*app)->dateSelection;
  // Packs the date as yyyymmdd so that one number checks all three wheels: 1990 * 10000 + 1 * 100
  // + 1 = 19900101.
  EXPECT_EQ(date.Year() * 10000 + date.Month() * 100 + date.Day(), 19900101);
  // 13 steps up take day 1 to 14, 4 steps take January to May, and 5 steps down take 1990 to 1985.
  // Day 14 exists in each month, so no wheel has to correct another on the way.
  for (int i = 0; i < 13; ++i) ASSERT_TRUE(app->Driver().Tap(kDateSelection + "/Wheels/Day/UpButton/Button"));
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(app->Driver().Tap(kDateSelection + "/Wheels/Month/UpButton/Button"));
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(app->Driver().Tap(kDateSelection + "/Wheels/Year/DownButton/Button"));
  app->Driver().RunSeconds(1);
  app->Screenshot("acct2_profile_date");
  ASSERT_TRUE(app->Tap(kDateSelection + "/Ok"));
  EXPECT_EQ(Field(*app, "DateOfBirth"), "14.05.1985");

  ASSERT_TRUE(TapInForm(*app, FieldPath("Country") + "/Open"));
  ASSERT_TRUE(app->IsShown(kCountries + "/CountryAT"));
  app->Screenshot("acct2_profile_country");
  ASSERT_TRUE(app->Tap(kCountries + "/CountryAT"));
  // Tapping a country is the whole choice: the list closes and the form is back without an Ok
  // button.
  EXPECT_TRUE(app->IsShown(kProfileForm));
  EXPECT_EQ(Field(*app, "Country"), "Österreich");
  app->Screenshot("acct2_profile_filled");

  ASSERT_TRUE(app->Tap(kProfileForm + "/Buttons/Save"));
  // Saving involves the server, so the menu is awaited instead of being expected straight after
  // the tap.
  ASSERT_TRUE(app->Driver().RunUntil([&] { return app->IsShown(kMenu); }, 5));
  EXPECT_EQ(TextAt(*app, kUserName), "Nora Bergström");
  // The form's display texts are stored in another shape: 14.05.1985 as 1985-05-14, Österreich as
  // AT, female as f. The last two parts are the newsletter and complemented flags.
  EXPECT_EQ(Stored("nora@example.de"), "f|Nora|Bergström|1985-05-14|Lindenweg 5; Hinterhaus|10115|Berlin & Umland|AT|1|1");
  // The first app is destroyed before the second starts, so the values read next cannot come from
  // its objects in memory.
  app.reset();

  // The next start logs in silently and fills the form from the server.
  auto again = StartOnDashboard("nora@example.de", "geheim1234");
  ASSERT_TRUE(OpenProfile(*again));
  EXPECT_EQ(Field(*again, "FirstName"), "Nora");
  EXPECT_EQ(Field(*again, "LastName"), "Bergström");
  EXPECT_EQ(Field(*again, "DateOfBirth"), "14.05.1985");
  EXPECT_EQ(Field(*again, "StreetAddress"), "Lindenweg 5; Hinterhaus");
  EXPECT_EQ(Field(*again, "City"), "Berlin & Umland");
  EXPECT_EQ(Field(*again, "Country"), "Österreich");
  spl::Profile& profile = *ProfileOf(*again);
  EXPECT_TRUE(profile.femaleToggle->toggle.IsOn());
  EXPECT_FALSE(profile.maleToggle->toggle.IsOn());
  EXPECT_TRUE(profile.newsletterToggle->IsOn());

  // Both switches off sends no gender; cancelling keeps what was stored.
  ASSERT_TRUE(TapInForm(*again, kFields + "/Gender/Switches/MaleToggle"));
  // The two switches exclude each other: turning male on has turned female off.
  EXPECT_FALSE(profile.femaleToggle->toggle.IsOn());
  // A second tap on the active switch turns it off too, so "neither" is a valid state, and the
  // label falls back to the neutral text.
  ASSERT_TRUE(again->Tap(kFields + "/Gender/Switches/MaleToggle"));
  EXPECT_EQ(TextAt(*again, kFields + "/Gender/GenderText"), Localized("Profile.Gender"));
  ASSERT_TRUE(EnterField(*again, "City", "Potsdam"));
  ASSERT_TRUE(again->Tap(kProfileForm + "/Buttons/Cancel"));
  EXPECT_TRUE(again->IsShown(kMenu));
  // Reopening fills the form afresh, so both the typed Potsdam and the cleared gender are gone.
  // The Profile object is the same one as before, which is why the earlier reference still reads
  // the switches.
  ASSERT_TRUE(OpenProfile(*again));
  EXPECT_EQ(Field(*again, "City"), "Berlin & Umland");
  EXPECT_TRUE(profile.femaleToggle->toggle.IsOn());
  ASSERT_TRUE(TapInForm(*again, kFields + "/Gender/Switches/FemaleToggle"));
  ASSERT_TRUE(again->Tap(kProfileForm + "/Buttons/Save"));
  ASSERT_TRUE(again->Driver().RunUntil([&] { return again->IsShown(kMenu); }, 5));
  // The empty first part shows that saving without a gender overwrites the stored f and is not
  // taken as "no change". The other nine parts stay as they were.
  EXPECT_EQ(Stored("nora@example.de"), "|Nora|Bergström|1985-05-14|Lindenweg 5; Hinterhaus|10115|Berlin & Umland|AT|1|1");
  ExpectNowhere("geheim1234", "the password");
}

// The last argument of MakeAccount is false here, so the account is not complemented yet. That
// alone makes the login open the form in place of the menu.
TEST_F(Profiles, SkippingTheFirstLoginPopUpMarksTheProfileDoneForGood) {
  MakeAccount("olga@example.de", "geheim1234", false);
  auto app = StartOnDashboard("olga@example.de", "geheim1234");
  ASSERT_TRUE(app->IsShown(kProfileForm));  // the pop-up
  EXPECT_FALSE(app->IsShown(kMenu));
  // The pop-up uses the same two buttons as the ordinary form, only with other labels: Save reads
  // as Next and Cancel as Skip.
  EXPECT_EQ(TextAt(*app, kProfileForm + "/Buttons/Save/Label"), Localized("Profile.Next"));
  EXPECT_EQ(TextAt(*app, kProfileForm + "/Buttons/Cancel/Label"), Localized("Profile.Skip"));
  app->Screenshot("acct2_profile_popup");
  ASSERT_TRUE(EnterField(*app, "FirstName", "Olga"));  // skipped: not sent

  ASSERT_TRUE(app->Tap(kProfileForm + "/Buttons/Cancel"));
  // Cancel on the ordinary form returns to the menu at once, but skipping has a flag to store on
  // the server, so the menu is awaited.
  ASSERT_TRUE(app->Driver().RunUntil([&] { return app->IsShown(kMenu); }, 5));
  EXPECT_TRUE(spl::UserSession::Current()->isComplemented);
  // Eight empty parts, newsletter 0, complemented 1: the typed Olga is absent, yet the profile
  // counts as done.
  EXPECT_EQ(Stored("olga@example.de"), "||||||||0|1");
  app.reset();

  auto again = StartOnDashboard("olga@example.de", "geheim1234");
  EXPECT_TRUE(again->IsShown(kMenu));
  EXPECT_FALSE(again->IsShown(kProfile));
}

// Follows the day when a change of month or year takes it out of range: it drops to the last day
// that exists and does not spill into the next month.
TEST_F(Profiles, TheDayWheelOffersOnlyTheDaysOfTheChosenMonth) {
  MakeAccount("pia@example.de", "geheim1234", true);
  auto app = StartOnDashboard("pia@example.de", "geheim1234");
  ASSERT_TRUE(OpenProfile(*app));
  ASSERT_TRUE(TapInForm(*app, FieldPath("DateOfBirth") + "/Open"));
  spl::DateSelection& date = *ProfileOf(*app)->dateSelection;
  const std::string wheels = kDateSelection + "/Wheels/";
  // Taps one arrow several times, then gives the wheel 0.6 s to settle before the date is read. A
  // failed ASSERT in a lambda leaves only the lambda, so the test body would carry on after it.
  auto tap = [&](const std::string& wheel, const char* arrow, int times) {
    for (int i = 0; i < times; ++i) ASSERT_TRUE(app->Driver().Tap(wheels + wheel + "/" + arrow + "/Button"));
    app->Driver().RunSeconds(0.6);
  };
  tap("Day", "DownButton", 1);  // 1 -> 31, round the wheel
  EXPECT_EQ(date.Day(), 31);
  // Items count from 0, so index 3 is April. The flick passes February, but the day is fitted only
  // to the month where the wheel stops: 31 becomes 30, not 28.
  date.monthPicker.ScrollTo(3, spl::ScrollMode::Up);  // a flick from January to April
  app->Driver().RunSeconds(0.6);
  EXPECT_EQ(date.Month(), 4);
  EXPECT_EQ(date.Day(), 30);
  tap("Day", "UpButton", 1);  // past the 30th comes the 1st
  EXPECT_EQ(date.Day(), 1);
  tap("Day", "DownButton", 1);
  EXPECT_EQ(date.Day(), 30);
  // Two steps back from April. The 30th does not exist in February 1990, so the day falls to 28.
  tap("Month", "DownButton", 2);  // February of 1990
  EXPECT_EQ(date.Day(), 28);
  // The day stays 28 when the year changes; the following tap can reach 29 only because the wheel
  // has grown by a day.
  tap("Year", "UpButton", 10);  // 2000: a leap year
  tap("Day", "UpButton", 1);
  EXPECT_EQ(date.Year() * 10000 + date.Month() * 100 + date.Day(), 20000229);
  // 2001 has no 29 February, so the year wheel alone pulls the day back to 28.
  tap("Year", "UpButton", 1);
  EXPECT_EQ(date.Year() * 10000 + date.Month() * 100 + date.Day(), 20010228);
  ASSERT_TRUE(app->Tap(kDateSelection + "/Ok"));
  EXPECT_EQ(FieldText(*app, FieldPath("DateOfBirth")), "28.02.2001");

  // Cancel leaves the date as it was.
  ASSERT_TRUE(TapInForm(*app, FieldPath("DateOfBirth") + "/Open"));
  EXPECT_EQ(date.Year() * 10000 + date.Month() * 100 + date.Day(), 20010228);
  // Turns the wheel to 1998 so that Cancel has a change to discard.
  tap("Year", "DownButton", 3);
  ASSERT_TRUE(app->Tap(kDateSelection + "/Cancel"));
  EXPECT_EQ(FieldText(*app, FieldPath("DateOfBirth")), "28.02.2001");
}

TEST_F(Profiles, AFirstYearAfterThisYearLeavesOnlyThisYearOnTheWheel) {
  MakeAccount("ute@example.de", "geheim1234", true);
  auto app = Start([] {
    CustomPlayerPrefs::SetHasAgreedToTerms(true);
    CustomPlayerPrefs::SetHasAccount(true);
    CustomPlayerPrefs::SetHasSeenTutorialSelection(true);
    CustomPlayerPrefs::SaveLoginCredentials("ute@example.de", "geheim1234");
    spl::ProfileSettings settings = spl::ProfileSettings::Current();
    // Changed before the dashboard is built, since the wheel's range is checked there without any
    // further input. Counting from year + 5 up to this year would give -4 entries; the first year
    // is lowered to this year instead, which leaves one.
    settings.dateSelection.minYear = engine::LocalTime::Now().year + 5;
    spl::ProfileSettings::Install(settings);
  });
  ASSERT_TRUE(app->WaitForScene("Dashboard"));
  spl::DateSelection& date = *ProfileOf(*app)->dateSelection;
  EXPECT_EQ(date.yearPicker.itemCount, 1);
  EXPECT_EQ(date.minYear, engine::LocalTime::Now().year);
}

TEST_F(Profiles, TheCountryListPutsThePrioritizedCountriesFirstAndOpensAtTheChosenOne) {
  MakeAccount("ida@example.de", "geheim1234", true);
  // Sets the country through the server's API in a session of its own, so the app meets Norway as
  // a stored choice and not as one made in its list.
  ASSERT_EQ(Get("/api/UpdateProfile.php", {{"sid", Login("ida@example.de", "geheim1234").json["sid"]},
                                           {"complemented", "1"},
                                           {"country", "NO"}})
                .json["error_code"],
            0);
  auto app = StartOnDashboard("ida@example.de", "geheim1234");
  ASSERT_TRUE(OpenProfile(*app));
  EXPECT_EQ(FieldText(*app, FieldPath("Country")), "Norwegen");
  ASSERT_TRUE(TapInForm(*app, FieldPath("Country") + "/Open"));
  const spl::CountrySelection& list = *ProfileOf(*app)->countrySelection;
  ASSERT_GT(list.countryToggles.size(), 200u);
  std::vector<std::string> first;
  for (std::size_t i = 0; i < 5; ++i) first.push_back(list.countryToggles[i]->text.GetText());
  // The three prioritized countries come first, then the rest by alphabet. Ä sorts like A: by
  // plain byte order ÄGYPTEN would come after all names that start with an unaccented letter.
  EXPECT_EQ(first, (std::vector<std::string>{"DEUTSCHLAND", "ÖSTERREICH", "SCHWEIZ", "AFGHANISTAN", "ÄGYPTEN"}));
  EXPECT_FALSE(list.countryToggles.back()->border.ActiveSelf());
  EXPECT_TRUE(list.countryToggles.front()->border.ActiveSelf());

  // The chosen country is on and in the middle of the list.
  spl::CountryToggle* norway = nullptr;
  for (spl::CountryToggle* entry : list.countryToggles) {
    // Comparing the two conditions checks both directions: Norway must be on and each other entry
    // off.
    EXPECT_EQ(entry->toggle.IsOn(), entry->countryId == "NO") << entry->countryId;
    if (entry->countryId == "NO") norway = entry;
  }
  ASSERT_NE(norway, nullptr);
  engine::Vec2 entry[4], view[4];
  norway->toggle.GetWorldCorners(entry);
  list.scrollRect.Viewport()->GetWorldCorners(view);
  // Corners 0 and 2 lie diagonally opposite, so the sum of their heights is twice the height of
  // the centre. Equal sums mean equal centres, and a tolerance of 2 on the sum allows 1 on the
  // centre.
  EXPECT_NEAR(entry[0].y + entry[2].y, view[0].y + view[2].y, 2.0f);
  app->Screenshot("acct2_profile_country_chosen");

  // Near the top the list cannot scroll past its start.
  list.scrollRect.SetVerticalNormalizedPosition(1);  // a finger scrolls up
  app->Driver().RunFrames(2);
  ASSERT_TRUE(app->Tap(kCountries + "/CountryCH"));
  ASSERT_TRUE(TapInForm(*app, FieldPath("Country") + "/Open"));
  // Centring the third entry would need an offset beyond the start of the list, so the content
  // rests at 0.
  EXPECT_NEAR(list.scrollRect.Content()->AnchoredPosition().y, 0.0f, 0.5f);
  ASSERT_TRUE(app->Tap(kCountrySelection + "/Cancel"));
  EXPECT_EQ(FieldText(*app, FieldPath("Country")), "Schweiz");
}

}  // namespace
}  // namespace e2e
