// FFmpeg's input devices (video4linux2, lavfi), loaded the first time a camera is looked for.
// The device library pulls in every filter and its libraries: loaded at start it adds tens of
// milliseconds and megabytes that a child who never opens the camera would pay for.
#pragma once

#include <string>

struct AVDeviceInfoList;
struct AVDictionary;
struct AVInputFormat;

namespace codecs {

class InputDevices {
 public:
  // The devices registered with FFmpeg, loaded once for the whole process (any thread); null
  // when the library cannot be loaded, with the reason in `error`.
  static const InputDevices* Load(std::string* error = nullptr);

  int (*listInputSources)(const AVInputFormat*, const char*, AVDictionary*,
                          AVDeviceInfoList**) = nullptr;
  void (*freeListDevices)(AVDeviceInfoList**) = nullptr;
};

}  // namespace codecs
