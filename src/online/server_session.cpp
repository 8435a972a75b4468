/*
 * Queries DeviceInfo anew at each call; the order must match ClientInfo's fields.
 */
#include "online/server_session.h"

#include "engine/device/device_info.h"

namespace spl {

ClientInfo ServerSession::Client() {
  return {engine::DeviceInfo::Model(), engine::DeviceInfo::OperatingSystem(), engine::DeviceInfo::AppVersion()};
}

}  // namespace spl
