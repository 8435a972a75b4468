// utility.h — small functions the whole app shares.
//
// Random choice and shuffling (through the engine's one shared generator, so
// a seed replays a game), wrapped indexing, per-player and per-player-set
// table lookups, the comma-separated block lists, text helpers and the one
// place where question databases are queried.
//
// The show / hide / fade animations of interface elements live in
// `app/shared/ui_fades.h`.
#pragma once
#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include "app/shared/content_row.h"
#include "app/shared/sql_condition.h"
#include "engine/core/random.h"

namespace spl {

class Utility {
 public:
  // --- collections -------------------------------------------------------

  // Forward Fisher-Yates: for i = 0 .. n-2 swap i with a draw from [i, n).
  template <typename T>
  static void Shuffle(std::vector<T>& list) {
    const int n = static_cast<int>(list.size());
    for (int i = 0; i < n - 1; ++i) std::swap(list[i], list[engine::Random::Range(i, n)]);
  }

  // The element at a uniformly drawn position. The sequence must not be empty.
  template <typename Seq>
  static const auto& RandomElement(const Seq& seq) {
    return seq[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(std::size(seq))))];
  }

  template <typename Seq>
  static const auto& ElementAtWrapped(const Seq& seq, int index) {
    return seq[static_cast<std::size_t>(WrapIndex(index, static_cast<int>(std::size(seq))))];
  }

  // The element at position player.Id. Any player type with an `Id` will
  // do: these helpers sit below the game model.
  template <typename Seq, typename P>
    requires requires(const P& p) { p.Id; }
  static const auto& ElementForPlayers(const Seq& seq, const P& player) {
    return seq[static_cast<std::size_t>(player.Id)];
  }

  // The element at the combination rank of the players' ids: one entry per
  // possible set of that many players, numbered without gaps.
  template <typename Seq, typename P>
  static const auto& ElementForPlayers(const Seq& seq, const std::vector<std::shared_ptr<P>>& players) {
    return seq[static_cast<std::size_t>(PlayerSetIndex(players))];
  }
  template <typename P>
  static std::int64_t PlayerSetIndex(const std::vector<std::shared_ptr<P>>& players) {
    std::vector<int> ids;
    for (const auto& p : players) ids.push_back(p->Id);
    return IdSetIndex(std::move(ids));
  }
  // The combination rank of a set of ids (in any order).
  static std::int64_t IdSetIndex(std::vector<int> ids);

  template <typename T>
  static std::vector<T> ToEnumerable(const T& item) {
    return {item};
  }

  template <typename K, typename V>
  static V GetValueOrDefault(const std::map<K, V>& map, const K& key) {
    auto it = map.find(key);
    return it == map.end() ? V{} : it->second;
  }

  // Texts joined with `delimiter`; the delimiter goes only after a non-empty
  // buffer, so joining "" and "a" gives "a".
  template <typename Seq>
  static std::string Join(const Seq& values, const std::string& delimiter) {
    std::string buffer;
    for (const auto& v : values) {
      if (!buffer.empty()) buffer += delimiter;
      buffer += ToText(v);
    }
    return buffer;
  }

  // --- numbers -----------------------------------------------------------

  // index mod length, brought into [0, length).
  static int WrapIndex(int index, int length);
  // value wrapped into [min, max] (for angles and longitudes).
  static float Wrap(float value, float min, float max);
  // C(n, k), 0 when n < k; computed without forming the larger product.
  static std::int64_t BinomialCoefficient(std::int64_t n, std::int64_t k);

  // --- texts and lists ---------------------------------------------------

  template <typename V>
  static std::string AddCommaSeperated(const std::string& s, const V& value) {
    return s.empty() ? ToText(value) : s + "," + ToText(value);
  }
  // The last `count` entries of a comma-separated list that has more than
  // `count` entries; otherwise the empty string.
  static std::string ShortenBlockList(const std::string& blockList, int count);
  // "ß" becomes "ss", then German upper-casing.
  static std::string ToUpperCustom(const std::string& s);
  // Contains "@" and ".": the only check the forms make.
  static bool IsValidEmailAddress(const std::string& s);

  // --- database ----------------------------------------------------------

  // Folder that holds the extracted question databases (the persistent data
  // folder); start-up sets it.
  static void SetDatabaseFolder(std::string folder);
  static const std::string& DatabaseFolder();

  // The path of `database` (a plain file name) in the database folder, or
  // none with `error` set when the name holds a path.
  static std::optional<std::string> DatabasePath(const std::string& database, std::string* error = nullptr);

  // One random row of table `content` of `database` that matches
  // `condition`, or none. The file is opened read-only. `error` receives the
  // SQLite message when the file or the query is bad (the result is none).
  static std::optional<ContentRow> QueryRandomRow(const std::string& database, const SqlCondition& condition,
                                                  std::string* error = nullptr);

  // The row mapped to a record type that has `static T FromRow(const ContentRow&)`.
  template <typename T>
  static std::optional<T> ReadContent(const std::string& database, const SqlCondition& condition,
                                      std::string* error = nullptr) {
    auto row = QueryRandomRow(database, condition, error);
    if (!row) return std::nullopt;
    return T::FromRow(*row);
  }

 private:
  template <typename V>
  static std::string ToText(const V& v) {
    if constexpr (std::is_convertible_v<V, std::string>) {
      return std::string(v);
    } else {
      std::ostringstream o;
      o << v;
      return o.str();
    }
  }
};

}  // namespace spl
