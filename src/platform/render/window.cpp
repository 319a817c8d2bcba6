#include "platform/render/window.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/render/sprite_loader.h"

namespace render {

namespace {

// Whether what is drawn stays in the window's back buffer after a present. Software
// rasterisers (Mesa's on X11, or SDL's own renderer) present by copying a back buffer that
// they leave as it is; GPU drivers and Wayland's buffers may be swapped, leaving an older
// picture or none. Only the former are trusted: there copying a whole picture out each frame
// is what costs the most.
bool KeepsBackBuffer(SDL_Renderer* renderer) {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name) return false;
  if (std::strcmp(info.name, "software") == 0) return true;
  const char* video = SDL_GetCurrentVideoDriver();
  if (std::strncmp(info.name, "opengl", 6) != 0 || !video || std::strcmp(video, "x11") != 0)
    return false;
  constexpr unsigned kGlRenderer = 0x1F01;
  using GetString = const unsigned char* (*)(unsigned);
  auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const unsigned char* name = getString ? getString(kGlRenderer) : nullptr;
  if (!name) return false;
  const char* text = reinterpret_cast<const char*>(name);
  for (const char* software : {"llvmpipe", "softpipe", "swrast"}) {
    if (std::strstr(text, software)) return true;
  }
  return false;
}

// The display under the pointer, where the user is looking; the first one if SDL cannot say.
int PointerDisplay() {
  SDL_Point at{0, 0};
  SDL_GetGlobalMouseState(&at.x, &at.y);
  return std::max(0, SDL_GetPointDisplayIndex(&at));
}

std::string Size(int w, int h) {
  return std::to_string(w) + "x" + std::to_string(h);
}

}  // namespace

SDL_Rect FitPhone(const SDL_Rect& usable, const Frame& frame) {
  int roomW = std::max(1, usable.w - frame.left - frame.right);
  int roomH = std::max(1, usable.h - frame.top - frame.bottom);
  int w = roomH * 9 / 16, h = roomH;
  if (w > roomW) w = roomW, h = roomW * 16 / 9;
  w = std::max(1, w), h = std::max(1, h);
  return {usable.x + frame.left + (roomW - w) / 2, usable.y + frame.top + (roomH - h) / 2, w, h};
}

void Window::FitToDisplay(const SDL_Rect& usable, const Frame& frame) {
  SDL_Rect inside = FitPhone(usable, frame);
  // Smaller than the phone is meant to be if need be, but whole: a cut phone loses its keys.
  SDL_SetWindowMinimumSize(window_, std::min(kMinWidth, inside.w), std::min(kMinHeight, inside.h));
  if (inside.w < kMinWidth || inside.h < kMinHeight) {
    note_ = "the display's work area (" + Size(usable.w, usable.h) +
            ") is smaller than the phone's smallest window (" + Size(kMinWidth, kMinHeight) +
            "): the window is " + Size(inside.w, inside.h);
  }
  SDL_SetWindowSize(window_, inside.w, inside.h);
  SDL_SetWindowPosition(window_, inside.x, inside.y);
}

std::unique_ptr<Window> Window::Open(const WindowOptions& options, std::string* error) {
  auto fail = [&](const std::string& what) -> std::unique_ptr<Window> {
    if (error) *error = what + ": " + SDL_GetError();
    return nullptr;
  };
  bool fit = options.width == 0 && options.height == 0;
  if (!fit && (options.width <= 0 || options.height <= 0)) {
    if (error) *error = "window: bad size " + Size(options.width, options.height);
    return nullptr;
  }
  // Read when video starts. Someone who sets the variables gets their own class.
  SDL_SetHintWithPriority(SDL_HINT_APP_NAME, options.appId.c_str(), SDL_HINT_DEFAULT);
  setenv("SDL_VIDEO_X11_WMCLASS", options.appId.c_str(), 0);
  setenv("SDL_VIDEO_WAYLAND_WMCLASS", options.appId.c_str(), 0);
  // The sound mixer lists the app by the application name too, where a title reads better.
  SDL_SetHintWithPriority(SDL_HINT_AUDIO_DEVICE_APP_NAME, options.title.c_str(), SDL_HINT_DEFAULT);
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail("cannot start video");
  // Without a display SDL falls back to drivers that show nothing: the window would run
  // unseen for ever. Only someone who chose such a driver by name gets one.
  const char* driver = SDL_GetCurrentVideoDriver();
  std::string name = driver ? driver : "";
  if ((name == "offscreen" || name == "dummy" || name == "evdev") &&
      !SDL_GetHint(SDL_HINT_VIDEODRIVER)) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (error) *error = "no display to show the window on";
    return nullptr;
  }
  auto w = std::make_unique<Window>(Token{});
  w->videoStarted_ = true;
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
  // Half the canvas where the display does not say how large it is.
  int width = fit ? static_cast<int>(ui::kCanvasWidth) / 2 : options.width;
  int height = fit ? static_cast<int>(ui::kCanvasHeight) / 2 : options.height;
  int displayIndex = PointerDisplay();
  SDL_Rect display, usable;
  bool fitted = false;
  if (options.fullscreen && SDL_GetDisplayBounds(displayIndex, &display) == 0) {
    // Made as large as the display to begin with: without a window manager the request for
    // full screen is never carried out, and SDL would lay the phone out in a size the window
    // does not have, mostly outside it.
    flags |= SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_BORDERLESS;
    x = display.x, y = display.y, width = display.w, height = display.h;
  } else if (options.fullscreen) {
    flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  } else if (fit && SDL_GetDisplayUsableBounds(displayIndex, &usable) == 0) {
    // The frame is not known before the window is shown: fitted without, then again with it.
    SDL_Rect inside = FitPhone(usable, {});
    x = inside.x, y = inside.y, width = inside.w, height = inside.h;
    fitted = true;
  }
  // The phone is drawn by the CPU, as screenshots are, so the window shows their very pixels;
  // since only what changed is drawn, that costs a few per cent of a core, and no OpenGL
  // driver is loaded (a software one keeps some 60 MB and adds a tenth of a second to the
  // start). SDL_RENDER_DRIVER in the environment (e.g. opengl) picks another renderer.
  SDL_SetHintWithPriority(SDL_HINT_RENDER_DRIVER, "software", SDL_HINT_DEFAULT);
  SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
  w->window_ = SDL_CreateWindow(options.title.c_str(), x, y, width, height, flags);
  if (!w->window_) return fail("cannot open window");
  if (fitted) {
    Frame frame;
    SDL_GetWindowBordersSize(w->window_, &frame.top, &frame.left, &frame.bottom, &frame.right);
    w->FitToDisplay(usable, frame);
  } else {
    SDL_SetWindowMinimumSize(w->window_, kMinWidth, kMinHeight);
  }
  w->sdlRenderer_ =
      SDL_CreateRenderer(w->window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  // A renderer asked for by name that cannot start still leaves a picture.
  if (!w->sdlRenderer_) w->sdlRenderer_ = SDL_CreateRenderer(w->window_, -1, SDL_RENDERER_SOFTWARE);
  if (!w->sdlRenderer_) return fail("cannot create a renderer for the window");
  w->renderer_ = std::make_unique<Renderer>(w->sdlRenderer_, KeepsBackBuffer(w->sdlRenderer_));
  return w;
}

Window::~Window() {
  renderer_.reset();  // its textures belong to the SDL renderer
  if (sdlRenderer_) SDL_DestroyRenderer(sdlRenderer_);
  if (window_) SDL_DestroyWindow(window_);
  if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void Window::ShowEmpty(const ui::Color& color) {
  auto byte = [](float c) {
    return static_cast<Uint8>(std::lround(std::clamp(c, 0.0f, 1.0f) * 255));
  };
  SDL_SetRenderDrawColor(sdlRenderer_, byte(color.r), byte(color.g), byte(color.b), 255);
  SDL_RenderClear(sdlRenderer_);
  SDL_RenderPresent(sdlRenderer_);
}

void Window::Present() {
  SDL_RenderPresent(sdlRenderer_);
}

bool Window::VsyncGranted() const {
  SDL_RendererInfo info;
  return SDL_GetRendererInfo(sdlRenderer_, &info) == 0 && (info.flags & SDL_RENDERER_PRESENTVSYNC);
}

double Window::RefreshRate() const {
  SDL_DisplayMode mode;
  int display = SDL_GetWindowDisplayIndex(window_);
  if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0) return 0;
  return mode.refresh_rate;
}

void Window::SetFullscreen(bool fullscreen) {
  SDL_SetWindowFullscreen(window_, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

bool Window::SetIcon(const std::string& pngPath) {
  SpriteLoad icon = LoadSprite(pngPath);
  if (!icon) return false;
  const ui::Sprite& s = *icon.sprite;
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(s.pixels.data()), s.width, s.height,
                                         32, s.width * 4, SDL_PIXELFORMAT_RGBA32);
  if (!surface) return false;
  SDL_SetWindowIcon(window_, surface);  // copied by SDL
  SDL_FreeSurface(surface);
  return true;
}

void Window::Raise() {
  if (SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED) SDL_RestoreWindow(window_);
  SDL_RaiseWindow(window_);
}

ui::Vec2 Window::MouseToCanvas(int x, int y) const {
  int ww = 1, wh = 1, pw = 1, ph = 1;
  SDL_GetWindowSize(window_, &ww, &wh);
  SDL_GetRendererOutputSize(sdlRenderer_, &pw, &ph);
  float sx = ww > 0 ? static_cast<float>(pw) / ww : 1,
        sy = wh > 0 ? static_cast<float>(ph) / wh : 1;
  return View().ToCanvas({x * sx, y * sy});
}

ui::Vec2 Window::TouchToCanvas(float normalizedX, float normalizedY) const {
  int pw = 1, ph = 1;
  SDL_GetRendererOutputSize(sdlRenderer_, &pw, &ph);
  return View().ToCanvas({normalizedX * pw, normalizedY * ph});
}

std::optional<ui::Vec2> Window::PressPoint(const SDL_Event& event) const {
  std::optional<ui::Vec2> point;
  if (event.type == SDL_MOUSEBUTTONDOWN && event.button.button == SDL_BUTTON_LEFT &&
      event.button.which != SDL_TOUCH_MOUSEID) {
    point = MouseToCanvas(event.button.x, event.button.y);
  } else if (event.type == SDL_FINGERDOWN) {
    point = TouchToCanvas(event.tfinger.x, event.tfinger.y);
  }
  if (point && !ui::Rect{0, 0, ui::kCanvasWidth, ui::kCanvasHeight}.Contains(*point))
    return std::nullopt;
  return point;
}

}  // namespace render
