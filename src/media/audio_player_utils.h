// Playback times as short texts for the music player's labels ("01:15", "0:01.99"), by one
// of thirteen pattern keys; anything else gives "error".
#pragma once

#include <string>
#include <string_view>

class AudioPlayerUtils {
 public:
  AudioPlayerUtils() = delete;

  // `format` absent (null) or not one of the keys gives "error". Arithmetic is in single
  // precision: whole minutes are not limited to 59 and fractions are cut, never rounded.
  // Negative, infinite and not-a-number times show as 0.
  static std::string TimeFormat(float toConvert, const std::string* format);
  static std::string TimeFormat(float toConvert, std::string_view format) {
    const std::string key(format);
    return TimeFormat(toConvert, &key);
  }
};
