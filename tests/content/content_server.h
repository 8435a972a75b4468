// A content server on 127.0.0.1 for the content tests: serves bundles under
// /content/Android/<name> (GET and HEAD), and can misbehave on purpose.
#pragma once
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace testing_support {

class ContentServer {
 public:
  enum class Mode {
    Normal,
    Slow,       // sends in small pieces with pauses (progress can be watched)
    CutShort,   // announces the full length, sends half
    Corrupt,    // sends bytes of the right length, but not the bundle's
    Unavailable, // answers every request with 503
    Endless,     // bundles come without a length and without end
    SlowManifest // the manifest trickles in, a byte every 100 ms; bundles as usual
  };

  ContentServer() {
    auto handler = [this](const httplib::Request& req, httplib::Response& res) {
      std::string body;
      Mode mode;
      {
        std::lock_guard<std::mutex> lock(mutex_);
        mode = mode_;
        if (mode == Mode::Unavailable) {
          res.status = 503;
          return;
        }
        auto it = files_.find(req.matches[1]);
        if (it == files_.end()) {
          res.status = 404;
          return;
        }
        body = it->second;
        if (auto head = headLengths_.find(req.matches[1]); req.method == "HEAD" && head != headLengths_.end())
          body.assign(head->second, '\0');  // what a size query hears, whatever the file is
        if (req.method == "GET") ++gets_[req.matches[1]];
        else ++heads_[req.matches[1]];
      }
      const bool manifest = req.matches[1] == "AssetBundles";
      if (mode == Mode::SlowManifest && manifest && req.method == "GET") {
        res.set_content_provider(body.size(), "application/octet-stream",
                                 [this, body](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                   std::this_thread::sleep_for(std::chrono::milliseconds(100));
                                   return !stopping_ && sink.write(body.data() + offset, 1);
                                 });
        return;
      }
      // Otherwise the manifest is served as it is: the misbehaviour is for bundles.
      if (mode == Mode::Normal || mode == Mode::SlowManifest || manifest || req.method == "HEAD") {
        res.set_content(body, "application/octet-stream");
        return;
      }
      if (mode == Mode::Endless) {
        res.set_chunked_content_provider("application/octet-stream", [this, body](std::size_t, httplib::DataSink& sink) {
          return !stopping_ && sink.write(body.data(), body.size());
        });
        return;
      }
      if (mode == Mode::Corrupt) {
        for (std::size_t i = body.size() / 3; i < body.size(); i += 7) body[i] = static_cast<char>(body[i] ^ 0x5A);
        res.set_content(body, "application/octet-stream");
        return;
      }
      res.set_content_provider(body.size(), "application/octet-stream",
                               [this, body, mode](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                 if (mode == Mode::CutShort) {
                                   if (offset >= body.size() / 2) return false;
                                   sink.write(body.data() + offset, body.size() / 2 - offset);
                                   return true;
                                 }
                                 if (stopping_) return false;
                                 std::this_thread::sleep_for(std::chrono::milliseconds(15));
                                 const std::size_t n = std::min<std::size_t>(body.size() / 8 + 1, body.size() - offset);
                                 sink.write(body.data() + offset, n);
                                 return true;
                               });
    };
    server_.Get(R"(/content/Android/([^/]+))", handler);
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~ContentServer() {
    stopping_ = true;
    server_.stop();
    thread_.join();
  }

  void Put(const std::string& name, std::string bytes) {
    std::lock_guard<std::mutex> lock(mutex_);
    files_[name] = std::move(bytes);
  }
  // Size queries for `name` announce `length` bytes (the download is unchanged).
  void SetHeadLength(const std::string& name, std::size_t length) {
    std::lock_guard<std::mutex> lock(mutex_);
    headLengths_[name] = length;
  }
  void SetMode(Mode mode) {
    std::lock_guard<std::mutex> lock(mutex_);
    mode_ = mode;
  }
  int Gets(const std::string& name) {
    std::lock_guard<std::mutex> lock(mutex_);
    return gets_[name];
  }
  int Heads(const std::string& name) {
    std::lock_guard<std::mutex> lock(mutex_);
    return heads_[name];
  }
  // The content server's base address (the app's `contentUrl`).
  std::string BaseUrl() const { return "http://127.0.0.1:" + std::to_string(port_) + "/content"; }

 private:
  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::mutex mutex_;
  std::map<std::string, std::string> files_;
  std::map<std::string, int> gets_, heads_;
  std::map<std::string, std::size_t> headLengths_;
  Mode mode_ = Mode::Normal;
};

}  // namespace testing_support
