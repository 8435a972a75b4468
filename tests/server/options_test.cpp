#include "server/options.h"

#include <gtest/gtest.h>

namespace spl::server {
namespace {

using namespace std::chrono_literals;

TEST(ServerOptions, ConnectionLimitsAreReadWithDefaultsAndCheckedForRange) {
  ParsedOptions plain = ParseOptions({"--data", "d"});
  ASSERT_TRUE(plain.options) << plain.error;
  const ServerConfig defaults;
  EXPECT_EQ(plain.options->config.headerTimeout, defaults.headerTimeout);
  EXPECT_EQ(plain.options->config.idleTimeout, defaults.idleTimeout);
  EXPECT_EQ(plain.options->config.maxConnections, defaults.maxConnections);
  EXPECT_EQ(plain.options->config.maxConnectionsPerAddress, defaults.maxConnectionsPerAddress);

  ParsedOptions set = ParseOptions({"--data", "d", "--header-timeout", "3", "--idle-timeout=2",
                                    "--max-connections", "900",
                                    "--max-connections-per-address", "12"});
  ASSERT_TRUE(set.options) << set.error;
  EXPECT_EQ(set.options->config.headerTimeout, 3s);
  EXPECT_EQ(set.options->config.idleTimeout, 2s);
  EXPECT_EQ(set.options->config.maxConnections, 900);
  EXPECT_EQ(set.options->config.maxConnectionsPerAddress, 12);

  const std::vector<std::string> bad[] = {
      {"--header-timeout", "0"},
      {"--idle-timeout", "3601"},
      {"--max-connections", "-1"},
      {"--max-connections-per-address", "zwölf"},
      {"--header-timeout"},
  };
  for (const auto& args : bad) {
    std::vector<std::string> all = {"--data", "d"};
    all.insert(all.end(), args.begin(), args.end());
    ParsedOptions parsed = ParseOptions(all);
    EXPECT_FALSE(parsed.options) << args.back();
    EXPECT_NE(parsed.error.find(args.front()), std::string::npos) << parsed.error;
  }
}

}  // namespace
}  // namespace spl::server
