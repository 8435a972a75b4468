// share.h — handing a text or link to another app (the "share sheet").
//
// On a phone this opens the system's share sheet, optionally with one
// preferred target app. A desktop has neither share sheet nor target apps, so
// a share goes where a person at a desktop would take it:
//
//   1. With SDL's video subsystem running, the text (and the link after it,
//      unless the text already holds it) is copied to the clipboard:
//      outcome Copied, target "clipboard".
//   2. Otherwise, or if copying fails, the link is opened in the browser
//      (UrlOpener, so headless runs only record it): outcome Opened, target
//      "browser".
//   3. Otherwise: Failed, with the reason.
//
// The report comes back at once. The app shows its own notice for it ("link
// copied" and so on) and counts Copied and Opened as shared. A preferred
// target is honoured only where `IsTargetAvailable` says the app exists;
// on the desktop it never does, and the share proceeds without it.
#pragma once
#include <string>
#include <string_view>

namespace engine {

enum class ShareOutcome { Copied, Opened, Failed };

// "copied", "opened", "failed".
const char* ToString(ShareOutcome outcome);

struct ShareRequest {
  std::string text;             // the message; may be empty
  std::string url;              // the link; may be empty
  std::string preferredTarget;  // package name of the one app to offer ("com.whatsapp"); empty: any
};

struct ShareReport {
  ShareOutcome outcome = ShareOutcome::Failed;
  std::string target;  // where it went: "clipboard", "browser"; empty when it failed
  std::string error;   // why it failed; empty otherwise
};

class ShareSheet {
 public:
  // Whether an app with this package name can take a share. Desktop: never.
  static bool IsTargetAvailable(std::string_view packageName);
  static ShareReport Share(const ShareRequest& request);
};

}  // namespace engine
