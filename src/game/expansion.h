// expansion.h — a content set: the base game (empty id) or an expansion.
#pragma once
#include <string>
#include <vector>

namespace spl {

// The picture game's variant of a content set (the picture game itself is
// the class SeeIt, minigames/see_it.h).
enum class SeeItVariant { Regular = 0, Emoji = 1 };

class Expansion {
 public:
  std::string id;                   // appended to every bundle and database name of the set
  std::string nameLocalizationKey;  // name of the set
  std::string spriteReference;      // address of the set's picture
  SeeItVariant seeItVariant = SeeItVariant::Regular;

  std::string GetAssetBundleName(const std::string& assetBundleNameRoot) const { return assetBundleNameRoot + id; }
  std::string GetDatabase(const std::string& databaseRoot) const { return databaseRoot + id + ".db"; }
  // "extraquestion" + id, then the bundle of every solo kind of the
  // catalogue, then of every battle kind, in their configured order.
  std::vector<std::string> RequiredAssetBundleNames() const;
};

}  // namespace spl
