// What a hostile server cannot make a request do: speak another protocol,
// grow without end, stall without end, or lead it to another host.
#include <gtest/gtest.h>

#include "net_test_support.h"

using namespace engine;
using namespace nettest;

namespace {

class HttpLimitsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { PrepareProcess(); }

  void SetUp() override {
    auto& s = server_.server();
    // The number in the path is the body size, so /sized/1001 sends 1001 bytes with a
    // Content-Length.
    s.Get("/sized/(\\d+)", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content(Pattern(std::stoul(req.matches[1])), "application/octet-stream");
    });
    // Chunked, so no length is announced: only counting can stop it.
    s.Get("/endless", [this](const httplib::Request&, httplib::Response& res) {
      res.set_chunked_content_provider("application/octet-stream", [this](std::size_t, httplib::DataSink& sink) {
        static const std::string chunk = Pattern(16 << 10);
        // Returning false once the server is stopping ends the reply, so an endless body cannot
        // hold up the shutdown.
        return !server_.stopping() && sink.write(chunk.data(), chunk.size());
      });
    });
    s.Get("/many-headers", [](const httplib::Request&, httplib::Response& res) {
      // The names differ, so the 400 headers add up to more than 400,000 bytes, while the body is
      // just 2 bytes long.
      for (int i = 0; i < 400; ++i) res.set_header("X-Filler-" + std::to_string(i), std::string(1000, 'h'));
      res.set_content("ok", "text/plain");
    });
    // One byte every 50 ms: alive, but far below any useful speed.
    s.Get("/trickle", [this](const httplib::Request&, httplib::Response& res) {
      // The announced 1000 bytes would take about 50 s at this pace.
      res.set_content_provider(1000, "text/plain", [this](std::size_t, std::size_t, httplib::DataSink& sink) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        return !server_.stopping() && sink.write("x", 1);
      });
    });
    // The target comes from the query, so one route can send a client to whatever address a test
    // case names.
    s.Get("/to", [](const httplib::Request& req, httplib::Response& res) {
      res.set_redirect(req.get_param_value("url"));
    });
    s.Get("/here", [](const httplib::Request&, httplib::Response& res) { res.set_content("here", "text/plain"); });
    ASSERT_TRUE(server_.Start());
    ASSERT_TRUE(other_.Start());
  }

  void TearDown() override {
    // The limit is shared by the process and one test lowers it, so it is put back for the tests
    // that follow.
    Http::SetLowSpeedLimit(1024, 15);
    // Requests local to a test body are destroyed before this runs, so a count above zero means a
    // transfer outlived its owner.
    EXPECT_EQ(Http::ActiveCount(), 0u);
  }

  // Both servers run on this machine but on different ports, which makes the second one another
  // origin on the same host.
  LoopbackServer server_, other_;
};

TEST_F(HttpLimitsTest, OnlyHttpAndHttpsAreSpoken) {
  TempDir dir;
  // The file has a known content, so a request that did read it would show that word in its text.
  WriteFile(dir.File("secret.txt"), "geheim");
  for (const std::string& url : {"file://" + dir.File("secret.txt"), std::string("gopher://127.0.0.1:70/"),
                                std::string("ftp://127.0.0.1/x"), std::string("dict://127.0.0.1/x")}) {
    auto get = HttpRequest::Get(url);
    const HttpResponse& r = RunToEnd(get);
    EXPECT_TRUE(r.networkError) << url;
    EXPECT_EQ(r.text, "") << url;
  }
  // Nor in a redirect.
  auto redirected = HttpRequest::Get(server_.Url("/to?url=file://" + dir.File("secret.txt")));
  const HttpResponse& r = RunToEnd(redirected);
  EXPECT_TRUE(r.networkError);
  // Only the file's content is ruled out here; the test does not insist on an empty text as it
  // does for the direct requests.
  EXPECT_EQ(r.text.find("geheim"), std::string::npos);
}

TEST_F(HttpLimitsTest, ABodyOverItsLimitEndsAsANetworkError) {
  struct Case {
    const char* path;
    std::uint64_t limit;
    bool tooLarge;
  };
  const Case cases[] = {
      {"/sized/1000", 1000, false},  // exactly the limit is fine
      {"/sized/1001", 1000, true},   // announced in Content-Length: refused before the body
      {"/endless", 100000, true},    // no length: counted while it arrives
  };
  for (const Case& c : cases) {
    // Each limit is tried with the body kept in memory and with the body written to a file.
    for (bool toFile : {false, true}) {
      // A fresh folder for each run keeps a file from an earlier case from satisfying or spoiling
      // the exists check.
      TempDir dir;
      auto get = HttpRequest::Get(server_.Url(c.path));
      get.SetMaxBytes(c.limit);
      if (toFile) get.SetDownloadFile(dir.File("body"));
      const HttpResponse& r = RunToEnd(get);
      EXPECT_EQ(r.tooLarge, c.tooLarge) << c.path << " " << r.error;
      EXPECT_EQ(r.networkError, c.tooLarge) << c.path;
      // The piece that would cross the limit must not be counted. For /endless six pieces of 16384
      // bytes make 98304, and the seventh would pass 100000.
      EXPECT_LE(r.downloadedBytes, c.limit) << c.path;
      if (c.tooLarge) {
        EXPECT_NE(r.error.find("too large"), std::string::npos) << r.error;
      }
      if (toFile) {
        // A body cut off at its limit must not leave a file under the target name, while one of
        // exactly the limit must.
        EXPECT_EQ(std::filesystem::exists(dir.File("body")), !c.tooLarge) << c.path;
      }
    }
  }
  // Endless header lines are cut off as well, whatever the body limit.
  auto headers = HttpRequest::Get(server_.Url("/many-headers"));
  // No body limit is set and the body is tiny, so the size of the headers alone has to set
  // tooLarge.
  const HttpResponse& h = RunToEnd(headers);
  EXPECT_TRUE(h.tooLarge) << h.error;
  EXPECT_TRUE(h.networkError);
}

TEST_F(HttpLimitsTest, AStalledTransferEndsAtTheLowSpeedLimit) {
  Http::SetLowSpeedLimit(100, 1);  // 20 bytes per second arrive: below it
  auto get = HttpRequest::Get(server_.Url("/trickle"));
  // The timeout is longer than the 50 s the whole body needs, and the wait below is shorter. Being
  // done within 30 s therefore means the speed limit ended the transfer.
  get.SetTimeout(60);
  const HttpResponse& r = RunToEnd(get, 30);
  ASSERT_TRUE(get.IsDone());
  EXPECT_TRUE(r.networkError);
  EXPECT_LT(r.downloadedBytes, 1000u);
}

// Same host: any port of it, never down from https. Same origin (for
// addresses with secrets): the scheme, host and port too.
TEST_F(HttpLimitsTest, RedirectPoliciesKeepToTheHostOrTheOrigin) {
  const std::string port = std::to_string(server_.port()), otherPort = std::to_string(other_.port());
  const std::string otherHost = "http://localhost:" + otherPort;
  struct Case {
    RedirectPolicy policy;
    std::string target;
    bool followed;
    const char* text;  // the reply followed to
  };
  const Case cases[] = {
      {RedirectPolicy::SameHost, "/here", true, "here"},
      {RedirectPolicy::SameHost, server_.Url("/here"), true, "here"},
      {RedirectPolicy::SameHost, otherHost + "/here", false, ""},
      {RedirectPolicy::SameHost, "http://127.0.0.1@localhost:" + otherPort + "/here", false, ""},
      {RedirectPolicy::SameHost, "http://127.0.0.2:" + port + "/here", false, ""},
      {RedirectPolicy::SameOrigin, "/here", true, "here"},
      {RedirectPolicy::SameOrigin, server_.Url("/here"), true, "here"},
      {RedirectPolicy::SameOrigin, "http://127.0.0.1:" + otherPort + "/here", false, ""},
      {RedirectPolicy::SameOrigin, "http://localhost:" + port + "/here", false, ""},
      {RedirectPolicy::SameOrigin, "https://127.0.0.1:" + port + "/here", false, ""},
      // The same host on another port passes the looser policy.
      {RedirectPolicy::SameHost, "http://127.0.0.1:" + otherPort + "/here", true, "other"},
  };
  // Counting the requests that arrive shows that a refused redirect is never sent, not merely that
  // its reply is hidden.
  int otherHits = 0;
  other_.server().Get("/here", [&](const httplib::Request&, httplib::Response& res) {
    ++otherHits;
    res.set_content("other", "text/plain");
  });
  for (const Case& c : cases) {
    // Escaping keeps the target in one piece as the value of the url parameter.
    auto get = HttpRequest::Get(server_.Url("/to?url=" + UrlEscape(c.target)));
    get.SetRedirectPolicy(c.policy);
    const HttpResponse& r = RunToEnd(get);
    EXPECT_EQ(r.Succeeded(), c.followed) << c.target << " " << r.error;
    // This flag tells a refused redirect from other failures, such as a port where nothing
    // answers.
    EXPECT_EQ(r.redirectRefused, !c.followed) << c.target;
    EXPECT_EQ(r.text, c.text) << c.target;
  }
  EXPECT_EQ(otherHits, 1);  // only the last case went there
  // The default policy follows any web address.
  auto any = HttpRequest::Get(server_.Url("/to?url=" + UrlEscape(otherHost + "/here")));
  EXPECT_EQ(RunToEnd(any).text, "other");
}

TEST_F(HttpLimitsTest, AnHttpsRedirectMayNotFallBackToHttp) {
  TempDir dir;
  std::string cert, key;
  if (!MakeCertificate(dir, cert, key)) GTEST_SKIP() << "the openssl tool is needed for a test certificate";
  LoopbackServer tls(cert, key);
  ASSERT_TRUE(tls.valid());
  // The redirect leads from the https server to the plain http one, which does have a /here page.
  // Only the policy can stop it.
  tls.server().Get("/down", [this](const httplib::Request&, httplib::Response& res) {
    res.set_redirect(server_.Url("/here"));
  });
  tls.server().Get("/up", [&](const httplib::Request&, httplib::Response& res) { res.set_redirect("/secure"); });
  tls.server().Get("/secure", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("secure", "text/plain");
  });
  ASSERT_TRUE(tls.Start());
  // The test certificate serves as its own authority. Without it both requests would fail in the
  // handshake and never see a redirect.
  Http::SetCaFile(cert);
  auto down = HttpRequest::Get(tls.Url("/down"));
  down.SetRedirectPolicy(RedirectPolicy::SameHost);
  EXPECT_TRUE(RunToEnd(down).redirectRefused) << down.Response().error;
  // A relative target stays on https, which shows that the policy does not refuse redirects from
  // https servers in general.
  auto up = HttpRequest::Get(tls.Url("/up"));
  up.SetRedirectPolicy(RedirectPolicy::SameHost);
  EXPECT_EQ(RunToEnd(up).text, "secure") << up.Response().error;
  // The CA file is a process-wide setting that the fixture's TearDown does not reset.
  Http::SetCaFile("");
}

}  // namespace

TEST(HttpOrigin, ReadsSchemeAndHostOfWebAddressesOnly) {
  // The base is what a relative address is resolved against. An origin of nullopt means the
  // address is not a complete http or https one.
  struct Case {
    std::string url, base;
    std::optional<UrlOrigin> origin;
  };
  // Scheme and host come back in lower case, without port, user information or the brackets of an
  // IPv6 address. "//b.example/x" takes just the scheme from its base. The explicit length in the
  // last case keeps the embedded NUL in the string, where a plain literal would end at "a.example"
  // and be accepted.
  const Case cases[] = {
      {"https://Quiz.Example:8443/api?x=1", "", UrlOrigin{"https", "quiz.example"}},
      {"HTTP://127.0.0.1/api", "", UrlOrigin{"http", "127.0.0.1"}},
      {"http://[::1]:80/", "", UrlOrigin{"http", "::1"}},
      {"http://user:pw@host.example/", "", UrlOrigin{"http", "host.example"}},
      {"/other", "http://a.example/x", UrlOrigin{"http", "a.example"}},
      {"//b.example/x", "https://a.example/", UrlOrigin{"https", "b.example"}},
      {"file:///etc/passwd", "", std::nullopt},
      {"gopher://host/", "", std::nullopt},
      {"host.example/api", "", std::nullopt},
      {"//host.example/api", "", std::nullopt},
      {"kein Link", "", std::nullopt},
      {"", "", std::nullopt},
      {std::string("http://a.example\0.evil/", 24), "", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(HttpOriginOf(c.url, c.base), c.origin) << c.url;
}

TEST(HttpOrigin, PortsAreNamedOrTheSchemesDefault) {
  struct Case {
    std::string url, base;
    std::optional<long> port;
  };
  // A path such as "/other" inherits the base's port 8080. "//b.example/x" names its own host, so
  // it takes the scheme from the base but not port 8443, and gets the default 443.
  const Case cases[] = {
      {"https://quiz.example:8443/api", "", 8443}, {"https://quiz.example/api", "", 443},
      {"http://quiz.example/api", "", 80},         {"/other", "http://a.example:8080/x", 8080},
      {"//b.example/x", "https://a.example:8443/", 443}, {"file:///etc/passwd", "", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(HttpPortOf(c.url, c.base), c.port) << c.url;
}
