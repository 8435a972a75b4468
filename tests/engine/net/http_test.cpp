// Requests against a loopback server: methods, headers, status handling,
// failures, downloads into files, fire-and-forget, the trace. (Refused
// protocols and limits: http_limits_test.cpp.)
#include <gtest/gtest.h>

#include "engine/core/trace.h"
#include "net_test_support.h"

using namespace engine;
using namespace nettest;

namespace {

class HttpTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { PrepareProcess(); }

  void SetUp() override {
    auto& s = server_.server();
    s.Get("/hello", [](const httplib::Request&, httplib::Response& res) {
      res.set_header("X-Greeting", "moin");
      res.set_content("hello world", "text/plain");
    });
    s.Get("/header", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content(req.get_header_value("X-Token"), "text/plain");
    });
    s.Get("/sized", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(Pattern(12345), "application/octet-stream");
    });
    s.Get("/moved", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/hello"); });
    // The wanted status is part of the path, and the body repeats it so that tests can see whether
    // an error page was kept.
    s.Get("/status/(\\d+)", [](const httplib::Request& req, httplib::Response& res) {
      res.status = std::stoi(req.matches[1]);
      res.set_content("page " + std::string(req.matches[1]), "text/plain");
    });
    // The reply holds the method, a space and the body. The request's Content-Type comes back in a
    // header of its own, since the reply has a type too.
    s.Put("/echo", [](const httplib::Request& req, httplib::Response& res) {
      res.set_header("X-Request-Type", req.get_header_value("Content-Type"));
      res.set_content(req.method + " " + req.body, "text/plain");
    });
    s.Get("/sleep", [this](const httplib::Request&, httplib::Response& res) {
      // Sleeping in 150 steps of 10 ms gives 1.5 s in all, but lets the handler leave early when
      // the server stops.
      for (int i = 0; i < 150 && !server_.stopping(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
      res.set_content("late", "text/plain");
    });
    s.Get("/track", [this](const httplib::Request&, httplib::Response& res) {
      ++hits_;
      res.set_content("ok", "text/plain");
    });
    ASSERT_TRUE(server_.Start());
  }

  void TearDown() override {
    // The listeners refer to vectors local to a test, so one left in place would write into a
    // destroyed vector during the next test.
    Trace::SetListener(nullptr);
    // One test replaces the masked parameter names, and later tests rely on the defaults.
    Http::SetSecretParameters(DefaultSecretParameters());
    EXPECT_EQ(Http::ActiveCount(), 0u);
  }

  LoopbackServer server_;
  // Atomic because the handlers count on the server's threads while the test reads on its own.
  std::atomic<int> hits_{0};
};

TEST_F(HttpTest, GetReadsStatusBodyAndHeadersAndSendsRequestHeaders) {
  auto hello = HttpRequest::Get(server_.Url("/hello"));
  auto header = HttpRequest::Get(server_.Url("/header"));
  header.SetHeader("X-Token", "t-42");
  auto moved = HttpRequest::Get(server_.Url("/moved"));
  // Several in flight at once.
  hello.Start();
  header.Start();
  moved.Start();
  // Start returns without waiting for the reply, so all three requests are still open until
  // PumpUntil drives them.
  EXPECT_TRUE(hello.IsRunning());
  EXPECT_EQ(Http::ActiveCount(), 3u);
  ASSERT_TRUE(PumpUntil([&] { return hello.IsDone() && header.IsDone() && moved.IsDone(); }));

  // The redirected request must look just like the direct one, so both go through the same checks.
  for (HttpRequest* r : {&hello, &moved}) {
    const HttpResponse& res = r->Response();
    EXPECT_EQ(res.status, 200);
    EXPECT_TRUE(res.Succeeded()) << res.error;
    EXPECT_EQ(res.text, "hello world");
    // Header names are looked up without regard to case, here in lower case and below in upper
    // case.
    EXPECT_EQ(res.headers.Get("x-greeting"), "moin");
    EXPECT_EQ(r->Header("CONTENT-TYPE"), "text/plain");
    EXPECT_EQ(res.downloadedBytes, 11u);
    EXPECT_EQ(res.expectedBytes, 11u);
    EXPECT_FALSE(res.headers.Has("Location"));  // only the final reply's headers
  }
  EXPECT_EQ(header.Text(), "t-42");
}

TEST_F(HttpTest, PutSendsItsTextBody) {
  auto put = HttpRequest::Put(server_.Url("/echo"), "{\"name\":\"Grüße\"}");
  const HttpResponse& res = RunToEnd(put);
  EXPECT_EQ(res.status, 200);
  EXPECT_EQ(res.text, "PUT {\"name\":\"Grüße\"}");
  // A text body gets this type when the caller names none; the JSON request below replaces it with
  // its own.
  EXPECT_EQ(res.headers.Get("X-Request-Type"), "text/plain; charset=utf-8");

  auto json = HttpRequest::Put(server_.Url("/echo"), std::string(200000, 'x'));
  json.SetHeader("Content-Type", "application/json");
  RunToEnd(json);
  // The 4 extra bytes are "PUT " in front of the echoed body.
  EXPECT_EQ(json.Text().size(), 4u + 200000u);
  EXPECT_EQ(json.Header("X-Request-Type"), "application/json");
}

TEST_F(HttpTest, HeadGivesContentLengthWithoutABody) {
  auto head = HttpRequest::Head(server_.Url("/sized"));
  const HttpResponse& res = RunToEnd(head);
  EXPECT_EQ(res.status, 200);
  EXPECT_TRUE(res.Succeeded());
  EXPECT_EQ(res.headers.ContentLength(), 12345u);
  // A HEAD reply announces a size but carries no body, so the expected count is 12345 while the
  // downloaded count stays 0.
  EXPECT_EQ(res.expectedBytes, 12345u);
  EXPECT_EQ(res.text, "");
  EXPECT_EQ(res.downloadedBytes, 0u);
}

TEST_F(HttpTest, StatusesFromFourHundredOnAreHttpErrors) {
  struct Case {
    int status;
    bool httpError;
  };
  // 399 and 400 sit on either side of the boundary. An HTTP error still counts as a reply, so
  // networkError stays false for all five.
  for (const Case c : {Case{200, false}, Case{399, false}, Case{400, true}, Case{404, true}, Case{500, true}}) {
    auto r = HttpRequest::Get(server_.Url("/status/" + std::to_string(c.status)));
    const HttpResponse& res = RunToEnd(r);
    EXPECT_EQ(res.status, c.status);
    EXPECT_EQ(res.httpError, c.httpError) << c.status;
    EXPECT_FALSE(res.networkError) << c.status;
    EXPECT_EQ(res.text, "page " + std::to_string(c.status));  // the error page is kept
  }
}

TEST_F(HttpTest, NoReplyIsANetworkError) {
  ClosedPort closed;
  ASSERT_GT(closed.port(), 0);
  auto refused = HttpRequest::Get("http://127.0.0.1:" + std::to_string(closed.port()) + "/");
  const HttpResponse& r1 = RunToEnd(refused);
  EXPECT_TRUE(r1.networkError);
  EXPECT_FALSE(r1.httpError);
  // Status 0 means that no reply arrived, which keeps this case apart from any real HTTP status.
  EXPECT_EQ(r1.status, 0);
  EXPECT_NE(r1.error.find("connect"), std::string::npos) << r1.error;

  // The server answers after 1.5 s; the request gives up after 0.2 s.
  auto slow = HttpRequest::Get(server_.Url("/sleep"));
  slow.SetTimeout(0.2);
  const HttpResponse& r2 = RunToEnd(slow);
  EXPECT_TRUE(r2.networkError);
  EXPECT_EQ(r2.status, 0);
  // Leaving out the first letter accepts both "Timeout" and "timeout".
  EXPECT_NE(r2.error.find("imeout"), std::string::npos) << r2.error;
  // The lower bound leaves 20 ms of slack for timers below the 200 ms timeout. The upper bound
  // lies under the server's 1.5 s, so the request cannot have waited for the reply.
  EXPECT_GE(r2.ms, 180.0);
  EXPECT_LT(r2.ms, 1400.0);

  // Invalid requests end at once, without the network.
  HttpRequest empty;
  EXPECT_FALSE(empty.Start());
  EXPECT_TRUE(empty.IsNetworkError());
  auto noUrl = HttpRequest::Get("");
  EXPECT_FALSE(noUrl.Start());
  // The request is done without any pumping, so callers must be ready for a request that has ended
  // by the time Start returns.
  EXPECT_TRUE(noUrl.IsDone());
  EXPECT_TRUE(noUrl.IsNetworkError());
  auto unsupported = HttpRequest::Get("ftp://127.0.0.1/x");
  EXPECT_TRUE(RunToEnd(unsupported).networkError);
}

TEST_F(HttpTest, DownloadIntoAFileAppearsOnlyOnSuccess) {
  TempDir dir;
  const std::string target = dir.File("sized.bin");
  auto ok = HttpRequest::Get(server_.Url("/sized"));
  ok.SetDownloadFile(target);
  const HttpResponse& r1 = RunToEnd(ok);
  EXPECT_TRUE(r1.Succeeded()) << r1.error;
  // The body goes to the file instead of the text, though its bytes are still counted.
  EXPECT_EQ(r1.text, "");
  EXPECT_EQ(r1.downloadedBytes, 12345u);
  EXPECT_EQ(ReadFile(target), Pattern(12345));
  // The ".part" name holds the data while it arrives, and nothing may be left under it afterwards.
  EXPECT_FALSE(std::filesystem::exists(target + ".part"));

  // A failed download leaves the existing file alone and no part file.
  auto notFound = HttpRequest::Get(server_.Url("/status/404"));
  notFound.SetDownloadFile(target);
  EXPECT_TRUE(RunToEnd(notFound).httpError);
  EXPECT_EQ(ReadFile(target), Pattern(12345));
  EXPECT_FALSE(std::filesystem::exists(target + ".part"));

  auto badFolder = HttpRequest::Get(server_.Url("/sized"));
  // Missing folders are not created; the request fails in Start, before any transfer.
  badFolder.SetDownloadFile(dir.File("no/such/folder/x.bin"));
  EXPECT_FALSE(badFolder.Start());
  EXPECT_TRUE(badFolder.IsNetworkError());
}

TEST_F(HttpTest, SendAndForgetCompletesInTheBackground) {
  std::vector<nlohmann::json> events;
  Trace::SetListener([&](const nlohmann::json& e) {
    if (e["ev"] == "http") events.push_back(e);
  });
  // The request is a temporary that is gone after this statement, so Http itself has to keep the
  // transfer alive until it ends.
  Http::SendAndForget(HttpRequest::Get(server_.Url("/track?sid=s3cr3t&n=1")));
  Http::SendAndForget(HttpRequest::Get(server_.Url("/track?sid=s3cr3t&n=2")));
  EXPECT_EQ(Http::ActiveCount(), 2u);
  ASSERT_TRUE(PumpUntil([] { return Http::ActiveCount() == 0; }));
  EXPECT_EQ(hits_, 2);
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0]["url"].get<std::string>().find("s3cr3t"), std::string::npos);
}

TEST_F(HttpTest, EveryFinishedRequestIsTracedWithSecretsMasked) {
  std::vector<nlohmann::json> events;
  Trace::SetListener([&](const nlohmann::json& e) {
    if (e["ev"] == "http") events.push_back(e);
  });
  auto login = HttpRequest::Get(server_.Url("/hello?email=a%40b&password=geheim&sid=abc"));
  // Each request runs to its end before the next one starts, which fixes the order of the events
  // checked below.
  RunToEnd(login);
  auto missing = HttpRequest::Get(server_.Url("/status/404"));
  RunToEnd(missing);
  ClosedPort closed;
  auto refused = HttpRequest::Head("http://127.0.0.1:" + std::to_string(closed.port()) + "/x?token=t0k");
  // The names change after the request was built but before it runs, so masking has to use the
  // list in force at that later time.
  Http::SetSecretParameters({"token"});
  RunToEnd(refused);

  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0]["method"], "GET");
  // Just the values of secret parameters are replaced. The address keeps its order and escapes,
  // and email stays readable.
  EXPECT_EQ(events[0]["url"], server_.Url("/hello?email=a%40b&password=***&sid=***"));
  EXPECT_EQ(events[0]["status"], 200);
  EXPECT_GE(events[0]["ms"].get<double>(), 0.0);
  EXPECT_EQ(events[0]["bytes"], 11);
  EXPECT_FALSE(events[0].contains("error"));
  EXPECT_EQ(events[1]["status"], 404);
  // An HTTP error fills the error field too, although a reply arrived; a successful request leaves
  // the field out.
  EXPECT_EQ(events[1]["error"], "HTTP 404");
  EXPECT_EQ(events[2]["method"], "HEAD");
  EXPECT_EQ(events[2]["status"], 0);
  EXPECT_EQ(events[2]["url"], "http://127.0.0.1:" + std::to_string(closed.port()) + "/x?token=***");
  EXPECT_TRUE(events[2].contains("error"));
}

TEST_F(HttpTest, AwaitingSendResumesTheTaskWithTheResponse) {
  struct Seen {
    long status = -1;
    std::string text;
    std::uint64_t frame = 0;
  } seen;
  // The lambda captures nothing and takes its data as parameters. Parameters are kept in the
  // coroutine's frame, whereas captures would live in the lambda object and could be gone when the
  // task resumes.
  auto fetch = [](std::string url, Seen* out) -> Task<> {
    auto request = HttpRequest::Get(std::move(url));
    auto res = co_await request.Send();
    out->status = res->status;
    out->text = res->text;
    out->frame = Time::Frame();
  };
  TaskRunner runner;
  const std::uint64_t startFrame = Time::Frame();
  // Start runs the task up to its first suspension, so the request is already on its way when this
  // returns.
  TaskHandle task = runner.Start(fetch(server_.Url("/hello"), &seen));
  EXPECT_TRUE(task.IsRunning());
  ASSERT_TRUE(PumpUntil([&] { return !task.IsRunning(); }));
  EXPECT_EQ(seen.status, 200);
  EXPECT_EQ(seen.text, "hello world");
  // A later frame number shows that the task was resumed while pumping and not inside Start.
  EXPECT_GT(seen.frame, startFrame);

  // Awaiting a request that cannot start does not suspend at all.
  auto failing = [](Seen* out) -> Task<> {
    HttpRequest empty;
    auto res = co_await empty.Send();
    out->status = res->networkError ? 0 : 1;
  };
  runner.Start(failing(&seen));
  // Nothing is pumped in between, so the change from 200 to 0 proves that the task ran to its end
  // inside Start.
  EXPECT_EQ(seen.status, 0);
}

}  // namespace
