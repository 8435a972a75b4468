/*
 * Sets up the scene's canvas with a hidden root panel and the board in it, and handles swapping
 * the question. Drawing and making current are separate steps, so a caller can look at the drawn
 * content before it replaces the current one.
 */
#include "minigames/minigame_frame.h"

#include "engine/core/trace.h"
#include "engine/runtime/scene_canvas.h"
#include "engine/ui/ui.h"

namespace spl {

using namespace engine;

// The game manager must exist already, as its instance is dereferenced here. The nodes build on
// each other in the order the members are declared: canvas, panel, board.
MiniGameFrame::MiniGameFrame(Scene& s, const std::string& sceneName)
    : scene(s),
      manager(*GameManager::Instance()),
      canvas(CreateSceneCanvas(s, sceneName)),
      canvasGroup(ui::Group(canvas, "Screen").Hidden()),
      game(ui::Group(canvasGroup, "Game")),
      sceneName_(sceneName) {}

MiniGameFrame::~MiniGameFrame() = default;

ContentChoice MiniGameFrame::DrawOtherQuestion() {
  MiniGameInfo* info = manager.CurrentMiniGameInfo();
  if (!info) return {};
  const MiniGameContentPtr current = manager.CurrentMiniGameContent();
  ContentChoice choice = info->ReadContent(false, {});
  // One retry only, so the loop-free draw ends even when a single question is left.
  if (choice.content && current && choice.content->id == current->id) choice = info->ReadContent(false, {});
  return choice;
}

void MiniGameFrame::MakeQuestionCurrent(const ContentChoice& choice) {
  MiniGameInfo* info = manager.CurrentMiniGameInfo();
  if (!info || !choice.content) return;
  manager.SetMiniGameContent(choice.content);
  Trace::Emit("question", {{"n", manager.MiniGameNumber()},
                           {"kind", info->name},
                           {"db", info->Database},
                           {"id", choice.content->id},
                           {"category", choice.content->category},
                           {"dated", choice.content->IsDated()},
                           {"step", QueryStepName(choice.step)}});
}

}  // namespace spl
