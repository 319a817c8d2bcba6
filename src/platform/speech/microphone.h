// Where the speech repeater's sound comes from: the desktop's recording device (SdlMicrophone)
// or a scripted one that plays WAV files at the pace of the frames (SimulatedMicrophone).
// Both deliver kRate mono samples to the main thread; the repeater finds one in the world's
// services.
#pragma once

#include <string>
#include <vector>

namespace speech {

class Microphone {
 public:
  virtual ~Microphone() = default;
  // Main thread. Begins capturing; false with a one-line reason when it cannot.
  virtual bool Start(std::string& error) = 0;
  // Main thread. Ends capturing (nothing if it was not capturing).
  virtual void Stop() = 0;
  // Main thread. Appends what was captured since the last read to `out`.
  virtual void Read(std::vector<float>& out) = 0;
  // Main thread. The one-line reason once a device that was capturing has failed, else "".
  virtual std::string Failure() const = 0;
};

}  // namespace speech
