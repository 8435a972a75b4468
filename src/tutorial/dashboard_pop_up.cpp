#include "tutorial/dashboard_pop_up.h"

namespace spl {

namespace {
// The dashboard's flag (`Dashboard::isPopUpAllowed`) takes the place of this
// one once the dashboard is part of the app.
bool popUpAllowed = true;
}  // namespace

void ForbidDashboardPopUp() { popUpAllowed = false; }
bool IsDashboardPopUpAllowed() { return popUpAllowed; }

}  // namespace spl
