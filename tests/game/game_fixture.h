// game_fixture.h — the shipped game configuration, question databases in a
// temporary folder and block lists kept by the fixture.
#pragma once
#include <gtest/gtest.h>

#include <map>

#include "app/shared/utility.h"
#include "engine/core/local_time.h"
#include "engine/storage/preferences.h"
#include "game/block_list_store.h"
#include "game/game_catalog.h"
#include "game/game_state.h"
#include "support/question_db.h"

class GameFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    auto catalog = spl::GameCatalog::LoadFile(std::string(SPL_SOURCE_DIR) + "/data/config/game.json", &error);
    ASSERT_TRUE(catalog) << error;
    spl::GameCatalog::Install(std::move(*catalog));
    spl::Utility::SetDatabaseFolder(dir.Path());
    ASSERT_TRUE(engine::Preferences::Open(dir.File("preferences.sqlite")));
    engine::LocalTime::Pin(engine::LocalDateTime{2026, 12, 22, 10, 0, 0});
    engine::Random::Seed(11);
  }
  void TearDown() override {
    engine::LocalTime::Pin(std::nullopt);
    engine::Preferences::Close();
  }

  // A database for every kind of the base game and the extra question.
  void WriteAllDatabases(int rowsPerDb) {
    for (const auto& k : spl::GameCatalog::Current().Kinds())
      testsupport::WriteQuestionDb(dir.File(k->databaseRoot + ".db"), testsupport::Undated(rowsPerDb));
  }

  std::vector<spl::PlayerPtr> MakePlayers(int n) {
    std::vector<spl::PlayerPtr> players;
    for (int i = 0; i < n; ++i) {
      auto p = std::make_shared<spl::Player>();
      p->Index = i;
      p->Id = i;
      p->Name = "Spieler " + std::to_string(i + 1);
      p->AnchorInfo.Order = i;
      players.push_back(p);
    }
    return players;
  }

  // The block list stored for a database, as the next game would read it.
  static std::string Stored(const std::string& database) { return spl::BlockListStore::Get(database); }

  testsupport::TempDir dir;
};
