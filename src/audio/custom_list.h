// custom_list.h — a pool that hands out its values in turn: the random-event
// voice pools.
//
//   AssetReferenceList pool{{a, b, c}};
//   pool.Shuffle();           // new order, the cursor stays where it is
//   ClipReference r = pool.Next();
//
// `Next()` returns the value at the cursor and moves the cursor on, wrapping
// at the end, so a pool gives out every value once before any repeats. The
// move screens reshuffle the pools while the cursor keeps running, so a value
// may come up again soon after a reshuffle. `Next()` on an empty pool is a
// configuration error (the configuration check refuses empty pools); it
// returns a default value.
#pragma once
#include <cstddef>
#include <utility>
#include <vector>

#include "app/shared/utility.h"
#include "audio/asset_reference_collection.h"
#include "audio/extra_question_moderation.h"
#include "engine/assets/asset_reference.h"

namespace spl {

template <typename T>
class CustomList {
 public:
  std::vector<T> values;
  int index = 0;

  CustomList() = default;
  explicit CustomList(std::vector<T> v) : values(std::move(v)) {}

  // Shuffles `values` in place (Utility::Shuffle); `index` is unchanged.
  void Shuffle() { Utility::Shuffle(values); }

  // The value at the cursor; the cursor moves to (index + 1) mod count.
  T Next() {
    if (values.empty()) return T{};
    const int count = static_cast<int>(values.size());
    index = Utility::WrapIndex(index, count);
    T value = values[static_cast<std::size_t>(index)];
    index = (index + 1) % count;
    return value;
  }
};

using AssetReferenceList = CustomList<engine::ClipReference>;
using AssetReferenceCollectionList = CustomList<AssetReferenceCollection>;
using ExtraQuestionModerationList = CustomList<ExtraQuestionModeration>;

}  // namespace spl
