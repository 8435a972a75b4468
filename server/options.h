// options.h — the command line of spielleiter-server.
//
// Every option takes "--name value" or "--name=value". `UsageText()` is the
// --help text and lists them all. Bad input (an unknown option, a missing or
// unreadable value, no --data) gives an error text and no options.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "server/game_server.h"

namespace spl::server {

struct Options {
  ServerConfig config;
  bool help = false;
  std::string addPromoAccount;  // create this promotion account and exit
};

struct ParsedOptions {
  std::optional<Options> options;
  std::string error;
};

ParsedOptions ParseOptions(const std::vector<std::string>& args);
std::string UsageText();

}  // namespace spl::server
