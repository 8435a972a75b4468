/*
 * Passes a URL to the system's opener and turns a failure into a logged warning.
 */
#include "ui/link.h"

#include "engine/core/log.h"
#include "engine/device/url_opener.h"

namespace spl {

bool Link::Open(const std::string& url) {
  auto r = engine::UrlOpener::Open(url);
  if (!r) engine::Log::Warning("Link: " + r.error);
  return static_cast<bool>(r);
}

}  // namespace spl
