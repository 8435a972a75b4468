// The descriptor reader on its own: which "api_url" it accepts from which
// descriptor address, with and without trusted hosts.
#include <gtest/gtest.h>

#include "online/api_descriptor.h"

using spl::ApiDescriptor;
using spl::ReadApiDescriptor;

namespace {

// The host is compared without regard to case, while port and path may differ:
// "SPIEL.example:8443/v2/api" still counts as the own host. A subdomain is another host until it
// is listed as trusted, and a name that merely begins with the own host is no match. Going from
// http to https is accepted, the reverse is not.
TEST(ApiDescriptor, AcceptsAnApiUrlOnlyOnTheOwnOrATrustedHostWithoutDroppingTls) {
  struct Case {
    const char* descriptor;
    const char* apiUrl;
    std::vector<std::string> trusted;
    ApiDescriptor::Kind kind;
  };
  const Case cases[] = {
      {"https://spiel.example/api.json", "https://spiel.example/api", {}, ApiDescriptor::Supported},
      {"https://spiel.example/api.json", "https://SPIEL.example:8443/v2/api", {}, ApiDescriptor::Supported},
      {"http://spiel.example/api.json", "https://spiel.example/api", {}, ApiDescriptor::Supported},
      {"https://spiel.example/api.json", "http://spiel.example/api", {}, ApiDescriptor::Invalid},
      {"https://spiel.example/api.json", "https://api.spiel.example/api", {}, ApiDescriptor::Invalid},
      {"https://spiel.example/api.json", "https://api.spiel.example/api", {"API.spiel.example"},
       ApiDescriptor::Supported},
      {"https://spiel.example/api.json", "https://evil.example/api", {"api.spiel.example"}, ApiDescriptor::Invalid},
      {"https://spiel.example/api.json", "https://spiel.example.evil.example/api", {}, ApiDescriptor::Invalid},
      {"https://spiel.example/api.json", "file:///etc/passwd", {"spiel.example"}, ApiDescriptor::Invalid},
      {"https://spiel.example/api.json", "javascript:alert(1)", {}, ApiDescriptor::Invalid},
  };
  for (const Case& c : cases) {
    // Every row claims support in the same way, so a different outcome can come only from the two
    // addresses and the trusted list.
    const auto d = ReadApiDescriptor({{"api_supported", true}, {"api_url", c.apiUrl}}, c.descriptor, c.trusted);
    EXPECT_EQ(d.kind, c.kind) << c.descriptor << " -> " << c.apiUrl << ": " << d.problem;
    // An accepted address comes back exactly as written, capitals included; a rejected one leaves
    // the field empty.
    EXPECT_EQ(d.apiUrl, c.kind == ApiDescriptor::Supported ? c.apiUrl : "") << c.apiUrl;
    // A problem text is present exactly when the result is `Invalid`.
    EXPECT_EQ(d.problem.empty(), c.kind != ApiDescriptor::Invalid) << c.apiUrl;
  }
}

}  // namespace
