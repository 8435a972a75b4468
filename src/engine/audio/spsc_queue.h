// spsc_queue.h — a bounded lock-free queue for one producer and one consumer.
//
// The mixer talks to the audio device's thread through two of these: commands
// go from the main thread to the callback, finished things (clips to release,
// retired sources) come back. Neither side ever waits: `Push` on a full queue
// and `Pop` on an empty one return false at once.
//
// Element slots are assigned by move: the consumer moves an element out and
// leaves the slot in its moved-from state, so the producer never destroys
// anything of substance when it reuses a slot. That matters for the audio
// thread, which must not free memory.
#pragma once
#include <atomic>
#include <cstddef>
#include <new>
#include <utility>
#include <vector>

namespace engine {

template <typename T>
class SpscQueue {
 public:
  // `capacity` elements are allocated here, once.
  explicit SpscQueue(std::size_t capacity) : slots_(capacity ? capacity : 1) {}
  SpscQueue(const SpscQueue&) = delete;
  SpscQueue& operator=(const SpscQueue&) = delete;

  // Producer side. False (and `value` untouched) when the queue is full.
  bool Push(T& value) {
    const std::size_t tail = tail_.load(std::memory_order_relaxed);
    if (tail - head_.load(std::memory_order_acquire) == slots_.size()) return false;
    slots_[tail % slots_.size()] = std::move(value);
    tail_.store(tail + 1, std::memory_order_release);
    return true;
  }
  bool Push(T&& value) { return Push(value); }

  // Consumer side. False when the queue is empty.
  bool Pop(T& out) {
    const std::size_t head = head_.load(std::memory_order_relaxed);
    if (head == tail_.load(std::memory_order_acquire)) return false;
    out = std::move(slots_[head % slots_.size()]);
    head_.store(head + 1, std::memory_order_release);
    return true;
  }

  std::size_t Capacity() const { return slots_.size(); }

 private:
  std::vector<T> slots_;
  // Apart, so that the two threads do not fight over one cache line.
  alignas(64) std::atomic<std::size_t> head_{0};
  alignas(64) std::atomic<std::size_t> tail_{0};
};

}  // namespace engine
