/*
 * Describes the platform's value types, assets, widgets and sound components to the registry, with
 * the limits their numbers must keep. For the value types, a check judges the JSON first and a
 * make function then converts it without testing again, so the two must agree on the accepted
 * shapes. Limits on single fields come on top of the type's own check. The helpers before the
 * registration function supply those checks, and colours use one function both to judge and to
 * build.
 */
#include "scenes/platform_types.h"

#include <cstdio>

#include "platform/audio/clip_loader.h"
#include "platform/audio/mixer_snapshot.h"
#include "platform/audio/source.h"
#include "platform/render/sprite_loader.h"
#include "platform/ui/animator.h"
#include "platform/ui/button.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/mask.h"
#include "platform/ui/page_scroller.h"
#include "platform/ui/panel_animator.h"
#include "platform/ui/particle_effect.h"
#include "platform/ui/ratio_fitter.h"
#include "platform/ui/raw_image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scrolling_title.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"

namespace scenes {

namespace {

// Geometry in canvas units (the canvas is 1080 x 1920): a hundred thousand lies some fifty
// screens away, past any layout meant to be seen, and keeps what the drawing computes from it
// far inside a float.
constexpr double kMostUnits = 100000;
// Fractions of a parent's rect or of a texture (anchors, pivots, UV rects) and scales: a hundred
// times the whole.
constexpr double kMostFraction = 100;
// Width to height: a thousand to one either way.
constexpr double kMostRatio = 1000;

// Each number of a list from min to max, named at its index.
std::function<Check(const Json&)> EachWithin(double min, double max) {
  // The returned check assumes a list of numbers, since Within reads each element as a double and
  // throws on anything else. Registry::Limited keeps that order by running the type's own check
  // before the limit.
  auto within = Within(min, max);
  return [within](const Json& v) -> Check {
    for (size_t i = 0; i < v.size(); ++i) {
      // Stops at the first element out of range and reports its index: with limits of -100 and
      // 100, [0, 200] is refused below "1".
      if (auto problem = within(v[i])) return Below(std::to_string(i), problem);
    }
    return std::nullopt;
  };
}

// A list of exactly `count` numbers, each within the canvas's reach.
Check CheckNumbers(const Json& v, size_t count, const char* shape) {
  // The size is compared before any element is read, and the loop ends as soon as `ok` turns
  // false, so v[i] is not reached on a value that is no list or is too short.
  bool ok = v.is_array() && v.size() == count;
  for (size_t i = 0; ok && i < count; ++i) ok = v[i].is_number();
  if (!ok) return Fail(std::string("expected ") + shape);
  // Only the right shape gets this far, so the remaining complaint is about range: [540, 200000]
  // fails at index 1, being above 100000.
  return EachWithin(-kMostUnits, kMostUnits)(v);
}

// Holds for points of every use. A field that needs a tighter range, such as an anchor, adds its
// own limit.
Check CheckVec2(const Json& v, PrepareContext&) {
  return CheckNumbers(v, 2, "two numbers [x, y]");
}

// "#rrggbb", "#rrggbbaa", [r, g, b] or [r, g, b, a] with channels 0..1, or a colour's name.
std::optional<ui::Color> ColorOf(const Json& v) {
  // Names are compared exactly, so "white" is found and "White" is not.
  static const std::pair<const char*, ui::Color> kNamed[] = {
      {"white", ui::Color::White}, {"black", ui::Color::Black}, {"clear", ui::Color::Clear},
      {"green", ui::Color::Green}, {"red", ui::Color::Red},     {"yellow", ui::Color::Yellow}};
  if (v.is_string()) {
    const auto& s = v.get_ref<const std::string&>();
    for (auto& [name, color] : kNamed) {
      if (s == name) return color;
    }
    // Alpha starts at 255 so that the six-digit form comes out opaque.
    unsigned r, g, b, a = 255;
    int used = 0;
    // The result must be 3 because %n is not counted as a conversion; it stores how many
    // characters were consumed, and 6 means the three channels used up all six. For "#1 2 3 " the
    // three reads succeed but end after 5, so the text is refused. The last condition reads the
    // alpha pair only in the nine-character form.
    if ((s.size() == 7 || s.size() == 9) && s[0] == '#' &&
        std::sscanf(s.c_str() + 1, "%2x%2x%2x%n", &r, &g, &b, &used) == 3 && used == 6 &&
        (s.size() == 7 || std::sscanf(s.c_str() + 7, "%2x", &a) == 1)) {
      // "#ff8000" becomes 1, 128 / 255 = 0.502, 0 and alpha 1.
      return ui::Color{r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
    }
    return std::nullopt;
  }
  if (v.is_array() && (v.size() == 3 || v.size() == 4)) {
    // The fourth channel is 1 beforehand, so [r, g, b] is opaque.
    float c[4] = {0, 0, 0, 1};
    for (size_t i = 0; i < v.size(); ++i) {
      // One channel outside 0..1 refuses the whole colour; nothing is clamped, so channels written
      // as 0..255 are caught instead of turning white.
      if (!v[i].is_number() || v[i].get<float>() < 0 || v[i].get<float>() > 1) return std::nullopt;
      c[i] = v[i].get<float>();
    }
    return ui::Color{c[0], c[1], c[2], c[3]};
  }
  // Any other kind of JSON, null included, is no colour.
  return std::nullopt;
}

}  // namespace

// Order matters when adding to this function: a record's field stores the address of its type's
// description, so the tween kinds and easings are registered before Tween, which uses them.
// Registering a type again later would replace the description that such fields point to.
void RegisterPlatformTypes(Registry& r) {
  // Checks read points, rectangles and colours as their numbers joined by commas.
  auto numbers = [](std::initializer_list<float> values) {
    std::string text;
    // Text prints nine significant digits of the float widened to a double, so {1, 0.5} reads
    // "1,0.5", but a float of 0.1 reads "0.100000001". Checks that compare readings have to expect
    // that.
    for (float v : values) text += (text.empty() ? "" : ",") + Text(static_cast<double>(v));
    return FieldReading(text);
  };
  r.Reading<ui::Vec2>([numbers](const ui::Vec2& v) { return numbers({v.x, v.y}); });
  r.Reading<ui::Vec3>([numbers](const ui::Vec3& v) { return numbers({v.x, v.y, v.z}); });
  r.Reading<ui::Rect>([numbers](const ui::Rect& v) {
    return numbers({v.x, v.y, v.width, v.height});
  });
  r.Reading<ui::Color>([numbers](const ui::Color& v) { return numbers({v.r, v.g, v.b, v.a}); });
  // The make function indexes v[0] and v[1] untested and relies on CheckVec2 having passed. The
  // empty last member is the missing text parser: a point can be written in a scene file but not
  // given as a text argument.
  r.Value(typeid(ui::Vec2), {"point [x, y]",
                             CheckVec2,
                             [](const Json& v, BuildContext&) {
                               return std::any(ui::Vec2{v[0].get<float>(), v[1].get<float>()});
                             },
                             {}});
  r.Value(
      typeid(ui::Color),
      {"colour",
       [](const Json& v, PrepareContext&) -> Check {
         // ColorOf runs here to judge and once more in the make function to build, which is why
         // that one may dereference the result without a test.
         return ColorOf(v)
                    ? Check{}
                    : Fail("expected a colour: \"#rrggbb\", \"#rrggbbaa\", [r, g, b, a] or a name");
       },
       [](const Json& v, BuildContext&) { return std::any(*ColorOf(v)); },
       {}});
  // The check bounds each number at 100000, where neighbouring floats are still 1/128 apart, so
  // narrowing the JSON's doubles to float keeps steps far smaller than a canvas unit.
  r.Value(
      typeid(ui::Vec3),
      {"three numbers [x, y, z]",
       [](const Json& v, PrepareContext&) { return CheckNumbers(v, 3, "three numbers [x, y, z]"); },
       [](const Json& v, BuildContext&) {
         return std::any(ui::Vec3{v[0].get<float>(), v[1].get<float>(), v[2].get<float>()});
       },
       {}});
  // All four numbers get the same two-sided limit. RawImage narrows it further for its uvRect,
  // which counts in fractions of a texture.
  r.Value(typeid(ui::Rect), {"rectangle [x, y, width, height]",
                             [](const Json& v, PrepareContext&) {
                               return CheckNumbers(v, 4, "four numbers [x, y, width, height]");
                             },
                             [](const Json& v, BuildContext&) {
                               return std::any(ui::Rect{v[0].get<float>(), v[1].get<float>(),
                                                        v[2].get<float>(), v[3].get<float>()});
                             },
                             {}});
  // Opened, not decoded: whoever draws a sprite decodes it, at the size it draws it.
  r.Asset<ui::Sprite>("sprite", [](const std::filesystem::path& path, std::string& error) {
    auto load = render::OpenSprite(path.string());
    // The reason goes out beside the pointer. AssetStore reads it only for a null sprite and
    // writes "unknown" if it is empty.
    error = load.error;
    return load.sprite;
  });
  // AssetStore calls loaders from several threads at once, so they work on their arguments and
  // locals alone; a loader that kept shared state would need a lock.
  r.Asset<audio::Clip>("sound", [](const std::filesystem::path& path, std::string& error) {
    auto load = audio::LoadClip(path);
    error = load.error;
    return load.clip;
  });

  // The strings are matched exactly, and a value that matches none is refused with the list of
  // choices: "none, fade, slide, scale". Adding an enum value means adding its string here, or no
  // scene can use it.
  r.Enum<ui::TweenKind>("tween kind", {{"none", ui::TweenKind::None},
                                       {"fade", ui::TweenKind::Fade},
                                       {"slide", ui::TweenKind::Slide},
                                       {"scale", ui::TweenKind::Scale}});
  r.Enum<ui::Easing>("easing", {{"linear", ui::Easing::Linear}, {"easeOut", ui::Easing::EaseOut}});
  // The scene's word need not be the enumerator's name: "radial" stands for Radial360.
  r.Enum<ui::FillMethod>("fill method", {{"none", ui::FillMethod::None},
                                         {"horizontal", ui::FillMethod::Horizontal},
                                         {"vertical", ui::FillMethod::Vertical},
                                         {"radial", ui::FillMethod::Radial360}});
  r.Enum<ui::TextAlignment>("alignment", {{"topLeft", ui::TextAlignment::TopLeft},
                                          {"top", ui::TextAlignment::Top},
                                          {"topRight", ui::TextAlignment::TopRight},
                                          {"left", ui::TextAlignment::Left},
                                          {"center", ui::TextAlignment::Center},
                                          {"right", ui::TextAlignment::Right}});
  // A scene may leave fields out. The registry makes a Tween first and sets only the keys present,
  // so {"kind": "fade"} keeps the other four members as they were made.
  r.Record<ui::Tween>("Tween")
      .Field("kind", &ui::Tween::kind)
      .Field("from", &ui::Tween::from)
      .Field("to", &ui::Tween::to)
      .Field("duration", &ui::Tween::duration)
      .Field("easing", &ui::Tween::easing);
  r.Record<ui::FlagAnimation>("FlagAnimation")
      .Field("flag", &ui::FlagAnimation::flag)
      .Field("onTrue", &ui::FlagAnimation::onTrue)
      .Field("onFalse", &ui::FlagAnimation::onFalse);

  // Anchors, pivot and scale are fractions, so they get the tighter limit: an anchorMin of [0.5,
  // 150] passes the point check, which allows 100000, and is then refused at index 1 for exceeding
  // 100. Position and size are in canvas units and keep the point's own limit.
  r.Component<ui::RectTransform>("RectTransform")
      .Field("anchorMin", &ui::RectTransform::anchorMin, EachWithin(-kMostFraction, kMostFraction))
      .Field("anchorMax", &ui::RectTransform::anchorMax, EachWithin(-kMostFraction, kMostFraction))
      .Field("pivot", &ui::RectTransform::pivot, EachWithin(-kMostFraction, kMostFraction))
      .Field("position", &ui::RectTransform::position)
      .Field("size", &ui::RectTransform::size)
      .Field("scale", &ui::RectTransform::scale, EachWithin(-kMostFraction, kMostFraction))
      .Field("alpha", &ui::RectTransform::alpha)
      .Field("localEulerAngles", &ui::RectTransform::localEulerAngles);
  r.Component<ui::RawImage>("RawImage")
      .Field("uvRect", &ui::RawImage::uvRect, EachWithin(-kMostFraction, kMostFraction))
      .Field("color", &ui::RawImage::color)
      .Field("raycastTarget", &ui::RawImage::raycastTarget);
  r.Enum<ui::RatioFit>("ratio fit",
                       {{"inside", ui::RatioFit::Inside}, {"cover", ui::RatioFit::Cover}});
  // The scene's "ratio" sets the member initialRatio. The lower end is 1 / 1000 = 0.001, so zero
  // and negative ratios are refused, while 16:9, about 1.78, passes.
  r.Component<ui::RatioFitter>("RatioFitter")
      .Field("fit", &ui::RatioFitter::fit)
      .Field("ratio", &ui::RatioFitter::initialRatio, Within(1 / kMostRatio, kMostRatio));
  // Within includes both ends, so a size or outline width of 0 is accepted. The maxima come from
  // ui::Text itself, and the other widgets that draw text use the same constants, so a change
  // there moves their limits too.
  r.Component<ui::Text>("Text")
      .Field("text", &ui::Text::text, MaxLength(ui::Text::kMaxLength))
      .Field("fontSize", &ui::Text::fontSize, Within(0, ui::Text::kMaxFontSize))
      .Field("color", &ui::Text::color)
      .Field("alignment", &ui::Text::alignment)
      .Field("bold", &ui::Text::bold)
      .Field("minSize", &ui::Text::minSize, Within(0, ui::Text::kMaxFontSize))
      .Field("maxSize", &ui::Text::maxSize, Within(0, ui::Text::kMaxFontSize))
      .Field("outlineWidth", &ui::Text::outlineWidth, Within(0, ui::Text::kMaxFontSize))
      .Field("outlineColor", &ui::Text::outlineColor)
      .Op("SetText", &ui::Text::SetText);
  // Speed and gap may be negative, unlike the font size, down to -100000.
  r.Component<ui::ScrollingTitle>("ScrollingTitle")
      .Field("text", &ui::ScrollingTitle::text, MaxLength(ui::Text::kMaxLength))
      .Field("fontSize", &ui::ScrollingTitle::fontSize, Within(0, ui::Text::kMaxFontSize))
      .Field("color", &ui::ScrollingTitle::color)
      .Field("bold", &ui::ScrollingTitle::bold)
      .Field("speed", &ui::ScrollingTitle::speed, Within(-kMostUnits, kMostUnits))
      .Field("gap", &ui::ScrollingTitle::gap, Within(-kMostUnits, kMostUnits))
      .Field("holdSeconds", &ui::ScrollingTitle::holdSeconds)
      .Op("ChangeText", &ui::ScrollingTitle::ChangeText);
  r.Component<ui::Image>("Image")
      .Field("sprite", &ui::Image::sprite)
      .Field("color", &ui::Image::color)
      .Field("fillAmount", &ui::Image::fillAmount)
      .Field("fillMethod", &ui::Image::fillMethod)
      .Field("preserveAspect", &ui::Image::preserveAspect)
      .Field("raycastTarget", &ui::Image::raycastTarget);
  r.Component<ui::Mask>("Mask").Field("showMaskGraphic", &ui::Mask::showMaskGraphic);
  r.Component<ui::PageScroller>("PageScroller")
      .Field("content", &ui::PageScroller::content)
      .Field("dots", &ui::PageScroller::dots)
      .Field("dotColor", &ui::PageScroller::dotColor)
      .Field("currentDotColor", &ui::PageScroller::currentDotColor)
      .Field("snapSeconds", &ui::PageScroller::snapSeconds)
      .Field("startPage", &ui::PageScroller::startPage)
      .Field("onPageChanged", &ui::PageScroller::onPageChanged)
      .Op("NextScreen", &ui::PageScroller::NextScreen)
      .Op("PreviousScreen", &ui::PageScroller::PreviousScreen)
      .Op("GoToScreen", &ui::PageScroller::GoToScreen);
  // The click is also an operation, so a binding can write "Button.Click"; with a target it
  // presses that button, without one the instance the registry picks.
  r.Component<ui::Button>("Button")
      .Field("onClick", &ui::Button::onClick)
      .Field("interactable", &ui::Button::interactable)
      .Field("image", &ui::Button::image)
      // A picture of a key made a button runs that key's listeners of the moment.
      .Op("Click", &ui::Button::Click);
  r.Component<ui::Animator>("Animator")
      .Field("animations", &ui::Animator::animations)
      .Field("startTrue", &ui::Animator::startTrue)
      .Op("SetBool", &ui::Animator::SetBool);
  // Size and rate cannot go below 0, whereas speed may be negative. The rate's upper end belongs
  // to ParticleEffect, not to the canvas limits above.
  r.Component<ui::ParticleEffect>("ParticleEffect")
      .Field("startSize", &ui::ParticleEffect::startSize, Within(0, kMostUnits))
      .Field("startColor", &ui::ParticleEffect::startColor)
      .Field("rate", &ui::ParticleEffect::rate, Within(0, ui::ParticleEffect::kMaxRate))
      .Field("lifetime", &ui::ParticleEffect::lifetime)
      .Field("speed", &ui::ParticleEffect::speed, Within(-kMostUnits, kMostUnits))
      .Field("playOnStart", &ui::ParticleEffect::playOnStart)
      .Field("seed", &ui::ParticleEffect::seed)
      .Op("Play", &ui::ParticleEffect::Play)
      .Op("Stop", &ui::ParticleEffect::Stop);
  r.Component<ui::PanelAnimator>("PanelAnimator")
      .Field("intro", &ui::PanelAnimator::intro)
      .Field("outro", &ui::PanelAnimator::outro);
  // Registered ahead of InputField, whose contentType is written with these words.
  r.Enum<ui::ContentType>("content type", {{"standard", ui::ContentType::Standard},
                                           {"password", ui::ContentType::Password}});
  r.Component<ui::Slider>("Slider")
      .Field("minValue", &ui::Slider::minValue)
      .Field("maxValue", &ui::Slider::maxValue)
      .Field("interactable", &ui::Slider::interactable)
      .Field("trackColor", &ui::Slider::trackColor)
      .Field("fillColor", &ui::Slider::fillColor)
      .Field("handleColor", &ui::Slider::handleColor)
      .Field("onValueChanged", &ui::Slider::onValueChanged)
      .Field("onPointerDown", &ui::Slider::onPointerDown)
      .Field("onPointerUp", &ui::Slider::onPointerUp)
      .Op("SetValue", &ui::Slider::SetValue);
  // The operation called "SetText" runs SetTextFromControl here, while Text.SetText runs a method
  // of the same name; keep this in mind when following a binding to its code.
  r.Component<ui::InputField>("InputField")
      .Field("characterLimit", &ui::InputField::characterLimit)
      .Field("contentType", &ui::InputField::contentType)
      .Field("interactable", &ui::InputField::interactable)
      .Field("placeholder", &ui::InputField::placeholder)
      .Field("fontSize", &ui::InputField::fontSize, Within(0, ui::Text::kMaxFontSize))
      .Field("textColor", &ui::InputField::textColor)
      .Field("placeholderColor", &ui::InputField::placeholderColor)
      .Field("backgroundColor", &ui::InputField::backgroundColor)
      .Field("focusColor", &ui::InputField::focusColor)
      .Field("onValueChanged", &ui::InputField::onValueChanged)
      .Field("onEndEdit", &ui::InputField::onEndEdit)
      .Field("onSelect", &ui::InputField::onSelect)
      .Op("SetText", &ui::InputField::SetTextFromControl)
      .Op("Submit", &ui::InputField::Submit);
  r.Component<ui::Dropdown>("Dropdown")
      .Field("options", &ui::Dropdown::options)
      .Field("interactable", &ui::Dropdown::interactable)
      .Field("fontSize", &ui::Dropdown::fontSize, Within(0, ui::Text::kMaxFontSize))
      .Field("textColor", &ui::Dropdown::textColor)
      .Field("backgroundColor", &ui::Dropdown::backgroundColor)
      .Field("highlightColor", &ui::Dropdown::highlightColor)
      .Field("onValueChanged", &ui::Dropdown::onValueChanged)
      .Op("SetValue", &ui::Dropdown::SetValue)
      .Op("Choose", &ui::Dropdown::Choose)
      .Op("Open", &ui::Dropdown::Open);
  // The scene's name for audio::Source is "AudioSource", so bindings write "AudioSource.Play"; the
  // C++ name is unknown to the registry.
  r.Component<audio::Source>("AudioSource")
      .Field("clip", &audio::Source::clip)
      .Field("volume", &audio::Source::volume)
      .Field("mute", &audio::Source::mute)
      .Field("loop", &audio::Source::loop)
      .Field("playOnAwake", &audio::Source::playOnAwake)
      .Field("outputGroup", &audio::Source::outputGroup)
      .Op("Play", &audio::Source::Play)
      .Op("Stop", &audio::Source::Stop)
      .Op("Pause", &audio::Source::Pause)
      .Op("UnPause", &audio::Source::UnPause);
  // A record, not a component: it is written as an object inside another value, has no operations,
  // and refuses keys other than these two.
  r.Record<audio::GroupVolume>("GroupVolume")
      .Field("group", &audio::GroupVolume::group)
      .Field("volume", &audio::GroupVolume::volume);
  r.Component<audio::MixerSnapshot>("MixerSnapshot")
      .Field("groups", &audio::MixerSnapshot::groups)
      .Op("TransitionTo", &audio::MixerSnapshot::TransitionTo);
}

}  // namespace scenes
