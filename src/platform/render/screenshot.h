// A renderer's output written as a PNG file: what the last frame drew (for a window, before
// it is presented), the same pixels headless and on the desktop.
#pragma once

#include <string>

struct SDL_Renderer;

namespace render {

// False and *error (when given) on failure, naming the file.
bool SaveScreenshot(SDL_Renderer* renderer, const std::string& path, std::string* error);

}  // namespace render
