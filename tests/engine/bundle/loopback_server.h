// A small content server on 127.0.0.1 for the cache tests: serves named
// files under /Android/<name>, and can cut a body short or send it slowly.
#pragma once
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace testing_support {

// Runs an HTTP server on its own thread, which answers from an in-memory map while the test thread
// changes that map. The constructor returns only once the server is running, so a URL from Url can
// be fetched at once. The mutex guards the files, the mode and the request count; the port is set
// before the thread starts, and the stop flag is atomic. A request keeps the body and mode it
// found at its start.
class LoopbackServer {
 public:
  enum class Mode { Normal, CutShort, Slow };

  LoopbackServer() {
    server_.Get(R"(/Android/([^/]+))", [this](const httplib::Request& req, httplib::Response& res) {
      std::string body;
      Mode mode;
      {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = files_.find(req.matches[1]);
        if (it == files_.end()) {
          res.status = 404;
          return;
        }
        // Copied under the lock, so a later Put or SetMode cannot alter a response already under
        // way.
        body = it->second;
        mode = mode_;
        // Counted after the lookup, so a 404 does not raise the number.
        ++requests_;
      }
      if (mode == Mode::Normal) {
        res.set_content(body, "application/octet-stream");
        return;
      }
      // Announces the full length; sends half (CutShort) or trickles (Slow).
      const std::size_t length = body.size();
      // The provider runs after this handler has returned, hence the captures by value. With 10
      // bytes, CutShort writes 5 at offset 0 and gives up at offset 5.
      res.set_content_provider(length, "application/octet-stream",
                               [this, body, mode](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                 if (mode == Mode::CutShort) {
                                   if (offset >= body.size() / 2) return false;
                                   sink.write(body.data() + offset, body.size() / 2 - offset);
                                   return true;
                                 }
                                 if (stopping_) return false;
                                 std::this_thread::sleep_for(std::chrono::milliseconds(20));
                                 const std::size_t n = std::min<std::size_t>(4096, body.size() - offset);
                                 sink.write(body.data() + offset, n);
                                 return true;
                               });
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~LoopbackServer() {
    // Set before stop and join, so a Slow body ends at its next chunk instead of holding up the
    // join.
    stopping_ = true;
    server_.stop();
    thread_.join();
  }

  void Put(const std::string& name, std::string bytes) {
    std::lock_guard<std::mutex> lock(mutex_);
    files_[name] = std::move(bytes);
  }
  void SetMode(Mode mode) {
    std::lock_guard<std::mutex> lock(mutex_);
    mode_ = mode;
  }
  int Requests() {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
  }
  std::string Url(const std::string& name) const {
    return "http://127.0.0.1:" + std::to_string(port_) + "/Android/" + name;
  }

 private:
  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::mutex mutex_;
  std::map<std::string, std::string> files_;
  Mode mode_ = Mode::Normal;
  int requests_ = 0;
};

}  // namespace testing_support
