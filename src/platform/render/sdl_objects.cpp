/*
 * Frees a texture, then reports its now dangling address to DrawList.
 */
#include "platform/render/sdl_objects.h"

#include "platform/render/draw_list.h"

namespace render {

void TextureDeleter::operator()(SDL_Texture* t) const {
  SDL_DestroyTexture(t);
  DrawList::NoteTextureDestroyed(t);
}

}  // namespace render
