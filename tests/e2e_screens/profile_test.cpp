// The profile editor of the dashboard against the real server.
#include <gtest/gtest.h>

#include "e2e_screens/profile_editor.h"
#include "engine/core/time.h"
#include "online/user_session.h"

using spl::CustomPlayerPrefs;

namespace e2e {
namespace {

TEST_F(ProfileEditor, Smoke) {
  MakeAccount("nora@example.de", "geheim1234", true);
  auto app = StartOnDashboard("nora@example.de", "geheim1234");
  ASSERT_TRUE(OpenProfile(*app));
  app->Screenshot("acct2_profile");
  ASSERT_TRUE(app->Tap(FieldPath("DateOfBirth") + "/Open"));
  app->Screenshot("acct2_profile_date");
  ASSERT_TRUE(app->Tap(kDateSelection + "/Cancel"));
  ASSERT_TRUE(app->Tap(FieldPath("Country") + "/Open"));
  app->Screenshot("acct2_profile_country");
  ASSERT_TRUE(app->Tap(kCountrySelection + "/Cancel"));
  ASSERT_TRUE(app->Tap(FieldPath("EmailAddress") + "/Open"));
  app->Screenshot("acct2_profile_email");
  ASSERT_TRUE(app->Tap(kEmailChange + "/Cancel"));
  ASSERT_TRUE(app->Tap(FieldPath("Password") + "/Open"));
  app->Screenshot("acct2_profile_password");
}

}  // namespace
}  // namespace e2e
