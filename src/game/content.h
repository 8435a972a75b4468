// content.h — the question records, each filled from one row of a
// database's table `content` (every field is the column of the same name).
#pragma once
#include <memory>
#include <string>

#include "app/shared/content_row.h"

namespace spl {

struct Content {
  int id = 0;
  virtual ~Content() = default;
};

struct MiniGameContent : Content {
  std::string speaker;   // voice that announces the category
  std::string category;
  std::string teaser;    // shown with the category on the mini-game splash
  std::string hint;      // the tip that a joker reveals
  std::string start;     // first day it may be asked ("yyyy-MM-dd") or empty
  std::string end;       // last day, or empty

  bool IsDated() const { return !start.empty() || !end.empty(); }
  void Fill(const ContentRow& row);
  // Why the record cannot be played ("" when it can): a question that would
  // show half-broken is skipped when drawn (minigame_info.h).
  virtual std::string Problem() const { return {}; }
};

struct QuizContent : MiniGameContent {
  std::string task, item1, item2, item3, item4;
  int solution = 0;  // the right item, 1..4
  static QuizContent FromRow(const ContentRow& row);
  // A missing task or answer, or a solution that is not 1..4.
  std::string Problem() const override;
};

struct OrderItContent : MiniGameContent {
  std::string task, item1, item2, item3, item4;
  std::string solution;  // the right order as four digits
  static OrderItContent FromRow(const ContentRow& row);
  // A missing task or item, or a solution that is not the digits 1..4 once each.
  std::string Problem() const override;
};

struct EstimateItContent : MiniGameContent {
  std::string task;
  double solution = 0, min = 0, max = 0;
  std::string unit;
  int decimals = 0;
  std::string background;
  static EstimateItContent FromRow(const ContentRow& row);
  // A missing task, a bound or solution that is not a number, max below
  // min, or negative decimals. (min = max and a solution outside the range
  // are playable: the game copes.)
  std::string Problem() const override;
};

struct PinItContent : MiniGameContent {
  std::string task;
  double latitude = 0, longitude = 0;
  std::string map;
  static PinItContent FromRow(const ContentRow& row);
  // A missing task or map, or a place that is not a number. (Whether the
  // place lies on its map is known once the map is loaded, map.h.)
  std::string Problem() const override;
};

using MiniGameContentPtr = std::shared_ptr<MiniGameContent>;

}  // namespace spl
