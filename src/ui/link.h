// link.h — a button's way out of the app: a web page, a mail, a phone call.
//
//   ui::Button(col, "Rules", Key("Help.Rules")).OnClick([url] { Link::Open(url); });
//
// The URL is checked and opened by the system (engine/device/url_opener.h);
// one that the check refuses is logged and nothing opens.
#pragma once
#include <string>

namespace spl {

struct Link {
  // True when the system took the URL.
  static bool Open(const std::string& url);
};

}  // namespace spl
