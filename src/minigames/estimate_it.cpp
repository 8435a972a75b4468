/*
 * Lets the players in turn set a number on a vertical slider, then sweeps the slider to the
 * solution and ranks the estimates by their error. Start prepares the board and the first turn;
 * ActivatePlayer, OnPlayerStarted and OnConfirmClick then form a loop that advances
 * `activePlayerIndex` until Solve takes over. `turnOpen_` lets the step and confirm buttons act
 * only between a collapsed task and a confirmation, and `solved_` ends the turns for good. Solve
 * fills `deltaScores` and starts loading the result voice, which the next button waits for before
 * the result screen appears.
 */
#include "minigames/estimate_it.h"

#include <algorithm>
#include <cmath>

#include "app/shared/ui_fades.h"
#include "audio/audio_manager.h"
#include "content/asset_bundle_manager.h"
#include "engine/anim/tweens.h"
#include "engine/core/log.h"
#include "engine/core/trace.h"
#include "engine/render/bitmap.h"
#include "engine/render/shapes.h"
#include "engine/ui/ui.h"
#include "minigames/result_moderation.h"
#include "ui/player_pieces.h"

namespace spl {

using namespace engine;

namespace {
constexpr float BOARD_HEIGHT = 1200;
constexpr float AREA_TOP = Task::HEADER_HEIGHT + 60;  // below the header
constexpr float AREA_BOTTOM = 70;
constexpr float HANDLE = 130;

// A node spanning the board's slider area vertically, from `left` to
// `right` (insets from the board's edges).
Node& AreaNode(Node& board, const std::string& name, float left, float right) {
  // All areas get the same top and bottom, so a normalized height such as 0.5 lies at the same
  // level on the scale, the markers, the value labels and the slider.
  Node& n = ui::Group(board, name);
  n.SetAnchors({0, 0}, {1, 1});
  n.SetPivot({0.5f, 0.5f});
  n.SetOffsetMin({left, AREA_BOTTOM});
  n.SetOffsetMax({-right, -AREA_TOP});
  return n;
}

// The sequence and the groups are taken by value, so they stay valid in the coroutine after Solve
// has returned. `moderation` is only a pointer and must outlive the load.
engine::Task<> LoadModeration(std::shared_ptr<AudioSequence> sequence, const RankedBattleResultModeration* moderation,
                      int closePlayerCount, Grouping groupings) {
  co_await moderation->Load(*sequence, closePlayerCount, groupings);
}
}  // namespace

EstimateIt::EstimateIt(Scene& s)
    : BattleGame(s, "EstimateIt", MiniGameSettings::Current().estimateIt),
      board(ui::Panel(game, "Board").At(ui::Anchor::Top, {0, -280}).Size(960, BOARD_HEIGHT).Clip()),
      background(ui::Box(board, "Background", Color::Hex(0xFFFFFF)).Fill()),
      estimationValueControls(ui::Group(game, "Controls")),
      confirmButton(ui::Button(game, "Confirm", ui::Key("EstimateIt.Confirm")).At(ui::Anchor::Bottom, {0, 150}).Hidden()),
      // The result bars take the foot after the solution; the way on is at the top.
      nextButton(ui::Button(game, "Next", ui::Key("MiniGame.Next")).At(ui::Anchor::Top, {0, -80}).Size(520, 150).Hidden()) {
  const Theme& theme = Theme::Default();
  const MiniGameSettings& settings = MiniGameSettings::Current();
  stepCount = settings.stepCount;
  background.SetActive(false);  // until the content's picture is there

  markContainer = &AreaNode(board, "Scale", 40, 40);
  // The markers lie under the slider, so the number on the handle stays readable.
  estimationMarkerGroup = &AreaNode(board, "Markers", 420, 20);
  sliderGroup = &AreaNode(board, "SliderGroup", 60, 0);
  // Both horizontal anchors now sit on the left edge, so the offsets 60 and 220 make a column 160
  // wide that keeps the vertical insets of the other areas.
  sliderGroup->SetAnchorMax({0, 1});
  sliderGroup->SetOffsetMax({60 + 160, -AREA_TOP});
  Fades::Init(*sliderGroup, false);
  auto& sl = sliderGroup->Add<Slider>("Slider");
  sl.FillParent();
  sl.SetColor({1, 1, 1, 0});  // the whole column takes the finger
  sl.SetDirection(SliderDirection::BottomToTop);
  Node& area = ui::Group(sl, "Area");
  // Stretches with the column's height but stays 56 wide in its middle, so the visible rail is
  // narrower than the part that takes touches.
  area.SetAnchors({0.5f, 0}, {0.5f, 1});
  area.SetSizeDelta({56, 0});
  ui::Box(area, "Rail", theme.track).Rounded(28).Fill().With([](Image& i) { i.SetShadow({Theme::Default().shadow, {0, -3}, 8, 28}); });
  Image& fill = ui::Box(area, "Fill", manager.Config().neutralColor).Rounded(28).Fill();
  Node& handle = ui::Group(area, "Handle").With([](Node& n) { n.Place({0.5f, 0}, {0.5f, 0.5f}, {0, 0}, {HANDLE, HANDLE}); });
  Node& icon = ui::Group(handle, "Icon").Fill();
  sl.SetFillRect(&fill);
  sl.SetHandleRect(&handle);
  sl.onValueChanged.Connect([this](float v) { OnSliderValueChanged(v); });
  slider = &sl;
  barFill = &fill;
  playerIconContainer = &icon;
  estimationValue = &EstimationValue::Add(handle, "Value", false);
  estimationValue->rectTransform.Place({1, 0.5f}, {0, 0.5f}, {16, 0}, {300, EstimationValue::HEIGHT});

  valueGroup = &AreaNode(board, "Values", 40, 40);

  // The step buttons, either side of the confirm button.
  estimationValueControls.Place({0.5f, 0}, {0.5f, 0}, {0, 150}, {960, 150});
  upButton = &ui::IconButton(estimationValueControls, "Up", "▲", ui::ButtonKind::Secondary)
                  .At(ui::Anchor::Right)
                  .Size(150, 150)
                  .Get();
  downButton = &ui::IconButton(estimationValueControls, "Down", "▼", ui::ButtonKind::Secondary)
                    .At(ui::Anchor::Left)
                    .Size(150, 150)
                    .Get();
  upButton->onClick.Connect([this] { OnChangeValueClick(true); });
  downButton->onClick.Connect([this] { OnChangeValueClick(false); });
  Fades::Init(estimationValueControls, false);
  confirmButton.onClick.Connect([this] { OnConfirmClick(); });
  nextButton.onClick.Connect([this] { OnGameNextClick(); });

  playerResultDisplayGroup = std::make_unique<PlayerResultDisplayGroup>(game);
  playerResultDisplayGroup->PointerDown.Connect([this](int i) { OnPlayerResultPointerDown(i); });
  playerResultDisplayGroup->PointerUp.Connect([this](int i) { OnPlayerResultPointerUp(i); });
  // The cast gives null for content of another kind. The task is then built with an empty text,
  // and Start stops before a turn begins.
  content = std::dynamic_pointer_cast<EstimateItContent>(manager.CurrentMiniGameContent());
  task = &Task::Add(board, content ? content->task : std::string(), manager.Config().neutralColor);
  task->expandSound = settings.taskExpandSound;
  task->collapseSound = settings.taskCollapseSound;
}

// The picture is optional: each failure returns with the background still inactive, and the game
// goes on without it.
engine::Task<> EstimateIt::LoadBackground() {
  const MiniGameInfo* info = manager.CurrentMiniGameInfo();
  AssetBundleManager* bundles = AssetBundleManager::Instance();
  if (!info || !bundles || !content || content->background.empty()) co_return;
  auto it = bundles->AssetBundles().find(info->AssetBundleName);
  if (it == bundles->AssetBundles().end() || !it->second) co_return;
  // Keeps the bundle alive across the co_await, without relying on the iterator into the bundle
  // map.
  std::shared_ptr<Bundle> bundle = it->second;
  auto atlas = co_await bundle->LoadSpriteAtlasAsync(content->background);
  if (!atlas) {
    Log::Warning("EstimateIt: " + atlas.Error());
    co_return;
  }
  const AtlasLayout& layout = atlas.Value();
  std::string error;
  auto bitmap = Bitmap::LoadFromMemory(layout.pictureBytes.data(), layout.pictureBytes.size(), &error);
  const AtlasSprite* region = layout.Find(content->background);
  if (!bitmap) {
    Log::Warning("EstimateIt: " + layout.pictureName + ": " + error);
    co_return;
  }
  Sprite sprite = Sprite::FromBitmap(bitmap);
  // If the atlas lists no region of that name, the sprite keeps the rectangle it got from the
  // whole bitmap.
  if (region) sprite.rect = Rect{static_cast<float>(region->x), static_cast<float>(region->y),
                                 static_cast<float>(region->width), static_cast<float>(region->height)};
  background.SetSprite(sprite);
  background.SetColor(Color::Hex(0xFFFFFF));
  background.SetActive(true);
}

engine::Task<> EstimateIt::Start() {
  const MiniGameSettings& settings = MiniGameSettings::Current();
  // The loads are started but not awaited, so they do not hold up the board.
  for (ClipReference clip : {settings.sliderSound, settings.taskExpandSound, settings.taskCollapseSound})
    if (clip.RuntimeKeyIsValid()) clip.LoadAsync();
  if (!content) {
    Log::Error("EstimateIt: the current question is not an estimation question");
    co_return;
  }
  decimals = std::clamp(content->decimals, 0, settings.maxDecimals);
  task->SetQuestion(content->task);
  // The range has to be set before the first turn, which places the slider by its normalized value
  // and reads the real one back.
  slider->SetRange(static_cast<float>(content->min), static_cast<float>(content->max));
  co_await LoadBackground();
  // Draws stepCount + 1 marks, both ends included. With 20 steps they lie 0.05 apart, and marks 0,
  // 5, 10, 15 and 20 are the thick ones.
  for (int i = 0; i <= stepCount; ++i) {
    const float y = static_cast<float>(i) / static_cast<float>(stepCount);
    Image& mark = ui::Box(*markContainer, "Mark" + std::to_string(i), Color{1, 1, 1, 0.55f});
    mark.SetAnchors({0, y}, {1, y});
    mark.SetSizeDelta({0, i % 5 == 0 ? 8.0f : 4.0f});
  }
  const std::size_t n = Players().size();
  // One slot per player, filled on confirmation; OnConfirmClick writes by index and relies on
  // these sizes.
  estimationMarkers.assign(n, nullptr);
  estimationValues.assign(n, nullptr);
  estimates.assign(n, 0);
  // Must finish before ActivatePlayer, which plays the first player's sequence.
  co_await LoadAudio();
  // Completes the task's animation at once, so the first player's task is already in place when
  // the canvas fades in.
  ActivatePlayer().Complete();
  Fades::Show(canvasGroup);
}

// Starts the voice and shows the task to the current player, but does not open the turn: the
// slider and buttons wait until the task reports that it has collapsed.
Sequence EstimateIt::ActivatePlayer() {
  const PlayerPtr player = Players()[static_cast<std::size_t>(activePlayerIndex)];
  if (activePlayerIndex < static_cast<int>(playerAudioSequences.size()))
    playerAudioSequences[static_cast<std::size_t>(activePlayerIndex)]->Play(0.5);
  // Removes a connection still pending from an earlier call, so that one collapse starts the turn
  // once.
  if (collapsedId_) task->Collapsed.Disconnect(collapsedId_);
  collapsedId_ = task->Collapsed.Connect([this] { OnPlayerStarted(); });
  return task->SetPlayer(player);
}

void EstimateIt::OnPlayerStarted() {
  // The connection serves one collapse per turn; without this, folding the task again in mid-turn
  // would put the slider back to the middle.
  task->Collapsed.Disconnect(collapsedId_);
  collapsedId_ = 0;
  if (solved_) return;
  const PlayerPtr player = Players()[static_cast<std::size_t>(activePlayerIndex)];
  // A step animation still running would pull the slider away from the middle again.
  sliderTween.Kill();
  // Both values are set before the slider moves, so a change reported by the next line finds no
  // distance travelled and plays no scale sound for the jump from the last player's position.
  sliderNormalizedValue = lastSliderNormalizedValue = 0.5f;
  slider->SetNormalizedValue(0.5f);
  // Set directly as well, so the label does not depend on the slider reporting a change when it
  // already stands in the middle.
  estimationValue->Set(slider->Value(), decimals, content->unit);
  // Counts down so that removing a badge does not shift the indexes still to be visited.
  for (std::size_t i = playerIconContainer->ChildCount(); i-- > 0;) playerIconContainer->Child(i)->Destroy();
  Image& badge = PlayerBadge(*playerIconContainer, "Badge", PlayerLooks::Of(player->Id), HANDLE);
  ui::Ref<Image>(badge).Fill();
  barFill->SetColor(player->Color);
  estimationValue->background.SetColor(player->Color);
  estimationValue->text.SetColor(Theme::Default().accentText);
  Fades::Show(*sliderGroup);
  Fades::Show(estimationValueControls);
  Fades::Show(confirmButton);
  turnOpen_ = true;
}

void EstimateIt::OnSliderValueChanged(float value) {
  if (content) estimationValue->Set(value, decimals, content->unit);
  const float now = slider->NormalizedValue();
  // While a step animation runs, `sliderNormalizedValue` keeps the step being headed for, and the
  // marks passed on the way stay silent. Only movement outside it updates the value and may play
  // the sound.
  if (!sliderTween.IsPlaying()) {
    sliderNormalizedValue = now;
    if (estimate::CrossesScaleMark(lastSliderNormalizedValue, now, stepCount))
      if (AudioManager* audio = AudioManager::Instance()) audio->PlaySound(MiniGameSettings::Current().sliderSound);
  }
  // Updated during animations too, so the next drag is compared with where the slider really is.
  lastSliderNormalizedValue = now;
}

void EstimateIt::OnChangeValueClick(bool ceil) {
  if (!turnOpen_ || !content) return;
  // Steps from the intended position, not the slider's current one, so quick taps add up: a second
  // tap during the animation goes on from the first tap's target. The clamp holds the value at the
  // ends of the scale.
  sliderNormalizedValue = std::clamp(estimate::RoundToNextStep(sliderNormalizedValue, ceil, stepCount), 0.0f, 1.0f);
  sliderTween.Kill();
  // Turns the normalized step into a real value: with a range of 100 to 300, 0.55 gives 100 + 200
  // * 0.55 = 210.
  const float target =
      static_cast<float>(content->min + (content->max - content->min) * static_cast<double>(sliderNormalizedValue));
  Slider* s = slider;
  sliderTween = ui::Sequence(board);
  sliderTween.Append(Tweens::To([s] { return s->Value(); }, [s](float v) { s->SetValue(v); }, target, 0.25));
}

void EstimateIt::OnConfirmClick() {
  if (!turnOpen_ || solved_ || !content) return;
  // Closed before anything else, so a second tap during the fade cannot confirm for the next
  // player.
  turnOpen_ = false;
  // Freezes the slider, so the estimate is the value it has reached, even if a step was still
  // under way.
  sliderTween.Kill();
  const std::size_t i = static_cast<std::size_t>(activePlayerIndex);
  const PlayerPtr player = Players()[i];
  if (i < playerAudioSequences.size()) playerAudioSequences[i]->FadeOut(false);
  // Rounded once, here; the marker's height, the label and the later error all use this same
  // number.
  const double estimate = estimate::RoundEstimate(slider->Value(), decimals);
  const float normalizedY = std::clamp(estimate::GetNormalizedValue(estimate, content->min, content->max), 0.0f, 1.0f);
  const float n = static_cast<float>(Players().size());
  EstimationMarker& marker = EstimationMarker::Add(*estimationMarkerGroup, "Marker" + std::to_string(i));
  // Spreads the markers evenly around the centre: with four players the factors are -1.5, -0.5,
  // 0.5 and 1.5, and with one player it is 0.
  marker.Init((static_cast<float>(i) - (n - 1) / 2) * MiniGameSettings::Current().markerSpacing, normalizedY, *player);
  EstimationValue& value = EstimationValue::Add(*valueGroup, "Value" + std::to_string(i), true);
  value.Init(normalizedY, *player);
  value.Set(estimate, decimals, content->unit);
  estimationMarkers[i] = &marker;
  estimationValues[i] = &value;
  estimates[i] = estimate;
  ++activePlayerIndex;
  Fades::Hide(confirmButton);
  Fades::Hide(estimationValueControls);
  // The index now counts the confirmed players. After the last one it is past the end of
  // Players(), so ActivatePlayer must not be called.
  if (activePlayerIndex >= static_cast<int>(Players().size())) {
    Solve();
    return;
  }
  Fades::Hide(*sliderGroup);
  ActivatePlayer();
}

// The error is an integer, so equal errors compare exactly when the players are grouped.
std::int64_t EstimateIt::GetEstimationError(int playerIndex) const {
  return estimate::EstimationError(estimates[static_cast<std::size_t>(playerIndex)], content->solution, decimals);
}

// Plans the sweep from the slider's present position and the length of the solution voice, or 0
// without one. Each leg's target is a fraction of the range: 0.25 on a range of 0 to 200 moves the
// slider to 50.
Sequence EstimateIt::CreateSolutionSliderTween() {
  const double length = solutionAudioSequence ? solutionAudioSequence->Length() : 0;
  const float solution = estimate::GetNormalizedValue(content->solution, content->min, content->max);
  const estimate::Sweep plan = estimate::PlanSolutionSweep(slider->NormalizedValue(), solution, length);
  Slider* s = slider;
  Sequence sweep = ui::Sequence(board);
  for (const estimate::SweepLeg& leg : plan.legs) {
    const float value = static_cast<float>(content->min + (content->max - content->min) * leg.target);
    sweep.Append(Tweens::To([s] { return s->Value(); }, [s](float v) { s->SetValue(v); }, value, leg.duration)
                     .SetEase(Ease::InOutQuad));
  }
  // Landed: the label shows the true value (also when it lies outside the range).
  sweep.AppendCallback([this] { estimationValue->Set(content->solution, decimals, content->unit); });
  sweep.SetTimeScale(plan.timeScale);
  return sweep;
}

void EstimateIt::Solve() {
  solved_ = true;
  slider->SetInteractable(false);
  task->SetPlayer(nullptr);
  AudioManager* audio = AudioManager::Instance();
  if (audio) audio->StopMusic();
  if (solutionAudioSequence) solutionAudioSequence->Play(0);

  const std::vector<PlayerPtr>& players = Players();
  // The result displays must be set up before ScoreRanks, which writes each player's rank on them.
  playerResultDisplayGroup->Init();
  std::vector<std::int64_t> errors;
  for (std::size_t i = 0; i < players.size(); ++i) errors.push_back(GetEstimationError(static_cast<int>(i)));
  std::vector<int> ranks;
  const auto groups = estimate::GroupByError(errors, &ranks);
  // The comparison is strict: an error equal to the threshold is not close. The trace and
  // ScoreRanks use the same test, so they agree.
  const std::int64_t threshold = estimate::CloseThreshold(content->min, content->max, decimals);
  for (std::size_t i = 0; i < players.size(); ++i)
    Trace::Emit("answer", {{"n", manager.MiniGameNumber()},
                           {"player", players[i]->Id},
                           {"correct", errors[i] < threshold},
                           {"substitute", false},
                           {"joker", false},
                           {"value", estimates[i]},
                           {"error", errors[i]}});
  const RankedResult ranked = ScoreRanks(
      groups, ranks, [&](int i) { return errors[static_cast<std::size_t>(i)] < threshold; }, *playerResultDisplayGroup);
  const int closePlayerCount = ranked.closePlayerCount;
  const Grouping& grouping = ranked.grouping;
  // One close player is enough for the question to be tracked as answered correctly.
  manager.TrackAnswer(closePlayerCount > 0, false);

  auto sequence = std::make_shared<AudioSequence>();
  // Assigned while still empty and filled by the task started below. Playing it is left to
  // ShowResult, after that task has been awaited.
  resultAudioSequence = sequence;
  resultModerationLoadCoroutine = scene.Tasks().Start(
      LoadModeration(sequence, &MiniGameSettings::Current().estimateItModeration, closePlayerCount, grouping));

  const Color neutral = manager.Config().neutralColor;
  Sequence s = ui::Sequence(canvasGroup);
  s.Insert(0, DoColor(estimationValue->background, neutral, 0.5).SetEase(Ease::Linear));
  s.Insert(0, DoColor(*barFill, neutral, 0.5).SetEase(Ease::Linear));
  s.Insert(0, Fades::Hide(estimationValueControls));
  s.Insert(0, Fades::Hide(confirmButton));
  s.Insert(0, DoScale(*playerIconContainer, 0.0f, 0.25).SetEase(Ease::Linear).OnComplete([this] {
    playerIconContainer->SetActive(false);
  }));
  Fades::Show(*sliderGroup);
  sliderTween = CreateSolutionSliderTween();
  s.Insert(0, sliderTween);
  // Read once before the markers are inserted, as each insertion can lengthen the sequence. They
  // start at d, d + 0.1, d + 0.2 and so on, after the sweep has ended.
  const double d = s.Duration();
  for (std::size_t i = 0; i < estimationMarkers.size(); ++i)
    if (estimationMarkers[i]) s.Insert(d + 0.1 * static_cast<double>(i), estimationMarkers[i]->Show());
  // Appended, so the result bars wait for the last marker, and the next button in turn waits for
  // the bars.
  s.Append(playerResultDisplayGroup->Show());
  s.AppendCallback([] {
    if (AudioManager* a = AudioManager::Instance()) a->ContinueMainLoop();
  });
  s.Append(Fades::Show(nextButton));
}

// While a result bar is held, the board is cleared to show that player's estimate;
// OnPlayerResultPointerUp reverses each of these fades. A player without a label only gets the
// clearing.
void EstimateIt::OnPlayerResultPointerDown(int index) {
  Fades::Hide(task->header);
  Fades::Hide(nextButton);
  Fades::Hide(*estimationMarkerGroup);
  if (index >= 0 && index < static_cast<int>(estimationValues.size()) && estimationValues[static_cast<std::size_t>(index)]) {
    Node& label = estimationValues[static_cast<std::size_t>(index)]->rectTransform;
    // Moves the label to the end of its siblings, so it is drawn over any that overlap it.
    label.SetSiblingIndex(static_cast<int>(label.Parent()->ChildCount()) - 1);
    Fades::Show(label);
  }
}

void EstimateIt::OnPlayerResultPointerUp(int index) {
  Fades::Show(task->header);
  Fades::Show(nextButton);
  Fades::Show(*estimationMarkerGroup);
  if (index >= 0 && index < static_cast<int>(estimationValues.size()) && estimationValues[static_cast<std::size_t>(index)])
    Fades::Hide(estimationValues[static_cast<std::size_t>(index)]->rectTransform);
}

void EstimateIt::OnGameNextClick() {
  // Stops a second tap from starting the coroutine again while the first is still waiting.
  nextButton.SetInteractable(false);
  scene.Tasks().Start(OnGameNextClickInternal());
}

engine::Task<> EstimateIt::OnGameNextClickInternal() {
  if (solutionAudioSequence) solutionAudioSequence->FadeOut(false);
  // The fade starts before the voice is awaited, so the two run side by side and the result screen
  // comes when the slower one is done.
  Tween hide = Fades::Hide(game);
  co_await resultModerationLoadCoroutine;
  co_await hide;
  ShowResult(deltaScores);
}

}  // namespace spl
