// http_fetcher.h — BundleFetcher for http:// and https://, on the engine's
// HTTP client (net/http_request.h).
//
// The body goes straight into the destination file; the progress is updated
// once per frame while it grows. TLS peers are verified (the client's CA
// setting, `Http::SetCaFile`); redirects stay on http and https. A transfer
// that has not connected after `connectTimeoutSeconds` or runs longer than
// `timeoutSeconds` fails as a network error, and so does a body shorter
// than its announced length. Destroying the fetch task cancels the transfer.
#pragma once
#include "engine/bundle/bundle_fetcher.h"

namespace engine {

struct HttpFetchOptions {
  double connectTimeoutSeconds = 15;
  double timeoutSeconds = 600;
};

class HttpBundleFetcher : public BundleFetcher {
 public:
  explicit HttpBundleFetcher(HttpFetchOptions options = {});
  Task<FetchResult> Fetch(std::string url, std::filesystem::path dest,
                          std::shared_ptr<FetchProgress> progress, FetchLimits limits) override;

 private:
  HttpFetchOptions options_;
};

}  // namespace engine
