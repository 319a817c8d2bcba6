// The desktop app's portrait window: as large as its display's work area holds, resizable or
// desktop-fullscreen, a vsync renderer, and mouse and touch positions as canvas points.
#pragma once

#include <SDL.h>

#include <memory>
#include <optional>
#include <string>

#include "platform/render/renderer.h"
#include "platform/ui/canvas_view.h"

namespace render {

struct WindowOptions {
  // 0 x 0: the largest 9:16 window the display's usable area holds, decorations included.
  int width = 0;
  int height = 0;
  std::string title = "Tinyphone";
  // The window's class (X11) and app id (Wayland): the menu entry's name, so that docks and
  // task bars show the entry's icon and name for the window.
  std::string appId = "org.tinyphone.Tinyphone";
  bool fullscreen = false;  // desktop fullscreen, for kiosk use
};

// The phone's smallest window; a display too small for it gets a smaller one, as large as fits.
constexpr int kMinWidth = 180;
constexpr int kMinHeight = 320;

// The widths of the window manager's frame around a window's inside.
struct Frame {
  int left = 0, top = 0, right = 0, bottom = 0;
};

// The window's inside for a work area: the largest 9:16 rectangle that fits in `usable` with
// `frame` around it, centred there.
SDL_Rect FitPhone(const SDL_Rect& usable, const Frame& frame);

class Window {
 public:
  // Starts SDL video; nullptr and *error when no window can be opened (no display...).
  static std::unique_ptr<Window> Open(const WindowOptions& options, std::string* error);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  Renderer& renderer() { return *renderer_; }
  // For the current size of the drawable (pixels, which may exceed window points on HiDPI).
  ui::CanvasView View() const { return renderer_->View(); }
  void Present();
  // Filled with one colour and presented: what the window shows before anything is drawn.
  void ShowEmpty(const ui::Color& color);
  // Whether presents wait for the display's refresh, as the renderer reports it.
  bool VsyncGranted() const;
  // The refresh rate of the display the window is on; 0 when the display does not say.
  double RefreshRate() const;
  void SetFullscreen(bool fullscreen);
  // The icon the window manager shows for the window, from a PNG file; false if it cannot be read.
  bool SetIcon(const std::string& pngPath);
  // Brought to the front (and out of the dock if minimised), where the window manager lets it.
  void Raise();
  SDL_Window* sdl() const { return window_; }
  // One line to log about how the window was fitted (a display too small...), or empty.
  const std::string& note() const { return note_; }

  // Window points (mouse events) and normalised touch positions to canvas points.
  ui::Vec2 MouseToCanvas(int x, int y) const;
  ui::Vec2 TouchToCanvas(float normalizedX, float normalizedY) const;
  // The canvas point of a press (left mouse button down or finger down), if the event is one
  // and lands on the canvas. Mouse events SDL synthesises from touches are skipped: the finger
  // event already counted.
  std::optional<ui::Vec2> PressPoint(const SDL_Event& event) const;

 private:
  struct Token {};

 public:
  explicit Window(Token) {}

 private:
  bool videoStarted_ = false;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* sdlRenderer_ = nullptr;
  std::unique_ptr<Renderer> renderer_;
  std::string note_;

  void FitToDisplay(const SDL_Rect& usable, const Frame& frame);
};

}  // namespace render
