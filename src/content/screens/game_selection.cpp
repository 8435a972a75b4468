/*
 * Builds the box selection screen from the configured displays and the game catalog, and handles
 * starting a box, reading about it and leaving. The constructor makes one card and one hidden info
 * panel per known expansion, starts loading the pictures in the background, then connects the
 * buttons and fades in. The list and the info panels are siblings under canvasGroup, so ShowInfo
 * and CloseInfo can swap them. StartGame and OnCloseClick disable the whole screen and pass its
 * fade-out to GameManager.
 */
#include "content/screens/game_selection.h"

#include <algorithm>
#include <string>

#include "app/game_manager.h"
#include "app/global_ui.h"
#include "app/scene_names.h"
#include "app/shared/ui_fades.h"
#include "content/asset_bundle_manager.h"
#include "content/screens/picture_loader.h"
#include "content/screens/selection_settings.h"
#include "engine/runtime/scene_canvas.h"
#include "engine/ui/ui.h"
#include "game/game_catalog.h"

namespace spl {

using namespace engine;

namespace {

// Gives a pointer into the catalog's own list, not a copy, or null for an unknown id.
const Expansion* FindExpansion(const std::string& id) {
  for (const Expansion& e : GameCatalog::Current().expansions)
    if (e.id == id) return &e;
  return nullptr;
}

// Without a bundle manager a box counts as not on the device, so its card carries the note.
bool IsOnDevice(const Expansion& expansion) {
  const AssetBundleManager* bundles = AssetBundleManager::Instance();
  return bundles && bundles->HasAssetBundles(expansion.RequiredAssetBundleNames());
}

// The information panel of one box: a card with its name, what it holds and
// its pictures (hidden until they have loaded).
GameInfo BuildInfo(Node& screen, int index, const Expansion& expansion, const GameDisplaySettings& settings) {
  Node& group = ui::Group(screen, "Info" + std::to_string(index)).Hidden();
  auto card = ui::Panel(group, "Card").At(ui::Anchor::Center, {0, 40}).Size(960, 1560);
  auto col = ui::Column(card, {.padding = 60, .spacing = 36});
  ui::Label(col, "Headline", ui::Key(expansion.nameLocalizationKey), TextStyle::Headline);
  ui::Label(col, "Text", ui::Key(settings.descriptionLocalizationKey));
  auto images = ui::Column(col, {.spacing = 30}, "Images").Grow();
  std::vector<GameInfoImage> pictures;
  for (std::size_t i = 0; i < settings.infoImages.size(); ++i) {
    Image& image = ui::Picture(images, "Image" + std::to_string(i), Sprite{}).Size(840, 380).Active(false);
    pictures.push_back({image, PictureReference(settings.infoImages[i])});
  }
  // Left without a handler here; the constructor connects it once the panel belongs to its
  // GameDisplay.
  engine::Button& close = ui::Button(col, "Close", ui::Key("GameSelection.Info.Close"), ui::ButtonKind::Secondary);
  return GameInfo{group, std::move(pictures), close};
}

}  // namespace

Task<> GameInfoImage::Load() {
  // A picture that fails to load stays inactive, so no empty frame is shown.
  const bool loaded = co_await LoadPicture(spriteReference, image);
  if (loaded) image.SetActive(true);
}

Task<> GameInfo::Load() {
  // Pictures load one after another, in their listed order, so a slow one holds back those after
  // it.
  for (GameInfoImage& picture : images) co_await picture.Load();
}

GameSelection::GameSelection(Scene& scene)
    : canvasGroup(ui::Group(CreateSceneCanvas(scene, scenes::GameSelection), "Screen").Hidden()),
      content(ui::Group(canvasGroup, "Content")),
      scene_(scene) {
  ui::Label(canvasGroup, "Headline", ui::Key("GameSelection.Headline"), TextStyle::Headline)
      .At(ui::Anchor::Top, {0, -110})
      .Size(960, 200);
  const auto& displays = SelectionSettings::Current().gameDisplays;
  // Every box stays on the screen: the cards share the list's height, up to
  // their full size, so four boxes fit without scrolling.
  constexpr float kListTop = 320, kListBottom = 290, kSpacing = 24, kFullCard = 440;
  const float listHeight = 1920 - kListTop - kListBottom;
  // Counting at least one box avoids a division by zero when no displays are configured.
  const float count = static_cast<float>(std::max<std::size_t>(displays.size(), 1));
  // The list has 1920 - 320 - 290 = 1310 units. Four boxes with three gaps of 24 leave 1238, so
  // each card is 309.5 high; two boxes would get 643 each and are capped at 440.
  const float cardHeight = std::min(kFullCard, (listHeight - kSpacing * (count - 1)) / count);
  const float pictureSide = cardHeight - 60;
  auto list = ui::Column(content, {.spacing = kSpacing}, "List");
  list->FillParent(60, kListBottom, 60, kListTop);

  for (std::size_t i = 0; i < displays.size(); ++i) {
    const Expansion* expansion = FindExpansion(displays[i].expansion);
    if (!expansion) continue;  // refused by the settings check; a test may install others
    // The index is the position in the settings, so a skipped entry leaves a gap in the node
    // names: Box0 may be followed by Box2.
    const int index = static_cast<int>(i);
    auto card = ui::Panel(list, "Box" + std::to_string(index)).Size(960, cardHeight);
    Image& picture =
        ui::Picture(card, "Picture", Sprite{}).At(ui::Anchor::Left, {30, 0}).Size(pictureSide, pictureSide).Active(false);
    auto texts = ui::Column(card, {.spacing = 8, .align = TextAlign::MiddleLeft}, "Texts");
    // The left inset clears the picture: 30 units before it, its own width, and 30 after it.
    texts->FillParent(pictureSide + 60, 20, 30, 20);
    ui::Label(texts, "Name", ui::Key(expansion->nameLocalizationKey), TextStyle::Subhead).Align(TextAlign::MiddleLeft);
    if (!IsOnDevice(*expansion))
      ui::Label(texts, "Note", ui::Key("GameSelection.NotDownloaded"), TextStyle::Caption)
          .Align(TextAlign::MiddleLeft)
          .Tint(Theme::Default().secondary);
    auto buttons = ui::Row(texts, {.spacing = 20}, "Buttons").Height(150);
    engine::Button& info = ui::Button(buttons, "Info", ui::Key("GameSelection.Info"), ui::ButtonKind::Quiet).Width(230);
    engine::Button& play = ui::Button(buttons, "Play", ui::Key("GameSelection.Play")).Width(250);
    // Held by unique_ptr so its address stays the same when gameDisplays grows; the click handlers
    // below keep raw pointers to it.
    auto display = std::make_unique<GameDisplay>(GameDisplay{*expansion, BuildInfo(canvasGroup, index, *expansion, displays[i]),
                                                             play, info, play, card});
    // The lambda captures nothing and takes its data as parameters, because those are kept in the
    // coroutine's frame. Captures would live in the temporary lambda, which is gone by the time
    // the task resumes.
    scene.Tasks().Start([](PictureReference ref, Image* image) -> Task<> {
      const bool loaded = co_await LoadPicture(std::move(ref), *image);
      if (loaded) image->SetActive(true);
    }(PictureReference(expansion->spriteReference), &picture));
    gameDisplays.push_back(std::move(display));
  }
  // The close button goes with the list: an open info panel has its own.
  ui::Button(content, "Close", ui::Key("GameSelection.Close"), ui::ButtonKind::Quiet)
      .At(ui::Anchor::Bottom, {0, 110})
      .OnClick([this] { OnCloseClick(); });

  // When the scene starts: bind every entry, show the list and fade in.
  for (auto& d : gameDisplays) {
    GameDisplay* display = d.get();
    display->button.onClick.Connect([this, display] { StartGame(display->expansion); });
    display->infoButton.onClick.Connect([this, display] { ShowInfo(*display); });
    display->info.closeButton.onClick.Connect([this, display] { CloseInfo(*display); });
    Fades::Init(display->selectButton, true);
    display->entry.SetActive(true);
  }
  Fades::Init(content, true);
  // The background light is faded in here, so both ways of leaving, StartGame and OnCloseClick,
  // fade it out again.
  if (GlobalUi* ui = GlobalUi::Instance()) Fades::Show(static_cast<Node&>(ui->backgroundLight));
  Fades::Show(canvasGroup);
}

void GameSelection::StartGame(const Expansion& expansion) {
  // Disabled before the fade starts, so a second click during it cannot start another game.
  canvasGroup.SetInteractable(false);
  if (GlobalUi* ui = GlobalUi::Instance()) Fades::Hide(static_cast<Node&>(ui->backgroundLight));
  GameManager::Instance()->StartGame(false, expansion, false, Fades::Done(Fades::Hide(canvasGroup)));
}

void GameSelection::ShowInfo(GameDisplay& display) {
  content.SetInteractable(false);
  // Loading runs alongside the fade, so the panel may appear before its pictures do. It is started
  // again each time the panel is opened.
  scene_.Tasks().Start(display.info.Load());
  Node* info = &display.info.canvasGroup;
  // The panel is shown from the callback, after the list has faded, so the two do not overlap.
  ui::Sequence(content).Append(Fades::Hide(content)).AppendCallback([info] { Fades::Show(*info); });
}

void GameSelection::CloseInfo(GameDisplay& display) {
  // The mirror of ShowInfo: the panel stops taking clicks at once, and the list returns only when
  // the panel has faded out.
  display.info.canvasGroup.SetInteractable(false);
  Node* list = &content;
  ui::Sequence(content).Append(Fades::Hide(display.info.canvasGroup)).AppendCallback([list] { Fades::Show(*list); });
}

void GameSelection::OnCloseClick() {
  if (GlobalUi* ui = GlobalUi::Instance()) Fades::Hide(static_cast<Node&>(ui->backgroundLight));
  canvasGroup.SetInteractable(false);
  GameManager::Instance()->SwitchActiveScene(scenes::Dashboard, false,
                                             Fades::Done(Fades::Hide(canvasGroup)));
}

}  // namespace spl
