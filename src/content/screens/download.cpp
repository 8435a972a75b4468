/*
 * Runs the screen that measures, downloads and opens the bundles of the selected expansion. Build
 * lays out the pages, and Start shows the measuring page, asks the bulk loader for the size and
 * moves on to the start or error page. The buttons start DownloadTask or RetryTask on the scene's
 * task list, so cancelling can stop whatever is running with one call. Page changes go through
 * TransitionTo, while a per-frame subscription moves the bar as long as isDownloading is set.
 */
#include "content/screens/download.h"

#include <algorithm>
#include <string>
#include <vector>

#include "app/game_manager.h"
#include "app/scene_names.h"
#include "app/shared/ui_fades.h"
#include "audio/audio_manager.h"
#include "content/asset_bundle_manager.h"
#include "content/localization_manager.h"
#include "content/localized_text.h"
#include "content/screens/picture_loader.h"
#include "engine/core/trace.h"
#include "engine/runtime/scene_canvas.h"
#include "engine/ui/ui.h"

namespace spl {

using namespace engine;

// Carries the built nodes from Build to the second constructor, which needs them all at once to
// bind its reference members.
struct Download::Parts {
  Node* screen;
  Image* image;
  Node *measure, *start, *progress, *fill, *error;
  LocalizedText *startText, *progressText, *errorText;
};

namespace {


// Runs while the Download is still being constructed, so `d` may be captured for later clicks but
// none of its members may be read here.
Download::Parts Build(Scene& scene, Download& d) {
  Download::Parts l{};
  Canvas& canvas = CreateSceneCanvas(scene, scenes::Download);
  Node& screen = ui::Group(canvas, "Screen").Hidden();
  l.screen = &screen;
  auto card = ui::Panel(screen, "Card").At(ui::Anchor::Center, {0, 120}).Size(960, 1300);
  l.image = &ui::Picture(card, "Picture", Sprite{}).At(ui::Anchor::Top, {0, -70}).Size(460, 460).Get();
  // The three screens share the card's lower part; one is shown at a time.
  auto screens = ui::Group(card, "Screens");
  screens->FillParent(0, 0, 0, 560);
  auto page = [&](const char* name) -> ui::Ref<VerticalLayoutGroup> {
    Node& group = ui::Group(screens, name).Hidden();
    group.SetName(name);
    return ui::Column(group, {.padding = 60, .spacing = 36});
  };

  auto measure = page("Measure");
  ui::Label(measure, "Headline", ui::Key("Download.Measure.Headline"), TextStyle::Headline);
  ui::Label(measure, "Text", ui::Key("Download.Measure.Text"));

  auto start = page("Start");
  ui::Label(start, "Headline", ui::Key("Download.Start.Headline"), TextStyle::Headline);
  // The empty arguments fill the three placeholders until Start supplies the name, size and unit.
  auto startText = ui::Label(start, "Text", ui::Key("Download.Start.Text", {"", 0.0, ""}));
  ui::Spacer(start);
  ui::Button(start, "Download", ui::Key("Download.Start.Button")).OnClick([&d] { d.OnDownloadClick(); });

  auto progress = page("Progress");
  ui::Label(progress, "Headline", ui::Key("Download.Progress.Headline"), TextStyle::Headline);
  ui::Spacer(progress, 40);
  auto bar = ui::Box(progress, "Bar", Theme::Default().track).Rounded(30).Size(840, 60);
  auto fill = ui::Box(bar, "Fill", Theme::Default().accent).Rounded(30);
  // Both anchors start at the left edge, giving a bar of no width. UpdateProgress moves only the
  // right anchor, so with a size delta of 0 a fraction of 0.25 covers 210 of the 840 units.
  fill->SetAnchors({0, 0}, {0, 1});
  fill->SetSizeDelta({0, 0});
  fill->SetAnchoredPosition({0, 0});
  auto progressText = ui::Label(progress, "Text", ui::Key("Download.Progress.Text", {0.0, 0.0, ""}));

  auto error = page("Error");
  ui::Label(error, "Headline", ui::Key("Download.Error.Headline"), TextStyle::Headline);
  auto errorText = ui::Label(error, "Text", ui::Key("Download.Error.Text"));
  ui::Spacer(error);
  ui::Button(error, "Retry", ui::Key("Download.Error.Retry")).OnClick([&d] { d.OnRetryClick(); });

  ui::Button(screen, "Cancel", ui::Key("Download.Cancel"), ui::ButtonKind::Quiet)
      .At(ui::Anchor::Bottom, {0, 110})
      .OnClick([&d] { d.OnCancelClick(); });

  // `page` returns the column inside each group; the parent is the hidden group itself, which is
  // what the transitions fade.
  l.measure = measure->Parent();
  l.start = start->Parent();
  l.progress = progress->Parent();
  l.error = error->Parent();
  l.fill = &fill.Get();
  l.startText = LocalizedTextOf(startText);
  l.progressText = LocalizedTextOf(progressText);
  l.errorText = LocalizedTextOf(errorText);
  return l;
}

// Opens the cached version of every listed bundle that is not registered:
// a cancelled download may have unloaded an outdated bundle before its new
// version arrived, and the previous content must stay usable.
void ReopenCached(const std::vector<std::string>& names) {
  AssetBundleManager* manager = AssetBundleManager::Instance();
  if (!manager) return;
  for (const std::string& name : names) {
    if (manager->AssetBundles().count(name) || manager->Cache().GetCachedVersions(name).empty()) continue;
    // A bundle that fails to open is left unregistered, and the loop goes on with the next name.
    if (auto opened = manager->OpenCachedBundle(name)) manager->AssetBundles()[name] = std::move(opened).Value();
  }
}

std::string ExpansionName() {
  const LocalizationManager* texts = LocalizationManager::Instance();
  const GameManager* game = GameManager::Instance();
  return texts && game ? texts->GetLocalizedString(game->SelectedExpansion.nameLocalizationKey) : std::string();
}

}  // namespace

// Build runs as an argument of the delegated constructor, so the layout is complete before the
// reference members are bound.
Download::Download(Scene& scene) : Download(scene, Build(scene, *this)) {}

Download::Download(Scene& scene, const Parts& l)
    : canvasGroup(*l.screen),
      image(*l.image),
      measure(*l.measure),
      start(*l.start),
      startText(*l.startText),
      progress(*l.progress),
      progressBarFill(*l.fill),
      progressText(*l.progressText),
      error(*l.error),
      errorText(*l.errorText),
      scene_(scene) {
  update_ = FrameUpdates::Add(UpdatePhase::Update, [this] {
    if (!isDownloading) return;
    UpdateProgress();
    FrameUpdates::RequestFrame();  // the bar follows the bytes, not an animation
  });
  scene.Tasks().Start(Start());
}

Task<> Download::Start() {
  // Copied because this task suspends several times, and the selection in GameManager could change
  // meanwhile.
  const Expansion expansion = GameManager::Instance()->SelectedExpansion;
  image.SetActive(false);
  const bool loaded = co_await LoadPicture(PictureReference(expansion.spriteReference), image);
  if (loaded) image.SetActive(true);
  // Created only after the picture has been awaited, so a cancel before then finds no loader;
  // OnCancelClick and UpdateProgress check for that.
  assetBundleBulkLoader = std::make_unique<AssetBundleBulkLoader>(expansion.RequiredAssetBundleNames(),
                                                                  GameManager::Instance()->Config().webRequestTimeout);
  // The card and its cancel button show while the server is asked: a slow
  // one must not hold the players on an empty screen.
  Fades::Init(measure, true);
  // Set directly because the measuring page is already visible. If currentScreen stayed null, the
  // next TransitionTo would show its page without fading this one out.
  currentScreen = nextScreen = &measure;
  Fades::Show(canvasGroup);
  co_await assetBundleBulkLoader->Init();
  Node* first = &error;
  if (assetBundleBulkLoader->HasError()) ShowError("measure");
  else {
    startText.SetArguments(std::vector<FormatArg>{ExpansionName(), assetBundleBulkLoader->Size(),
                                                  assetBundleBulkLoader->SizeUnit()});
    first = &start;
  }
  TransitionTo(first);
}

void Download::OnDownloadClick() { scene_.Tasks().Start(DownloadTask()); }

Task<> Download::DownloadTask() {
  TransitionTo(&progress);
  UpdateProgress();
  // Set just around the load, so the per-frame update refreshes the bar only while bytes can
  // arrive.
  isDownloading = true;
  co_await assetBundleBulkLoader->Load();
  isDownloading = false;
  if (assetBundleBulkLoader->HasError()) {
    ShowError(assetBundleBulkLoader->HasStorageError() ? "storing" : "download");
    TransitionTo(&error);
    scene_.Tasks().StopAll();  // this task ends here too
    co_return;
  }
  UpdateProgress();
  // Awaited before the scene switch, so the databases have been handled by the time the next scene
  // is asked for.
  co_await AssetBundleManager::Instance()->LoadDatabases();
  canvasGroup.SetInteractable(false);
  GameManager::Instance()->SwitchActiveScene(scenes::GameSplash, true, Fades::Done(Fades::Hide(canvasGroup)));
  if (AudioManager* audio = AudioManager::Instance()) audio->PlayMainLoop();
}

void Download::OnRetryClick() { scene_.Tasks().Start(RetryTask()); }

Task<> Download::RetryTask() {
  // Fades the error page out with nothing to follow. If Init finishes during that fade, the next
  // TransitionTo merely names the page to show; if it finishes later, that page appears at once.
  TransitionTo(nullptr);
  co_await assetBundleBulkLoader->Init();
  if (assetBundleBulkLoader->HasError()) {
    ShowError("measure");
    TransitionTo(&error);
    co_return;
  }
  // A successful retry goes straight to downloading and skips the start page.
  co_await DownloadTask();
}

void Download::OnCancelClick() {
  // Tasks are stopped first so that no load carries on behind the reopening below. The stopped
  // DownloadTask can no longer clear isDownloading, hence the reset on the next line.
  scene_.Tasks().StopAll();
  isDownloading = false;
  if (assetBundleBulkLoader) ReopenCached(assetBundleBulkLoader->Names());
  canvasGroup.SetInteractable(false);
  GameManager::Instance()->SwitchActiveScene(scenes::GameSelection, false, Fades::Done(Fades::Hide(canvasGroup)));
}

// Only sets the text and emits the trace; the caller still has to move to the error page.
void Download::ShowError(const std::string& step) {
  // A cache that cannot be written is no matter of the connection: the
  // players are told to make room instead.
  errorText.Set(step == "storing" ? "Download.Error.Storage" : "Download.Error.Text", std::nullopt);
  Trace::Emit("error", {{"where", "Download"}, {"message", "the " + step + " of the bundles failed"}});
}

// The target is stored before anything else, and the fade's callback reads it when it runs. If the
// measuring page is fading out towards the start page and the error page is requested, the error
// page is what appears, without a second fade-out.
void Download::TransitionTo(Node* screen) {
  nextScreen = screen;
  if (hideTween.IsActive()) return;
  if (!currentScreen) {
    currentScreen = nextScreen;
    if (currentScreen) Fades::Show(*currentScreen);
    return;
  }
  // Blocks clicks on the outgoing page, so a button cannot be pressed again during its fade.
  currentScreen->SetInteractable(false);
  hideTween = ui::Sequence(canvasGroup).Append(Fades::Hide(*currentScreen)).AppendCallback([this] {
    currentScreen = nextScreen;
    if (currentScreen) Fades::Show(*currentScreen);
  });
}

void Download::UpdateProgress() {
  const AssetBundleBulkLoader* loader = assetBundleBulkLoader.get();
  if (!loader) return;
  const float size = loader->Size();
  // A size of 0 gives an empty bar instead of a division by zero. 30 of 120 gives 0.25, and the
  // clamp below keeps a count beyond the size from overrunning the track.
  const float fraction = size > 0 ? loader->DownloadedSize() / size : 0.0f;
  progressBarFill.SetAnchorMax({std::clamp(fraction, 0.0f, 1.0f), 1});
  progressText.SetArguments(std::vector<FormatArg>{loader->DownloadedSize(), size, loader->SizeUnit()});
}

}  // namespace spl
