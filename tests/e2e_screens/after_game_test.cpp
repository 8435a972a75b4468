// The screens after a game against the real server: the invitation to
// share, the newsletter offer of a promotion account and the feedback
// questionnaire; what the players do there reaches the server's store.
// Screenshots: prefix acct2_.
#include <SDL.h>
#include <gtest/gtest.h>

#include "app/scene_names.h"
#include "engine/device/url_opener.h"
#include "e2e_screens/profile_editor.h"
#include "online/screens/share.h"
#include "server/secrets.h"
#include "server/store.h"

using spl::CustomPlayerPrefs;

namespace e2e {
namespace {

const std::string kShare = "Share/Screen/Content/Card/Column";
const std::string kThanks = "Share/Screen/ResultBC/Card/Column";
const std::string kPromo = "PromoCoupon/Screen/Card/Column";
const std::string kRating = "Feedback/Screen/Rating/Card/Column";
const std::string kComment = "Feedback/Screen/Comment/Card/Column";
const std::string kAdvertisement = "Advertisement/Screen/Card/Column";

// Starts the app directly on a screen that follows a game and checks the outcome with SQL on the
// server's store. `Count` reads the state at once, while `Stored` keeps the app running until the
// state is reached.
class AfterGame : public ProfileEditor {
 protected:
  // A promotion account with this password, as the server's
  // --add-promo-account makes one: confirmed, complemented, test group A.
  void MakePromoAccount(const std::string& email, const std::string& password) {
    ASSERT_TRUE(spl::server::InitSecrets());
    std::string error;
    // Opens the same store and data directory that the server uses, so the account made here is
    // one the app can log in with.
    auto store = spl::server::OpenStore({config_.store, dataDir_, 1}, nullptr, &error);
    ASSERT_TRUE(store) << error;
    spl::server::PasswordHasher hasher(spl::server::HashStrength::Minimum);
    spl::server::NewAccount account;
    account.email = email;
    account.passwordHash = hasher.Hash(password).value_or("");
    account.type = spl::server::kAccountTypePromo;
    account.testGroup = "A";
    account.confirmed = true;
    ASSERT_EQ(store->CreateAccount(account, now_, nullptr), spl::server::StoreStatus::Ok);
  }

  // Logged in silently, straight on `scene`.
  std::unique_ptr<testsupport::ScreenApp> StartOn(const std::string& scene, const std::string& email,
                                                  const std::string& password) {
    auto app = Start(
        [&] {
          // With the terms agreed, the account known and the tutorial selection seen, nothing has
          // to be asked before `scene`. The saved credentials serve the silent login.
          CustomPlayerPrefs::SetHasAgreedToTerms(true);
          CustomPlayerPrefs::SetHasAccount(true);
          CustomPlayerPrefs::SetHasSeenTutorialSelection(true);
          CustomPlayerPrefs::SaveLoginCredentials(email, password);
        },
        scene);
    // `EXPECT` and not `ASSERT`, because gtest allows the latter only in functions that return
    // void. After a failure the caller still gets the app.
    EXPECT_TRUE(app->WaitForScene(scene));
    EXPECT_NE(app->Manager().GetUser(), nullptr);
    return app;
  }

  std::int64_t Count(const std::string& sql, const std::vector<std::string>& args = {}) { return SqlInt(sql, args); }
  // Waits for a call that was sent without waiting to reach the store.
  bool Stored(testsupport::ScreenApp& app, const std::string& sql, std::int64_t count,
              const std::vector<std::string>& args = {}) {
    // The app has to keep running for its request to get through, so the query is repeated in
    // between. The count must match exactly: a row too many fails just like a missing one.
    return app.Driver().RunUntil([&] { return Count(sql, args) == count; }, 10);
  }
};

TEST_F(AfterGame, EveryWayOfSharingIsTrackedAndThanked) {
  ASSERT_EQ(GetRaw("/api.json").status, 200);  // a server must be listening before it can stop
  // The group is set before the account is made, and the screen then shows ContentB. The promotion
  // account below is in group A and gets ContentC.
  Restart([](spl::server::ServerConfig& c) { c.testGroup = "B"; });
  const Created account = MakeAccount("max@example.de", "geheim1234", true);
  auto app = StartOn(spl::scenes::Share, "max@example.de", "geheim1234");
  EXPECT_TRUE(app->IsShown(kShare + "/Texts/ContentB"));
  EXPECT_FALSE(app->IsShown(kShare + "/Texts/ContentC"));
  app->Screenshot("acct2_share");
  // The link ends in the id of the account that is logged in, so an account with id 7 would give
  // "uid=7".
  const std::string link = spl::Share::RecommendationLink();
  EXPECT_EQ(link, "https://www.spielleiter-quiz.de/korvalo/quiz-spiel-empfehlung/index.php?uid=" +
                      std::to_string(account.id));

  // A share that went nowhere keeps the invitation and reports nothing:
  // here the browser refuses web addresses.
  const auto schemes = engine::UrlOpener::AllowedSchemes();
  // Leaves only mail addresses allowed, so the web page behind the Facebook button cannot be
  // opened.
  engine::UrlOpener::SetAllowedSchemes({"mailto"});
  ASSERT_TRUE(app->Tap(kShare + "/Facebook"));
  // The list belongs to the whole process. Left as it was, it would also refuse the pages opened
  // further down.
  engine::UrlOpener::SetAllowedSchemes(schemes);
  EXPECT_EQ(Message(*app, kShare), Localized("Share.Failed"));
  EXPECT_TRUE(MessageShown(*app, kShare));
  EXPECT_TRUE(app->IsShown(kShare + "/WhatsApp"));
  EXPECT_FALSE(app->IsShown(kThanks + "/Next"));
  app->Screenshot("acct2_share_failed");

  // On a desktop the share sheet copies the text and link, or opens the
  // link in the browser where there is no clipboard (no video, as in a
  // headless run); Facebook's share page opens in the browser.
  const bool clipboard = SDL_WasInit(SDL_INIT_VIDEO) != 0;
  const char* sheetSaid = clipboard ? "Share.Result.Copied" : "Share.Result.Opened";
  // The link is itself a parameter value here, so its own '?' and '=' have to be escaped; the '?'
  // becomes %3F.
  const std::string facebook = "https://www.facebook.com/sharer/sharer.php?u=" + spl::server::testing::Escape(link);
  struct Way {
    const char *button, *variant, *said;
    std::string opened;  // what the browser got; empty: nothing
  };
  // The variant is the name under which the server stores a share and can differ from the button:
  // More is stored as "other".
  for (const Way& w : {Way{"WhatsApp", "whatsapp", sheetSaid, clipboard ? "" : link},
                       Way{"Facebook", "facebook", "Share.Result.Opened", facebook},
                       Way{"More", "other", sheetSaid, clipboard ? "" : link}}) {

    // Only the first round still stands on the invitation, which the failed share left open. The
    // later ones come from the Dashboard and open it anew.
    if (app->ActiveScene() != spl::scenes::Share) {
      app->Manager().SwitchActiveScene(spl::scenes::Share, true);
      ASSERT_TRUE(app->WaitForScene(spl::scenes::Share));
    }
    ASSERT_TRUE(app->Tap(kShare + "/" + w.button)) << w.variant;
    ASSERT_TRUE(app->IsShown(kThanks + "/Next")) << w.variant;
    EXPECT_FALSE(app->IsShown(kShare + "/WhatsApp")) << w.variant;
    EXPECT_EQ(TextAt(*app, kThanks + "/Text"), Localized(w.said)) << w.variant;
    // Compared only when this way opens a page. After a copy to the clipboard, the last opened
    // address says nothing about the current tap.
    if (!w.opened.empty()) {
      EXPECT_EQ(engine::UrlOpener::LastOpenedUrl(), w.opened) << w.variant;
    }
    // Exactly one row for each variant. For "facebook" this also shows that the refused attempt
    // above stored nothing, as there would be two otherwise.
    EXPECT_TRUE(Stored(*app, "SELECT COUNT(*) FROM shares WHERE variant = ?", 1, {w.variant})) << w.variant;
    if (std::string(w.variant) == "other") app->Screenshot("acct2_share_thanks");
    // Leaves the thanks panel, which hides the buttons of the invitation, so that the next round
    // starts on a fresh Share scene.
    app->Manager().SwitchActiveScene(spl::scenes::Dashboard, true);
    ASSERT_TRUE(app->WaitForScene(spl::scenes::Dashboard));
  }
  EXPECT_EQ(Count("SELECT COUNT(*) FROM shares"), 3);

  // Next leads an ordinary account to the shop advertisement, which offers
  // the questionnaire.
  app->Manager().SwitchActiveScene(spl::scenes::Share, true);
  ASSERT_TRUE(app->WaitForScene(spl::scenes::Share));
  ASSERT_TRUE(app->Tap(kShare + "/Next"));
  ASSERT_TRUE(app->WaitForScene(spl::scenes::Advertisement));
  EXPECT_TRUE(app->IsShown(kAdvertisement + "/Ways/Feedback"));
  app->Screenshot("acct2_advertisement");
  // Still the three from the loop: going on with Next is not stored as a share.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM shares"), 3);
}

TEST_F(AfterGame, APromotionAccountSubscribesToTheNewsletterWithACheckedAddress) {
  // Has to come before `StartOn`, whose silent login needs the account to exist.
  MakePromoAccount("promo@example.de", "gutschein42");
  auto app = StartOn(spl::scenes::Share, "promo@example.de", "gutschein42");
  EXPECT_TRUE(app->IsShown(kShare + "/Texts/ContentC"));  // group A reads the other wording
  ASSERT_TRUE(app->Tap(kShare + "/Next"));
  ASSERT_TRUE(app->WaitForScene(spl::scenes::PromoCoupon));
  EXPECT_EQ(FieldText(*app, kPromo + "/EmailAddress"), "promo@example.de");
  app->Screenshot("acct2_promo");

  // Three ways to be wrong: empty, a domain without a dot, and no '@'. Each is refused with the
  // same message, and the scene stays.
  for (const char* address : {"", "news@beispiel", "news.beispiel.de"}) {
    // Sets the text directly, which also covers the empty address and replaces the login address
    // that the field is filled with.
    dynamic_cast<engine::InputField&>(*app->Find(kPromo + "/EmailAddress")).SetText(address);
    ASSERT_TRUE(app->Tap(kPromo + "/Send")) << address;
    EXPECT_EQ(Message(*app, kPromo), Localized("General.StatusEmail")) << address;
    EXPECT_TRUE(Marked(*app, kPromo + "/EmailAddress")) << address;
    EXPECT_EQ(app->ActiveScene(), spl::scenes::PromoCoupon) << address;
    if (std::string(address) == "news@beispiel") app->Screenshot("acct2_promo_invalid");
  }
  EXPECT_EQ(TracedErrors().back().value("where", ""), "PromoCoupon");

  // The '+' would be read as a space if it were sent unescaped in a form or query. The row is
  // looked up below by this very spelling, capitals included.
  ASSERT_TRUE(Enter(*app, kPromo + "/EmailAddress", "Neu.Leser+quiz@Example.de"));
  ASSERT_TRUE(app->Tap(kPromo + "/Send"));
  ASSERT_TRUE(app->WaitForScene(spl::scenes::Dashboard));
  EXPECT_TRUE(Stored(*app, "SELECT COUNT(*) FROM newsletter_subscriptions WHERE email = ?", 1,
                     {"Neu.Leser+quiz@Example.de"}));
  // One row in total, so none of the three refused addresses was stored.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM newsletter_subscriptions"), 1);
  EXPECT_TRUE(app->IsShown(kMenu));  // a promotion account counts as complemented: no pop-up
  ExpectNowhere("gutschein42", "the password");
}

TEST_F(AfterGame, TheQuestionnaireStoresItsRatingAndCommentAndAsksForTheRatingOnce) {
  MakeAccount("eva@example.de", "geheim1234", true);
  auto app = StartOn(spl::scenes::Advertisement, "eva@example.de", "geheim1234");
  ASSERT_TRUE(app->Tap(kAdvertisement + "/Ways/Feedback"));
  ASSERT_TRUE(app->WaitForScene(spl::scenes::Feedback));
  EXPECT_TRUE(app->IsShown(kRating + "/Stars/Star4"));
  // Next stays hidden until a star is chosen, so the rating cannot be left with no choice made.
  EXPECT_FALSE(app->IsShown(kRating + "/Next"));
  app->Screenshot("acct2_feedback_rating");

  // Draws the row of stars as text, with '*' for a fill that is more than half opaque and '.' for
  // one that is fainter or missing. The stars count from 0, so a tap on Star2 gives "***..", a
  // rating of 3.
  auto filled = [&] {
    std::string stars;
    for (int i = 0; i < 5; ++i) {
      auto* fill = dynamic_cast<engine::Image*>(app->Find(kRating + "/Stars/Star" + std::to_string(i) + "/Fill"));
      stars += fill && fill->GetColor().a > 0.5f ? '*' : '.';
    }
    return stars;
  };
  ASSERT_TRUE(app->Tap(kRating + "/Stars/Star2"));
  EXPECT_EQ(filled(), "***..");
  EXPECT_TRUE(app->IsShown(kRating + "/Next"));
  ASSERT_TRUE(app->Tap(kRating + "/Stars/Star4"));
  EXPECT_EQ(filled(), "*****");
  app->Screenshot("acct2_feedback_rating_chosen");
  // A lower choice has to empty the stars above it again. This last tap is the one that counts, so
  // the stored grade is 1.
  ASSERT_TRUE(app->Tap(kRating + "/Stars/Star0"));
  EXPECT_EQ(filled(), "*....");
  ASSERT_TRUE(app->Tap(kRating + "/Next"));

  ASSERT_TRUE(app->IsShown(kComment + "/InputField"));
  // Holds characters with a meaning in an encoded request ('&', ';', '%') and one outside ASCII,
  // and the query below expects them back unchanged.
  const std::string comment = "Mehr Fragen über Tiere, bitte! & danke; 100% super";
  ASSERT_TRUE(Enter(*app, kComment + "/InputField", comment));
  app->Screenshot("acct2_feedback_comment");
  ASSERT_TRUE(app->Tap(kComment + "/Next"));
  ASSERT_TRUE(app->WaitForScene(spl::scenes::Credits));
  const std::string version = std::to_string(app->Manager().Config().feedbackFeatureVersion);
  // The next scene can appear before the feedback has reached the store, so the row is awaited
  // before it is read.
  ASSERT_TRUE(Stored(*app, "SELECT COUNT(*) FROM feedback", 1));
  // In SQL, joining with NULL gives NULL for the whole text. `COALESCE` turns the unset option
  // into 'none', so the row reads as grade 1, the comment, "none" and the version.
  EXPECT_EQ(SqlText("SELECT grade || '|' || comment || '|' || COALESCE(option, 'none') || '|' || feature_version "
                    "FROM feedback"),
            "1|" + comment + "|none|" + version);

  // The server has the rating now: the next round asks only for a comment,
  // and an empty one sends none.
  app->Manager().SwitchToFeedback();
  ASSERT_TRUE(app->WaitForScene(spl::scenes::Feedback));
  EXPECT_FALSE(app->IsShown("Feedback/Screen/Rating"));
  ASSERT_TRUE(app->IsShown(kComment + "/Next"));
  ASSERT_TRUE(app->Tap(kComment + "/Next"));
  ASSERT_TRUE(app->WaitForScene(spl::scenes::Credits));
  // The round without a rating or comment still adds a row of its own.
  ASSERT_TRUE(Stored(*app, "SELECT COUNT(*) FROM feedback", 2));
  // The newest row has grade 0, as no rating was asked, and its comment is NULL rather than an
  // empty text.
  EXPECT_EQ(SqlText("SELECT grade || '|' || COALESCE(comment, 'none') FROM feedback ORDER BY id DESC LIMIT 1"),
            "0|none");
}

TEST_F(AfterGame, WithoutAnAccountTheAdvertisementOffersNoQuestionnaire) {
  // Built directly and not through `Start`, since this app runs offline and needs neither the
  // server nor saved credentials.
  testsupport::ScreenApp app({.offline = true, .firstScene = spl::scenes::Advertisement});
  ASSERT_TRUE(app.WaitForScene(spl::scenes::Advertisement));
  // Stricter than not being shown: the column that would hold the questionnaire's button is not in
  // the scene at all. Close remains as a way out.
  EXPECT_EQ(app.Find(kAdvertisement + "/Ways"), nullptr);
  EXPECT_TRUE(app.IsShown(kAdvertisement + "/Close"));
}

}  // namespace
}  // namespace e2e
