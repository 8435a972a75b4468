// game_selection.h — "GameSelection": which box do you play today?
//
// One card per entry of `SelectionSettings::gameDisplays` (the base game and
// every expansion): the box picture, its name, a note when its content is
// not on the device yet, an info button and the play button. The info
// button swaps the list for the box's information panel, whose pictures
// load only then, one after another. Play starts a game of that box
// (`GameManager::StartGame`, which downloads first when needed); the close
// button goes back to "Dashboard".
//
// Node paths: GameSelection/Screen/Content/List/Box<i>/{Picture, Texts/Name,
// Texts/Note, Texts/Buttons/Info, Texts/Buttons/Play}, GameSelection/Screen/
// Content/Close, GameSelection/Screen/Info<i>/Card/Column/{Headline, Text, Images,
// Close}.
#pragma once
#include <memory>
#include <vector>

#include "engine/assets/asset_reference.h"
#include "engine/core/task.h"
#include "engine/scene/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/node.h"
#include "game/expansion.h"

namespace spl {

// One picture of an information panel, loaded on demand.
struct GameInfoImage {
  engine::Image& image;
  engine::PictureReference spriteReference;

  // On success the picture is shown; on failure the element stays hidden.
  engine::Task<> Load();
};

// The information panel of one box.
struct GameInfo {
  engine::Node& canvasGroup;
  std::vector<GameInfoImage> images;  // in display order
  engine::Button& closeButton;

  // Loads the pictures one after another.
  engine::Task<> Load();
};

// One box in the list.
struct GameDisplay {
  Expansion expansion;
  GameInfo info;
  engine::Button& button;      // starts a game with this box
  engine::Button& infoButton;  // opens `info`
  engine::Node& selectButton;  // the visible "play" control
  engine::Node& entry;         // the whole card
};

class GameSelection {
 public:
  explicit GameSelection(engine::Scene& scene);

  engine::Node& canvasGroup;
  engine::Node& content;
  std::vector<std::unique_ptr<GameDisplay>> gameDisplays;

  void StartGame(const Expansion& expansion);
  void ShowInfo(GameDisplay& display);
  void CloseInfo(GameDisplay& display);
  // Back to "Dashboard".
  void OnCloseClick();

 private:
  engine::Scene& scene_;
};

}  // namespace spl
