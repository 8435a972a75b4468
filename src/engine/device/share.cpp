/*
 * Shares a text or link by trying the clipboard first and the browser second. Each step that
 * cannot deliver leaves its reason behind, and the collected reasons become the report's error
 * only when both fail.
 */
#include "engine/device/share.h"

#include <SDL.h>

#include "engine/device/url_opener.h"

namespace engine {

const char* ToString(ShareOutcome outcome) {
  switch (outcome) {
    case ShareOutcome::Copied: return "copied";
    case ShareOutcome::Opened: return "opened";
    case ShareOutcome::Failed: return "failed";
  }
  return "failed";
}

bool ShareSheet::IsTargetAvailable(std::string_view) { return false; }

ShareReport ShareSheet::Share(const ShareRequest& request) {
  ShareReport report;
  std::string why;
  if (SDL_WasInit(SDL_INIT_VIDEO) != 0) {
    std::string text = request.text;
    // The text "Join me" with a link becomes "Join me", a space and the link; an empty text
    // becomes the link alone.
    if (!request.url.empty() && text.find(request.url) == std::string::npos)
      text += (text.empty() ? "" : " ") + request.url;
    if (text.empty()) {
      why = "there is nothing to share";
    } else if (SDL_SetClipboardText(text.c_str()) == 0) {
      report.outcome = ShareOutcome::Copied;
      report.target = "clipboard";
      return report;
    } else {
      why = std::string("the clipboard refused the text: ") + SDL_GetError();
    }
  } else {
    why = "no clipboard without video";
  }
  // Reached only when nothing was copied, so `why` already holds a reason here.
  if (!request.url.empty()) {
    UrlOpenResult opened = UrlOpener::Open(request.url);
    // Also true for a URL that was merely recorded, so the outcome is Opened even with launching
    // off.
    if (opened) {
      report.outcome = ShareOutcome::Opened;
      report.target = "browser";
      return report;
    }
    why += "; " + opened.error;
  }
  report.error = why;
  return report;
}

}  // namespace engine
