#include "engine/bundle/http_fetcher.h"

#include <curl/curl.h>

#include <cstdio>

namespace engine {
namespace {

void InitCurl() {
  static const bool done = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  (void)done;
}

// One transfer; destroying it (also mid-transfer) releases everything.
class Transfer {
 public:
  Transfer(std::FILE* out, std::shared_ptr<FetchProgress> progress) : out_(out), progress_(std::move(progress)) {
    multi_ = curl_multi_init();
    easy_ = curl_easy_init();
  }
  ~Transfer() {
    if (multi_ && easy_ && added_) curl_multi_remove_handle(multi_, easy_);
    if (easy_) curl_easy_cleanup(easy_);
    if (multi_) curl_multi_cleanup(multi_);
    if (out_) std::fclose(out_);
  }
  Transfer(const Transfer&) = delete;
  Transfer& operator=(const Transfer&) = delete;

  bool Start(const std::string& url, const HttpFetchOptions& o) {
    if (!multi_ || !easy_ || !out_) return false;
    curl_easy_setopt(easy_, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy_, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy_, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy_, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy_, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(easy_, CURLOPT_CONNECTTIMEOUT, o.connectTimeoutSeconds);
    curl_easy_setopt(easy_, CURLOPT_TIMEOUT, o.timeoutSeconds);
    curl_easy_setopt(easy_, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(easy_, CURLOPT_LOW_SPEED_TIME, o.stallSeconds);
    curl_easy_setopt(easy_, CURLOPT_NOSIGNAL, 1L);
    if (!o.caFile.empty()) curl_easy_setopt(easy_, CURLOPT_CAINFO, o.caFile.c_str());
    curl_easy_setopt(easy_, CURLOPT_WRITEFUNCTION, &Transfer::OnData);
    curl_easy_setopt(easy_, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(easy_, CURLOPT_ERRORBUFFER, errorText_);
    added_ = curl_multi_add_handle(multi_, easy_) == CURLM_OK;
    return added_;
  }

  // Advances the transfer without blocking; true once it has ended.
  bool Poll() {
    if (done_) return true;
    int running = 0;
    if (curl_multi_perform(multi_, &running) != CURLM_OK) {
      done_ = true;
      code_ = CURLE_FAILED_INIT;
      return true;
    }
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi_, &left))
      if (msg->msg == CURLMSG_DONE) {
        done_ = true;
        code_ = msg->data.result;
      }
    return done_;
  }

  FetchResult Result() {
    FetchResult r;
    r.bytes = bytes_;
    curl_easy_getinfo(easy_, CURLINFO_RESPONSE_CODE, &r.status);
    curl_off_t length = -1;
    curl_easy_getinfo(easy_, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    if (length >= 0) r.expectedBytes = static_cast<std::uint64_t>(length);
    if (std::fflush(out_) != 0) writeFailed_ = true;
    if (code_ != CURLE_OK || writeFailed_) {
      r.networkError = true;
      if (writeFailed_) r.error = "cannot write the downloaded data";
      else if (code_ == CURLE_PARTIAL_FILE) r.error = "transfer cut short";
      else r.error = errorText_[0] ? errorText_ : curl_easy_strerror(code_);
    } else if (r.status >= 400) {
      r.httpError = true;
      r.error = "HTTP " + std::to_string(r.status);
    }
    return r;
  }

 private:
  static std::size_t OnData(char* data, std::size_t size, std::size_t count, void* self) {
    auto* t = static_cast<Transfer*>(self);
    const std::size_t n = size * count;
    if (std::fwrite(data, 1, n, t->out_) != n) {
      t->writeFailed_ = true;
      return 0;  // aborts the transfer
    }
    t->bytes_ += n;
    if (t->progress_) {
      t->progress_->bytes = t->bytes_;
      curl_off_t length = -1;
      curl_easy_getinfo(t->easy_, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
      if (length >= 0) t->progress_->total = static_cast<std::uint64_t>(length);
    }
    return n;
  }

  CURLM* multi_ = nullptr;
  CURL* easy_ = nullptr;
  std::FILE* out_ = nullptr;
  std::shared_ptr<FetchProgress> progress_;
  bool added_ = false;
  bool done_ = false;
  bool writeFailed_ = false;
  CURLcode code_ = CURLE_OK;
  std::uint64_t bytes_ = 0;
  char errorText_[CURL_ERROR_SIZE] = {};
};

// Polls the transfer once per frame until it ends.
class TransferWait : public WaitNode {
 public:
  explicit TransferWait(Transfer& t) : t_(t) {}
  bool Ready() override { return t_.Poll(); }

 private:
  Transfer& t_;
};

}  // namespace

HttpBundleFetcher::HttpBundleFetcher(HttpFetchOptions options) : options_(std::move(options)) { InitCurl(); }

Task<FetchResult> HttpBundleFetcher::Fetch(std::string url, std::filesystem::path dest,
                                           std::shared_ptr<FetchProgress> progress) {
  Transfer transfer(std::fopen(dest.c_str(), "wb"), std::move(progress));
  if (!transfer.Start(url, options_)) {
    FetchResult r;
    r.networkError = true;
    r.error = "cannot start a transfer of " + url;
    co_return r;
  }
  if (!transfer.Poll()) co_await TransferWait(transfer);
  co_return transfer.Result();
}

}  // namespace engine
