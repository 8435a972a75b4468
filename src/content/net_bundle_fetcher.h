// net_bundle_fetcher.h — bundle downloads through the engine's HTTP client.
//
// The bundle cache asks a fetcher for the bytes of a URL (engine/bundle/
// bundle_fetcher.h). This one sends a GET with `engine::HttpRequest`, so
// content downloads share the client, its time-outs and its `http` trace
// events with every other request, and are advanced by `Http::Update()`
// in the frame loop. The body goes straight into the cache's temporary
// file; the live byte count is copied into the progress every frame.
//
// `MakeContentFetcher` gives the fetcher the app uses: file paths and file://
// URLs (the shipped store) by the bundle code's file fetcher, http and https
// by this one.
#pragma once
#include <memory>

#include "engine/bundle/bundle_fetcher.h"

namespace spl {

class NetBundleFetcher : public engine::BundleFetcher {
 public:
  // `timeoutSeconds` <= 0: the client's default. Bundles may be large, so
  // this is the whole transfer's limit, not the per-call server time-out.
  explicit NetBundleFetcher(double timeoutSeconds = 0) : timeoutSeconds_(timeoutSeconds) {}
  engine::Task<engine::FetchResult> Fetch(std::string url, std::filesystem::path dest,
                                          std::shared_ptr<engine::FetchProgress> progress) override;

 private:
  double timeoutSeconds_;
};

std::shared_ptr<engine::BundleFetcher> MakeContentFetcher(double downloadTimeoutSeconds = 0);

}  // namespace spl
