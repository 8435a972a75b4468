// Start-up against a hostile or broken descriptor: redirects to another
// host, an `api_url` that points elsewhere or is no web address, replies
// without end, and descriptors that are not well-formed. None of them may
// take the app to another host, and only a well-formed "not supported"
// leads to the update screen; everything else is a connection error.
#include <gtest/gtest.h>

#include <atomic>

#include "app/shared/custom_player_prefs.h"
#include "e2e_online/app_harness.h"
#include "engine/core/trace.h"
#include "engine/net/net_test_support.h"
#include "online/user_session.h"

using namespace spl;

namespace e2e {
namespace {

constexpr const char* kErrorPanel = "(error panel)";

class HostileDescriptor : public ::testing::Test {
 protected:
  void SetUp() override {
    // The descriptor's own server: answers what the test puts in `body`.
    own.server().Get("/api.json", [this](const httplib::Request&, httplib::Response& res) {
      if (!redirect.empty()) return res.set_redirect(redirect);
      res.set_content(body, "application/json");
    });
    // Another host (same machine, other name and port): counts what it is asked.
    other.server().Get(R"(/.*)", [this](const httplib::Request& req, httplib::Response& res) {
      ++otherHits;
      if (req.path == "/api.json")
        res.set_content(R"({"api_supported":true,"api_url":")" + OtherBase() + R"(/api"})", "application/json");
      else
        res.set_content(R"({"error_code":0,"sid":"s1","login":{"error_code":0,"id":"7"}})", "application/json");
    });
    // Its API: the stored login is refused, so start-up goes on without a user.
    own.server().Get(R"(/api/.*)", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(R"({"login":{"error_code":1}})", "application/json");
    });
    ASSERT_TRUE(own.Start());
    ASSERT_TRUE(other.Start());
    app = std::make_unique<AppHarness>(dir.path(), own.Url("/api.json"));
    CustomPlayerPrefs::SetHasAgreedToTerms(true);
    CustomPlayerPrefs::SetHasSeenTutorialSelection(true);
    CustomPlayerPrefs::SaveLoginCredentials("eva@example.org", "geheim123");
  }
  void TearDown() override { app.reset(); }

  std::string OwnBase() const { return own.Url(""); }
  std::string OtherBase() const { return "http://localhost:" + std::to_string(other.port()); }

  // A fresh start of the app on the same preference file.
  std::string Relaunch() {
    app.reset();  // its end closes the preference store
    app = std::make_unique<AppHarness>(dir.path(), own.Url("/api.json"));
    return app->Launch();
  }

  nettest::TempDir dir;
  nettest::LoopbackServer own, other;
  std::unique_ptr<AppHarness> app;
  std::string body, redirect;
  std::atomic<int> otherHits{0};
};

TEST_F(HostileDescriptor, ARedirectToAnotherHostIsNotFollowed) {
  redirect = OtherBase() + "/api.json";
  EXPECT_EQ(Relaunch(), kErrorPanel);
  EXPECT_EQ(app->manager->ApiUrl(), "");
  EXPECT_EQ(otherHits, 0);  // not even asked: the stored password never goes there
  EXPECT_EQ(app->user(), nullptr);

  // A redirect on the descriptor's own host is still followed.
  own.server().Get("/moved.json", [this](const httplib::Request&, httplib::Response& res) {
    res.set_content(R"({"api_supported":false})", "application/json");
  });
  redirect = "/moved.json";
  EXPECT_EQ(Relaunch(), "AppUpdate");
}

TEST_F(HostileDescriptor, AnApiUrlMustBeAWebAddressOnTheDescriptorsHost) {
  struct Case {
    std::string apiUrl;
    bool accepted;
  };
  const Case cases[] = {
      {OtherBase() + "/api", false},
      {"file:///etc/passwd", false},
      {"gopher://127.0.0.1:70/api", false},
      {"ftp://127.0.0.1/api", false},
      {"kein Link", false},
      {"//127.0.0.1/api", false},
      {"", false},
      {"http://127.0.0.1@" + std::string("localhost:") + std::to_string(other.port()) + "/api", false},
      {OwnBase() + "/api", true},
  };
  for (const Case& c : cases) {
    body = nlohmann::json{{"api_supported", true}, {"api_url", c.apiUrl}}.dump();
    const std::string scene = Relaunch();
    EXPECT_EQ(scene, c.accepted ? "AccountManagement" : kErrorPanel) << c.apiUrl;
    EXPECT_EQ(app->manager->ApiUrl(), c.accepted ? c.apiUrl : "") << c.apiUrl;
  }
  EXPECT_EQ(otherHits, 0);
}

TEST_F(HostileDescriptor, OnlyAWellFormedNotSupportedLeadsToTheUpdateScreen) {
  std::string deep;
  for (int i = 0; i < 20000; ++i) deep += R"({"a":)";
  deep += "1";
  for (int i = 0; i < 20000; ++i) deep += "}";
  struct Case {
    std::string what, body, scene;
  };
  const Case cases[] = {
      {"not supported", R"({"api_supported":false})", "AppUpdate"},
      {"not supported, any api_url", R"({"api_supported":false,"api_url":7})", "AppUpdate"},
      {"empty object", "{}", kErrorPanel},
      {"array", "[]", kErrorPanel},
      {"null", "null", kErrorPanel},
      {"a number for the flag", R"({"api_supported":1})", kErrorPanel},
      {"a text for the flag", R"({"api_supported":"false"})", kErrorPanel},
      {"supported without api_url", R"({"api_supported":true})", kErrorPanel},
      {"api_url of another type", R"({"api_supported":true,"api_url":["x"]})", kErrorPanel},
      {"deep nesting", deep, kErrorPanel},
      {"no JSON", "<html>", kErrorPanel},
  };
  for (const Case& c : cases) {
    body = c.body;
    EXPECT_EQ(Relaunch(), c.scene) << c.what;
    EXPECT_EQ(app->manager->ApiUrl(), "") << c.what;
  }
}

TEST_F(HostileDescriptor, AnOversizedDescriptorIsRefusedAfterItsLimit) {
  std::vector<nlohmann::json> events;
  engine::Trace::SetListener([&](const nlohmann::json& j) {
    if (j.value("ev", "") == "http") events.push_back(j);
  });
  // Well-formed but 4 MB long: a descriptor never needs that much.
  body = nlohmann::json{{"api_supported", true}, {"api_url", OwnBase() + "/api"},
                        {"pad", std::string(4 << 20, 'x')}}.dump();
  EXPECT_EQ(Relaunch(), kErrorPanel);
  engine::Trace::SetListener(nullptr);
  ASSERT_FALSE(events.empty());
  EXPECT_LE(events.front()["bytes"].get<std::uint64_t>(), 1u << 20);
  EXPECT_NE(events.front().value("error", "").find("too large"), std::string::npos) << events.front().dump();
}

TEST_F(HostileDescriptor, AReplyWithoutEndIsCutOffAtItsLimit) {
  own.server().Get("/endless.json", [this](const httplib::Request&, httplib::Response& res) {
    res.set_chunked_content_provider("application/json", [this](std::size_t, httplib::DataSink& sink) {
      static const std::string chunk(64 << 10, ' ');
      if (own.stopping()) return false;
      return sink.write(chunk.data(), chunk.size());
    });
  });
  redirect = "/endless.json";
  std::vector<nlohmann::json> events;
  engine::Trace::SetListener([&](const nlohmann::json& j) {
    if (j.value("ev", "") == "http") events.push_back(j);
  });
  EXPECT_EQ(Relaunch(), kErrorPanel);
  engine::Trace::SetListener(nullptr);
  ASSERT_FALSE(events.empty());
  EXPECT_LE(events.front()["bytes"].get<std::uint64_t>(), 1u << 20);
}

}  // namespace
}  // namespace e2e
