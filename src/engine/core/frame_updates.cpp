/*
 * Keeps one process-wide list of callbacks that the frame loop runs by phase, plus the earliest
 * time at which a further frame is wanted. Removal only marks an entry while a run is under way;
 * the outermost run sweeps the marked ones out afterwards.
 */
#include "engine/core/frame_updates.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <vector>

namespace engine {
namespace {
struct Entry {
  // Zero marks a removed entry; live ids start at 1.
  std::uint64_t id;
  UpdatePhase phase;
  std::function<void()> fn;
};
// Entries stay where they are while a callback runs and adds others.
std::vector<std::unique_ptr<Entry>> entries;
std::uint64_t lastId = 0;
// Depth of nested Run calls.
int running = 0;
bool dirty = false;
double frameRequest = std::numeric_limits<double>::infinity();

void Compact() {
  entries.erase(std::remove_if(entries.begin(), entries.end(), [](const auto& e) { return e->id == 0; }),
                entries.end());
  dirty = false;
}
}  // namespace

void UpdateSubscription::Reset() {
  if (id_ == 0) return;
  for (auto& e : entries)
    if (e->id == id_) e->id = 0;
  id_ = 0;
  // Erasing during a run would shift the indices in use and could destroy the very function that
  // is executing.
  if (running == 0) Compact();
  else dirty = true;
}

UpdateSubscription FrameUpdates::Add(UpdatePhase phase, std::function<void()> fn) {
  entries.push_back(std::make_unique<Entry>(Entry{++lastId, phase, std::move(fn)}));
  return UpdateSubscription(lastId);
}

void FrameUpdates::Run(UpdatePhase phase) {
  ++running;
  // Callbacks added during this pass land beyond `n` and are not reached by it.
  const std::size_t n = entries.size();
  for (std::size_t i = 0; i < n; ++i) {
    Entry& e = *entries[i];
    if (e.id != 0 && e.phase == phase) e.fn();
  }
  if (--running == 0 && dirty) Compact();
}

// Minus infinity wins over any time passed to RequestFrameAt, whichever is called first.
void FrameUpdates::RequestFrame() { frameRequest = -std::numeric_limits<double>::infinity(); }

// Requests for 5.0 and then 3.0 leave 3.0.
void FrameUpdates::RequestFrameAt(double time) { frameRequest = std::min(frameRequest, time); }

double FrameUpdates::TakeFrameRequest() {
  return std::exchange(frameRequest, std::numeric_limits<double>::infinity());
}

std::size_t FrameUpdates::Count() {
  return static_cast<std::size_t>(
      std::count_if(entries.begin(), entries.end(), [](const auto& e) { return e->id != 0; }));
}

}  // namespace engine
