// trace.h — the flight recorder: one JSON object per line.
//
// Switched on by `spielleiter --trace FILE` or SPIELLEITER_TRACE=FILE. Every
// line carries "t" (game time, seconds), "f" (frame number) and "ev", plus
// the event's fields. Lines are flushed as they are written, so a crash keeps
// everything before it. Secrets (passwords, session ids) never go in.
//
// The events, by the code that emits them:
//   scene.load      scene, forwards, overlay        a scene starts loading
//   scene.active    scene                           a scene becomes active
//   scene.unload    scene                           a scene has been unloaded
//   startup         offline, api, user              start-up chose its first screen
//   game.start      tutorial, expansion, players    StartGame() built the schedule
//   seats           players                         seat selection confirmed
//   schedule        kinds                           with game.start
//   question        n, kind, db, id, category, dated, step
//   minigame        n, kind, phase                  MiniGameNumber is set
//   blocklist       db, list                        a block list is stored
//   active          player, original, substitute    ActivePlayer changes
//   marker          player, previous                the extra marker moves
//   answer          n, player, correct, substitute, joker, value
//   rank            n, players, ranks
//   score           player, old, new, delta, reason
//   result          key, args
//   route           n, next                         EndMiniGame chose a scene
//   resume          number, n, scene, id, players   a saved game goes on after a restart
//                   (number: of the save; id: the current question;
//                   players: player, name, score each)
//   saving          number, n, scene or pending, players, [reason, changes]
//                   the game in progress is about to be saved (finished: the
//                   last result deletes it); a result's score lines follow
//   tutorial.step   scene, step, forwards           a tutorial screen shows its step (page) `step`
//   joker           player, joker
//   event           player, kind
//   audio.clip      seq, address, start, length     a clip is scheduled
//   music           action, clip                    the music changes (AudioManager);
//                   action "main" also loop, loopStart; "pregame" loopStart;
//                   "fadeout" duration; clip is null for "stop" and "fadeout"
//   http            method, url, status, ms, bytes, error   a request finished
//   bundle          name, action, bytes, hash       the bundle cache acts
//   database        name, bytes                     a database left its bundle
//   error           where, message
#pragma once
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

namespace engine {

class Trace {
 public:
  // Opens (truncates) the trace file. Returns false if it cannot be written.
  static bool Open(const std::string& path);
  static void Close();
  // True when a file or a listener receives events.
  static bool IsOn();

  // Writes one line: {"t":..,"f":..,"ev":event, ...fields}. `fields` must be
  // an object (or null for none).
  static void Emit(const char* event, nlohmann::json fields = nullptr);

  // Tests: every emitted line also goes to `listener` (nullptr ends it).
  using Listener = std::function<void(const nlohmann::json&)>;
  static void SetListener(Listener listener);

  // Watchers see every line too, beside the file and the test's listener
  // (the autoplay bot watches a game this way, also inside a test).
  // `AddWatcher` returns an id for `RemoveWatcher`; an unknown id is ignored.
  static int AddWatcher(Listener watcher);
  static void RemoveWatcher(int id);
};

}  // namespace engine
