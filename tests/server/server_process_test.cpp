// The server binary as a child process, and HTTPS.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdlib>

#include "server/server_fixture.h"
#include "support/child_process.h"

namespace spl::server::testing {
namespace {

// SPL_BUILD_DIR comes from the build as a string, so the test starts the binary of the same build
// tree.
const std::string kBinary = std::string(SPL_BUILD_DIR) + "/spielleiter-server";

// The server binary with its standard output on a pipe.
class Child : public testsupport::ChildProcess {
 public:
  explicit Child(std::vector<std::string> args) : ChildProcess(kBinary, std::move(args)) {}
};

TEST(ServerProcess, PrintsWhereItListensServesAndStopsOnTerm) {
  TempFolder folder;
  // Port 0 lets the system pick a free port, so runs side by side do not collide; the real one is
  // read from the first line of output.
  Child child({"--data", (folder.Path() / "data").string(), "--port", "0", "--fast-hash",
               "--quiet", "--api-supported", "no", "--public-url", "http://spiel.example:8080/"});
  std::string line = child.ReadLine(10);
  const std::string prefix = "listening on http://127.0.0.1:";
  // Also the sign that the server is ready: the request below is sent after this line has arrived.
  ASSERT_EQ(line.rfind(prefix, 0), 0u) << line;
  int port = std::stoi(line.substr(prefix.size()));
  httplib::Client client("127.0.0.1", port);
  auto result = client.Get("/api.json");
  ASSERT_TRUE(result);
  nlohmann::json descriptor = nlohmann::json::parse(result->body);
  EXPECT_EQ(descriptor["api_supported"], false);
  // The public URL was given with a slash at its end, and it must not be doubled before "api".
  EXPECT_EQ(descriptor["api_url"], "http://spiel.example:8080/api");
  // Status 0 shows an orderly stop; a process killed by the signal would have no exit status of
  // its own.
  EXPECT_EQ(child.Wait(SIGTERM), 0);
  EXPECT_TRUE(std::filesystem::exists(folder.Path() / "data" / "server.sqlite"));
}

TEST(ServerProcess, HelpBadOptionsAndPromotionAccounts) {
  TempFolder folder;
  std::string data = (folder.Path() / "data").string();
  {
    Child help({"--help"});
    EXPECT_NE(help.ReadAll(5).find("--session-ttl SECONDS"), std::string::npos);
    // 0 instead of a signal: this run has to end by itself.
    EXPECT_EQ(help.Wait(0), 0);
  }
  // Each entry has one fault, so status 2 can be put down to it: 70000, for instance, is above the
  // highest port, 65535.
  const std::vector<std::string> bad[] = {
      {"--data", data, "--bogus"},
      {"--port", "0"},                         // no --data
      {"--data", data, "--port", "70000"},
      {"--data", data, "--api-supported", "maybe"},
      {"--data", data, "--public-url", "ftp://x"},
      {"--data", data, "--store", "mysql://db.example/spiel"},
      {"--data", data, "--store-connections", "0"},
  };
  for (const auto& args : bad) {
    Child child(args);
    // The last argument names the case in the message.
    EXPECT_EQ(child.Wait(0), 2) << args.back();
  }
  {
    Child promo({"--data", data, "--fast-hash", "--add-promo-account", "promo@example.de"});
    std::string line = promo.ReadLine(5);
    // Wait for the end before a second server opens the same data folder below.
    EXPECT_EQ(promo.Wait(0), 0);
    std::size_t at = line.rfind("password ");
    ASSERT_NE(at, std::string::npos) << line;
    // 9 is the length of "password " with its blank; the rest of the line is the password.
    std::string password = line.substr(at + 9);
    // Runs inside the test on the child's folder, so the login succeeds only if the account was
    // really stored. fastHash is not set here, although the account was made with --fast-hash.
    GameServer server([&] {
      ServerConfig c;
      c.dataDir = data;
      c.threads = 2;
      c.accessLog = false;
      return c;
    }());
    std::string error;
    ASSERT_TRUE(server.Start(&error)) << error;
    httplib::Client client("127.0.0.1", server.Port());
    // The address is escaped by hand; the password is generated, so it goes through Escape in case
    // it has characters that mean something in a query.
    auto result = client.Get("/api/Login.php?email=promo%40example.de&password=" +
                             Escape(password));
    ASSERT_TRUE(result);
    nlohmann::json reply = nlohmann::json::parse(result->body);
    EXPECT_EQ(reply["login"]["error_code"], 0) << result->body;
    EXPECT_EQ(reply["login"]["acc_type"], 2);
    EXPECT_EQ(reply["login"]["complemented"], 1);
    EXPECT_NE(reply["login"]["act-date"], "");
  }
}

TEST(ServerProcess, ServesHttpsWithACertificate) {
  TempFolder folder;
  std::string cert = (folder.Path() / "cert.pem").string();
  std::string key = (folder.Path() / "key.pem").string();
  // The client connects by address and checks the certificate against it, hence the subjectAltName
  // entry for 127.0.0.1.
  std::string command = "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1"
                        " -addext subjectAltName=IP:127.0.0.1 -keyout " + key + " -out " + cert +
                        " >/dev/null 2>&1";
  // Without a certificate there is nothing to serve, so the test is skipped, not failed.
  if (std::system(command.c_str()) != 0) GTEST_SKIP() << "openssl is not installed";
  ServerConfig config;
  config.dataDir = folder.Path() / "data";
  config.certFile = cert;
  config.keyFile = key;
  config.threads = 2;
  config.accessLog = false;
  GameServer server(config);
  std::string error;
  ASSERT_TRUE(server.Start(&error)) << error;
  EXPECT_EQ(server.BaseUrl().rfind("https://127.0.0.1:", 0), 0u);

  httplib::SSLClient client("127.0.0.1", server.Port());
  // The certificate is self-signed, so it serves as its own authority and verification can stay
  // on.
  client.set_ca_cert_path(cert);
  client.enable_server_certificate_verification(true);
  auto result = client.Get("/api.json");
  ASSERT_TRUE(result) << httplib::to_string(result.error());
  // No public URL is configured, so the address has to follow from the scheme and port in use.
  EXPECT_EQ(nlohmann::json::parse(result->body)["api_url"],
            "https://127.0.0.1:" + std::to_string(server.Port()) + "/api");

  // A plain-HTTP client gets nothing from the HTTPS port.
  httplib::Client plain("127.0.0.1", server.Port());
  // The server may sit waiting for a TLS handshake; this keeps the test from waiting long with it.
  plain.set_read_timeout(2);
  auto refused = plain.Get("/api.json");
  EXPECT_TRUE(!refused || refused->status != 200);

  // A certificate without its key must make Start fail, not fall back to plain HTTP.
  ServerConfig halfTls = config;
  halfTls.keyFile.clear();
  GameServer broken(halfTls);
  EXPECT_FALSE(broken.Start(&error));
}

}  // namespace
}  // namespace spl::server::testing
