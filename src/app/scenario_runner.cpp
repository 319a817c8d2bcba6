/*
 * Carries out a checked scenario one command after another and stops at the first that does not
 * pass, turning it into an exit status. RunCommand sends frame runs and screenshots their own way
 * and hands the rest to Dispatch, which tries its own commands, then the host's handlers, then the
 * built-in checks. Two pieces of state span commands: the trace window that trace checks search,
 * and a flag saying whether the last drawn picture still shows the world. Arguments are indexed
 * freely because ReadScenario has checked them.
 */
#include "app/scenario_runner.h"

#include <cmath>
#include <filesystem>
#include <iostream>
#include <optional>
#include <sstream>

#include "platform/audio/source.h"
#include "platform/capture/capture_texture.h"
#include "platform/engine/printable.h"
#include "platform/engine/world.h"
#include "platform/ui/animator.h"
#include "platform/ui/button.h"
#include "platform/ui/finger_press.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/page_scroller.h"
#include "platform/ui/raw_image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scrolling_title.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "scenes/registry.h"

namespace app {

namespace {

// What a child still reads easily: most of the way faded in.
constexpr float kVisibleAlpha = 0.9f;

// The phone's keys are the objects the shell's key fields name.
std::string KeyName(const std::string& side) {
  // Anything but "left" means right; the reader lets only these two words through.
  return side == "left" ? "leftButton" : "rightButton";
}

std::string Show(bool b) {
  return b ? "true" : "false";
}

std::string Show(const ui::Color& c) {
  std::ostringstream out;
  out << c.r << "," << c.g << "," << c.b << "," << c.a;
  return out.str();
}

bool IsTraceCheck(const Command& c) {
  // The size test also covers Run, which reads the second argument of each command accepted here.
  return c.name == "expect" && c.args.size() > 1 &&
         (c.args[0] == "trace" || c.args[0] == "no-trace");
}

}  // namespace

namespace {

// Only checks between a run of frames and a screenshot: the screenshot shows that run's last
// frame as it was drawn.
bool ScreenshotFollows(const std::vector<Command>& commands, size_t i) {
  // For `wait`, `expect`, `screenshot` the wait gets true. With a `tap` in between it gets false,
  // since the tap may change what is on screen.
  for (size_t j = i + 1; j < commands.size(); ++j) {
    if (commands[j].name == "screenshot") return true;
    if (commands[j].name != "expect") return false;
  }
  return false;
}

}  // namespace

ScenarioRunner::ScenarioRunner(RunnerHost& host) : host_(host), traceWindow_(host.world->trace()) {}

int ScenarioRunner::Run(const Scenario& scenario) {
  // Each text is announced before the first command runs, so the window knows what later checks
  // will look for. Every Await here is paired with a Done below, also when two checks share a
  // text.
  for (const Command& command : scenario.commands) {
    if (IsTraceCheck(command)) traceWindow_.Await(command.args[1]);
  }
  for (size_t i = 0; i < scenario.commands.size(); ++i) {
    const Command& command = scenario.commands[i];
    StepResult result = RunCommand(command, ScreenshotFollows(scenario.commands, i));
    // Comes before the result is judged, so a check that did not pass is marked done too.
    if (IsTraceCheck(command)) traceWindow_.Done(command.args[1]);
    if (result.kind == StepResult::Ok) continue;
    std::cerr << "tinyphone: "
              << engine::Printable(scenario.file + ":" + std::to_string(command.line) + ": " +
                                   result.message)
              << "\n";
    // 1 means an expectation or call did not hold; 2 means the scenario could not be carried on.
    return result.kind == StepResult::Failed ? 1 : 2;
  }
  return 0;
}

StepResult ScenarioRunner::RunCommand(const Command& c, bool screenshotFollows) {
  // Frame runs and screenshots return before the call scope below; RunFrames looks for a world
  // failure itself, after each frame.
  if (c.name == "wait" || c.name == "frames") return RunFrames(c.count, screenshotFollows);
  if (c.name == "screenshot") return Screenshot(c);
  // Any other command may change the world and make the drawn picture stale. Checks only read, so
  // the picture outlives them.
  if (c.name != "expect") pictureCurrent_ = false;
  StepResult result;
  {
    // A call from outside the world, as the window's input phase is: a scene load its
    // listeners ask for is built once they have all run, before the next command.
    engine::CallIn scope(*host_.world);
    // The scope closes before the failure is looked at, so a scene load that goes wrong as it
    // closes is still blamed on this command.
    result = Dispatch(c);
  }
  // A result that is already bad keeps its own message; the world's failure replaces only a pass.
  if (auto& failure = host_.world->failure(); failure && result.kind == StepResult::Ok) {
    return StepResult::Break(*failure);
  }
  return result;
}

StepResult ScenarioRunner::Dispatch(const Command& c) {
  const auto& a = c.args;
  if (c.name == "timescale") {
    host_.world->SetTimeScale(c.numbers[0]);
    return StepResult::Pass();
  }
  if (c.name == "call") return Call(c);
  if (c.name == "tap") return Tap(c);
  if (c.name == "key") {
    // Looked up first so that a scene without phone keys is reported as such, not as a tap on an
    // unknown object.
    if (!scenes::RuntimeContext{*host_.world, *host_.registry}.FindObject(KeyName(a[0]))) {
      return StepResult::Break("key: not available (no phone keys in this scene)");
    }
    // The key press becomes an ordinary tap on the key's object and keeps the command's place in
    // the scenario.
    return Tap(Command{c.line, "tap", {KeyName(a[0])}, {}, 0});
  }
  // Handlers go before the built-in checks, so the host can answer an `expect` of its own under a
  // key such as "expect pref".
  if (auto it = host_.handlers.find(c.Key()); it != host_.handlers.end()) return it->second(c);
  if (c.name == "expect") return Expect(c);
  return StepResult::Break(c.Key() + ": not available");
}

StepResult ScenarioRunner::RunFrames(int64_t frames, bool drawLast) {
  for (int64_t i = 0; i < frames; ++i) {
    // Asked before each frame, so a long wait can be broken off between frames. The callback may
    // be unset.
    if (std::string stop = host_.stopRequested ? host_.stopRequested() : ""; !stop.empty())
      return StepResult::Break(stop);
    // Only the last frame is drawn, and only if a screenshot will use it: of 60 frames, the one
    // with i = 59. The flag beside it follows, so an undrawn frame marks the picture as stale.
    host_.drawFrame = drawLast && i + 1 == frames;
    pictureCurrent_ = host_.drawFrame;
    host_.frame();
    // Switched off again at once, so that drawing is asked for one frame at a time.
    host_.drawFrame = false;
    if (auto& failure = host_.world->failure()) return StepResult::Break(*failure);
  }
  return StepResult::Pass();
}

StepResult ScenarioRunner::Tap(const Command& c) {
  scenes::RuntimeContext ctx{*host_.world, *host_.registry};
  std::string ambiguous;
  engine::GameObject* object = ctx.FindObject(c.args[0], &ambiguous);
  // Tested before the null check, so an ambiguous name is not reported as a missing object.
  if (!ambiguous.empty()) return StepResult::Break("tap: " + ambiguous);
  if (!object) return StepResult::Break("tap: no object named '" + c.args[0] + "'");
  auto* button = object->GetComponent<ui::Button>();
  if (!button) return StepResult::Break("tap: '" + c.args[0] + "' is not a button");
  ui::PressAsFinger(*host_.world, *button);
  return StepResult::Pass();
}

StepResult ScenarioRunner::Call(const Command& c) {
  const scenes::Registry& registry = *host_.registry;
  const scenes::Operation* op = registry.FindOperation(c.args[0]);
  scenes::RuntimeContext ctx{*host_.world, registry};
  std::vector<std::any> args;
  // Parameter i is word i + 1, because word 0 is the operation. The reader has matched the counts,
  // so the index stays in range.
  for (size_t i = 0; i < op->params.size(); ++i) {
    const scenes::ValueType* type = op->params[i];
    std::string error;
    std::optional<std::any> value;
    // A type may have no parser; it then ends in the same message as a value that does not parse.
    if (type->parse)
      value = type->parse(c.args[i + 1], ctx, error);
    else
      error = "a " + type->name + " cannot be written here";
    if (!value) {
      return StepResult::Break("call " + c.args[0] + ": argument " + std::to_string(i + 1) + ": " +
                               error);
    }
    args.push_back(std::move(*value));
  }
  // A missing receiver is a failed run (status 1), while an unreadable argument above breaks it
  // (status 2).
  if (!registry.Invoke(*host_.world, *op, std::move(args))) {
    return StepResult::Fail("call " + c.args[0] + ": no live object to call");
  }
  return StepResult::Pass();
}

StepResult ScenarioRunner::Screenshot(const Command& c) {
  // Without a folder the command passes and writes nothing, so the same scenario runs with or
  // without pictures.
  if (host_.screenshotDir.empty()) return StepResult::Pass();
  std::string error;
  std::filesystem::path path = std::filesystem::path(host_.screenshotDir) / c.args[0];
  // The second argument is true when the last picture is stale, which is the case if anything but
  // checks came after the drawn frame.
  if (!host_.screenshot || !host_.screenshot(path.string(), !pictureCurrent_, error)) {
    return StepResult::Break("screenshot " + path.string() + ": " + error);
  }
  return StepResult::Pass();
}

StepResult ScenarioRunner::Expect(const Command& c) {
  const auto& a = c.args;
  const std::string& what = a[0];
  if (what == "trace") {
    // Trace checks need no object, so both are settled before any lookup.
    if (traceWindow_.Match(a[1])) return StepResult::Pass();
    return StepResult::Fail("expected a trace line with \"" + a[1] +
                            "\", found none since the last match");
  }
  if (what == "no-trace") {
    if (auto found = traceWindow_.Find(a[1])) {
      return StepResult::Fail("expected no trace line with \"" + a[1] + "\", found: " + *found);
    }
    return StepResult::Pass();
  }
  scenes::RuntimeContext ctx{*host_.world, *host_.registry};
  if (what == "listeners") {
    // The argument is a side, not an object name, so it is translated first and cannot use the
    // common lookup below.
    engine::GameObject* key = ctx.FindObject(KeyName(a[1]));
    auto* button = key ? key->GetComponent<ui::Button>() : nullptr;
    if (!button)
      return StepResult::Break("expect listeners: not available (no phone keys in this scene)");
    if (static_cast<int64_t>(button->onClick.Count()) == c.count) return StepResult::Pass();
    return StepResult::Fail("expected listeners " + a[1] + " " + a[2] + ", found " +
                            std::to_string(button->onClick.Count()));
  }
  // Also ahead of the lookup: its second word is CLASS.FIELD.
  if (what == "field") return ExpectField(c);
  std::string ambiguous;
  engine::GameObject* object = ctx.FindObject(a[1], &ambiguous);
  if (!ambiguous.empty()) return StepResult::Break("expect " + what + ": " + ambiguous);
  std::string expected = "expected " + what + " " + a[1];
  // A missing object fails every check from here on, even `expect active NAME false`: absent does
  // not count as inactive.
  if (!object) return StepResult::Fail(expected + ", found no object named '" + a[1] + "'");
  if (what == "active") {
    bool want = a[2] == "true";
    if (object->activeInHierarchy() == want) return StepResult::Pass();
    return StepResult::Fail(expected + " " + a[2] + ", found " + Show(object->activeInHierarchy()));
  }
  if (what == "visible") {
    // Seen, not merely active: a screen faded out by its animation is active yet invisible.
    auto* rect = object->GetComponent<ui::RectTransform>();
    // An object without a rect counts as fully opaque, so being active decides alone. With one, an
    // opacity of 0.85 is below the 0.9 limit and reads as not visible.
    float alpha = rect ? rect->EffectiveAlpha() : 1;
    bool seen = object->activeInHierarchy() && alpha >= kVisibleAlpha;
    if (seen == (a[2] == "true")) return StepResult::Pass();
    return StepResult::Fail(expected + " " + a[2] + ", found " +
                            (object->activeInHierarchy()
                                 ? "active at opacity " + std::to_string(alpha)
                                 : std::string("inactive")));
  }
  if (what == "flag") {
    auto* animator = object->GetComponent<ui::Animator>();
    if (!animator) return StepResult::Fail(expected + ", found no animation state machine on it");
    bool value = animator->GetBool(a[2]);
    if (value == (a[3] == "true")) return StepResult::Pass();
    return StepResult::Fail(expected + " " + a[2] + " " + a[3] + ", found " + Show(value));
  }
  if (what == "text") {
    // A label's text, or an input field's text as typed (never its mask).
    const std::string* shown = nullptr;
    // The first component found wins, in this order, if an object has more than one of them.
    if (auto* label = object->GetComponent<ui::Text>())
      shown = &label->text;
    else if (auto* title = object->GetComponent<ui::ScrollingTitle>())
      shown = &title->text;
    else if (auto* field = object->GetComponent<ui::InputField>())
      shown = &field->text();
    if (!shown) return StepResult::Fail(expected + ", found no text label or input field on it");
    if (*shown == a[2]) return StepResult::Pass();
    return StepResult::Fail(expected + " \"" + a[2] + "\", found \"" + *shown + "\"");
  }
  if (what == "page") {
    auto* scroller = object->GetComponent<ui::PageScroller>();
    if (!scroller) return StepResult::Fail(expected + ", found no page scroller on it");
    if (scroller->CurrentPage() == c.count) return StepResult::Pass();
    return StepResult::Fail(expected + " " + a[2] + ", found " +
                            std::to_string(scroller->CurrentPage()));
  }
  if (what == "value") {
    auto* slider = object->GetComponent<ui::Slider>();
    if (!slider) return StepResult::Fail(expected + ", found no slider on it");
    // The tolerance absorbs float rounding: 0.1 as a float is not exactly 0.1, yet the two differ
    // by far less than 0.0001.
    if (std::abs(slider->value() - c.numbers[0]) <= 1e-4) return StepResult::Pass();
    return StepResult::Fail(expected + " " + a[2] + ", found " + std::to_string(slider->value()));
  }
  if (what == "playing") {
    // An audio source, or the capture a raw image shows.
    std::optional<bool> playing;
    // An audio source takes precedence: a raw image on the same object is then not looked at.
    if (auto* source = object->GetComponent<audio::Source>()) {
      playing = source->isPlaying();
    } else if (auto* raw = object->GetComponent<ui::RawImage>()) {
      // A photo shown in place of the live picture leaves the capture as the material's.
      auto* capture = dynamic_cast<const capture::CaptureTexture*>(raw->texture.get());
      if (!capture)
        capture = dynamic_cast<const capture::CaptureTexture*>(raw->material.mainTexture.get());
      if (!capture) return StepResult::Fail(expected + ", found no capture shown in it");
      playing = capture->isPlaying();
    }
    // Still empty only if the object has neither component; a raw image without a capture has
    // returned above.
    if (!playing) return StepResult::Fail(expected + ", found no audio source or raw image on it");
    if (*playing == (a[2] == "true")) return StepResult::Pass();
    return StepResult::Fail(expected + " " + a[2] + ", found " + Show(*playing));
  }
  // The checks left are about an image. One that needs another component must return before this
  // point.
  auto* image = object->GetComponent<ui::Image>();
  if (!image) return StepResult::Fail(expected + ", found no image on it");
  if (what == "sprite") {
    // No sprite reads as "none", so `expect sprite NAME none` tests for an empty image.
    std::string shown = image->sprite ? image->sprite->name : "none";
    if (shown == a[2]) return StepResult::Pass();
    return StepResult::Fail(expected + " " + a[2] + ", found " + shown);
  }
  if (what == "color") {
    const auto& n = c.numbers;
    // The four values were read as floats, so narrowing them loses nothing.
    ui::Color want{static_cast<float>(n[0]), static_cast<float>(n[1]), static_cast<float>(n[2]),
                   static_cast<float>(n[3])};
    ui::Color have = image->color;
    bool same = std::abs(want.r - have.r) <= 1e-4 && std::abs(want.g - have.g) <= 1e-4 &&
                std::abs(want.b - have.b) <= 1e-4 && std::abs(want.a - have.a) <= 1e-4;
    if (same) return StepResult::Pass();
    return StepResult::Fail(expected + " " + a[2] + ", found " + Show(have));
  }
  // fill
  double want = c.numbers[0];
  // Whatever gets this far is compared as a fill, so a new image check has to be placed above.
  if (std::abs(image->fillAmount - want) <= 1e-4) return StepResult::Pass();
  return StepResult::Fail(expected + " " + a[2] + ", found " + std::to_string(image->fillAmount));
}

StepResult ScenarioRunner::ExpectField(const Command& c) {
  const std::string& name = c.args[1];
  const std::string& want = c.args[2];
  const size_t dot = name.find('.');
  // The reader has made sure that the dot, the class and the field exist, so the cut and the
  // lookup of the field's reader below find them.
  const scenes::ComponentType* type = host_.registry->FindComponent(name.substr(0, dot));
  const std::string expected = "expected field " + name + " " + want;
  // Only the live instance can be missing at this point, which is a failed expectation and not a
  // broken scenario.
  engine::Component* live = type ? host_.registry->FindInstance(*host_.world, *type) : nullptr;
  if (!live) return StepResult::Fail(expected + ", found no live " + name.substr(0, dot));
  scenes::FieldReading have = type->readers.at(name.substr(dot + 1))(*live);
  bool same = false;
  std::string shown = scenes::Text(have);
  if (std::holds_alternative<bool>(have) || std::holds_alternative<long long>(have)) {
    // Booleans and integers are compared as text, so the value must be spelled as scenes::Text
    // prints it.
    same = want == shown;
  } else if (auto* d = std::get_if<double>(&have)) {
    char* end = nullptr;
    const double w = std::strtod(want.c_str(), &end);
    // The whole word must be a number, so "1.5x" matches nothing. A field holding NaN does not
    // match either, because the comparison is then false.
    same = !want.empty() && end == want.c_str() + want.size() && std::abs(*d - w) <= 1e-4;
  } else {
    // The quotes are for the message only; the comparison uses the bare text.
    shown = "\"" + std::get<std::string>(have) + "\"";
    same = want == std::get<std::string>(have);
  }
  if (same) return StepResult::Pass();
  return StepResult::Fail(expected + ", found " + shown);
}

}  // namespace app
