/*
 * Turns JSON values into clip references, checking type, prefix and list length on the way. The
 * readers look up a key with Find or Object, build the field's path with Sub and Item, and hand
 * the value to a helper such as Address, AddressList or ModerationOf. A problem goes to the shared
 * ConfigReader while the caller gets a default or partly filled result, so the outcome of a read
 * is known only from that reader. AllClipAddresses stands apart: it walks a whole tree and reports
 * nothing.
 */
#include "audio/clip_config.h"

#include <set>

#include "engine/storage/file_io.h"

namespace spl {
namespace {
// Path "Music" and key "mainIntro" give "Music.mainIntro"; at the top level, where the path is
// empty, the key stands alone.
std::string Sub(const std::string& path, const std::string& key) { return path.empty() ? key : path + "." + key; }
// Indexes count from 0, so the third entry of "correctClips" is reported as "correctClips[2]".
std::string Item(const std::string& path, std::size_t i) { return path + "[" + std::to_string(i) + "]"; }
}  // namespace

// The result points into `obj` and is valid only while that JSON lives unchanged. Null means the
// problem is already recorded, so callers return a default without a second report.
const ClipConfig::json* ClipConfig::Find(const json& obj, const std::string& key, const std::string& path) {
  if (!obj.is_object()) {
    r_.Fail(path.empty() ? "(top level)" : path, "must be an object");
    return nullptr;
  }
  auto it = obj.find(key);
  if (it == obj.end()) {
    r_.Fail(Sub(path, key), "is missing");
    return nullptr;
  }
  return &*it;
}

const ClipConfig::json* ClipConfig::Object(const json& obj, const std::string& key, const std::string& path) {
  const json* v = Find(obj, key, path);
  if (!v) return nullptr;
  // Find accepts a key that is present with any value, even a JSON null, so the type needs its own
  // test.
  if (!v->is_object()) {
    r_.Fail(Sub(path, key), "must be an object");
    return nullptr;
  }
  return v;
}

engine::ClipReference ClipConfig::Address(const json& v, const std::string& where) {
  if (!v.is_string()) {
    r_.Fail(where, "must be a clip address (a text)");
    return {};
  }
  std::string address = v.get<std::string>();
  // The `<=` also refuses a bare prefix: with "Voice/", the address "Voice/" has 6 characters and
  // fails, while "Voice/A" has 7 and goes on to the comparison.
  if (address.size() <= prefix_.size() || address.compare(0, prefix_.size(), prefix_) != 0) {
    r_.Fail(where, "must be an address beginning with \"" + prefix_ + "\", found \"" + address + "\"");
    return {};
  }
  return engine::ClipReference(std::move(address));
}

bool ClipConfig::CheckCount(std::size_t n, ClipCount count, const std::string& where) {
  // An `exact` of 0 switches this test off and leaves only the minimum, so the default count
  // accepts any list that is not empty.
  if (count.exact > 0 && n != static_cast<std::size_t>(count.exact))
    return r_.Fail(where, "must hold exactly " + std::to_string(count.exact) + " entries, holds " +
                              std::to_string(n));
  if (n < static_cast<std::size_t>(count.min))
    return r_.Fail(where, "must hold at least " + std::to_string(count.min) + " entries, holds " +
                              std::to_string(n));
  return true;
}

std::vector<engine::ClipReference> ClipConfig::AddressList(const json& v, const std::string& where,
                                                           ClipCount count) {
  std::vector<engine::ClipReference> out;
  if (!v.is_array()) {
    r_.Fail(where, "must be a list of clip addresses");
    return out;
  }
  if (!CheckCount(v.size(), count, where)) return out;
  // A refused address still takes its place as an empty reference, so the later entries keep their
  // index.
  for (std::size_t i = 0; i < v.size(); ++i) out.push_back(Address(v[i], Item(where, i)));
  return out;
}

engine::ClipReference ClipConfig::Clip(const json& obj, const std::string& key, const std::string& path) {
  const json* v = Find(obj, key, path);
  return v ? Address(*v, Sub(path, key)) : engine::ClipReference();
}

std::vector<engine::ClipReference> ClipConfig::Clips(const json& obj, const std::string& key,
                                                     const std::string& path, ClipCount count) {
  const json* v = Find(obj, key, path);
  return v ? AddressList(*v, Sub(path, key), count) : std::vector<engine::ClipReference>();
}

AssetReferenceCollection ClipConfig::CollectionOf(const json& v, const std::string& where, int perPlayer,
                                                  bool exact) {
  if (!v.is_array()) {
    r_.Fail(where, "must be a list of clip addresses");
    return {};
  }
  // With perPlayer 4, lists of 1 and 4 pass and a list of 3 fails; with `exact`, the single shared
  // clip fails too.
  if (v.size() != static_cast<std::size_t>(perPlayer) && (exact || v.size() != 1)) {
    r_.Fail(where, exact ? "must hold exactly " + std::to_string(perPlayer) + " clips"
                         : "must hold 1 clip (for everybody) or " + std::to_string(perPlayer) +
                               " (one per player colour), holds " + std::to_string(v.size()));
    return {};
  }
  // The length is settled above, so the default count, at least one entry, is enough here.
  return AssetReferenceCollection(AddressList(v, where, {}));
}

AssetReferenceCollection ClipConfig::Collection(const json& obj, const std::string& key, const std::string& path,
                                                int perPlayer, bool exact) {
  const json* v = Find(obj, key, path);
  return v ? CollectionOf(*v, Sub(path, key), perPlayer, exact) : AssetReferenceCollection();
}

std::vector<AssetReferenceCollection> ClipConfig::Collections(const json& obj, const std::string& key,
                                                              const std::string& path, int perPlayer, bool exact,
                                                              ClipCount count) {
  std::vector<AssetReferenceCollection> out;
  const json* v = Find(obj, key, path);
  if (!v) return out;
  const std::string where = Sub(path, key);
  if (!v->is_array()) {
    r_.Fail(where, "must be a list of clip collections");
    return out;
  }
  if (!CheckCount(v->size(), count, where)) return out;
  // A refused inner list becomes an empty collection at its own index and the loop goes on.
  for (std::size_t i = 0; i < v->size(); ++i) out.push_back(CollectionOf((*v)[i], Item(where, i), perPlayer, exact));
  return out;
}

DaytimeAudioClipCollection ClipConfig::Daytime(const json& obj, const std::string& key, const std::string& path) {
  DaytimeAudioClipCollection d;
  const json* o = Object(obj, key, path);
  if (!o) return d;
  const std::string where = Sub(path, key);
  d.morningClip = Clip(*o, "morningClip", where);
  d.noonClip = Clip(*o, "noonClip", where);
  d.afternoonClip = Clip(*o, "afternoonClip", where);
  d.eveningClip = Clip(*o, "eveningClip", where);
  d.nightClip = Clip(*o, "nightClip", where);
  return d;
}

// Reads all six members even after one has failed, so a set can come back with some references
// empty. Both callers make sure first that `o` is an object; otherwise each member would report
// the same wrong type.
ExtraQuestionModeration ClipConfig::ModerationOf(const json& o, const std::string& where) {
  ExtraQuestionModeration m;
  m.introClip1 = Clip(o, "introClip1", where);
  m.introClip2 = Clip(o, "introClip2", where);
  m.correctClip = Clip(o, "correctClip", where);
  m.incorrectClip = Clip(o, "incorrectClip", where);
  m.result0Clip = Clip(o, "result0Clip", where);
  m.result2Clip = Clip(o, "result2Clip", where);
  return m;
}

ExtraQuestionModeration ClipConfig::Moderation(const json& obj, const std::string& key, const std::string& path) {
  const json* o = Object(obj, key, path);
  return o ? ModerationOf(*o, Sub(path, key)) : ExtraQuestionModeration();
}

std::vector<ExtraQuestionModeration> ClipConfig::Moderations(const json& obj, const std::string& key,
                                                             const std::string& path, ClipCount count) {
  std::vector<ExtraQuestionModeration> out;
  const json* v = Find(obj, key, path);
  if (!v) return out;
  const std::string where = Sub(path, key);
  if (!v->is_array()) {
    r_.Fail(where, "must be a list of voice sets");
    return out;
  }
  if (!CheckCount(v->size(), count, where)) return out;
  for (std::size_t i = 0; i < v->size(); ++i) {
    if (!(*v)[i].is_object()) {
      r_.Fail(Item(where, i), "must be an object");
      // Ends the loop at the first entry that is not an object; the sets read before it are still
      // returned.
      break;
    }
    out.push_back(ModerationOf((*v)[i], Item(where, i)));
  }
  return out;
}

std::vector<std::string> AllClipAddresses(const nlohmann::json& root) {
  std::vector<std::string> out;
  std::set<std::string> seen;
  // A lambda cannot name itself, so it receives itself as `self` to recurse. Only values are
  // visited, so an object key that looks like an address is not collected.
  auto walk = [&](const auto& self, const nlohmann::json& v) -> void {
    if (v.is_object() || v.is_array()) {
      for (const auto& child : v) self(self, child);
    } else if (v.is_string()) {
      const std::string& s = v.get_ref<const std::string&>();
      for (const char* p : {"Voice/", "Music/", "Sfx/"})
        if (s.rfind(p, 0) == 0 && seen.insert(s).second) out.push_back(s);
    }
  };
  walk(walk, root);
  return out;
}

}  // namespace spl
