// scheme_fetcher.h — a BundleFetcher that hands each URL to the fetcher of
// its scheme.
//
//   auto fetcher = engine::SchemeBundleFetcher::MakeDefault();  // file, http, https
//   fetcher->Register("https", myNetClientFetcher);             // replace one
//
// Plain paths (no scheme) go to the "file" fetcher. A URL whose scheme has
// no fetcher fails as a network error naming the scheme.
#pragma once
#include <map>
#include <memory>
#include <string>

#include "engine/bundle/bundle_fetcher.h"
#include "engine/bundle/http_fetcher.h"

namespace engine {

class SchemeBundleFetcher : public BundleFetcher {
 public:
  // file (and plain paths), http and https.
  static std::shared_ptr<SchemeBundleFetcher> MakeDefault(HttpFetchOptions http = {});

  // `scheme` in lower case; a null fetcher removes the scheme.
  void Register(const std::string& scheme, std::shared_ptr<BundleFetcher> fetcher);

  Task<FetchResult> Fetch(std::string url, std::filesystem::path dest,
                          std::shared_ptr<FetchProgress> progress, FetchLimits limits) override;

 private:
  std::map<std::string, std::shared_ptr<BundleFetcher>> fetchers_;
};

}  // namespace engine
