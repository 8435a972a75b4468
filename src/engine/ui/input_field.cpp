/*
 * Edits one line of UTF-8 text and shows it through a separate text node. The caret and the limit
 * count characters while the string is cut by bytes, so each edit converts positions first. Focus
 * normally passes through the event system, which calls OnSelect and OnDeselect; typed text and
 * keys have no effect until then. Edits update the display and then notify listeners, while
 * SyncState turns the caret position into sideways scrolling and a blinking caret.
 */
#include "engine/ui/input_field.h"

#include <SDL2/SDL_keycode.h>

#include <algorithm>
#include <cmath>

#include "engine/core/frame_updates.h"
#include "engine/core/time.h"
#include "engine/render/utf8.h"
#include "engine/ui/event_system.h"
#include "engine/ui/pointer_event.h"

namespace engine {
namespace {
constexpr char32_t BULLET = 0x2022;
}  // namespace

InputField::InputField(std::string name) : Selectable(std::move(name)) {}

// Rich text is off so that typed markup shows as plain characters, and wrapping is off because the
// field scrolls sideways instead. Null detaches the text node.
void InputField::SetTextComponent(Text* t) {
  textComponent_ = t;
  if (textComponent_) {
    textComponent_->SetRichText(false);
    textComponent_->SetWrap(false);
  }
  UpdateDisplay();
}

// Zero or less means no limit. Text that is already too long is cut at once, without
// onValueChanged.
void InputField::SetCharacterLimit(int limit) {
  characterLimit_ = std::max(0, limit);
  SetTextWithoutNotify(text_);
}

// Affects the display and later typing; text already in the field is not filtered again.
void InputField::SetContentType(ContentType t) {
  contentType_ = t;
  UpdateDisplay();
}

void InputField::SetText(std::string text) {
  const std::string before = text_;
  SetTextWithoutNotify(std::move(text));
  // Compares after the limit was applied: with a limit of 3, setting "abcd" over "abc" changes
  // nothing and emits nothing.
  if (text_ != before) onValueChanged.Emit(text_);
}

void InputField::SetTextWithoutNotify(std::string text) {
  // The cut is at a character's byte offset, so a multi-byte character is never split.
  if (characterLimit_ > 0 && utf8::Length(text) > static_cast<std::size_t>(characterLimit_))
    text.resize(utf8::OffsetOf(text, static_cast<std::size_t>(characterLimit_)));
  text_ = std::move(text);
  caret_pos_ = std::min(caret_pos_, utf8::Length(text_));
  UpdateDisplay();
}

void InputField::SetCaretPosition(std::size_t pos) {
  // The clamp is what lets the right arrow key ask for one past the end.
  caret_pos_ = std::min(pos, utf8::Length(text_));
  lastEdit_ = Time::Unscaled();
}

void InputField::UpdateDisplay() {
  if (textComponent_) {
    if (contentType_ == ContentType::Password) {
      std::string masked;
      // One bullet per character, not per byte, so a caret index means the same place in the
      // masked text as in the real one.
      for (std::size_t i = 0, n = utf8::Length(text_); i < n; ++i) utf8::Append(masked, BULLET);
      textComponent_->SetText(std::move(masked));
    } else {
      textComponent_->SetText(text_);
    }
  }
  if (placeholder_) placeholder_->SetActive(text_.empty());
}

void InputField::Changed(bool notify) {
  UpdateDisplay();
  // Restarts the blink, so the caret shows steadily while the user types.
  lastEdit_ = Time::Unscaled();
  if (notify) onValueChanged.Emit(text_);
}

bool InputField::HandlesPointer(PointerEventKind kind) const {
  return kind == PointerEventKind::Down || Selectable::HandlesPointer(kind);
}

void InputField::OnPointerDown(PointerEvent& e) {
  Selectable::OnPointerDown(e);
  if (!IsInteractable()) return;
  // Must come before the caret is placed, because gaining focus moves the caret to the end.
  ActivateInputField();
  Vec2 local;
  if (textComponent_ && e.LocalPosition(*textComponent_, &local)) SetCaretPosition(textComponent_->CaretIndexAt(local));
}

void InputField::ActivateInputField() {
  if (!IsInteractable()) return;
  // The direct call below covers a field used without an event system, or one already selected
  // there but not focused.
  if (EventSystem* es = EventSystem::Current(); es && es->Selected() != this)
    es->SetSelected(this);  // calls OnSelect
  else if (!focused_)
    OnSelect();
}

void InputField::DeactivateInputField() {
  if (!focused_) return;
  if (EventSystem* es = EventSystem::Current(); es && es->Selected() == this)
    es->SetSelected(nullptr);  // calls OnDeselect
  else
    OnDeselect();
}

void InputField::OnSelect() {
  // A second call while editing would overwrite the text that Escape restores.
  if (focused_) return;
  focused_ = true;
  textBeforeEdit_ = text_;
  caret_pos_ = utf8::Length(text_);
  lastEdit_ = Time::Unscaled();
}

void InputField::OnDeselect() { EndEdit(); }

void InputField::EndEdit() {
  if (!focused_) return;
  // Cleared before the signal, so a listener that deactivates the field again returns early and
  // onEndEdit is emitted once per edit.
  focused_ = false;
  if (caret_) caret_->SetActive(false);
  onEndEdit.Emit(text_);
}

std::string InputField::Filter(std::string_view typed) const {
  std::string out;
  std::size_t pos = 0;
  while (pos < typed.size()) {
    const char32_t cp = utf8::Next(typed, pos);
    if (cp < 0x20 || cp == 0x7F) continue;  // control characters never go in
    if (contentType_ == ContentType::IntegerNumber) {
      const bool digit = cp >= '0' && cp <= '9';
      // A minus is accepted only at the very start and only if there is none yet: typing "-5" at
      // the start of "12" gives "-512", but a minus typed after the 1 is dropped.
      const bool minus = cp == '-' && caret_pos_ == 0 && out.empty() && text_.find('-') == std::string::npos;
      if (!digit && !minus) continue;
    }
    if (contentType_ == ContentType::EmailAddress && (cp == ' ' || cp == 0x00A0)) continue;
    utf8::Append(out, cp);
  }
  return out;
}

void InputField::OnTextInput(std::string_view typed) {
  if (!focused_ || !IsInteractable()) return;
  std::string add = Filter(typed);
  if (add.empty()) return;
  // The largest value stands for "no limit", so the comparison below needs no special case.
  std::size_t room = std::string::npos;
  if (characterLimit_ > 0) {
    const std::size_t len = utf8::Length(text_);
    room = len >= static_cast<std::size_t>(characterLimit_) ? 0 : static_cast<std::size_t>(characterLimit_) - len;
  }
  std::size_t addLen = utf8::Length(add);
  if (addLen > room) {
    // Keeps what fits rather than refusing the whole input: with a limit of 5 and "abc" in the
    // field, typing "wxyz" adds "wx".
    add.resize(utf8::OffsetOf(add, room));
    addLen = room;
  }
  if (addLen == 0) return;
  text_.insert(utf8::OffsetOf(text_, caret_pos_), add);
  caret_pos_ += addLen;
  Changed(true);
}

void InputField::OnKeyDown(const KeyEvent& key) {
  if (!focused_) return;
  const std::size_t len = utf8::Length(text_);
  switch (key.key) {
    case SDLK_BACKSPACE:
      if (caret_pos_ > 0 && IsInteractable()) {
        // The two offsets enclose one whole character: in "aé" with the caret at 2 they are 1 and
        // 3, so both bytes of the last letter go.
        const std::size_t a = utf8::OffsetOf(text_, caret_pos_ - 1), b = utf8::OffsetOf(text_, caret_pos_);
        text_.erase(a, b - a);
        --caret_pos_;
        Changed(true);
      }
      break;
    case SDLK_DELETE:
      if (caret_pos_ < len && IsInteractable()) {
        const std::size_t a = utf8::OffsetOf(text_, caret_pos_), b = utf8::OffsetOf(text_, caret_pos_ + 1);
        text_.erase(a, b - a);
        Changed(true);
      }
      break;
    case SDLK_LEFT: SetCaretPosition(caret_pos_ > 0 ? caret_pos_ - 1 : 0); break;
    case SDLK_RIGHT: SetCaretPosition(caret_pos_ + 1); break;
    case SDLK_HOME: SetCaretPosition(0); break;
    case SDLK_END: SetCaretPosition(len); break;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      // Sent while the field is still focused, so onSubmit comes before onEndEdit.
      onSubmit.Emit(text_);
      DeactivateInputField();
      break;
    case SDLK_ESCAPE:
      // The old text is put back before focus is lost, so onEndEdit reports the restored text.
      // onValueChanged is sent only if something had changed.
      if (text_ != textBeforeEdit_) {
        text_ = textBeforeEdit_;
        caret_pos_ = std::min(caret_pos_, utf8::Length(text_));
        Changed(true);
      }
      DeactivateInputField();
      break;
    default: break;
  }
}

void InputField::SyncState() {
  Selectable::SyncState();
  if (!textComponent_) return;
  Node* area = textComponent_->Parent();
  if (focused_ && area && area != this) {
    // Keep the caret inside the visible area by moving the text sideways.
    const Rect caretLocal = textComponent_->CaretRect(caret_pos_);
    const float areaWidth = area->Size().x;
    const float textLeft = textComponent_->LocalRect().x;
    // The caret's position as seen in the area, with the present scroll taken off.
    const float caretX = caretLocal.x - textLeft - scroll_;
    // Scrolls just far enough to leave 8 units at the right. In an area 300 wide, a caret 350 into
    // the text gives a scroll of 350 - 292 = 58; moving it back to 20 gives 20 - 58 = -38, and the
    // scroll becomes 20.
    if (caretX > areaWidth - 8) scroll_ += caretX - (areaWidth - 8);
    if (caretX < 0) scroll_ = std::max(0.0f, scroll_ + caretX);
  } else {
    // Without focus the text goes back to showing its beginning.
    scroll_ = 0;
  }
  Vec2 p = textComponent_->AnchoredPosition();
  if (p.x != -scroll_) {
    p.x = -scroll_;
    textComponent_->SetAnchoredPosition(p);
  }
  if (caret_) {
    const double period = caretBlinkPeriod, half = period * 0.5;
    // Time since the last edit within one period; the caret shows in the first half. With a period
    // of 1 second and an edit 0.3 seconds ago it is visible, and the next change is due in 0.2
    // seconds.
    const double phase = period > 0 ? std::fmod(Time::Unscaled() - lastEdit_, period) : 0;
    const bool blinkOn = period <= 0 || phase < half;
    caret_->SetActive(focused_ && blinkOn && IsInteractable());
    // Asks for a frame at the next change, so the blinking goes on when no input arrives.
    if (focused_ && period > 0) FrameUpdates::RequestFrameAt(Time::Unscaled() + (blinkOn ? half - phase : period - phase));
    if (focused_ && area && caret_->Parent() == area) {
      // The caret's centre at the caret line, in the parent both share.
      const Rect c = textComponent_->CaretRect(caret_pos_);
      const Vec2 centre = textComponent_->LocalToParent().Apply({c.x, c.y + c.height / 2});
      // Done after the text was moved, so the scroll is already in the position. The area's corner
      // is subtracted because the anchor (0, 0) measures from there.
      caret_->Place({0, 0}, {0.5f, 0.5f}, centre - area->LocalRect().Min(), {caret_->Size().x, c.height});
    }
  }
}

}  // namespace engine
