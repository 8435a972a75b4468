// signal.h — events: a list of listeners called in the order they were added.
//
//   engine::Signal<int> scoreChanged;
//   auto id = scoreChanged.Connect([](int s) { ... });
//   scoreChanged.Emit(3);
//   scoreChanged.Disconnect(id);
//
// Listeners may connect or disconnect (themselves or others) while the signal
// is emitting: a listener removed during an emission is not called after its
// removal; one added during an emission is first called by the next one.
// `Connection` disconnects when it goes out of scope.
#pragma once
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

template <typename... Args>
class Signal {
 public:
  using Id = std::uint64_t;
  using Listener = std::function<void(Args...)>;

  Signal() = default;
  Signal(const Signal&) = delete;
  Signal& operator=(const Signal&) = delete;

  Id Connect(Listener fn) {
    Id id = ++lastId_;
    slots_.push_back({id, std::make_shared<Listener>(std::move(fn))});
    return id;
  }

  void Disconnect(Id id) {
    for (auto& s : slots_)
      if (s.id == id) s.fn.reset();
    if (emitting_ == 0) Compact();
  }

  void DisconnectAll() {
    for (auto& s : slots_) s.fn.reset();
    if (emitting_ == 0) slots_.clear();
  }

  std::size_t Count() const {
    return static_cast<std::size_t>(
        std::count_if(slots_.begin(), slots_.end(), [](const Slot& s) { return s.fn != nullptr; }));
  }

  void Emit(Args... args) {
    ++emitting_;
    const std::size_t n = slots_.size();  // listeners added now wait for the next emission
    for (std::size_t i = 0; i < n; ++i) {
      std::shared_ptr<Listener> fn = slots_[i].fn;  // keeps it alive if it disconnects itself
      if (fn) (*fn)(args...);
    }
    if (--emitting_ == 0) Compact();
  }

 private:
  struct Slot {
    Id id;
    std::shared_ptr<Listener> fn;
  };
  void Compact() {
    slots_.erase(std::remove_if(slots_.begin(), slots_.end(), [](const Slot& s) { return !s.fn; }),
                 slots_.end());
  }
  std::vector<Slot> slots_;
  Id lastId_ = 0;
  int emitting_ = 0;
};

// Scoped connection: disconnects from its signal when destroyed.
class Connection {
 public:
  Connection() = default;
  template <typename... Args>
  Connection(Signal<Args...>& signal, typename Signal<Args...>::Listener fn)
      : disconnect_([&signal, id = signal.Connect(std::move(fn))] { signal.Disconnect(id); }) {}
  Connection(Connection&& o) noexcept : disconnect_(std::exchange(o.disconnect_, nullptr)) {}
  Connection& operator=(Connection&& o) noexcept {
    if (this != &o) {
      Reset();
      disconnect_ = std::exchange(o.disconnect_, nullptr);
    }
    return *this;
  }
  ~Connection() { Reset(); }
  void Reset() {
    if (disconnect_) std::exchange(disconnect_, nullptr)();
  }

 private:
  std::function<void()> disconnect_;
};

}  // namespace engine
