// api_descriptor.h — reading the game server's API descriptor strictly.
//
// The descriptor is the JSON document at `getApiUrl`:
//   {"api_supported": true,  "api_url": "https://spiel.example/api"}
//   {"api_supported": false}                      this app version is too old
//
//   ApiDescriptor d = ReadApiDescriptor(*request.Result(), getApiUrl, trustedHosts);
//   switch (d.kind) { case ApiDescriptor::Supported: ApiUrl = d.apiUrl; ... }
//
// Only a JSON object whose "api_supported" is the boolean false counts as
// "not supported". "Supported" needs the boolean true and an "api_url" that
// is an http or https address on the descriptor's own host (or on one of
// `trustedHosts`), and never plain http when the descriptor came over https:
// the app sends the stored password to that address at every start. Anything
// else is `Invalid` with the reason in `problem`, which start-up treats like
// no reply at all.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace spl {

struct ApiDescriptor {
  enum Kind { Supported, Unsupported, Invalid };
  Kind kind = Invalid;
  std::string apiUrl;   // Supported only
  std::string problem;  // Invalid only: for the log
};

// `descriptorUrl` is where the descriptor was read (redirects are only
// followed on its host). Host names compare without case.
ApiDescriptor ReadApiDescriptor(const nlohmann::json& reply, std::string_view descriptorUrl,
                                const std::vector<std::string>& trustedHosts);

}  // namespace spl
