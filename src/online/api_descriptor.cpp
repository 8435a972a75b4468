/*
 * Decides from the descriptor whether the app may use the game server and at which address. The
 * checks run from the outer shape inwards, and the first one that fails ends the reading with its
 * reason. An unsupported answer returns before the address is looked at, so it needs no "api_url".
 */
#include "online/api_descriptor.h"

#include <algorithm>
#include <cctype>

#include "engine/net/url.h"

namespace spl {
namespace {

ApiDescriptor Invalid(std::string why) { return {ApiDescriptor::Invalid, {}, std::move(why)}; }

bool SameHostName(std::string_view a, std::string_view b) {
  // This form of std::equal also compares lengths, so a host name matches as a whole and a
  // subdomain has to be listed itself. The cast is needed because std::tolower is undefined for
  // negative char values.
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
  });
}

}  // namespace

ApiDescriptor ReadApiDescriptor(const nlohmann::json& reply, std::string_view descriptorUrl,
                                const std::vector<std::string>& trustedHosts) {
  if (!reply.is_object()) return Invalid("the descriptor is not a JSON object");
  const auto supported = reply.find("api_supported");
  if (supported == reply.end() || !supported->is_boolean()) return Invalid("\"api_supported\" is not a boolean");
  if (!supported->get<bool>()) return {ApiDescriptor::Unsupported, {}, {}};

  const auto url = reply.find("api_url");
  if (url == reply.end() || !url->is_string()) return Invalid("\"api_url\" is not a text");
  const std::string& apiUrl = url->get_ref<const std::string&>();
  const auto api = engine::HttpOriginOf(apiUrl);
  if (!api) return Invalid("\"api_url\" is not an http or https address");
  const auto own = engine::HttpOriginOf(descriptorUrl);
  if (!own) return Invalid("the descriptor's own address is not an http or https address");
  // The rule works in one direction: an http descriptor may name an https address, but not the
  // reverse.
  if (own->scheme == "https" && api->scheme != "https") return Invalid("\"api_url\" drops https");
  const bool trusted = SameHostName(api->host, own->host) ||
                       std::any_of(trustedHosts.begin(), trustedHosts.end(),
                                   [&](const std::string& h) { return SameHostName(api->host, h); });
  if (!trusted) return Invalid("\"api_url\" names the host " + api->host + ", which is not trusted");
  return {ApiDescriptor::Supported, apiUrl, {}};
}

}  // namespace spl
