// The peer of the window's start-up benchmark: the least an SDL program does to show a picture.
// It opens a window as tinyphone's first one (the display's work area, 9:16, centred), with
// SDL's software renderer and the app's framebuffer setting, fills it once and presents, then
// waits to be stopped.
#include <SDL.h>

int main(int, char**) {
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 2;
  SDL_Rect usable{0, 0, 540, 960};
  SDL_GetDisplayUsableBounds(0, &usable);
  int h = usable.h, w = h * 9 / 16;
  SDL_Window* window = SDL_CreateWindow("Empty", usable.x + (usable.w - w) / 2, usable.y, w, h,
                                        SDL_WINDOW_RESIZABLE);
  SDL_Renderer* renderer =
      window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_PRESENTVSYNC) : nullptr;
  if (!renderer) return 2;
  SDL_SetRenderDrawColor(renderer, 0x2e, 0xc4, 0xb6, 0xff);
  SDL_RenderClear(renderer);
  SDL_RenderPresent(renderer);
  SDL_Event event;
  while (SDL_WaitEvent(&event) && event.type != SDL_QUIT) {
  }
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
