// A one-line text field: typed text (UTF-8) up to a character limit, shown masked for
// passwords. Input arrives through a small API the window's text input calls on the focused
// field (Focus, InsertText, Backspace, Submit), so nothing here knows the window system.
#pragma once

#include <string>
#include <string_view>

#include "platform/engine/component.h"
#include "platform/engine/handle.h"
#include "platform/engine/listener_list.h"
#include "platform/ui/geometry.h"

namespace ui {

enum class ContentType { Standard, Password };

class InputField : public engine::Component {
 public:
  static constexpr std::string_view kMaskCharacter = "\xE2\x97\x8F";  // a filled circle

  // In characters (code points); 0 means no limit.
  int characterLimit = 0;
  ContentType contentType = ContentType::Standard;
  bool interactable = true;
  std::string placeholder;
  float fontSize = 44;
  Color textColor{0.13f, 0.15f, 0.22f, 1};
  Color placeholderColor{0.55f, 0.58f, 0.66f, 1};
  Color backgroundColor = Color::White;
  Color focusColor{0.16f, 0.62f, 0.98f, 1};
  // Every change of the text, with the new text.
  engine::Event<std::string> onValueChanged;
  // When editing ends (submit, focus moved elsewhere, the field hidden), with the text.
  engine::Event<std::string> onEndEdit;
  // When the field takes the focus (a press on it), so the scene can answer the touch.
  engine::Event<> onSelect;

  const std::string& text() const { return text_; }
  // Cut to the limit at a character boundary; listeners run only on a change.
  void SetText(std::string_view value);
  void SetTextWithoutNotify(std::string_view value);
  // SetText for a scene control or a scenario `call`: the text as typed, then editing ends, as
  // when a child types it and presses return.
  void SetTextFromControl(std::string value);
  // What the field shows: the text, or one mask character per character for passwords.
  std::string DisplayText() const;

  // The field that takes typed text now, or null.
  static InputField* Focused() { return focused_.Get(); }
  bool focused() const { return Focused() == this; }
  // Takes the focus (ending the edit of the field that had it); false when not interactable.
  bool Focus();
  // Appends typed text as far as the limit allows; control characters are dropped.
  void InsertText(std::string_view utf8);
  // Removes the last character.
  void Backspace();
  // Ends editing: gives up the focus and raises onEndEdit.
  void Submit();
  // Gives up the focus, raising onEndEdit if this field had it.
  void Unfocus();

  // Characters (code points) of well-formed UTF-8 text.
  static size_t CharacterCount(std::string_view utf8);

 protected:
  bool WantsFrame() const override { return false; }
  void OnDisable() override { Unfocus(); }

 private:
  std::string Limited(std::string_view value) const;

  std::string text_;
  static inline engine::Handle<InputField> focused_;
};

}  // namespace ui
