/*
 * Collects the events of a frame and folds them into the lists of held keys and pointers that the
 * queries read. Injected events and the one that ended a wait are parked until the next
 * BeginFrame, which takes the parked SDL events first, then the rest of SDL's queue, then the
 * injected ones. Answers therefore change only at BeginFrame or Reset. All of it lives in one
 * static state without a lock, so the calls belong on one thread.
 */
#include "engine/runtime/input.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

#include "engine/render/display.h"

namespace engine {
namespace {

struct State {
  std::vector<InputEvent> queued;
  std::vector<InputEvent> events;
  // Something held, with whether it was released during this frame (it
  // still counts as down in the frame of its release).
  struct Held {
    int id;
    Vec2 position;
    bool released;
  };
  std::vector<Held> keys;
  std::vector<Held> pointers;
  std::vector<int> keysPressed;
  bool pressedThisFrame = false;
  bool quit = false;
  bool repaint = false;
  // What ended a wait for events, taken in before the rest of SDL's queue.
  std::vector<SDL_Event> waited;
  // SDL finger ids are 64-bit; the app sees small numbers, reused once free.
  std::vector<std::pair<SDL_FingerID, int>> fingers;
};

// Built on first use. The lists are emptied with clear(), which keeps the capacity reserved here,
// so ordinary frames need not allocate for them.
State& S() {
  static State s = [] {
    State st;
    st.queued.reserve(64);
    st.events.reserve(64);
    st.keys.reserve(16);
    st.keysPressed.reserve(16);
    st.pointers.reserve(12);
    st.waited.reserve(4);
    return st;
  }();
  return s;
}

// Finds or adds the entry, so an id is listed once however often it goes down. The reference holds
// only until the list next grows or shrinks.
State::Held& Slot(std::vector<State::Held>& list, int id) {
  for (auto& h : list)
    if (h.id == id) return h;
  list.push_back({id, {}, false});
  return list.back();
}

void DropReleased(std::vector<State::Held>& list) {
  list.erase(std::remove_if(list.begin(), list.end(), [](const State::Held& h) { return h.released; }), list.end());
}

State::Held* FindHeld(std::vector<State::Held>& list, int id) {
  for (auto& h : list)
    if (h.id == id) return &h;
  return nullptr;
}

// Hands out the lowest free number: with fingers 0 and 1 down, lifting 0 makes the next finger 0
// again. An unknown finger gives -2 because -1 is the mouse.
int FingerNumber(SDL_FingerID f, bool create) {
  auto& fs = S().fingers;
  for (auto& [sdl, n] : fs)
    if (sdl == f) return n;
  if (!create) return -2;
  int n = 0;
  while (std::any_of(fs.begin(), fs.end(), [n](const auto& e) { return e.second == n; })) ++n;
  fs.emplace_back(f, n);
  return n;
}

void ReleaseFinger(SDL_FingerID f) {
  auto& fs = S().fingers;
  fs.erase(std::remove_if(fs.begin(), fs.end(), [f](const auto& e) { return e.first == f; }), fs.end());
}

// One SDL event as an input event; false for events that are none.
bool Translate(const Display& display, const SDL_Event& ev, InputEvent& e) {
  // Window coordinates to frame pixels (they differ on high-density screens).
  const float sx = display.WindowWidth() > 0 ? static_cast<float>(display.Width()) / static_cast<float>(display.WindowWidth()) : 1;
  const float sy = display.WindowHeight() > 0 ? static_cast<float>(display.Height()) / static_cast<float>(display.WindowHeight()) : 1;
  {
    switch (ev.type) {
      case SDL_WINDOWEVENT:
        switch (ev.window.event) {
          case SDL_WINDOWEVENT_EXPOSED:
          case SDL_WINDOWEVENT_SHOWN:
          case SDL_WINDOWEVENT_RESTORED:
          // Window events only raise this flag; they don't reach the event list.
          case SDL_WINDOWEVENT_SIZE_CHANGED: S().repaint = true; break;
          default: break;
        }
        return false;
      case SDL_QUIT:
        e.type = InputEvent::Type::Quit;
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        // SDL also reports touches as mouse events. Dropping those keeps one tap from arriving
        // twice, as a finger and as the mouse.
        if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT) return false;
        e.type = ev.type == SDL_MOUSEBUTTONDOWN ? InputEvent::Type::PointerDown : InputEvent::Type::PointerUp;
        e.position = {static_cast<float>(ev.button.x) * sx, static_cast<float>(ev.button.y) * sy};
        break;
      case SDL_MOUSEMOTION:
        if (ev.motion.which == SDL_TOUCH_MOUSEID) return false;
        e.type = InputEvent::Type::PointerMove;
        e.position = {static_cast<float>(ev.motion.x) * sx, static_cast<float>(ev.motion.y) * sy};
        break;
      case SDL_MOUSEWHEEL: {
        e.type = InputEvent::Type::Wheel;
        int mx = 0, my = 0;
        // The pointer position is asked for separately, in window coordinates, and so needs the
        // same scaling as a click.
        SDL_GetMouseState(&mx, &my);
        e.position = {static_cast<float>(mx) * sx, static_cast<float>(my) * sy};
        e.wheel = {static_cast<float>(ev.wheel.x), static_cast<float>(ev.wheel.y)};
        break;
      }
      case SDL_FINGERDOWN:
      case SDL_FINGERUP:
      case SDL_FINGERMOTION: {
        const bool down = ev.type == SDL_FINGERDOWN;
        // Only a touch going down may claim a number. Moves and lifts of a finger not in the
        // table, for instance one held across a Reset, are dropped.
        const int n = FingerNumber(ev.tfinger.fingerId, down);
        if (n < 0) return false;
        e.type = down ? InputEvent::Type::PointerDown
                      : ev.type == SDL_FINGERUP ? InputEvent::Type::PointerUp : InputEvent::Type::PointerMove;
        e.pointerId = n;
        // SDL gives finger positions as fractions of the window, so they scale by the frame size
        // and not by sx and sy: 0.5 on a frame 1080 wide is 540.
        e.position = {ev.tfinger.x * static_cast<float>(display.Width()), ev.tfinger.y * static_cast<float>(display.Height())};
        // Freed only after `n` was read; a touch later in the same frame can already reuse the
        // number.
        if (ev.type == SDL_FINGERUP) ReleaseFinger(ev.tfinger.fingerId);
        break;
      }
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        e.type = ev.type == SDL_KEYDOWN ? InputEvent::Type::KeyDown : InputEvent::Type::KeyUp;
        e.key = ev.key.keysym.sym;
        e.repeat = ev.key.repeat != 0;
        break;
      case SDL_TEXTINPUT:
        e.type = InputEvent::Type::Text;
        e.text = ev.text.text;
        break;
      default:
        return false;
    }
  }
  return true;
}

void PollSdl(const Display& display, std::vector<InputEvent>& out) {
  auto take = [&](const SDL_Event& ev) {
    InputEvent e;
    if (Translate(display, ev, e)) out.push_back(std::move(e));
  };
  // These left SDL's queue before the events still in it, so taking them first keeps the order of
  // arrival.
  for (const SDL_Event& ev : S().waited) take(ev);
  S().waited.clear();
  SDL_Event ev;
  while (SDL_PollEvent(&ev)) take(ev);
}

}  // namespace

void Input::Inject(InputEvent e) { S().queued.push_back(std::move(e)); }

void Input::BeginFrame(const Display* display) {
  State& s = S();
  s.events.clear();
  // Cleared before polling, because Translate sets it again while SDL's events are read.
  s.repaint = false;
  if (display && !display->IsHeadless()) PollSdl(*display, s.events);
  for (auto& e : s.queued) s.events.push_back(std::move(e));
  s.queued.clear();

  // Last frame's releases go before this frame's events are applied. A key pressed and released in
  // frame 5 is thus added and marked in 5, counts as held throughout 5, and is gone in 6.
  DropReleased(s.pointers);
  DropReleased(s.keys);
  s.keysPressed.clear();
  s.pressedThisFrame = false;

  for (const InputEvent& e : s.events) {
    switch (e.type) {
      case InputEvent::Type::Quit: s.quit = true; break;
      case InputEvent::Type::PointerDown: {
        auto& p = Slot(s.pointers, e.pointerId);
        p.position = e.position;
        // Going down again in the frame of its release revives the entry, which would otherwise be
        // dropped at the next frame.
        p.released = false;
        s.pressedThisFrame = true;
        break;
      }
      case InputEvent::Type::PointerMove:
        // A mouse moving with no button down has no entry and gets none, so hovering does not make
        // AnyDown true.
        if (State::Held* p = FindHeld(s.pointers, e.pointerId)) p->position = e.position;
        break;
      case InputEvent::Type::PointerUp:
        if (State::Held* p = FindHeld(s.pointers, e.pointerId)) {
          p->position = e.position;
          p->released = true;
        }
        break;
      case InputEvent::Type::KeyDown:
        // Auto-repeat is no new press: it stays in Events() but leaves the pressed state alone.
        if (!e.repeat) {
          Slot(s.keys, e.key).released = false;
          s.keysPressed.push_back(e.key);
          s.pressedThisFrame = true;
        }
        break;
      case InputEvent::Type::KeyUp:
        if (State::Held* k = FindHeld(s.keys, e.key)) k->released = true;
        break;
      case InputEvent::Type::Wheel:
      case InputEvent::Type::Text: break;
    }
  }
}

const std::vector<InputEvent>& Input::Events() { return S().events; }

// Entries released this frame are still in the lists, so they count.
bool Input::AnyDown() { return !S().keys.empty() || !S().pointers.empty(); }

bool Input::AnyPressedThisFrame() { return S().pressedThisFrame; }

bool Input::KeyHeld(int key) { return FindHeld(S().keys, key) != nullptr; }

bool Input::KeyPressedThisFrame(int key) {
  const auto& k = S().keysPressed;
  return std::find(k.begin(), k.end(), key) != k.end();
}

bool Input::PointerHeld(int id) { return FindHeld(S().pointers, id) != nullptr; }

Vec2 Input::PointerPosition(int id) {
  const State::Held* p = FindHeld(S().pointers, id);
  return p ? p->position : Vec2{};
}

bool Input::QuitRequested() { return S().quit; }

bool Input::WindowNeedsRepaint() { return S().repaint; }

// Any positive wait is at least 1 ms: 0.0161 s becomes 17 ms. The cap of 1e9 ms keeps the
// conversion within int.
bool Input::WaitForEvent(const Display* display, double seconds) {
  if (seconds <= 0) return false;
  if (!display || display->IsHeadless()) {
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    return false;
  }
  // Rounded up: waking a little late costs nothing, waking early a frame.
  const int ms = static_cast<int>(std::min(std::ceil(seconds * 1000.0), 1e9));
  SDL_Event ev;
  if (SDL_WaitEventTimeout(&ev, ms) != 1) return false;
  // SDL has already removed the event from its queue, so it would be lost if it weren't kept for
  // the next BeginFrame.
  S().waited.push_back(ev);
  return true;
}

// The finger table goes too, so a finger still on the screen is ignored until it touches down
// anew. SDL's own queue is not emptied.
void Input::Reset() {
  State& s = S();
  s.queued.clear();
  s.events.clear();
  s.keys.clear();
  s.keysPressed.clear();
  s.pointers.clear();
  s.fingers.clear();
  s.pressedThisFrame = false;
  s.quit = false;
  s.repaint = false;
  s.waited.clear();
}

}  // namespace engine
