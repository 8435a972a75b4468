/*
 * Runs a round in which players place pins on a pannable map one after another, then ranks the
 * pins by distance and shows the solution. The scroll view moves an empty content node,
 * mapTransform, whose position and scale are the view state; picture and pins live in two separate
 * layers, each shown through three views. Start loads a question and opens the first turn,
 * OnMapPointerUp sets the pin, and OnConfirmClick opens the next turn or calls Solve. Camera
 * flights go through Frame, and turnOpen_, solved_ and leaving_ shut out input that comes at the
 * wrong time.
 */
#include "minigames/pin_it.h"

#include <algorithm>
#include <cmath>

#include "app/shared/ui_fades.h"
#include "audio/audio_manager.h"
#include "content/asset_bundle_manager.h"
#include "content/localized_text.h"
#include "engine/anim/tweens.h"
#include "engine/core/log.h"
#include "engine/core/trace.h"
#include "engine/render/bitmap.h"
#include "engine/ui/ui.h"
#include "minigames/result_moderation.h"

namespace spl {

using namespace engine;

namespace {
constexpr float MAP_TOP = 260;  // the map starts below the points badge
constexpr float BOARD_HEIGHT = 1240;
// The safe area: below the header (and a pin's height), above the result
// bars, clear of the screen's sides.
constexpr float SAFE_SIDE = 100, SAFE_TOP = 620, SAFE_BOTTOM = 420;
// Questions drawn again when one cannot be shown, before the game gives up.

ScrollView& MapView(Node& game) {
  auto& view = game.Add<ScrollView>("Map");
  view.FillParent(0, 0, 0, MAP_TOP);
  view.SetClipChildren(true);
  view.movementType = MovementType::Unrestricted;
  view.zoomEnabled = true;
  view.wheelZooms = true;
  view.inertia = true;
  return view;
}

View& AddView(Node& parent, std::string name, Node& source) {
  View& v = parent.Add<View>(std::move(name));
  v.FillParent();
  v.SetPivot({0.5f, 0.5f});
  v.SetSource(&source);
  return v;
}

// The sequence and the groupings are taken by value: the coroutine keeps its own copies while it
// is suspended, long after Solve and its local ranking are gone.
engine::Task<> LoadModeration(std::shared_ptr<AudioSequence> sequence, Grouping groupings, int closePlayerCount,
                              bool tutorial) {
  const MiniGameSettings& settings = MiniGameSettings::Current();
  if (tutorial) co_await settings.pinItModerationTutorial.Load(*sequence, groupings);
  else co_await settings.pinItModeration.Load(*sequence, closePlayerCount, groupings);
}
}  // namespace

// Builds the interface without a map; Start loads that later. The initialisers run in the order
// the header declares the members, so the background enters the scroll view before the map and pin
// views and stays beneath them.
PinIt::PinIt(Scene& s)
    : BattleGame(s, "PinIt", MiniGameSettings::Current().pinIt),
      overlay(ui::Box(game, "Overlay", Theme::Default().background).Fill()),
      safeArea(ui::Group(game, "SafeArea").Fill(SAFE_SIDE, SAFE_BOTTOM, SAFE_SIDE, SAFE_TOP)),
      scrollRect(MapView(game)),
      mapBackground(ui::Box(scrollRect, "Background", Color::Hex(0x0E2A47)).Fill()),
      board(ui::Group(game, "Board").At(ui::Anchor::Top, {0, -280}).Size(960, BOARD_HEIGHT)),
      confirmButton(ui::Button(game, "Confirm", ui::Key("PinIt.Confirm")).At(ui::Anchor::Bottom, {0, 150}).Hidden()),
      nextButton(ui::Button(game, "Next", ui::Key("MiniGame.Next")).At(ui::Anchor::Top, {0, -80}).Size(520, 150).Hidden()),
      mapLayer_(std::make_unique<Node>("MapLayer")),
      pinLayer_(std::make_unique<Node>("PinLayer")) {
  const MiniGameSettings& settings = MiniGameSettings::Current();
  maxScale = settings.pinItMaxScale;
  mapLayer_->SetSizeDelta({0, 0});
  pinLayer_->SetSizeDelta({0, 0});
  const char* sides[] = {"Left", "Centre", "Right"};
  // All three map views are added before the first pin view, so no copy of the map can cover a
  // pin.
  for (int i = 0; i < 3; ++i) mapCameras[i] = &AddView(scrollRect, std::string("Map") + sides[i], *mapLayer_);
  for (int i = 0; i < 3; ++i) pinCameras[i] = &AddView(scrollRect, std::string("Pins") + sides[i], *pinLayer_);
  Node& contentNode = ui::Group(scrollRect, "Content");
  // The size is a placeholder until PrepareMap gives the node the map's own size.
  contentNode.Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {1, 1});
  mapTransform = &contentNode;
  scrollRect.SetContent(mapTransform);
  mapCanvas = &mapLayer_->AddComponent<MapSync>(*mapLayer_, scrollRect);
  mapCanvas->views = mapCameras;
  mapOverlayCanvas = &pinLayer_->AddComponent<MapSync>(*pinLayer_, scrollRect);
  mapOverlayCanvas->views = pinCameras;
  scrollRect.SetActive(false);  // until the map is there

  // The cast gives null for a question of another kind. The card then starts with an empty text,
  // and Start sets the question again once one has proved showable.
  content = std::dynamic_pointer_cast<PinItContent>(manager.CurrentMiniGameContent());
  task = &Task::Add(board, content ? content->task : std::string(), manager.Config().neutralColor);
  task->expandSound = settings.taskExpandSound;
  task->collapseSound = settings.taskCollapseSound;
  if (LocalizedText* info = LocalizedTextOf(*task->info)) info->SetKey("PinIt.Info");
  confirmButton.onClick.Connect([this] { OnConfirmClick(); });
  nextButton.onClick.Connect([this] { OnGameNextClick(); });
  playerResultDisplayGroup = std::make_unique<PlayerResultDisplayGroup>(game);
  playerResultDisplayGroup->PointerDown.Connect([this](int i) { OnPlayerResultPointerDown(i); });
  playerResultDisplayGroup->PointerUp.Connect([this](int i) { OnPlayerResultPointerUp(i); });
  // The overlay was created first, so it has to be moved to the end to cover everything added
  // since.
  overlay.SetAsLastSibling();
  backgroundLate_ = FrameUpdates::Add(UpdatePhase::Late, [this] { UpdateBackground(); });
}

// The map is centred on p, so it covers an axis when the offset plus half the view fits into half
// the scaled map. A view 1000 high over a map 800 high at scale 1.5 stays covered up to an offset
// of 100, since 100 + 500 = 600. A spherical map has its wrapped copies at the sides and needs no
// test across.
void PinIt::UpdateBackground() {
  if (!map) return;
  const Vec2 p = mapTransform->AnchoredPosition(), view = scrollRect.Size();
  const float k = mapTransform->LocalScale().x;
  const bool coversY = std::fabs(p.y) + view.y / 2 <= map->height * k / 2;
  const bool coversX = map->isSpherical || std::fabs(p.x) + view.x / 2 <= map->width * k / 2;
  mapBackground.SetActive(!(coversX && coversY));
}

// The flight's steps use this object and its nodes, so it must not outlive them.
PinIt::~PinIt() { frameTween.Kill(); }

// Needs a non-null content, which Start checks first. The old picture and `map` are replaced only
// after the last possible failure, so a rejected question leaves both as they were.
engine::Task<std::string> PinIt::LoadMap() {
  const MiniGameInfo* info = manager.CurrentMiniGameInfo();
  AssetBundleManager* bundles = AssetBundleManager::Instance();
  if (!info || !bundles) co_return "no mini-game or no bundles";
  // The kind's root bundle serves every content set; a set's own bundle may carry its own maps.
  std::shared_ptr<Bundle> bundle;
  // The root bundle is looked up first and wins if both hold a map of that name.
  for (const std::string& name : {info->assetBundleNameRoot, info->AssetBundleName}) {
    auto it = bundles->AssetBundles().find(name);
    if (it != bundles->AssetBundles().end() && it->second &&
        it->second->Contains(content->map, BundleObjectKind::MapLayout)) {
      bundle = it->second;
      break;
    }
  }
  if (!bundle) co_return "the map \"" + content->map + "\" is in neither bundle";
  auto layout = bundle->LoadMapLayout(content->map);
  if (!layout) co_return layout.Error();
  std::string error;
  std::optional<Map> loaded = Map::FromLayout(layout.Value(), bundle->Name() + ":" + content->map, &error);
  if (!loaded) co_return error;
  // The place is checked before the picture is loaded, so a question that cannot be used costs no
  // decoding.
  if (std::string problem = loaded->PlaceProblem(content->latitude, content->longitude); !problem.empty())
    co_return "map " + content->map + ": " + problem;
  auto picture = co_await bundle->LoadObjectAsync(loaded->picture);
  if (!picture) co_return picture.Error();
  const std::string& bytes = picture.Value().bytes;
  auto bitmap = Bitmap::LoadFromMemory(bytes.data(), bytes.size(), &error);
  if (!bitmap) co_return loaded->picture + ": " + error;
  for (std::size_t i = mapLayer_->ChildCount(); i-- > 0;) mapLayer_->Child(i)->Destroy();
  // The picture is stretched to the layout's width and height, so map coordinates do not depend on
  // the bitmap's resolution.
  ui::Box(*mapLayer_, "Map", Color::Hex(0xFFFFFF)).Sprite(Sprite::FromBitmap(bitmap)).With([&](Image& image) {
    image.Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {loaded->width, loaded->height});
  });
  map = std::move(loaded);
  co_return std::string();
}

// Needs a loaded map. Turns its size into zoom limits and a start view, then places the mark of
// the true place, still hidden.
void PinIt::PrepareMap() {
  const Vec2 size{map->width, map->height};
  mapTransform->SetSizeDelta(size);
  mapTransform->SetAnchoredPosition({0, 0});
  scrollRect.movementType = map->isSpherical ? MovementType::Unrestricted : MovementType::Elastic;
  mapBackground.SetColor(map->backgroundColor);
  const Vec2 viewport = scrollRect.Size();
  // A viewport of 1080 x 1660 over a map of 2000 x 1000 gives the ratios 0.54 and 1.66. With a
  // configured maximum of 3 the limits are 0.54 and 3, and the start scale below is 1.66. The
  // start scale cannot fall outside the limits, because the height ratio takes part in both.
  const pinit::ZoomLimits zoom = pinit::GetZoomLimits(viewport, size, maxScale);
  minScale = zoom.minScale;
  maxScale = zoom.maxScale;
  scrollRect.minScale = minScale;
  scrollRect.maxScale = maxScale;
  // The start: the map fills the view's height, centred.
  mapStartScale = viewport.y / size.y;
  mapTransform->SetLocalScale({mapStartScale, mapStartScale});
  // Read after position and scale are set. The safe area is not centred in the view, so this point
  // is generally not the map's centre; handing it to Frame later restores exactly this view.
  mapStartPosition = FramedPoint();
  mapCanvas->SetSpherical(map->isSpherical);
  mapOverlayCanvas->SetSpherical(map->isSpherical);
  mapCanvas->SyncPosition(mapTransform->AnchoredPosition());
  mapOverlayCanvas->SyncPosition(mapTransform->AnchoredPosition());

  targetPosition = map->Project(content->latitude, content->longitude);
  // A mark left by an earlier call goes, so the layer holds a single target.
  if (target) target->Destroy();
  target = &AddTargetMark(*pinLayer_, "Target", map->targetColor);
  target->SetAnchoredPosition(map->GetPosition(targetPosition));
  if (auto* marker = target->GetComponent<MapMarker>()) marker->map = mapTransform;
}

engine::Task<> PinIt::Start() {
  const MiniGameSettings& settings = MiniGameSettings::Current();
  for (ClipReference clip : {settings.pinSound, settings.taskExpandSound, settings.taskCollapseSound})
    if (clip.RuntimeKeyIsValid()) clip.LoadAsync();
  // The callback returns the reason a question cannot be shown, or an empty string to accept it.
  // It refreshes content on each call, because the current question may have changed since the
  // last one.
  const bool shown = co_await TakeShowableQuestion([this]() -> engine::Task<std::string> {
    content = std::dynamic_pointer_cast<PinItContent>(manager.CurrentMiniGameContent());
    std::string problem = !content ? "not a PinIt question" : content->Problem();
    if (problem.empty()) problem = co_await LoadMap();
    co_return problem;
  });
  if (!shown) co_return;
  task->SetQuestion(content->task);
  PrepareMap();
  // One slot for each player; null means that no pin has been set yet.
  pins.assign(Players().size(), nullptr);
  // The audio has to be there before ActivatePlayer, which plays the first player's sequence.
  co_await LoadAudio();
  pointerUpId_ = scrollRect.onPointerUp.Connect([this](PointerEvent& e) { OnMapPointerUp(e); });
  // Completed at once: the overlay still hides the screen, so the card's animation would not be
  // seen.
  ActivatePlayer().Complete();
  scrollRect.SetActive(true);
  Fades::Init(canvasGroup, true);
  Fades::Hide(overlay);
}

// Needs activePlayerIndex to be a valid player. Clearing activePlayerPin makes the next valid tap
// create a new pin instead of moving the previous player's.
Sequence PinIt::ActivatePlayer() {
  activePlayerPin = nullptr;
  turnOpen_ = true;
  const std::size_t i = static_cast<std::size_t>(activePlayerIndex);
  if (i < playerAudioSequences.size()) playerAudioSequences[i]->Play(0.5);
  return task->SetPlayer(Players()[i]);
}

Vec2 PinIt::SafeCentreWorld() const {
  const Rect r = safeArea.LocalRect();
  return safeArea.TransformPoint({r.x + r.width / 2, r.y + r.height / 2});
}

// Gives the map's origin if the world point cannot be converted.
Vec2 PinIt::FramedPoint() const {
  Vec2 local;
  if (!mapTransform->InverseTransformPoint(SafeCentreWorld(), &local)) return {};
  return local;
}

// An index out of range or a player without a pin gives {0, 0}, which is also a valid map point;
// callers that must tell them apart have to check pins themselves.
Vec2 PinIt::PinPosition(int playerIndex) const {
  const Pin* pin = playerIndex >= 0 && playerIndex < static_cast<int>(pins.size()) ? pins[playerIndex] : nullptr;
  return pin ? pin->rectTransform.AnchoredPosition() : Vec2{};
}

void PinIt::OnMapPointerUp(PointerEvent& e) {
  // A pan or a pinch is no tap; nor is a tap while the card covers the map.
  if (!turnOpen_ || solved_ || !map || e.dragging || scrollRect.IsZooming() || task->isExpanded) return;
  // During a flight the map moves under the finger, so a tap would not hit the point that was
  // meant.
  if (frameTween.IsActive()) return;
  Vec2 local;
  if (!e.LocalPosition(*mapTransform, &local)) return;
  // The bounds test runs on the converted point, the same one the pin is then given.
  const Vec2 point = map->GetPosition(local);
  if (!map->Contains(point)) return;
  const std::size_t i = static_cast<std::size_t>(activePlayerIndex);
  const PlayerPtr player = Players()[i];
  // The first tap of a turn creates the pin and later ones reuse it, so the tutorial's confirm
  // hint starts once, for the first player.
  if (!activePlayerPin) {
    Pin& pin = Pin::Add(*pinLayer_, "Pin" + std::to_string(i));
    pin.Init(*mapTransform, *player);
    pins[i] = activePlayerPin = &pin;
    if (manager.IsTutorialEnabled && activePlayerIndex == 0) scene.Tasks().Start(PlayConfirmAudioSequence());
  }
  Pin& pin = *activePlayerPin;
  pin.rectTransform.SetAnchoredPosition(point);
  Fades::Init(pin.canvasGroup, true);
  // A quick second tap can find the previous pop-in still running; it is stopped so that two
  // tweens do not write the same scale.
  Tweens::Kill(&pin.content);
  pin.content.SetLocalScale({0, 0});
  DoScale(pin.content, 1.0f, 0.4).SetEase(Ease::OutBack);
  Fades::Show(confirmButton);
  if (AudioManager* audio = AudioManager::Instance()) audio->PlaySound(MiniGameSettings::Current().pinSound);
}

// Loads the hint and plays it only if it is still wanted. OnConfirmClick may reset
// confirmAudioSequence while the clip loads; the comparison then fails and nothing is played into
// the next turn.
engine::Task<> PinIt::PlayConfirmAudioSequence() {
  if (!playerAudioSequences.empty()) playerAudioSequences.front()->FadeOut(false);
  auto sequence = std::make_shared<AudioSequence>();
  confirmAudioSequence = sequence;
  co_await sequence->Add(MiniGameSettings::Current().pinItConfirmAudioClip);
  if (confirmAudioSequence == sequence) sequence->Play(0);
}

void PinIt::OnConfirmClick() {
  if (!turnOpen_ || solved_ || !activePlayerPin) return;
  // Closed before anything else, so a second click while the button fades out does nothing.
  turnOpen_ = false;
  Fades::Hide(confirmButton);
  Fades::Hide(activePlayerPin->canvasGroup);
  const std::size_t i = static_cast<std::size_t>(activePlayerIndex);
  // If the hint was started, it has already faded out the player's own call, so only one of the
  // two needs stopping.
  if (confirmAudioSequence) {
    confirmAudioSequence->FadeOut(true);
    confirmAudioSequence.reset();
  } else if (i < playerAudioSequences.size()) {
    playerAudioSequences[i]->FadeOut(false);
  }
  // With three players the index runs 0, 1, 2, and the third confirmation makes it 3, which starts
  // the solution.
  ++activePlayerIndex;
  if (activePlayerIndex >= static_cast<int>(Players().size())) {
    Solve();
    return;
  }
  ActivatePlayer();
  Frame(mapStartPosition, mapStartScale, 0.5);
}

// Moves the view by blending the framed point and the scale together with t from 0 to 1. The start
// is read from the current view, so a new flight can take over from an interrupted one without a
// jump. Going from scale 1 to 3, the halfway scale is 2.
Tween PinIt::Frame(Vec2 position, float scale, double duration) {
  frameTween.Kill();
  const Vec2 s0 = FramedPoint();
  // On a world map 2000 units wide, going from x = 900 to x = -900 is a step of +200 across the
  // edge, not -1800.
  const Vec2 delta = map ? map->GetDistance(s0, position) : position - s0;
  const float k0 = mapTransform->LocalScale().x;
  // Shared by the tween's getter and setter, which run long after this call has returned.
  auto t = std::make_shared<float>(0.0f);
  Node* content = mapTransform;
  ScrollView* view = &scrollRect;
  const auto step = [this, t, s0, delta, k0, scale, content] {
    const float k = k0 + (scale - k0) * *t;
    // The scale comes first: TransformPoint below must use it to find how far the framed point is
    // from the safe centre.
    content->SetLocalScale({k, k});
    const Vec2 framed = s0 + delta * *t;
    content->SetWorldPosition(content->WorldPosition() + (SafeCentreWorld() - content->TransformPoint(framed)));
  };
  frameTween = Tweens::To([t] { return *t; }, [t, step](float v) {
                 *t = v;
                 step();
               }, 1.0f, duration)
                   .SetOwner(&scene)
                   .OnStart([view] {
                     // Leftover inertia or a finger on the map would work against the positions
                     // written by each step, so both are shut off until the flight completes.
                     view->StopMovement();
                     view->SetInputEnabled(false);
                   })
                   .OnComplete([view] { view->SetInputEnabled(true); });
  return frameTween;
}

// Runs once, after the last confirmation. Ranks and scores the pins first, then starts the loading
// of the spoken result, and lastly builds the animation from the finished numbers.
void PinIt::Solve() {
  solved_ = true;
  scrollRect.onPointerUp.Disconnect(pointerUpId_);
  pointerUpId_ = 0;
  // The solution may frame a point near the edge of a map that does not wrap; elastic movement
  // would pull the view back.
  scrollRect.movementType = MovementType::Unrestricted;
  task->SetPlayer(nullptr);
  AudioManager* audio = AudioManager::Instance();
  if (audio) audio->StopMusic();
  if (solutionAudioSequence) solutionAudioSequence->Play(0);
  playerResultDisplayGroup->Init();

  const std::vector<PlayerPtr>& players = Players();
  std::vector<float> keys;
  // OnConfirmClick refuses a turn without a pin, so each player has a real position here.
  for (std::size_t i = 0; i < players.size(); ++i)
    keys.push_back(pinit::RankingKey(*map, PinPosition(static_cast<int>(i)), targetPosition));
  std::vector<int> ranks;
  const auto groups = pinit::GroupByKey(keys, &ranks);
  for (std::size_t i = 0; i < players.size(); ++i) {
    const Vec2 pin = PinPosition(static_cast<int>(i));
    // The keys are squared distances, hence the root: a key of 8100 is traced as 90.
    Trace::Emit("answer", {{"n", manager.MiniGameNumber()},
                           {"player", players[i]->Id},
                           {"correct", pinit::IsClose(keys[i])},
                           {"substitute", false},
                           {"joker", false},
                           {"value", {pin.x, pin.y}},
                           {"distance", std::sqrt(keys[i])}});
  }
  const RankedResult ranked = ScoreRanks(
      groups, ranks, [&](int i) { return pinit::IsClose(keys[static_cast<std::size_t>(i)]); }, *playerResultDisplayGroup);
  const int closePlayerCount = ranked.closePlayerCount;
  const Grouping& grouping = ranked.grouping;
  manager.TrackAnswer(closePlayerCount > 0, false);

  auto sequence = std::make_shared<AudioSequence>();
  resultAudioSequence = sequence;
  // Loads while the solution plays; OnGameNextClickInternal waits for this task before it shows
  // the result.
  resultModerationLoadCoroutine =
      scene.Tasks().Start(LoadModeration(sequence, grouping, closePlayerCount, manager.IsTutorialEnabled));

  // The solution view frames the true place and every pin.
  std::vector<Vec2> pinPoints;
  for (std::size_t i = 0; i < players.size(); ++i) pinPoints.push_back(PinPosition(static_cast<int>(i)));
  const pinit::View end =
      pinit::SolutionView(*map, targetPosition, pinPoints, safeArea.Size(), {minScale, maxScale});
  // Kept so that OnPlayerResultPointerUp can return to the solution view.
  mapEndPosition = end.position;
  mapEndScale = end.scale;

  // Lower marks are drawn over higher ones.
  std::vector<Node*> marks{target};
  for (Pin* pin : pins)
    if (pin) marks.push_back(&pin->rectTransform);
  int first = target->SiblingIndex();
  for (Node* m : marks) first = std::min(first, m->SiblingIndex());
  // Marks at y = 50, -20 and 10 end up in the order 50, 10, -20, and later siblings lie on top.
  // Equal heights keep their order, with the target beneath the pins.
  std::stable_sort(marks.begin(), marks.end(),
                   [](Node* a, Node* b) { return a->AnchoredPosition().y > b->AnchoredPosition().y; });
  for (std::size_t k = 0; k < marks.size(); ++k) marks[k]->SetSiblingIndex(first + static_cast<int>(k));

  // The flight lasts as long as the spoken solution but at least 2 seconds: 3.5 seconds of speech
  // give 3.5, none gives 2.
  const double flight = std::max(solutionAudioSequence ? solutionAudioSequence->Length() : 0.0, 2.0);
  Sequence s = ui::Sequence(canvasGroup);
  s.Append(Frame(mapEndPosition, mapEndScale, flight));
  // The Content child is scaled, not the mark, whose own scale belongs to its MapMarker.
  Node* targetContent = target->ChildCount() > 0 ? target->Child(0) : target;
  s.AppendCallback([this, targetContent] {
    Fades::Init(*target, true);
    targetContent->SetLocalScale({0, 0});
  });
  s.Append(DoScale(*targetContent, 1.0f, 0.4).SetEase(Ease::OutBack));
  // Taken after the target's growth, as the base for the pins. A flight of 2 seconds gives 2.4, so
  // the pins of players 0, 1 and 2 start at 2.4, 2.9 and 3.4.
  const double d = s.Duration();
  for (std::size_t i = 0; i < pins.size(); ++i) {
    Pin* pin = pins[i];
    if (!pin) continue;
    const double at = d + 0.5 * static_cast<double>(i);
    s.InsertCallback(at, [pin] {
      pin->content.SetLocalScale({0, 0});
      Fades::Init(pin->canvasGroup, true);
    });
    s.Insert(at, DoScale(pin->content, 1.0f, 0.4).SetEase(Ease::OutBack));
  }
  s.Append(playerResultDisplayGroup->Show());
  s.AppendCallback([] {
    if (AudioManager* a = AudioManager::Instance()) a->ContinueMainLoop();
  });
  s.Append(Fades::Show(nextButton));
}

// While a result bar is held, the view closes in on that player's pin and the other pins, the
// header and Next are out of the way. OnPlayerResultPointerUp undoes all of this.
void PinIt::OnPlayerResultPointerDown(int index) {
  if (index < 0 || index >= static_cast<int>(pins.size()) || !pins[static_cast<std::size_t>(index)]) return;
  Frame(PinPosition(index), maxScale, 0.5);
  Fades::Hide(task->header);
  Fades::Hide(nextButton);
  for (std::size_t i = 0; i < pins.size(); ++i)
    if (pins[i] && static_cast<int>(i) != index) Fades::Hide(pins[i]->canvasGroup);
}

void PinIt::OnPlayerResultPointerUp(int index) {
  Frame(mapEndPosition, mapEndScale, 0.5);
  Fades::Show(task->header);
  Fades::Show(nextButton);
  for (std::size_t i = 0; i < pins.size(); ++i)
    if (pins[i] && static_cast<int>(i) != index) Fades::Show(pins[i]->canvasGroup);
}

void PinIt::OnGameNextClick() {
  // A second click during the fade would start the exit twice.
  if (leaving_) return;
  leaving_ = true;
  nextButton.SetInteractable(false);
  scene.Tasks().Start(OnGameNextClickInternal());
}

engine::Task<> PinIt::OnGameNextClickInternal() {
  if (solutionAudioSequence) solutionAudioSequence->FadeOut(false);
  Tween cover = Fades::Show(overlay);
  // The parts are switched off only once the overlay covers them, so their disappearance is not
  // seen.
  co_await cover;
  frameTween.Kill();
  board.SetActive(false);
  scrollRect.SetActive(false);
  // Both layers are roots of their own, not children of game, so switching off game would not
  // reach them.
  mapLayer_->SetActive(false);
  pinLayer_->SetActive(false);
  overlay.SetActive(false);
  game.SetActive(false);
  co_await resultModerationLoadCoroutine;
  ShowResult(deltaScores);
}

}  // namespace spl
