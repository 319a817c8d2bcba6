// The list of files the generator makes, grouped by the screen they belong to. Each group
// lives in its own source file; main() only walks these lists.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "canvas.h"
#include "sound.h"

namespace tinyphone::assets {

struct SpriteJob {
  std::string file;  // name under assets/sprites
  std::function<Canvas()> make;
};

struct SoundJob {
  std::string file;  // name under assets/sounds; ".ogg" files are Ogg Vorbis, others WAV
  std::function<Sound()> make;
  std::string title = {};  // the title tag of an Ogg file
};

std::vector<SpriteJob> ShellSprites();
std::vector<SpriteJob> IconSprites();
std::vector<SpriteJob> HouseAdSprites();
std::vector<SpriteJob> ControlSprites();
std::vector<SpriteJob> CameraSprites();
std::vector<SpriteJob> PictureSprites();
std::vector<SpriteJob> GameCoverSprites();
// The desktop icon at each theme size, named "hicolor/NxN/apps/ID.png" under data/icons.
std::vector<SpriteJob> AppIconSprites();
inline constexpr const char* kAppId = "org.tinyphone.Tinyphone";
std::vector<SoundJob> ShellSounds();
std::vector<SoundJob> MusicTracks();

}  // namespace tinyphone::assets
