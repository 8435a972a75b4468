/*
 * Lays a header, a menu, a profile panel and a notice into one group, all hidden at first, and
 * lets the constructor decide which of them appear. That choice depends on the logged-in user, the
 * one-time `isPopUpAllowed` flag and a notice waiting in the GameManager. Afterwards the profile
 * and the menu trade places through a single `transition` sequence. Ways out to another scene go
 * through Leave, which locks the screen and supplies the condition that tells when its fade is
 * over.
 */
#include "ui/dashboard.h"

#include <string>
#include <utility>
#include <vector>

#include "app/game_manager.h"
#include "app/scene_names.h"
#include "app/shared/ui_fades.h"
#include "engine/runtime/scene_canvas.h"
#include "engine/ui/ui.h"

namespace spl {

using namespace engine;

namespace {

// Holds an empty function until SetProfilePanelBuilder is called. Profile looks at it during
// construction, so a builder set later only affects the next Dashboard.
Dashboard::ProfilePanelBuilder& ProfileBuilder() {
  static Dashboard::ProfilePanelBuilder builder;
  return builder;
}

Node& Screen(Scene& scene) {
  Canvas& canvas = CreateSceneCanvas(scene, scenes::Dashboard);
  return ui::Group(canvas, "Screen").Hidden();
}

Node& Header(Node& screen) {
  // Below the settings button of the top-right corner.
  return ui::Panel(screen, "Header").At(ui::Anchor::Top, {0, -210}).Size(960, 170).Hidden();
}

// Also creates the "Row" node that ProfileButton looks up, so this must run before ProfileButton.
Text& UserName(Node& header) {
  auto row = ui::Row(header, {.padding = 30, .spacing = 24, .align = TextAlign::MiddleLeft});
  return ui::Label(row, "UserName", std::string(), TextStyle::Subhead)
      .Align(TextAlign::MiddleLeft)
      .Wrap(false)
      .BestFit(44)
      .Height(110);
}

Button& ProfileButton(Node& header, Dashboard& screen) {
  return ui::Button(*header.Find("Row"), "ProfileButton", ui::Key("Dashboard.Profile"), ui::ButtonKind::Secondary)
      .Size(300, 110)
      .OnClick([&screen] { screen.OnProfileClick(); });
}

Node& Menu(Node& screen, Dashboard& self, bool loggedIn) {
  auto card = ui::Panel(screen, "Menu").At(ui::Anchor::Top, {0, -420}).Size(960, 1380).Hidden();
  auto col = ui::Column(card, {.padding = 60, .spacing = 30});
  ui::Label(col, "Title", ui::Key("Dashboard.Title"), TextStyle::Title).Height(170);
  ui::Label(col, "Text", ui::Key("Dashboard.Text")).Height(140);
  ui::Spacer(col);
  // A die, a question and a trophy: the game at a glance (no text to translate).
  ui::Label(col, "Decoration", std::string("\U0001F3B2  \u2753  \U0001F3C6"), TextStyle::Title)
      .FontSize(150)
      .Height(200);
  ui::Spacer(col);
  ui::Button(col, "NewGame", ui::Key("Dashboard.NewGame")).Width(840).OnClick([&self] { self.OnNewGameClick(false); });
  ui::Button(col, "Tutorial", ui::Key("Dashboard.Tutorial"), ui::ButtonKind::Secondary).Width(840).OnClick([&self] {
    self.OnNewGameClick(true);
  });
  // Decided once while the menu is built: a login or logout needs a new Dashboard to show up here.
  if (loggedIn) {
    ui::Button(col, "Logout", ui::Key("Dashboard.Logout"), ui::ButtonKind::Quiet).Width(840).OnClick([&self] {
      self.OnLogoutClick();
    });
  } else {
    ui::Label(col, "AccountHint", ui::Key("Dashboard.AccountOptional"), TextStyle::Caption).Height(190);
  }
  return card;
}

// Without the account screens' builder: who is logged in, and a way back.
void PlainProfile(Node& panel, const User* user, const std::function<void()>& close) {
  auto col = ui::Column(panel, {.padding = 60, .spacing = 30});
  ui::Label(col, "Headline", ui::Key("Dashboard.ProfileHeadline"), TextStyle::Headline).Height(110);
  // The panel is built even when nobody is logged in, so a null user has to give empty texts here.
  ui::Label(col, "Name", user ? user->Name() : std::string(), TextStyle::Subhead).Height(100);
  ui::Label(col, "Email", user ? user->emailAddress : std::string()).Height(80);
  ui::Spacer(col);
  ui::Button(col, "Close", ui::Key("Dashboard.ProfileClose"), ui::ButtonKind::Quiet).Width(840).OnClick(close);
}

// Either the installed builder fills the panel or PlainProfile does, not both. The panel stays
// hidden until the constructor or ShowProfile brings it up.
Node& Profile(Node& screen, Dashboard& self) {
  auto panel = ui::Panel(screen, "Profile").At(ui::Anchor::Top, {0, -420}).Size(960, 1380).Hidden();
  if (ProfileBuilder()) ProfileBuilder()(self, panel);
  else PlainProfile(panel, GameManager::Instance()->GetUser(), [&self] { self.HideProfile(); });
  return panel;
}

Node& Notice(Node& screen, Dashboard& self) {
  auto group = ui::Group(screen, "Notice").Hidden();
  ui::Box(group, "Backdrop", Theme::Default().text.WithAlpha(0.5f)).Fill().With([](Image& b) {
    b.SetRaycastTarget(true);  // the menu waits until the notice is read
  });
  // The message starts with an empty key; the constructor binds the real text if a notice is
  // pending.
  ui::MessageParts message =
      ui::MessagePanel(group, "Card", ui::Key("Dashboard.NoticeHeadline"), ui::Key(std::string()));
  message.card.Size(900, 900);
  message.headline.Style(TextStyle::Headline).Height(110);
  ui::Button(message.buttons, "Close", ui::Key("Dashboard.NoticeClose")).Width(700).OnClick([&self] {
    self.OnNoticeCloseClick();
  });
  return group;
}

}  // namespace

void Dashboard::SetProfilePanelBuilder(ProfilePanelBuilder builder) { ProfileBuilder() = std::move(builder); }

Dashboard::Dashboard(Scene& scene)
    : canvasGroup(Screen(scene)),
      profileHeader(Header(canvasGroup)),
      userName(UserName(profileHeader)),
      profileButton(ProfileButton(profileHeader, *this)),
      dashboard(Menu(canvasGroup, *this, GameManager::Instance()->GetUser() != nullptr)),
      profile(Profile(canvasGroup, *this)),
      notice(Notice(canvasGroup, *this)),
      currentCanvasGroup(&dashboard) {
  // The menu is the default. The profile opens instead for a user who is neither new nor
  // complemented, provided the previous screen allowed the pop-up. `currentCanvasGroup` keeps
  // pointing at the menu in both cases, so closing the profile leads there.
  Node* shown = &dashboard;
  if (const User* user = GameManager::Instance()->GetUser()) {
    Fades::Init(profileHeader, true);
    profileButton.SetInteractable(user->type != User::Type::Promo);
    userName.SetText(user->Name());
    if (isPopUpAllowed && !user->isNew && !user->isComplemented) shown = &profile;
  }
  // Cleared even if no pop-up was shown, so a screen that wants one has to set the flag again
  // before switching here.
  isPopUpAllowed = false;  // used up by this start
  if (auto pending = GameManager::Instance()->TakePendingNotice()) {
    std::vector<FormatArg> arguments(pending->arguments.begin(), pending->arguments.end());
    // The path must match the nodes MessagePanel builds below "Card"; the result of the lookup is
    // used without a check.
    ui::Bind(*notice.FindAs<Text>("Card/Column/Text"), ui::Key(pending->key, std::move(arguments)));
    Fades::Init(notice, true);
  }
  // The panels are set up while `canvasGroup` is still hidden, so the player sees one fade of the
  // whole screen.
  Fades::Init(*shown, true);
  Fades::Show(canvasGroup);
}

// Starts the fade-out at once and returns a function that tells whether it has finished, for the
// GameManager to wait on.
std::function<bool()> Dashboard::Leave() {
  canvasGroup.SetInteractable(false);
  return Fades::Done(Fades::Hide(canvasGroup));
}

// The tutorial starts with the base game without a stop at the game selection; a normal game goes
// there first.
void Dashboard::OnNewGameClick(bool isTutorialEnabled) {
  GameManager& manager = *GameManager::Instance();
  if (isTutorialEnabled) manager.StartGame(true, manager.Catalog().baseGame, false, Leave());
  else manager.SwitchActiveScene(scenes::GameSelection, true, Leave());
}

void Dashboard::OnLogoutClick() {
  // Forgets the user before the switch, so the account screen already starts without one.
  GameManager::Instance()->ResetUser();
  GameManager::Instance()->SwitchActiveScene(scenes::AccountManagement, true, Leave());
}

void Dashboard::OnNoticeCloseClick() { Fades::Hide(notice); }

void Dashboard::ShowProfile() {
  // Stops a running change first; otherwise two sequences could fade the same panels against each
  // other after quick taps.
  transition.Kill();
  transition = ui::Sequence(canvasGroup);
  // Appended one after the other: the old panel is gone before the profile fades in, as both
  // occupy the same place.
  transition.Append(Fades::Hide(*currentCanvasGroup)).Append(Fades::Show(profile));
}

// The reverse of ShowProfile, also used when the profile was opened by the constructor and
// ShowProfile never ran.
void Dashboard::HideProfile() {
  transition.Kill();
  transition = ui::Sequence(canvasGroup);
  transition.Append(Fades::Hide(profile)).Append(Fades::Show(*currentCanvasGroup));
}

}  // namespace spl
