// profile_panel.h — what the dashboard's profile panel shows: the user's
// name and e-mail address, the notice that the address is not confirmed yet
// (for a user who is neither new nor confirmed), and a close button.
//
//   Dashboard::SetProfilePanelBuilder(BuildProfilePanel);
//
// `panel` is the dashboard's (empty) profile card; `close` hides it again.
// Without a logged-in user the panel holds only its headline and the close
// button.
#pragma once
#include <functional>

#include "engine/ui/node.h"

namespace spl {

void BuildProfilePanel(engine::Node& panel, std::function<void()> close);

}  // namespace spl
