// dashboard.h — "Dashboard": the main menu.
//
// New game (to the game selection), a trial round (the tutorial game of the
// base game), and for a logged-in user a header with the name and the
// profile button (not for `Promo` accounts) and the logout. Offline there is
// no header, only a note that an account is optional. A notice left by the
// game (GameManager::TakePendingNotice, e.g. a game that could not start)
// shows on a card over the menu.
//
// Pop-up: whoever switches here sets `isPopUpAllowed` first (start-up,
// account management, the end-of-game screens: true; tutorial selection and
// quitting a game: false). When it is set and the logged-in user is neither
// new nor complemented, the dashboard starts on the profile panel so that
// the account completes its profile first. One dashboard start uses the
// permission up: coming back from the game selection does not pop up again.
//
// The profile panel's content is built by the account screens through
// `SetProfilePanelBuilder` (the profile editor); without a builder it shows
// the user's name and e-mail address and a close button.
#pragma once
#include <functional>

#include "engine/anim/tween.h"
#include "engine/scene/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/node.h"
#include "engine/ui/text.h"

namespace spl {

class Dashboard {
 public:
  explicit Dashboard(engine::Scene& scene);

  static inline bool isPopUpAllowed = false;

  // Fills the (empty) profile card `panel` of `dashboard` (built while the
  // dashboard is: `profile` and `currentCanvasGroup` are not set yet); the
  // profile closes with `HideProfile`. Set once by the account screens; an
  // empty function restores the plain panel.
  using ProfilePanelBuilder = std::function<void(Dashboard& dashboard, engine::Node& panel)>;
  static void SetProfilePanelBuilder(ProfilePanelBuilder builder);

  engine::Node& canvasGroup;
  engine::Node& profileHeader;
  engine::Text& userName;
  engine::Button& profileButton;
  engine::Node& dashboard;
  engine::Node& profile;
  engine::Node& notice;                    // the card of a pending notice
  engine::Node* currentCanvasGroup;        // what the profile returns to
  engine::Sequence transition;             // the last panel change

  void OnNewGameClick(bool isTutorialEnabled);
  void OnProfileClick() { ShowProfile(); }
  void OnLogoutClick();
  void OnNoticeCloseClick();
  // Fade `currentCanvasGroup` out, then `profile` in (and back); each stops
  // the previous change where it is.
  void ShowProfile();
  void HideProfile();

 private:
  // Fades the screen out (not interactive from now on); what to wait for.
  std::function<bool()> Leave();
};

}  // namespace spl
