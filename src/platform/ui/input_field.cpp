/*
 * Holds UTF-8 text and edits it by whole code points, with one focus handle shared by all fields.
 * Typed text goes through InsertText, which filters and cuts it, to SetText, which applies the
 * limit again and notifies on a change. Taking the focus first ends the edit of the field that had
 * it.
 */
#include "platform/ui/input_field.h"

namespace ui {

namespace {

// Bytes of the form 10xxxxxx continue a UTF-8 character; counting the others counts characters.
bool IsContinuation(unsigned char c) {
  return (c & 0xC0) == 0x80;
}

// Bytes of the first `chars` characters of the text.
size_t PrefixBytes(std::string_view utf8, size_t chars) {
  size_t i = 0;
  while (i < utf8.size() && chars > 0) {
    // Takes the first byte, then its continuation bytes: for a two-byte letter followed by "a",
    // one character gives 2 bytes.
    ++i;
    while (i < utf8.size() && IsContinuation(static_cast<unsigned char>(utf8[i]))) ++i;
    --chars;
  }
  return i;
}

}  // namespace

size_t InputField::CharacterCount(std::string_view utf8) {
  size_t n = 0;
  for (char c : utf8) {
    if (!IsContinuation(static_cast<unsigned char>(c))) ++n;
  }
  return n;
}

std::string InputField::Limited(std::string_view value) const {
  if (characterLimit <= 0) return std::string(value);
  return std::string(value.substr(0, PrefixBytes(value, static_cast<size_t>(characterLimit))));
}

void InputField::SetText(std::string_view value) {
  // Copied before text_ changes, because Backspace passes a view into text_ itself.
  std::string next = Limited(value);
  if (next == text_) return;
  text_ = std::move(next);
  onValueChanged.Invoke(text_);
}

void InputField::SetTextWithoutNotify(std::string_view value) {
  text_ = Limited(value);
}

void InputField::SetTextFromControl(std::string value) {
  SetText(value);
  // Raised even when the text stayed the same, and whether or not the field has the focus.
  onEndEdit.Invoke(text_);
}

std::string InputField::DisplayText() const {
  if (contentType != ContentType::Password) return text_;
  std::string masked;
  for (size_t i = CharacterCount(text_); i > 0; --i) masked += kMaskCharacter;
  return masked;
}

bool InputField::Focus() {
  if (!IsActiveAndAlive() || !interactable) return false;
  if (focused()) return true;
  if (InputField* other = Focused()) other->Unfocus();
  focused_ = this;
  onSelect.Invoke();
  return true;
}

void InputField::InsertText(std::string_view utf8) {
  std::string clean;
  for (char c : utf8) {
    auto u = static_cast<unsigned char>(c);
    // Filtering byte by byte cannot split a character: every byte of a multi-byte UTF-8 character
    // is 0x80 or higher.
    if (u < 0x20 || u == 0x7F) continue;
    clean += c;
  }
  if (clean.empty()) return;
  if (characterLimit > 0) {
    size_t have = CharacterCount(text_);
    // A limit of 10 with 8 characters leaves room for 2. Text already over a lowered limit gives
    // 0, where the unsigned subtraction would wrap.
    size_t room = have >= static_cast<size_t>(characterLimit) ? 0 : characterLimit - have;
    clean.resize(PrefixBytes(clean, room));
    if (clean.empty()) return;
  }
  SetText(text_ + clean);
}

void InputField::Backspace() {
  if (text_.empty()) return;
  // Steps back from the last byte over continuation bytes to the one that starts the character.
  size_t end = text_.size() - 1;
  while (end > 0 && IsContinuation(static_cast<unsigned char>(text_[end]))) --end;
  SetText(std::string_view(text_).substr(0, end));
}

void InputField::Submit() {
  Unfocus();
}

void InputField::Unfocus() {
  if (!focused()) return;
  // Cleared before the listeners run, so one that hides this field reaches Unfocus again without a
  // second onEndEdit.
  focused_ = nullptr;
  onEndEdit.Invoke(text_);
}

}  // namespace ui
