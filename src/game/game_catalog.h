// game_catalog.h — the configured game: phases, mini-game kinds, content
// sets and the ranked scores, read from data/config/game.json.
//
// Loaded and checked once at start-up; a bad file yields a message that
// names the file and the field. The catalogue owns every `MiniGameInfo`;
// the schedule of a game points into it.
#pragma once
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "game/expansion.h"
#include "game/minigame_info.h"

namespace spl {

class GameCatalog {
 public:
  int phaseCount = 3;
  int miniGameCountPerPhase = 4;
  int startingScore = 0;
  std::vector<MiniGameInfo*> soloGames;
  std::vector<MiniGameInfo*> battleGames;
  std::vector<MiniGameInfo*> tutorialGames;
  Expansion baseGame;
  std::vector<Expansion> expansions;  // every playable content set, the base game first
  // [number of players - 2][phase - 1][rank - 1]
  std::array<std::array<std::array<int, 4>, 3>, 3> rankedScores{};

  // All kinds by their configuration name.
  MiniGameInfo* Find(const std::string& name) const;
  const std::vector<std::unique_ptr<MiniGameInfo>>& Kinds() const { return kinds_; }

  // Parses and checks `text` (the contents of `fileName`); on failure
  // returns none and sets `error` to "<fileName>: <field>: <problem>".
  static std::optional<GameCatalog> Parse(const std::string& text, const std::string& fileName, std::string* error);
  static std::optional<GameCatalog> LoadFile(const std::string& path, std::string* error);

  // Takes the kinds' voice introductions from `miniGames`, an object keyed
  // by kind name with "moderationsFirstGame", "moderations" and
  // "moderationTutorial" (the "MiniGames" part of the audio configuration).
  // False, with `error` naming `fileName` and the field, on a bad entry.
  bool ReadModerations(const nlohmann::json& miniGames, const std::string& fileName, std::string* error);

  // The catalogue of this run (start-up installs it).
  static GameCatalog& Current();
  static void Install(GameCatalog catalog);

  GameCatalog() = default;
  GameCatalog(GameCatalog&&) = default;
  GameCatalog& operator=(GameCatalog&&) = default;

 private:
  std::vector<std::unique_ptr<MiniGameInfo>> kinds_;
};

}  // namespace spl
