// Fuzzes the API descriptor reader: any text parsed as the request layer
// parses a reply, then read as a descriptor from an https address. What it
// accepts must be an https address on the descriptor's own host or the one
// trusted host; a refusal always says why.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/net/url.h"
#include "online/api_descriptor.h"

namespace {
void Check(bool condition) {
  if (!condition) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const nlohmann::json reply = nlohmann::json::parse(text, nullptr, false);
  if (reply.is_discarded()) return 0;
  static const std::vector<std::string> trusted{"api.spiel.example"};
  const spl::ApiDescriptor d = spl::ReadApiDescriptor(reply, "https://spiel.example/api.json", trusted);
  switch (d.kind) {
    case spl::ApiDescriptor::Supported: {
      const auto origin = engine::HttpOriginOf(d.apiUrl);
      Check(origin.has_value());
      Check(origin->scheme == "https");
      Check(origin->host == "spiel.example" || origin->host == "api.spiel.example");
      Check(d.problem.empty());
      break;
    }
    case spl::ApiDescriptor::Unsupported:
      Check(reply.is_object() && reply.at("api_supported") == false);
      Check(d.apiUrl.empty());
      break;
    case spl::ApiDescriptor::Invalid:
      Check(!d.problem.empty() && d.apiUrl.empty());
      break;
  }
  return 0;
}
