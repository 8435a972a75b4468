// dashboard_pop_up.h — the tutorial selection's one say over the dashboard:
// after the tutorial was declined, the dashboard does not show its pop-up
// at its next start.
#pragma once

namespace spl {

// Forbids the dashboard's pop-up for its next start.
void ForbidDashboardPopUp();
// Whether the dashboard may show its pop-up at its next start.
bool IsDashboardPopUpAllowed();

}  // namespace spl
