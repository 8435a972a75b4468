// download.h — "Download": the content of the chosen box is not on the
// device yet.
//
// Four screens inside one card, under the box picture:
//   measure   while the server is asked what there is to load
//   start     what will be loaded and how much; "Jetzt laden" starts it
//   progress  a bar and "{downloaded} von {size} {unit}", refreshed every frame
//   error     something failed (manifest, size query, download, opening);
//             its text asks to check the connection, or to make room when
//             a download could not be stored (read-only, the disk full);
//             retry measures again and loads what is still missing
// The cancel button under the card stops everything and goes back to
// "GameSelection". A finished download copies the databases, goes on to
// "GameSplash" and starts the main music loop.
//
// Cancelling mid-download: the transfer in flight is dropped with its
// temporary file (the bundle cache stores only complete, checked versions);
// versions that finished before stay cached, so the next visit measures only
// what is still missing. The bundles registered before stay open.
//
// Node paths: Download/Screen/Card/{Picture, Measure/Text, Start/{Text, Download},
// Progress/{Bar/Fill, Text}, Error/{Text, Retry}}, Download/Screen/Cancel.
#pragma once
#include <memory>
#include <string>

#include "content/asset_bundle_bulk_loader.h"
#include "engine/anim/tween.h"
#include "engine/core/frame_updates.h"
#include "engine/core/task.h"
#include "engine/scene/scene.h"
#include "engine/ui/image.h"
#include "engine/ui/node.h"

namespace spl {

class LocalizedText;

class Download {
 public:
  explicit Download(engine::Scene& scene);
  struct Parts;  // the built layout (download.cpp)
  Download(engine::Scene& scene, const Parts& parts);

  engine::Node& canvasGroup;
  engine::Image& image;
  engine::Node& measure;
  engine::Node& start;
  LocalizedText& startText;
  engine::Node& progress;
  engine::Node& progressBarFill;
  LocalizedText& progressText;
  engine::Node& error;
  LocalizedText& errorText;
  engine::Node* currentScreen = nullptr;
  engine::Node* nextScreen = nullptr;
  engine::Sequence hideTween;  // the fade-out of the current screen
  std::unique_ptr<AssetBundleBulkLoader> assetBundleBulkLoader;
  bool isDownloading = false;

  void OnDownloadClick();
  void OnRetryClick();
  void OnCancelClick();

  // Shows `screen` (null: none): the current one fades out first; asked
  // again while it fades, only the target changes.
  void TransitionTo(engine::Node* screen);

 private:
  engine::Task<> Start();
  engine::Task<> DownloadTask();
  engine::Task<> RetryTask();
  void UpdateProgress();
  // Fills the error screen's text for the failed `step` ("measure",
  // "download", "storing") and traces it.
  void ShowError(const std::string& step);

  engine::Scene& scene_;
  engine::UpdateSubscription update_;
};

}  // namespace spl
