// The players in the tutorial: they read on page by page and, once on every
// screen, go a page back to see it again.
#include "autoplay/finger.h"
#include "autoplay/player_bot.h"
#include "autoplay/screen_reader.h"

#include <vector>
#include "engine/ui/node.h"
#include "tutorial/tutorial_screen.h"

namespace spl::autoplay {

namespace {
const char* const kBack = "GlobalUi/Back/BackButton";
const char* const kNext = "GlobalUi/Next/NextButton";
}  // namespace

bool PlayerBot::LookTutorial(const std::string& scene) {
  if (scene == "Round4End") {
    TapIf("Round4End/Screen/Card/Column/Next");
    return true;
  }
  if (!IsTutorialScreen(scene)) return false;
  // A tutorial screen's pages are the children of its screen group that
  // hold a card (beside them may stand what all pages share); one shows at
  // a time (none for a moment between two).
  const engine::Node* screen = Find(scene + "/Screen");
  if (!screen) return true;
  int index = -1, pages = 0;
  const engine::Node* page = nullptr;
  for (std::size_t i = 0; i < screen->ChildCount(); ++i) {
    const engine::Node* child = screen->Child(i);
    if (!child->Find("Card/Column")) continue;
    if (Shown(child)) {
      index = pages;
      page = child;
    }
    ++pages;
  }
  if (!page) return true;
  const std::string pagePath = scene + "/Screen/" + page->Name();
  // One page back: from the first page past the first that offers it; a
  // one-page screen goes back to the screen before (and comes on again).
  if (!visit_.pageBackDone && (index >= 1 || pages == 1) && Touchable(kBack)) {
    if (TapIf(kBack)) {
      visit_.pageBackDone = true;
      if (index == 0) steppedOutOf_ = scene;  // back to the screen before
    }
    return true;
  }
  // The last page of a move screen: a figure on an event space, now and then.
  if (page->Name() == "MoveEnd") {
    const std::string buzzers = pagePath + "/Buzzers/Buzzer";
    if (!eventsConsidered_.count(scene) && Touchable(pagePath + "/Card/Column/Continue")) {
      eventsConsidered_.insert(scene);
      std::vector<int> ready;
      for (int i = 0; i < 4; ++i)
        if (Touchable(buzzers + std::to_string(i))) ready.push_back(i);
      if (!ready.empty() && Chance(style_.eventChance))
        visit_.buzzer = ready[static_cast<std::size_t>(Pick(static_cast<int>(ready.size())))];
    }
    if (visit_.buzzer >= 0) {
      const std::string buzzer = buzzers + std::to_string(visit_.buzzer);
      if (!Touchable(buzzer)) visit_.buzzer = -1;
      else if (TapIf(buzzer)) visit_.buzzer = -1;
      return true;
    }
  }
  if (TapIf(pagePath + "/Card/Column/Continue")) return true;
  TapIf(kNext);
  return true;
}

}  // namespace spl::autoplay
