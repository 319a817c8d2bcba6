// The window: SDL events become input (presses, drags and typed text reach the widgets in the
// frame's input phase, the arrow keys press the phone's keys), frames follow the display.
#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <iostream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/app.h"
#include "app/frame_pacer.h"
#include "app/frame_stats.h"
#include "app/grown_up_gate.h"
#include "app/platform_services.h"
#include "app/single_instance.h"
#include "corner/play_time_keeper.h"
#include "platform/device/app_exit.h"
#include "platform/device/random.h"
#include "platform/engine/world.h"
#include "platform/render/renderer.h"
#include "platform/render/window.h"
#include "platform/ui/button.h"
#include "platform/ui/finger_press.h"
#include "platform/ui/pointer_input.h"

namespace app {

namespace {

// SIGTERM and SIGINT end the app as its own exit does, also as a kiosk, whose window ignores
// being closed: the system must still be able to stop it.
volatile std::sig_atomic_t stopSignal = 0;

void OnStopSignal(int signal) {
  stopSignal = signal;
}

}  // namespace

int App::OpenWindow() {
  // SDL would turn the signals into a quit event, which a kiosk cannot tell from a closed window.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  stopSignal = 0;
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
  render::WindowOptions windowOptions;
  windowOptions.fullscreen = options_.fullscreen;
  std::string error;
  window_ = render::Window::Open(windowOptions, &error);
  if (!window_) {
    std::cerr << "tinyphone: cannot open a window (" << error
              << "); run with --headless for the headless tour\n";
    return 2;
  }
  if (!window_->note().empty()) std::cerr << "tinyphone: " << window_->note() << "\n";
  // The window shows at once, as an empty one would, while the boot screen is being loaded.
  window_->ShowEmpty(window_->renderer().background);
  return 0;
}

int App::RunDesktop() {
  if (!window_) {
    if (int code = OpenWindow(); code != 0) return code;
  }
  render::Window* window = window_.get();
  std::string error;
  FrameStats stats;
  if (!stats.Open(options_.frameStats)) {
    std::cerr << "tinyphone: --frame-stats: cannot write " << options_.frameStats << "\n";
    return 2;
  }
  device::AppExit exit;
  // "Yes" in the exit dialog is three taps from anywhere: a kiosk is left past a grown-up.
  std::unique_ptr<GrownUpGate> exitGate;
  if (auto* random = world_->services().Find<device::Random>(); random && options_.fullscreen) {
    exitGate = std::make_unique<GrownUpGate>(*world_, *random);
    exitGate->Guard(exit);
  }
  world_->services().Provide(&exit);
  // Pointer and text events in the order they came, handed to the widgets in the input phase.
  struct InputEvent {
    enum Kind { Down, Move, Up, Text, Backspace, Submit } kind;
    ui::Vec2 point;
    std::string text;
  };
  std::vector<InputEvent> inputs;
  ui::PointerInput pointer(*world_);
  world_->SetInputPhase([&] {
    // The one way into the world from outside: a scene load a control asks for waits for it.
    engine::CallIn scope(*world_);
    for (const InputEvent& e : inputs) {
      switch (e.kind) {
        case InputEvent::Down:
          pointer.Down(e.point);
          break;
        case InputEvent::Move:
          pointer.Move(e.point);
          break;
        case InputEvent::Up:
          pointer.Up(e.point);
          break;
        case InputEvent::Text:
          pointer.Text(e.text);
          break;
        case InputEvent::Backspace:
          pointer.Backspace();
          break;
        case InputEvent::Submit:
          pointer.Submit();
          break;
      }
    }
    inputs.clear();
  });
  // SDL collects text from the start on desktops; only a focused field should.
  SDL_StopTextInput();
  bool collectingText = false;
  // A phone key is pressed as a finger would: at the key's middle, so an ad over it takes it.
  auto pressKey = [&](const char* name) {
    std::optional<ui::Vec2> at;
    world_->ForEachObject([&](engine::GameObject& o) {
      auto* button = o.GetComponent<ui::Button>();
      if (!at && button && o.name() == name) at = ui::FingerPoint(*button);
    });
    if (!at) return;
    inputs.push_back({InputEvent::Down, *at, {}});
    inputs.push_back({InputEvent::Up, *at, {}});
  };
  // With --screenshots, F12 writes the window as drawn to DIR/window-N.png.
  int shots = 0;
  bool shotWanted = false;
  // Drawn in the frame's render phase: what end-of-frame waits, destruction and a scene change
  // do at the frame's end shows in the next frame, as in the offscreen picture. A frame that
  // changes nothing on screen draws and presents nothing.
  bool drawn = false;
  world_->SetRenderPhase([&] {
    // The back buffer after a present holds nothing reliable to read back.
    if (shotWanted) window->renderer().Invalidate();
    drawn = window->renderer().Draw(*world_);
    LogSpriteErrors(window->renderer());
    if (drawn) stats.Drawn();
    if (!shotWanted) return;
    shotWanted = false;
    auto path = options_.screenshots + "/window-" + std::to_string(++shots) + ".png";
    if (!window->renderer().SavePng(path, &error))
      std::cerr << "tinyphone: " << error << "\n";
    else
      world_->trace().Write("log", "screenshot " + path);
  });
  // A post from another thread (a decoded picture, a probe's answer) wakes the loop from a
  // sleep between frames, with one event until the loop sleeps again.
  const Uint32 wakeEvent = SDL_RegisterEvents(1);
  std::atomic<bool> wakeSent = false;
  if (wakeEvent != static_cast<Uint32>(-1)) {
    world_->queue().SetWakeUp([&] {
      if (wakeSent.exchange(true)) return;
      SDL_Event wake{};
      wake.type = wakeEvent;
      SDL_PushEvent(&wake);
    });
  }
  // The phases and the wake-up refer to this loop's locals: nothing later may call them.
  struct PhasesGuard {
    engine::World& world;
    ~PhasesGuard() {
      world.SetInputPhase(nullptr);
      world.SetRenderPhase(nullptr);
      world.queue().SetWakeUp(nullptr);
    }
  } phasesGuard{*world_};
  FramePacer pacer(window->RefreshRate(), window->VsyncGranted());
  bool iconSet = false;
  bool running = true;
  while (running && !exit.requested() && !stopSignal) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
      if (event.type == SDL_WINDOWEVENT && (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
                                            event.window.event == SDL_WINDOWEVENT_SHOWN ||
                                            event.window.event == SDL_WINDOWEVENT_RESTORED)) {
        window->renderer().Invalidate();
      }
      if (event.type == SDL_WINDOWEVENT) {
        // Play time counts only while the child can see the phone.
        auto e = event.window.event;
        if (auto* keeper = world_->services().Find<corner::PlayTimeKeeper>();
            keeper && (e == SDL_WINDOWEVENT_MINIMIZED || e == SDL_WINDOWEVENT_HIDDEN ||
                       e == SDL_WINDOWEVENT_RESTORED || e == SDL_WINDOWEVENT_SHOWN))
          keeper->SetVisible(e == SDL_WINDOWEVENT_RESTORED || e == SDL_WINDOWEVENT_SHOWN);
      }
      if (event.type == SDL_QUIT && !options_.fullscreen) running = false;
      if (auto point = window->PressPoint(event)) inputs.push_back({InputEvent::Down, *point, {}});
      // Mouse events SDL makes from touches are skipped: the finger event already counts.
      if (event.type == SDL_MOUSEMOTION && event.motion.which != SDL_TOUCH_MOUSEID) {
        inputs.push_back(
            {InputEvent::Move, window->MouseToCanvas(event.motion.x, event.motion.y), {}});
      }
      if (event.type == SDL_MOUSEBUTTONUP && event.button.button == SDL_BUTTON_LEFT &&
          event.button.which != SDL_TOUCH_MOUSEID) {
        inputs.push_back(
            {InputEvent::Up, window->MouseToCanvas(event.button.x, event.button.y), {}});
      }
      if (event.type == SDL_FINGERMOTION) {
        inputs.push_back(
            {InputEvent::Move, window->TouchToCanvas(event.tfinger.x, event.tfinger.y), {}});
      }
      if (event.type == SDL_FINGERUP) {
        inputs.push_back(
            {InputEvent::Up, window->TouchToCanvas(event.tfinger.x, event.tfinger.y), {}});
      }
      if (event.type == SDL_TEXTINPUT) inputs.push_back({InputEvent::Text, {}, event.text.text});
      if (collectingText && event.type == SDL_KEYDOWN) {
        SDL_Keycode sym = event.key.keysym.sym;
        if (sym == SDLK_BACKSPACE) inputs.push_back({InputEvent::Backspace, {}, {}});
        if (sym == SDLK_RETURN || sym == SDLK_KP_ENTER)
          inputs.push_back({InputEvent::Submit, {}, {}});
        // While typing, the arrow keys move nothing and must not press the phone's keys.
        continue;
      }
      if (event.type == SDL_KEYDOWN && !event.key.repeat) {
        if (event.key.keysym.sym == SDLK_LEFT) pressKey("leftButton");
        if (event.key.keysym.sym == SDLK_RIGHT) pressKey("rightButton");
        if (event.key.keysym.sym == SDLK_F12 && !options_.screenshots.empty()) shotWanted = true;
      }
    }
    drawn = false;
    world_->Frame();
    // Typed text (and the on-screen keyboard where there is one) only while a field has focus.
    if (ui::PointerInput::WantsText() != collectingText) {
      collectingText = ui::PointerInput::WantsText();
      if (collectingText)
        SDL_StartTextInput();
      else
        SDL_StopTextInput();
    }
    if (auto& failure = world_->failure()) {
      std::cerr << "tinyphone: " << *failure << "\n";
      return 2;
    }
    if (drawn) {
      window->Present();
      stats.Presented();
      // The boot screen is up: from now on no frame waits for a picture it did not show before.
      window->renderer().DecodeInBackground(true);
      services_->OpenSoundCard();
      // After the first picture, which does not wait for the icon's decoding.
      if (!iconSet) {
        iconSet = true;
        std::string icon = AppIconPath(options_.assets);
        if (icon.empty() || !window->SetIcon(icon))
          world_->trace().Write("log", "the window's icon was not found beside " + options_.assets);
      }
    }
    if (instance_ && instance_->RaiseWanted()) {
      window->Raise();
      world_->trace().Write("window", "raised for a second start");
    }
    stats.Turn();
    // Until the next frame is due: the next refresh, or later when nothing in the world is due
    // before then; asleep, woken early by input or a post.
    double idle = 0;
    if (wakeEvent != static_cast<Uint32>(-1)) {
      wakeSent = false;
      if (!window->renderer().WaitingForSprites()) idle = world_->NextDueIn();
    }
    auto due = pacer.Next(std::chrono::steady_clock::now(), drawn, idle);
    auto left = due - std::chrono::steady_clock::now();
    if (left > std::chrono::milliseconds(1)) {
      SDL_WaitEventTimeout(
          nullptr,
          static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(left).count()));
    }
    if (!SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) std::this_thread::sleep_until(due);
  }
  world_->services().Provide<device::AppExit>(nullptr);
  int code = Finish(0);
  window_.reset();
  return code;
}

}  // namespace app
