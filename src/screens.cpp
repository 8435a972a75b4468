#include "screens.h"

#include "content/screens/screens.h"
#include "tutorial/screens.h"
#include "ui/screens.h"

namespace spl {

bool RegisterScreens(const std::string& configFolder, std::string* error) {
  return RegisterMenuScreens(configFolder, error) && RegisterSelectionScreens(configFolder, error) &&
         RegisterTutorialScreens(configFolder, error);
}

}  // namespace spl
