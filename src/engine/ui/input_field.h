// input_field.h — a one-line text field: tap to edit, type, end with Enter
// or by tapping elsewhere.
//
// The field shows its text in a `Text` (markup off: what the player types is
// literal), a placeholder graphic while the text is empty, and a caret image
// while it is focused. Put text, placeholder and caret in a child that clips
// its children: the text then scrolls sideways to keep the caret in view.
//
// Focus: a press on the field focuses it (the event system selects it and
// the frame loop turns on the device's text input); typed text is inserted
// at the caret, Backspace/Delete remove, Left/Right/Home/End move the caret.
// Editing ends when the field loses focus (a press elsewhere,
// `DeactivateInputField`), on Enter (after `onSubmit`) and on Escape (which
// first restores the text from before the edit); each end raises `onEndEdit`
// with the text.
//
// `CharacterLimit` counts characters (code points), 0 for none. Password
// fields show one bullet per character; number fields accept digits (and a
// leading minus); e-mail fields refuse spaces.
#pragma once
#include <string>

#include "engine/core/signal.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"

namespace engine {

enum class ContentType { Standard, Password, IntegerNumber, EmailAddress };

class InputField : public Selectable {
 public:
  explicit InputField(std::string name = "InputField");

  const std::string& GetText() const { return text_; }
  // Replaces the text (cut to the limit); raises onValueChanged if it changed.
  void SetText(std::string text);
  void SetTextWithoutNotify(std::string text);

  Text* TextComponent() const { return textComponent_; }
  void SetTextComponent(Text* t);
  Graphic* Placeholder() const { return placeholder_; }
  void SetPlaceholder(Graphic* g) { placeholder_ = g; }
  Graphic* Caret() const { return caret_; }
  void SetCaret(Graphic* g) { caret_ = g; }

  int CharacterLimit() const { return characterLimit_; }
  void SetCharacterLimit(int limit);
  ContentType GetContentType() const { return contentType_; }
  void SetContentType(ContentType t);

  bool IsFocused() const { return focused_; }
  void ActivateInputField();
  void DeactivateInputField();
  // In characters, 0..length.
  std::size_t CaretPosition() const { return caret_pos_; }
  void SetCaretPosition(std::size_t pos);

  float caretBlinkPeriod = 1.0f;  // seconds of one on-off cycle (0: no blinking)

  Signal<const std::string&> onValueChanged;
  Signal<const std::string&> onSubmit;
  Signal<const std::string&> onEndEdit;

  bool HandlesPointer(PointerEventKind kind) const override;
  void OnPointerDown(PointerEvent& e) override;
  bool IsSelectable() const override { return true; }
  void OnSelect() override;
  void OnDeselect() override;
  void OnKeyDown(const KeyEvent& key) override;
  void OnTextInput(std::string_view text) override;

 protected:
  // Moves the text to keep the caret in view, places the caret and blinks it
  // (asking for a frame at each blink only).
  void SyncState() override;

 private:
  void Changed(bool notify);
  void UpdateDisplay();
  void EndEdit();
  std::string Filter(std::string_view typed) const;

  std::string text_;
  std::string textBeforeEdit_;
  Text* textComponent_ = nullptr;
  Graphic* placeholder_ = nullptr;
  Graphic* caret_ = nullptr;
  int characterLimit_ = 0;
  ContentType contentType_ = ContentType::Standard;
  bool focused_ = false;
  std::size_t caret_pos_ = 0;
  double lastEdit_ = 0;
  float scroll_ = 0;  // how far the text is moved left to keep the caret visible
};

}  // namespace engine
