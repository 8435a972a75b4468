/*
 * Calls the registration function of each screen group in turn and reports whether all of them
 * succeeded.
 */
#include "screens.h"

#include "content/screens/screens.h"
#include "events/joker_panel.h"
#include "events/screens.h"
#include "flow/board_screens.h"
#include "flow/screens.h"
#include "minigames/result_screens.h"
#include "minigames/screens.h"
#include "tutorial/screens.h"
#include "online/screens/screens.h"
#include "ui/screens.h"
#include "ui/widget_screens.h"

namespace spl {

bool RegisterScreens(const std::string& configFolder, std::string* error) {
  // The && chain stops at the first group that fails, so `error` keeps that group's message.
  // Groups before it stay registered, and those after it are not tried.
  return RegisterMenuScreens(configFolder, error) && RegisterWidgetScreens(configFolder, error) &&
         RegisterAccountScreens(configFolder, error) && RegisterSelectionScreens(configFolder, error) &&
         RegisterTutorialScreens(configFolder, error) && RegisterResultComponents(configFolder, error) &&
         RegisterMiniGameScreens(configFolder, error) && RegisterJokerPanel(configFolder, error) &&
         RegisterBoardScreens(configFolder, error) && RegisterFlowScreens(configFolder, error) &&
         RegisterEventScreens(configFolder, error);
}

}  // namespace spl
