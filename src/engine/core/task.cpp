/*
 * Steps coroutines from tick to tick. Launch runs a task to its first wait; each Tick then asks
 * the pending waits of every runner and resumes the tasks whose wait is over. Resume destroys the
 * frame of a task that finished or was cancelled while it ran, and Compact later drops its record.
 */
#include "engine/core/task.h"

#include <algorithm>
#include <utility>

namespace engine {
namespace {
std::uint64_t tick = 0;
std::vector<TaskRunner*> runners;
// Reused every tick so that an idle frame allocates nothing.
std::vector<std::shared_ptr<detail::TaskRecord>> scratch;
bool runnersDirty = false;
std::size_t resumedLastTick = 0;

// The wait is forgotten first because its node can live in the frame about to go. Emptying root
// before destroy keeps a destructor that leads back here from destroying the frame twice.
void DestroyFrame(detail::TaskRecord& rec) {
  rec.wait = nullptr;
  rec.waiting = {};
  if (rec.root) {
    auto h = std::exchange(rec.root, {});
    h.destroy();
  }
}

TaskRunner* running = nullptr;

// Resumes `rec` at its current wait (or its start) and cleans up afterwards.
void Resume(const std::shared_ptr<detail::TaskRecord>& rec, std::coroutine_handle<> h) {
  rec->running = true;
  // A running task may start another one, so the outer runner is kept and put back once the inner
  // resume returns.
  TaskRunner* const outer = std::exchange(running, rec->runner);
  h.resume();
  running = outer;
  rec->running = false;
  if (rec->done || rec->cancelled) {
    rec->done = true;
    DestroyFrame(*rec);
  }
}

void Step(const std::shared_ptr<detail::TaskRecord>& rec) {
  if (rec->done || rec->cancelled || !rec->root || !rec->wait) return;
  // A wait begun in tick 7 is first asked in tick 8, so a task started or resumed during this tick
  // is not stepped again in it.
  if (rec->wait->SuspendTick() >= tick) return;
  if (!rec->wait->Ready()) return;
  rec->wait = nullptr;
  ++resumedLastTick;
  Resume(rec, std::exchange(rec->waiting, {}));
}
}  // namespace

std::uint64_t detail::CurrentTick() { return tick; }

bool TaskHandle::IsRunning() const {
  auto rec = record_.lock();
  return rec && !rec->done && !rec->cancelled;
}

void TaskHandle::Stop() {
  auto rec = record_.lock();
  if (!rec || rec->done) return;
  if (rec->runner) rec->runner->Cancel(rec);
}

TaskRunner::TaskRunner() { runners.push_back(this); }

TaskRunner::~TaskRunner() {
  for (auto& rec : records_) {
    rec->runner = nullptr;
    if (rec->running) rec->cancelled = true;  // destroyed when it next waits
    else if (!rec->done) {
      rec->cancelled = true;
      DestroyFrame(*rec);
    }
  }
  auto it = std::find(runners.begin(), runners.end(), this);
  // The slot is nulled, not erased, because Tick may be walking the list by index; Tick drops
  // empty slots at its end.
  if (it != runners.end()) *it = nullptr;
  runnersDirty = true;
}

TaskHandle TaskRunner::Launch(std::shared_ptr<detail::TaskRecord> rec) {
  rec->runner = this;
  records_.push_back(rec);
  TaskHandle handle(rec);
  Resume(rec, rec->root);
  return handle;
}

void TaskRunner::Cancel(const std::shared_ptr<detail::TaskRecord>& rec) {
  if (rec->done || rec->cancelled) return;
  rec->cancelled = true;
  // A running coroutine must not be destroyed from inside itself, so it is only flagged here and
  // Resume destroys it when it suspends.
  if (!rec->running) {
    rec->done = true;
    DestroyFrame(*rec);
  }
}

TaskRunner* TaskRunner::Running() { return running; }

void TaskRunner::StopAll() {
  // Copy: destructors of cancelled frames may start or stop tasks.
  auto copy = records_;
  for (auto& rec : copy) Cancel(rec);
  Compact();
}

std::size_t TaskRunner::Count() const {
  return static_cast<std::size_t>(std::count_if(records_.begin(), records_.end(), [](const auto& r) {
    return !r->done && !r->cancelled;
  }));
}

void TaskRunner::Compact() {
  records_.erase(std::remove_if(records_.begin(), records_.end(),
                                [](const auto& r) { return r->done && !r->running; }),
                 records_.end());
}

void TaskScheduler::Tick() {
  ++tick;
  resumedLastTick = 0;
  for (std::size_t i = 0; i < runners.size(); ++i) {
    TaskRunner* runner = runners[i];
    if (!runner) continue;
    // Stepping from a copy lets tasks start or stop others meanwhile and keeps their records
    // alive.
    scratch.assign(runner->records_.begin(), runner->records_.end());
    for (auto& rec : scratch) Step(rec);
    scratch.clear();
    // A task may have destroyed this runner, which nulls its slot, so the slot is compared before
    // the pointer is used.
    if (runners[i] == runner) runner->Compact();
  }
  if (runnersDirty) {
    runners.erase(std::remove(runners.begin(), runners.end(), nullptr), runners.end());
    runnersDirty = false;
  }
}

std::uint64_t TaskScheduler::Ticks() { return tick; }

double TaskScheduler::NextWake() {
  double wake = WAKE_NEVER;
  for (const TaskRunner* r : runners) {
    if (!r) continue;
    for (const auto& rec : r->records_)
      if (!rec->done && !rec->cancelled && rec->wait) wake = std::min(wake, rec->wait->WakeTime());
  }
  return wake;
}

std::size_t TaskScheduler::ResumedLastTick() { return resumedLastTick; }

std::size_t TaskScheduler::CountAll() {
  std::size_t n = 0;
  for (auto* r : runners)
    if (r) n += r->Count();
  return n;
}

}  // namespace engine
