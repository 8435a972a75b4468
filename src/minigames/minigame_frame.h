// minigame_frame.h — what the solo and the battle frames share
// (solo_game.h, battle_game.h): the scene and its canvas, the root panel and
// the board, the points badge and the result screen, the registration, and
// the draw of a replacement question.
//
// Nodes: Screen (the root panel, hidden until the kind shows it),
// Screen/Game (the board, the kind's).
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "app/game_manager.h"
#include "engine/core/task.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/canvas.h"
#include "engine/ui/node.h"
#include "game/minigame_info.h"
#include "minigames/minigame_score_display.h"
#include "minigames/result.h"

namespace spl {

class MiniGameFrame {
 public:
  // Builds the root panel and the board on a canvas named `sceneName`.
  MiniGameFrame(engine::Scene& scene, const std::string& sceneName);
  virtual ~MiniGameFrame();
  MiniGameFrame(const MiniGameFrame&) = delete;
  MiniGameFrame& operator=(const MiniGameFrame&) = delete;

  // Registers the kind `T` (built from the scene) under `name`: its board
  // is laid out, the frame's overlays (T::BuildOverlays) go on top, and
  // Start runs.
  template <typename T>
  static void Register(const std::string& name) {
    engine::SceneManager::Register(name, [](engine::Scene& scene) {
      T& screen = scene.Make<T>(scene);
      screen.BuildOverlays();
      scene.Tasks().Start(screen.Start());
    });
  }

  engine::Scene& scene;
  GameManager& manager;
  engine::Canvas& canvas;
  engine::Node& canvasGroup;  // "Screen"
  engine::Node& game;         // "Screen/Game"
  MiniGameScoreDisplay* miniGameScoreDisplay = nullptr;
  std::unique_ptr<Result> result;

  virtual engine::Task<> Start() = 0;

  const std::vector<PlayerPtr>& Players() const { return manager.Players(); }

 protected:
  // Draws another question of the current kind without making it current; a
  // dry database may hand back the one on the board (its id is blocked now,
  // so a second draw finds another one if there is any). The content is
  // empty when the kind has none, and may still be the current one.
  ContentChoice DrawOtherQuestion();
  // Makes the drawn question current and traces it as `question`; the caller
  // stores the block list.
  void MakeQuestionCurrent(const ContentChoice& choice);

  const std::string sceneName_;
};

}  // namespace spl
