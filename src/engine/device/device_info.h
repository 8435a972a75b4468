// device_info.h — what the app reports about the device it runs on.
//
// The login calls send the device model, the operating system's version and
// the app's version to the server. On a Linux desktop:
//
//   DeviceInfo::Model()            "PC" (a desktop has no model name; the
//                                  host name is private and is not sent)
//   DeviceInfo::OperatingSystem()  PRETTY_NAME of /etc/os-release, e.g.
//                                  "Debian GNU/Linux 12 (bookworm)"; without
//                                  that file the kernel's "Linux 6.1.0-18-amd64"
//                                  (uname), and "Linux" if even that fails
//   DeviceInfo::AppVersion()       the version the app was built as ("0.1.0")
//
// The local date and time come from engine::LocalTime (core/local_time.h,
// included here), which tests can pin. The diagnostic log is switched with
// engine::Log::SetEnabled (core/log.h).
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/local_time.h"

namespace engine {

class DeviceInfo {
 public:
  static std::string Model();
  // Read once and kept: the system does not change under a running app.
  static std::string OperatingSystem();
  static std::string AppVersion();

  // The PRETTY_NAME value of an os-release text (quotes and backslash
  // escapes removed), or nothing when the text has none or it is empty.
  static std::optional<std::string> PrettyNameOf(std::string_view osRelease);
};

}  // namespace engine
