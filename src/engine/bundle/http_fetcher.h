// http_fetcher.h — BundleFetcher for http:// and https:// (libcurl).
//
// Each fetch is one libcurl transfer driven without blocking: the task polls
// it once per frame. TLS peers are verified (the system's certificates, or
// `caFile`). Only http and https are spoken, also after redirects (at most
// 5). A transfer that makes no progress for `stallSeconds`, that has not
// connected after `connectTimeoutSeconds`, or that runs longer than
// `timeoutSeconds` fails as a network error. A body shorter than its
// announced length is a network error too ("transfer cut short").
//
// This is the bundle cache's own small client; the app's network layer may
// take its place through SchemeBundleFetcher (bundle_fetcher.h).
#pragma once
#include <string>

#include "engine/bundle/bundle_fetcher.h"

namespace engine {

struct HttpFetchOptions {
  long connectTimeoutSeconds = 15;
  long timeoutSeconds = 600;
  long stallSeconds = 30;
  std::string caFile;  // extra trust anchors (tests with a loopback certificate)
};

class HttpBundleFetcher : public BundleFetcher {
 public:
  explicit HttpBundleFetcher(HttpFetchOptions options = {});
  Task<FetchResult> Fetch(std::string url, std::filesystem::path dest,
                          std::shared_ptr<FetchProgress> progress) override;

 private:
  HttpFetchOptions options_;
};

}  // namespace engine
