// Long transfers: byte counts while a download grows, cancellation of a
// transfer in flight, and https with a certificate made for the test.
#include <gtest/gtest.h>

#include <set>

#include "net_test_support.h"

using namespace engine;
using namespace nettest;

namespace {

constexpr std::size_t BIG = 4u << 20;       // 4 MiB
// 4 MiB in pieces of 64 KiB makes 64 steps. With 2 ms of sleep before each, a download lasts at
// least 128 ms, long enough to be watched.
constexpr std::size_t PIECE = 64u << 10;    // written per step, then a pause

class HttpTransferTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { PrepareProcess(); }

  void SetUp() override {
    auto& s = server_.server();
    // 4 MiB with a Content-Length, served slowly in pieces.
    s.Get("/slow-sized", [](const httplib::Request&, httplib::Response& res) {
      res.set_content_provider(BIG, "application/octet-stream",
                               [](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                                 // Built once and shared by later requests, so making the pattern
                                 // does not slow down each piece.
                                 static const std::string body = Pattern(BIG);
                                 const std::size_t n = std::min(length, PIECE);
                                 std::this_thread::sleep_for(std::chrono::milliseconds(2));
                                 return sink.write(body.data() + offset, n);
                               });
    });
    // The same body chunked, so without a Content-Length.
    s.Get("/slow-chunked", [](const httplib::Request&, httplib::Response& res) {
      res.set_chunked_content_provider("application/octet-stream", [](std::size_t offset, httplib::DataSink& sink) {
        static const std::string body = Pattern(BIG);
        // Without a length the server cannot tell where the body ends, so the provider has to say
        // so with done().
        if (offset >= BIG) {
          sink.done();
          return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        return sink.write(body.data() + offset, std::min(PIECE, BIG - offset));
      });
    });
    // Endless, until the client goes away (or the test ends).
    s.Get("/endless", [this](const httplib::Request&, httplib::Response& res) {
      res.set_chunked_content_provider("application/octet-stream", [this](std::size_t, httplib::DataSink& sink) {
        if (server_.stopping()) {
          sink.done();
          return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        static const std::string piece(16 << 10, 'e');
        // A failed write is how the handler learns that the client closed its connection. It
        // passes this on through an atomic flag, since the test reads it on another thread.
        if (!sink.write(piece.data(), piece.size())) {
          clientGone_ = true;
          return false;
        }
        return true;
      });
    });
    ASSERT_TRUE(server_.Start());
  }

  void TearDown() override { EXPECT_EQ(Http::ActiveCount(), 0u); }

  LoopbackServer server_;
  std::atomic<bool> clientGone_{false};
};

TEST_F(HttpTransferTest, ByteCountsGrowWhileTheDownloadRuns) {
  struct Case {
    const char* path;
    bool lengthKnown;
  };
  for (const Case c : {Case{"/slow-sized", true}, Case{"/slow-chunked", false}}) {
    SCOPED_TRACE(c.path);
    auto request = HttpRequest::Get(server_.Url(c.path));
    request.Start();
    // A set keeps distinct counts, so seeing the same value in many pumps does not pass for
    // progress.
    std::set<std::uint64_t> partial;
    std::uint64_t last = 0;
    bool monotonic = true;
    bool expectedSeenEarly = false;
    // The last argument runs while pumping and samples the counters. It skips a finished request,
    // so only values seen during the transfer are judged.
    ASSERT_TRUE(PumpUntil([&] { return request.IsDone(); }, 20, [&] {
      if (request.IsDone()) return;
      const std::uint64_t now = request.DownloadedBytes();
      monotonic = monotonic && now >= last;
      last = now;
      if (now > 0 && now < BIG) partial.insert(now);
      if (now > 0 && now < BIG && request.ExpectedBytes() == BIG) expectedSeenEarly = true;
    }));
    EXPECT_TRUE(request.Response().Succeeded()) << request.Response().error;
    EXPECT_TRUE(monotonic);
    // Five of the possible steps are enough, since one pump may take in several pieces at once on
    // a busy machine.
    EXPECT_GE(partial.size(), 5u);
    EXPECT_EQ(expectedSeenEarly, c.lengthKnown);
    // A chunked reply has no expected size even after it ended; the final count is not filled in
    // for it.
    EXPECT_EQ(request.ExpectedBytes().has_value(), c.lengthKnown);
    EXPECT_EQ(request.DownloadedBytes(), BIG);
    // Comparing inside EXPECT_TRUE keeps a failure from printing two 4 MiB strings.
    EXPECT_TRUE(request.Text() == Pattern(BIG));
  }
}

TEST_F(HttpTransferTest, DestroyingTheWaitingTaskCancelsTheTransfer) {
  // Who owns the request: the task's own frame, or an object outside it
  // (as a loader that shows progress does).
  for (const bool ownedByTask : {true, false}) {
    SCOPED_TRACE(ownedByTask ? "request in the task" : "request outside the task");
    clientGone_ = false;
    struct Probe {
      HttpRequest* request = nullptr;
      bool resumed = false;
    } probe;
    // Declared before the runner, so it is destroyed after it and the task's pointer to it stays
    // valid.
    HttpRequest outside = HttpRequest::Get(server_.Url("/endless"));
    auto inTask = [](std::string url, Probe* p) -> Task<> {
      auto request = HttpRequest::Get(std::move(url));
      // This points into the task's frame and is valid only while the task exists. After Stop the
      // test therefore reads the outside request and not this pointer.
      p->request = &request;
      co_await request.Send();
      p->resumed = true;
    };
    auto awaitOutside = [](HttpRequest* request, Probe* p) -> Task<> {
      p->request = request;
      co_await request->Send();
      p->resumed = true;
    };
    TaskRunner runner;
    TaskHandle task = ownedByTask ? runner.Start(inTask(server_.Url("/endless"), &probe))
                                  : runner.Start(awaitOutside(&outside, &probe));
    // The task has already run as far as its co_await, so the pointer is set without any pumping.
    ASSERT_NE(probe.request, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return probe.request->DownloadedBytes() > 100000; }));
    EXPECT_EQ(Http::ActiveCount(), 1u);

    task.Stop();
    EXPECT_FALSE(task.IsRunning());
    // Nothing is pumped after Stop, so the transfer must be cancelled right there and not in a
    // later frame.
    EXPECT_EQ(Http::ActiveCount(), 0u);
    if (!ownedByTask) {
      // A request that outlives its waiting task still reaches an end: it is done, marked as
      // cancelled and counted as a network error.
      EXPECT_TRUE(outside.IsDone());
      EXPECT_TRUE(outside.Response().cancelled);
      EXPECT_TRUE(outside.IsNetworkError());
    }
    // The server notices that the connection is gone.
    ASSERT_TRUE(PumpUntil([&] { return clientGone_.load(); }, 5));
    // Checked after more pumping, so a stopped task that was resumed late would be noticed.
    EXPECT_FALSE(probe.resumed);
  }
}

TEST_F(HttpTransferTest, DestroyingARequestUnderAWaitingTaskResumesItCancelled) {
  struct Probe {
    bool resumed = false;
    bool cancelled = false;
  } probe;
  // Held by pointer so that the test can destroy the request while the task is still waiting on
  // it.
  auto request = std::make_unique<HttpRequest>(HttpRequest::Get(server_.Url("/endless")));
  auto wait = [](HttpRequest* r, Probe* p) -> Task<> {
    auto res = co_await r->Send();
    p->resumed = true;
    p->cancelled = res->cancelled;  // still readable: the result shares the transfer
  };
  TaskRunner runner;
  runner.Start(wait(request.get(), &probe));
  ASSERT_TRUE(PumpUntil([&] { return request->DownloadedBytes() > 0; }));
  // The transfer ends at once, but the waiting task may need another pump before it goes on, hence
  // the wait below.
  request.reset();
  EXPECT_EQ(Http::ActiveCount(), 0u);
  ASSERT_TRUE(PumpUntil([&] { return probe.resumed; }));
  EXPECT_TRUE(probe.cancelled);
}

TEST_F(HttpTransferTest, HttpsIsVerifiedAgainstTheConfiguredCaFile) {
  TempDir dir;
  std::string cert, key;
  ASSERT_TRUE(MakeCertificate(dir, cert, key));
  LoopbackServer tls(cert, key);
  ASSERT_TRUE(tls.valid());
  tls.server().Get("/secure", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("geheim", "text/plain");
  });
  ASSERT_TRUE(tls.Start());

  struct Case {
    std::string caFile;
    std::string host;
    bool accepted;
  };
  // The certificate is valid for both the address and the name. A CA file that does not exist
  // makes the request fail instead of turning verification off.
  const Case cases[] = {
      {cert, "127.0.0.1", true},
      {cert, "localhost", true},
      {"", "127.0.0.1", false},                   // the system store does not know it
      {dir.File("missing.pem"), "127.0.0.1", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caFile + " " + c.host);
    // Set before each request is created, so every case runs with its own CA file and not with
    // that of the case before.
    Http::SetCaFile(c.caFile);
    auto r = HttpRequest::Get("https://" + c.host + ":" + std::to_string(tls.port()) + "/secure");
    const HttpResponse& res = RunToEnd(r);
    EXPECT_EQ(res.Succeeded(), c.accepted) << res.error;
    EXPECT_EQ(res.networkError, !c.accepted);
    EXPECT_EQ(res.text, c.accepted ? "geheim" : "");
  }
  // Back to the empty setting, because TearDown leaves the CA file alone and it would carry over
  // to other tests.
  Http::SetCaFile("");
}

}  // namespace
