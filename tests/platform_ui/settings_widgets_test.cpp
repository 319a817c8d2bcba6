// The settings page's widgets: slider range and dragging, the input field's limit, masking and
// typing, the dropdown's list, and how the pointer router decides which widget gets a press.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../support/place_widget.h"
#include "platform/engine/world.h"
#include "platform/ui/button.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/pointer_input.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"

namespace ui {
namespace {

TEST(SliderWidget, ClampsAndNotifiesOnlyOnChange) {
  engine::World world;
  auto& o = world.CreateRoot("slider");
  auto& slider = o.AddComponent<Slider>();
  std::vector<float> seen;
  slider.onValueChanged.AddListener([&](float v) { seen.push_back(v); });
  slider.SetValue(0.25f);
  slider.SetValue(0.25f);  // same value: nobody is told
  slider.SetValue(7);      // clamped to the maximum
  slider.SetValue(-1);
  slider.SetValueWithoutNotify(0.5f);
  EXPECT_EQ(seen, (std::vector<float>{0.25f, 1, 0}));
  EXPECT_FLOAT_EQ(slider.value(), 0.5f);
  slider.SetMaxValue(0.4f);  // a shrinking range pulls the value in and says so
  EXPECT_FLOAT_EQ(slider.value(), 0.4f);
  EXPECT_FLOAT_EQ(seen.back(), 0.4f);
}

TEST(SliderWidget, DragFollowsThePointerAcrossTheTrackUntilRelease) {
  engine::World world;
  auto& root = world.CreateRoot("root");
  Place(root, {0, 0, 1080, 1920});
  auto& o = root.AddChild("slider");
  Place(o, {100, 500, 800, 60});
  auto& slider = o.AddComponent<Slider>();
  auto& handle = o.AddChild("handle");  // a child drawn over the slider still drags it
  Place(handle, {480, 490, 80, 80});
  handle.AddComponent<Image>();
  std::vector<float> seen;
  slider.onValueChanged.AddListener([&](float v) { seen.push_back(v); });

  PointerInput pointer(world);
  EXPECT_TRUE(pointer.Down({500, 520}));
  pointer.Move({300, 520});
  pointer.Move({-50, 520});  // past the track's start: the minimum
  pointer.Up({1000, 530});   // released past the end: the maximum, then no more drag
  pointer.Move({500, 520});
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_NEAR(seen[0], 0.5f, 1e-5);
  EXPECT_NEAR(seen[1], 0.25f, 1e-5);
  EXPECT_NEAR(seen[2], 0, 1e-5);
  EXPECT_NEAR(seen[3], 1, 1e-5);

  slider.interactable = false;
  EXPECT_FALSE(pointer.Down({500, 520}));
  EXPECT_FLOAT_EQ(slider.value(), 1);
}

// At full volume half the handle lies past the track's end: the whole handle still takes
// hold, without a jump, and the drag moves it from where it was held.
TEST(SliderWidget, TheWholeHandleIsGrabbableAtEitherEnd) {
  engine::World world;
  auto& root = world.CreateRoot("root");
  Place(root, {0, 0, 1080, 1920});
  auto& o = root.AddChild("slider");
  Place(o, {100, 500, 800, 60});  // the handle: 66 across, centred on the value
  auto& slider = o.AddComponent<Slider>();
  PointerInput pointer(world);
  struct Case {
    float value, pressX, moveX, after;
  };
  for (const Case& c : {Case{1, 925, 525, 0.5f}, Case{0, 75, 475, 0.5f}, Case{1, 880, 880, 1}}) {
    SCOPED_TRACE(c.pressX);
    slider.SetValue(c.value);
    ASSERT_TRUE(pointer.Down({c.pressX, 520}));
    EXPECT_TRUE(slider.dragging());
    EXPECT_FLOAT_EQ(slider.value(), c.value) << "held where it is";
    pointer.Move({c.moveX, 520});
    EXPECT_NEAR(slider.value(), c.after, 1e-5);
    pointer.Up({c.moveX, 520});
  }
  EXPECT_FALSE(pointer.Down({940, 520})) << "past the handle nothing is held";
  EXPECT_FALSE(slider.dragging());
}

TEST(InputFieldWidget, LimitMaskingAndEditingCountCharactersNotBytes) {
  engine::World world;
  auto& field = world.CreateRoot("field").AddComponent<InputField>();
  field.characterLimit = 5;
  field.contentType = ContentType::Password;
  std::vector<std::string> changes, ends;
  field.onValueChanged.AddListener([&](std::string t) { changes.push_back(t); });
  field.onEndEdit.AddListener([&](std::string t) { ends.push_back(t); });

  ASSERT_TRUE(field.Focus());
  field.InsertText("h\xC3\xA9");              // "hé": two characters, three bytes
  field.InsertText("\n\x01");                 // control characters are never typed
  field.InsertText("\xF0\x9F\x98\x80'; --");  // an emoji and an SQL fragment, cut at the limit
  EXPECT_EQ(field.text(), "h\xC3\xA9\xF0\x9F\x98\x80';");
  EXPECT_EQ(InputField::CharacterCount(field.text()), 5u);
  std::string dots;
  for (int i = 0; i < 5; ++i) dots += InputField::kMaskCharacter;
  EXPECT_EQ(field.DisplayText(), dots);

  field.Backspace();
  field.Backspace();
  EXPECT_EQ(field.text(), "h\xC3\xA9\xF0\x9F\x98\x80");
  field.Backspace();  // the emoji goes whole, not byte by byte
  EXPECT_EQ(field.text(), "h\xC3\xA9");
  field.Submit();
  EXPECT_FALSE(field.focused());
  EXPECT_EQ(ends, (std::vector<std::string>{"h\xC3\xA9"}));
  EXPECT_EQ(changes.size(), 5u);  // two insertions, three backspaces; nothing for dropped text

  field.SetText("abcdefgh");
  EXPECT_EQ(field.text(), "abcde");
  field.contentType = ContentType::Standard;
  EXPECT_EQ(field.DisplayText(), "abcde");
}

TEST(InputFieldWidget, FocusMovesByPointerAndHidingAFieldEndsItsEdit) {
  engine::World world;
  auto& root = world.CreateRoot("root");
  Place(root, {0, 0, 1080, 1920});
  auto& a = root.AddChild("a");
  Place(a, {100, 100, 800, 100});
  auto& first = a.AddComponent<InputField>();
  auto& b = root.AddChild("b");
  Place(b, {100, 300, 800, 100});
  auto& second = b.AddComponent<InputField>();
  std::vector<std::string> ends;
  first.onEndEdit.AddListener([&](std::string t) { ends.push_back("first " + t); });
  second.onEndEdit.AddListener([&](std::string t) { ends.push_back("second " + t); });

  PointerInput pointer(world);
  pointer.Down({500, 150});
  EXPECT_TRUE(PointerInput::WantsText());
  pointer.Text("Ann");
  pointer.Down({500, 350});  // the other field: the first one's edit ends
  pointer.Text("x");
  b.SetActive(false);  // closing the page while typing keeps what was typed
  EXPECT_FALSE(PointerInput::WantsText());
  pointer.Text("lost");  // nobody has the focus now
  EXPECT_EQ(ends, (std::vector<std::string>{"first Ann", "second x"}));
  EXPECT_EQ(first.text(), "Ann");
}

TEST(DropdownWidget, OpenListTakesTheNextPressAndChoosing) {
  engine::World world;
  auto& root = world.CreateRoot("root");
  Place(root, {0, 0, 1080, 1920});
  auto& o = root.AddChild("quality");
  Place(o, {100, 100, 600, 100});
  auto& dropdown = o.AddComponent<Dropdown>();
  dropdown.options = {"Low", "Medium", "High"};
  auto& below = root.AddChild("below");  // a button the open list lies over
  Place(below, {100, 300, 600, 100});
  below.AddComponent<Image>();
  auto& button = below.AddComponent<Button>();
  int clicks = 0;
  button.onClick.AddListener([&] { ++clicks; });
  std::vector<int> seen;
  dropdown.onValueChanged.AddListener([&](int v) { seen.push_back(v); });

  PointerInput pointer(world);
  pointer.Down({300, 150});
  EXPECT_TRUE(dropdown.isOpen());
  pointer.Down({300, 350});  // the third row ("High" would be 400..500): row 1 is 300..400
  EXPECT_FALSE(dropdown.isOpen());
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(dropdown.CaptionText(), "Medium");
  pointer.Down({300, 150});
  pointer.Down({900, 900});  // outside the list: closes, chooses nothing
  EXPECT_FALSE(dropdown.isOpen());
  pointer.Down({300, 350});  // closed again, so the button gets it
  EXPECT_EQ(clicks, 1);
  dropdown.SetValue(9);
  EXPECT_EQ(dropdown.value(), 2);
  dropdown.SetValue(2);
  EXPECT_EQ(seen, (std::vector<int>{1, 2}));
}

}  // namespace
}  // namespace ui
