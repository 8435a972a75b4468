// The playhead: where a tween or sequence is, and what moving it shows and fires.
#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/anim/tween_node.h"

namespace engine::detail {
namespace {
constexpr double INF = std::numeric_limits<double>::infinity();
// A frame that skips more loops than this (a long hitch on a short endless
// loop) shows only the last ones.
constexpr std::int64_t MAX_LOOPS_PER_MOVE = 1000;
// Loops of an item whose inner times still become marks of its sequence.
constexpr std::int64_t MAX_MARKED_LOOPS = 64;
constexpr std::size_t MAX_MARKS = 4096;

bool Reversed(const TweenNode& n, std::int64_t loop) { return n.loopType == LoopType::Yoyo && (loop % 2) == 1; }

// Loop index and time within that loop at play time x (after the delay).
// A time on a loop boundary belongs to the loop that begins there, except
// at the very end.
void LoopAt(const TweenNode& n, double x, std::int64_t& loop, double& within) {
  if (n.duration <= 0) {
    loop = 0;
    within = 0;
    return;
  }
  const std::int64_t count = LoopCount(n);
  if (count == 1) {  // the usual case, without a division
    loop = 0;
    within = std::clamp(x, 0.0, n.duration);
    return;
  }
  const double k = std::floor((x + TIME_EPSILON) / n.duration);
  if (count >= 0 && k >= static_cast<double>(count)) {
    loop = count - 1;
    within = n.duration;
    return;
  }
  loop = static_cast<std::int64_t>(k);
  within = std::clamp(x - k * n.duration, 0.0, n.duration);
}

void MoveTimeline(SequenceNode& seq, double to, bool fire);

// Shows loop `loop` at time `within` of it.
void ShowLoop(TweenNode& n, std::int64_t loop, double within, bool fire) {
  const bool reversed = Reversed(n, loop);
  if (SequenceNode* seq = n.AsSequence()) {
    MoveTimeline(*seq, reversed ? n.duration - within : within, fire && !reversed);
    return;
  }
  double p = n.duration > 0 ? within / n.duration : 1.0;
  if (reversed) p = 1.0 - p;
  n.Apply(p);
}

// The items of a sequence go back to before their start, latest first, so
// that the earliest item's start value is what remains of a shared property.
void ResetItems(SequenceNode& seq) {
  for (std::size_t i = seq.items.size(); i-- > 0;) {
    TweenNode* item = seq.items[i].node;
    if (!item->dead) Rewind(*item);
  }
  seq.cursor = 0;
}

// A new loop begins (after the previous one was shown to its end).
void BeginLoop(TweenNode& n, std::int64_t loop) {
  SequenceNode* seq = n.AsSequence();
  if (!seq) return;
  if (n.loopType == LoopType::Yoyo && loop % 2 == 1) {
    seq->cursor = n.duration;  // runs back from the end, where every item is now
    return;
  }
  ResetItems(*seq);
}

void ShowItems(SequenceNode& seq, double at, bool fire) {
  const std::size_t count = seq.items.size();
  for (std::size_t i = 0; i < count; ++i) {
    const SequenceItem item = seq.items[i];
    if (item.start > at + TIME_EPSILON) break;  // this one and every later one lie ahead
    if (item.node->dead) continue;
    Seek(*item.node, (at - item.start) * ItemScale(*item.node), fire);
    if (seq.dead) return;
  }
}

void ShowItemsBackwards(SequenceNode& seq, double at) {
  for (std::size_t i = seq.items.size(); i-- > 0;) {
    const SequenceItem item = seq.items[i];
    if (item.node->dead || !item.node->reached) continue;
    Seek(*item.node, (at - item.start) * ItemScale(*item.node), false);
  }
}

void AddMarks(std::vector<double>& marks, const TweenNode& item, double start);

void PrepareMarks(SequenceNode& seq) {
  if (!seq.marksDirty) return;
  seq.marks.clear();
  for (const SequenceItem& item : seq.items) AddMarks(seq.marks, *item.node, item.start);
  std::sort(seq.marks.begin(), seq.marks.end());
  seq.marks.erase(std::unique(seq.marks.begin(), seq.marks.end(),
                              [](double a, double b) { return std::fabs(a - b) < TIME_EPSILON; }),
                  seq.marks.end());
  seq.marksDirty = false;
}

// The times at which `item` (placed at `start`) starts, ends a loop or
// passes one of its own items' marks, in its sequence's seconds.
void AddMarks(std::vector<double>& marks, const TweenNode& item, double start) {
  if (marks.size() >= MAX_MARKS) return;
  const double scale = ItemScale(item);
  marks.push_back(start);
  marks.push_back(start + item.delay / scale);
  const std::int64_t loops = std::min(LoopCount(item), MAX_MARKED_LOOPS);
  SequenceNode* inner = const_cast<TweenNode&>(item).AsSequence();
  if (inner) PrepareMarks(*inner);
  for (std::int64_t k = 0; k < loops && marks.size() < MAX_MARKS; ++k) {
    const double loopStart = item.delay + static_cast<double>(k) * item.duration;
    if (inner) {
      const bool reversed = Reversed(item, k);
      for (double m : inner->marks) {
        const double local = reversed ? item.duration - m : m;
        marks.push_back(start + (loopStart + local) / scale);
      }
    }
    marks.push_back(start + (loopStart + item.duration) / scale);
  }
}

// Moves a sequence's timeline (within one loop) to `to`. Forwards it stops
// at every mark on the way, so that callbacks fire in timeline order even
// when one frame (or Complete) jumps far.
void MoveTimeline(SequenceNode& seq, double to, bool fire) {
  if (to < seq.cursor) {
    ShowItemsBackwards(seq, to);
    seq.cursor = to;
    return;
  }
  if (fire) {
    PrepareMarks(seq);
    auto it = std::upper_bound(seq.marks.begin(), seq.marks.end(), seq.cursor + TIME_EPSILON);
    std::size_t i = static_cast<std::size_t>(it - seq.marks.begin());
    for (; i < seq.marks.size() && seq.marks[i] < to - TIME_EPSILON; ++i) {
      const double mark = seq.marks[i];
      ShowItems(seq, mark, true);
      if (seq.dead) return;
      seq.cursor = mark;
    }
  }
  ShowItems(seq, to, fire);
  seq.cursor = to;
}

// Moves back to `to` (0 <= to < pos) without callbacks.
void SeekBackwards(TweenNode& n, double to) {
  n.completed = false;
  if (to + TIME_EPSILON < n.delay) {
    if (n.started) {
      if (SequenceNode* seq = n.AsSequence()) ResetItems(*seq);
      else n.Apply(0.0);
      n.started = false;
    }
    n.pos = to;
    return;
  }
  std::int64_t fromLoop = 0, toLoop = 0;
  double fromWithin = 0, toWithin = 0;
  LoopAt(n, std::max(0.0, n.pos - n.delay), fromLoop, fromWithin);
  LoopAt(n, to - n.delay, toLoop, toWithin);
  if (!n.AsSequence() || fromLoop == toLoop) {
    ShowLoop(n, toLoop, toWithin, false);
    n.pos = to;
    return;
  }
  // A sequence back across its own loops: replay it quietly from the start.
  Rewind(n);
  Seek(n, to, false);
}
}  // namespace

std::int64_t LoopCount(const TweenNode& n) {
  if (n.finalLoop >= 0) return n.finalLoop + 1;
  if (n.duration <= 0) return 1;
  if (n.loops < 0) return n.parent ? 1 : -1;  // an item of a sequence runs once: the sequence must end
  return n.loops < 1 ? 1 : n.loops;
}

double Span(const TweenNode& n) {
  const std::int64_t loops = LoopCount(n);
  if (loops < 0) return INF;
  return n.delay + n.duration * static_cast<double>(loops);
}

double ItemScale(const TweenNode& n) { return n.timeScale > 0 ? n.timeScale : 1.0; }

double SpanInParent(const TweenNode& n) { return Span(n) / ItemScale(n); }

TweenNode& RootOf(TweenNode& n) {
  TweenNode* r = &n;
  while (r->parent) r = r->parent;
  return *r;
}

void Relayout(SequenceNode* seq) {
  for (; seq; seq = seq->parent) {
    double end = 0;
    for (const SequenceItem& item : seq->items) end = std::max(end, item.start + SpanInParent(*item.node));
    seq->duration = end;
    seq->marksDirty = true;
  }
}

void Rewind(TweenNode& n) {
  if (!n.reached) return;
  if (SequenceNode* seq = n.AsSequence()) ResetItems(*seq);
  else if (n.started) n.Apply(0.0);
  n.reached = n.started = n.completed = false;
  n.pos = 0;
}

namespace {
void SeekNow(TweenNode& n, double to, bool fire);
}

void Seek(TweenNode& n, double to, bool fire) {
  if (n.dead) return;
  const bool wasBusy = n.busy;
  n.busy = true;
  SeekNow(n, to, fire);
  n.busy = wasBusy;
}

namespace {
void SeekNow(TweenNode& n, double to, bool fire) {
  if (to < -TIME_EPSILON) {
    if (n.reached) Rewind(n);
    return;
  }
  const double span = Span(n);
  to = std::max(to, 0.0);
  if (to > span - TIME_EPSILON) to = span;
  const bool entering = !n.reached;
  if (entering) {
    n.reached = true;
    n.pos = 0;
  }
  const double from = n.pos;
  if (!entering && to == from) return;
  if (to < from) {
    SeekBackwards(n, to);
    return;
  }
  if (to + TIME_EPSILON < n.delay) {
    n.pos = to;
    return;
  }
  if (!n.started) {
    n.started = true;
    if (!n.captured) {
      n.captured = true;
      n.Capture();
    }
    if (fire && n.onStart) {
      n.onStart();
      if (n.dead) return;
    }
    if (fire && n.action) {
      n.action();
      if (n.dead) return;
    }
  }
  std::int64_t firstLoop = 0, lastLoop = 0;
  double firstWithin = 0, lastWithin = 0;
  LoopAt(n, std::max(0.0, from - n.delay), firstLoop, firstWithin);
  LoopAt(n, to - n.delay, lastLoop, lastWithin);
  std::int64_t k = firstLoop;
  if (lastLoop - k > MAX_LOOPS_PER_MOVE) {
    k = lastLoop - MAX_LOOPS_PER_MOVE;
    BeginLoop(n, k);
  }
  for (; k < lastLoop; ++k) {
    ShowLoop(n, k, n.duration, fire);
    if (n.dead) return;
    if (fire && n.onStepComplete) {
      n.onStepComplete();
      if (n.dead) return;
    }
    BeginLoop(n, k + 1);
  }
  ShowLoop(n, lastLoop, lastWithin, fire);
  if (n.dead) return;
  n.pos = to;
  if (fire && n.onUpdate) {
    n.onUpdate();
    if (n.dead) return;
  }
  if (to >= span && !n.completed) {
    n.completed = true;
    if (fire && n.onStepComplete) {
      n.onStepComplete();
      if (n.dead) return;
    }
    if (fire && n.onComplete) n.onComplete();
  }
}

}  // namespace

}  // namespace engine::detail
