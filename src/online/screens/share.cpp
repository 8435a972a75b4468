/*
 * Runs the invitation to recommend the game, from its two panels to the report sent to the server.
 * A share button notes its channel in variant and tries to share; each attempt ends in
 * OnShareResult, which either writes the error line and keeps the invitation or goes on to
 * ShowResult for the thank-you panel and the tracking call. Both Next buttons end in OnNextClick,
 * which starts the change to the following scene.
 */
#include "online/screens/share.h"

#include "app/game_manager.h"
#include "app/global_ui.h"
#include "app/scene_names.h"
#include "app/shared/ui_fades.h"
#include "content/localization_manager.h"
#include "engine/device/url_opener.h"
#include "engine/runtime/scene_canvas.h"
#include "engine/ui/ui.h"
#include "online/query_escape.h"
#include "online/screens/account_form.h"
#include "online/screens/sharing_settings.h"
#include "online/user_session.h"

namespace spl {

using namespace engine;

namespace {

constexpr const char* FACEBOOK_SHARER = "https://www.facebook.com/sharer/sharer.php?u=";

// Without a LocalizationManager the text is empty; the caller gets no error.
std::string Localized(const std::string& key) {
  const LocalizationManager* texts = LocalizationManager::Instance();
  return texts ? texts->GetLocalizedString(key) : std::string();
}

}  // namespace

// Carries the nodes Layout created to the second constructor, since reference members can be bound
// only in an initializer list.
struct Share::Parts {
  Node& group;
  Node& content;
  Node& contentB;
  Node& contentC;
  Node& resultBC;
  Text& resultText;
  ErrorMessage& errorMessage;
};

Share::Parts Share::Layout(Scene& scene, Share& screen) {
  Canvas& canvas = CreateSceneCanvas(scene, scenes::Share);
  Node& group = ui::Group(canvas, "Screen").Hidden();

  Node& content = ui::Group(group, "Content");
  auto card = ui::Panel(content, "Card").At(ui::Anchor::Top, {0, -200}).Size(960, 1660);
  auto col = ui::Column(card, {.padding = 60, .spacing = 24});
  form::Headline(col, ui::Key("Share.Headline"));
  ui::Label(col, "Decoration", std::string("\U0001F389"), TextStyle::Title).FontSize(120).Height(150);
  Node& texts = ui::Group(col, "Texts").Height(300);
  texts.Layout().flexibleWidth = 1;
  // Both wordings fill the same spot; the constructor leaves just one of them active.
  Node& contentB = ui::Label(texts, "ContentB", ui::Key("Share.TextB")).Fill().Align(TextAlign::MiddleCenter);
  Node& contentC = ui::Label(texts, "ContentC", ui::Key("Share.TextC")).Fill().Align(TextAlign::MiddleCenter);
  ErrorMessage& error = form::MessageLine(col);
  ui::Spacer(col);
  ui::Button(col, "WhatsApp", ui::Key("Share.WhatsApp")).Width(840).OnClick([&screen] { screen.OnWhatsAppClick(); });
  ui::Button(col, "Facebook", ui::Key("Share.Facebook"), ui::ButtonKind::Secondary).Width(840).OnClick([&screen] {
    screen.OnFacebookClick();
  });
  ui::Button(col, "More", ui::Key("Share.More"), ui::ButtonKind::Secondary).Width(840).OnClick([&screen] {
    screen.OnMoreClick();
  });
  ui::Button(col, "Next", ui::Key("Share.Next"), ui::ButtonKind::Quiet).Width(840).OnClick([&screen] {
    screen.OnNextClick();
  });

  // Has the same position and size as the invitation and starts hidden, until ShowResult switches
  // the panels.
  Node& resultBC = ui::Group(group, "ResultBC").Hidden();
  auto thanks = ui::Panel(resultBC, "Card").At(ui::Anchor::Top, {0, -200}).Size(960, 1660);
  auto done = ui::Column(thanks, {.padding = 60, .spacing = 24});
  form::Headline(done, ui::Key("Share.Result.Headline"));
  ui::Label(done, "Decoration", std::string("\U0001F49B"), TextStyle::Title).FontSize(150).Height(220);
  Text& resultText = ui::Label(done, "Text", std::string(), TextStyle::Subhead).Height(300);
  ui::Label(done, "Hint", ui::Key("Share.Result.Hint")).Height(200);
  ui::Spacer(done);
  ui::Button(done, "Next", ui::Key("Share.Next")).Width(840).OnClick([&screen] { screen.OnNextClick(); });
  return {group, content, contentB, contentC, resultBC, resultText, error};
}

Share::Share(Scene& scene) : Share(Layout(scene, *this)) {}

// result and resultBC are bound to the same node, so a change through one shows in the other.
Share::Share(const Parts& parts)
    : canvasGroup(parts.group),
      content(parts.content),
      contentB(parts.contentB),
      contentC(parts.contentC),
      resultBC(parts.resultBC),
      result(parts.resultBC),
      resultText(parts.resultText),
      errorMessage(parts.errorMessage) {
  const User* user = UserSession::Current();
  // With no user or an empty test group the comparison fails and contentC is shown.
  const bool isB = user && user->testGroup == "B";
  contentB.SetActive(isB);
  contentC.SetActive(!isB);
  Fades::Show(canvasGroup);
}

// Plain concatenation: recommendationUrl must not end in a slash because RECOMMENDATION_PATH
// begins with one. With user id 42 the link ends in "uid=42", without a user in "uid=".
std::string Share::RecommendationLink() {
  const User* user = UserSession::Current();
  return SharingSettings::Current().recommendationUrl + RECOMMENDATION_PATH + (user ? user->id : std::string());
}

void Share::OnWhatsAppClick() {
  // Must be set before ShareLink, which can reach ShowResult, and so the report of variant, before
  // it returns.
  variant = "whatsapp";
  ShareLink(ShareSheet::IsTargetAvailable(WHATSAPP_PACKAGE_NAME) ? WHATSAPP_PACKAGE_NAME : "");
}

void Share::OnMoreClick() {
  variant = "other";
  ShareLink("");
}

// The whole link is escaped because it becomes the value of one parameter; its own query
// characters would otherwise mix with those of the sharer address.
void Share::OnFacebookClick() {
  variant = "facebook";
  // Facebook's own share page, in the browser, with the link to share.
  const UrlOpenResult opened = UrlOpener::Open(FACEBOOK_SHARER + EscapeQueryValue(RecommendationLink()));
  // Puts the browser's result into the form the share sheet uses, so that both go through
  // OnShareResult. When opening fails, outcome keeps the default of ShareReport, and OnShareResult
  // judges by that.
  ShareReport report;
  if (opened) {
    report.outcome = ShareOutcome::Opened;
    report.target = "browser";
  } else {
    report.error = opened.error;
  }
  OnShareResult(report);
}

void Share::ShareLink(const std::string& preferredTarget) {
  // Clears the message of an earlier failed try, so it does not stand beside the result of this
  // one.
  errorMessage.Hide();
  OnShareResult(ShareSheet::Share({Localized("Share.Message"), RecommendationLink(), preferredTarget}));
}

void Share::OnShareResult(const ShareReport& report) {
  if (report.outcome == ShareOutcome::Failed) {
    form::ShowMessage(errorMessage, "Share", "Share.Failed");
    return;
  }
  // An outcome other than Failed or Copied gets the Opened text.
  resultText.SetText(Localized(report.outcome == ShareOutcome::Copied ? "Share.Result.Copied" : "Share.Result.Opened"));
  ShowResult();
}

void Share::ShowResult() {
  // Stops taps on the share buttons while the panels change, so a second tap does not start
  // another share.
  content.SetInteractable(false);
  form::SwitchPanels(content, result);
  GameManager::Instance()->TrackSocialShare(variant);
}

void Share::OnNextClick() {
  if (leaving_) return;  // a second tap while the screen fades
  leaving_ = true;
  canvasGroup.SetInteractable(false);
  // The game controls belong to GlobalUi and not to canvasGroup, so they need a fade of their own.
  if (GlobalUi* ui = GlobalUi::Instance()) Fades::Hide(ui->gameControls);
  const User* user = UserSession::Current();
  // A missing user counts as not Promo and goes on to Advertisement.
  const bool promo = user && user->type == User::Type::Promo;
  GameManager::Instance()->SwitchActiveScene(promo ? scenes::PromoCoupon : scenes::Advertisement, true,
                                             Fades::Done(Fades::Hide(canvasGroup)));
}

}  // namespace spl
