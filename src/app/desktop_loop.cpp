// The window: SDL events become input (clicks reach the topmost button under them in the
// frame's input phase, the arrow keys press the phone's keys), frames follow the display.
#include <SDL.h>

#include <chrono>
#include <iostream>
#include <thread>
#include <vector>

#include "app/app.h"
#include "app/platform_services.h"
#include "platform/device/app_exit.h"
#include "platform/engine/world.h"
#include "platform/render/renderer.h"
#include "platform/render/window.h"
#include "platform/ui/draw_order.h"

namespace app {

int App::RunDesktop() {
  render::WindowOptions windowOptions;
  windowOptions.fullscreen = options_.fullscreen;
  std::string error;
  auto window = render::Window::Open(windowOptions, &error);
  if (!window) {
    std::cerr << "tinyphone: cannot open a window (" << error
              << "); run with --headless for the headless tour\n";
    return 2;
  }
  device::AppExit exit;
  world_->services().Provide(&exit);
  std::vector<ui::Vec2> presses;
  world_->SetInputPhase([&] {
    for (auto point : presses) ui::ClickAt(*world_, point);
    presses.clear();
  });
  auto pressKey = [this](const char* side) {
    if (auto it = host_.handlers.find("key"); it != host_.handlers.end()) {
      it->second(Command{0, "key", {side}});
    }
  };
  // With --screenshots, F12 writes the window as drawn to DIR/window-N.png.
  int shots = 0;
  bool shotWanted = false;
  bool running = true;
  while (running && !exit.requested()) {
    auto frameStart = std::chrono::steady_clock::now();
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
      if (event.type == SDL_QUIT && !options_.fullscreen) running = false;
      if (auto point = window->PressPoint(event)) presses.push_back(*point);
      if (event.type == SDL_KEYDOWN && !event.key.repeat) {
        if (event.key.keysym.sym == SDLK_LEFT) pressKey("left");
        if (event.key.keysym.sym == SDLK_RIGHT) pressKey("right");
        if (event.key.keysym.sym == SDLK_F12 && !options_.screenshots.empty()) shotWanted = true;
      }
    }
    world_->Frame();
    if (auto& failure = world_->failure()) {
      std::cerr << "tinyphone: " << *failure << "\n";
      return 2;
    }
    window->renderer().Draw(*world_);
    if (shotWanted) {
      shotWanted = false;
      auto path = options_.screenshots + "/window-" + std::to_string(++shots) + ".png";
      if (!window->renderer().SavePng(path, &error))
        std::cerr << "tinyphone: " << error << "\n";
      else
        world_->trace().Write("log", "screenshot " + path);
    }
    window->Present();
    // Without vsync a frame would spin; keep to about the display's pace.
    auto spent = std::chrono::steady_clock::now() - frameStart;
    if (spent < std::chrono::milliseconds(2))
      std::this_thread::sleep_for(std::chrono::milliseconds(14));
  }
  world_->services().Provide<device::AppExit>(nullptr);
  if (auto problem = services_->Close(); !problem.empty())
    std::cerr << "tinyphone: " << problem << "\n";
  return 0;
}

}  // namespace app
