// The players in the tutorial: they read on page by page and, once on every
// screen, go a page back to see it again.
#include "autoplay/finger.h"
#include "autoplay/player_bot.h"
#include "autoplay/screen_reader.h"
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
  // A tutorial screen's pages are the children of its screen group; one
  // shows at a time (none for a moment between two).
  const engine::Node* screen = Find(scene + "/Screen");
  if (!screen) return true;
  int index = -1;
  const engine::Node* page = nullptr;
  for (std::size_t i = 0; i < screen->ChildCount(); ++i)
    if (Shown(screen->Child(i))) {
      index = static_cast<int>(i);
      page = screen->Child(i);
    }
  if (!page) return true;
  const std::string pagePath = scene + "/Screen/" + page->Name();
  const int pages = static_cast<int>(screen->ChildCount());
  // One page back: from the first page past the first that offers it; a
  // one-page screen goes back to the screen before (and comes on again).
  if (!visit_.pageBackDone && (index >= 1 || pages == 1) && Touchable(kBack)) {
    if (TapIf(kBack)) {
      visit_.pageBackDone = true;
      if (pages == 1) steppedOutOf_ = scene;
    }
    return true;
  }
  if (TapIf(pagePath + "/Card/Column/Continue")) return true;
  TapIf(kNext);
  return true;
}

}  // namespace spl::autoplay
